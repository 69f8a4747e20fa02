// Kelvora's page kept for use without the network. With the network the
// page comes from the server, and is kept, so the visit after a new build
// opens the new page; without it the page kept opens. BUILD changes with
// every build of the page: the browser then installs this worker anew, and
// the new one drops the copies the old one kept.
'use strict';

const BUILD = '@PAGE_BUILD@';
const CACHE = 'kelvora-' + BUILD;
const FILES = ['kelvora.html', 'kelvora.webmanifest', 'kelvora-icon-192.png', 'kelvora-icon-576.png'];
// A network that answers nothing for this long counts as none.
const NETWORK_WAIT_MS = 4000;

const ownPaths = FILES.map((file) => new URL(file, self.registration.scope).pathname);

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('kelvora-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

function withinWait(promise) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the network does not answer')), NETWORK_WAIT_MS);
    promise.then((value) => { clearTimeout(timer); resolve(value); },
      (error) => { clearTimeout(timer); reject(error); });
  });
}

// The file from the server, kept under its path without the query (the
// page's settings, ?date=...); the one kept when the server cannot be had.
async function fresh(request, url) {
  const cache = await caches.open(CACHE);
  let response;
  try {
    response = await withinWait(fetch(request, { cache: 'no-cache' }));
  } catch (error) {
    const kept = await cache.match(request, { ignoreSearch: true });
    if (kept) return kept;
    throw error;
  }
  if (!response.ok) return (await cache.match(request, { ignoreSearch: true })) || response;
  try {
    await cache.put(url.origin + url.pathname, response.clone());
  } catch (error) {
    // No room: the copy kept stays the one before.
  }
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin || !ownPaths.includes(url.pathname)) return;
  event.respondWith(fresh(request, url));
});
