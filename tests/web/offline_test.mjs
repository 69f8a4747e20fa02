// The page served over http from this machine, as a phone installs it: the
// browser finds its manifest valid and the page installable, its icons
// load, its service worker keeps it, so that a reload without the network
// shows the title; and a new build is the page the next visit opens, and
// then the one kept.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import http from 'node:http';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import {
  freshFolder, launch, native, openPage, pagePath, pngPixels, screenText, waitUntilWaiting,
} from './harness.mjs';

const served = dirname(pagePath);
const TYPES = { html: 'text/html; charset=utf-8', js: 'text/javascript', webmanifest: 'application/manifest+json',
  png: 'image/png' };

// The files make web writes beside the page, from their folder; changed
// holds the bytes to serve instead of a file's.
function serve(changed) {
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://host').pathname.slice(1);
    let body;
    try {
      if (name.includes('/')) throw new Error('not one of the page\'s files');
      body = changed[name] ?? readFileSync(join(served, name));
    } catch {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'content-type': TYPES[name.split('.').pop()] || 'application/octet-stream',
      'cache-control': 'no-cache' });
    response.end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}
const get = (url) => new Promise((resolve, reject) => {
  http.get(url, (response) => {
    const chunks = [];
    response.on('data', (chunk) => chunks.push(chunk));
    response.on('end', () => resolve({ status: response.statusCode, type: response.headers['content-type'],
      body: Buffer.concat(chunks) }));
  }).on('error', reject);
});

describe('the page served', () => {
  let browser;
  let server;
  const changed = {};
  before(async () => {
    browser = await launch();
    server = await serve(changed);
  });
  after(async () => {
    await browser?.close();
    server?.close();
  });

  it('installs, opens without the network, and takes a new build at the next visit', async () => {
    const origin = `http://127.0.0.1:${server.address().port}`;
    const titleFolder = freshFolder();
    native(['--headless', '--screen', 'title.txt'], '', titleFolder);
    const title = readFileSync(join(titleFolder, 'title.txt'), 'utf8');
    // The browser's own context: a page of another (incognito) is never
    // installable.
    const page = await openPage(browser.defaultBrowserContext(),
      { url: `${origin}/kelvora.html?date=1996-03-10&mute` });
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });

    const cdp = await page.createCDPSession();
    const manifest = await cdp.send('Page.getAppManifest');
    assert.equal(manifest.url, `${origin}/kelvora.webmanifest`);
    assert.deepEqual(manifest.errors, []);
    assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    const fields = JSON.parse(manifest.data);
    assert.equal(fields.display, 'standalone');
    assert.ok(fields.name && fields.short_name && fields.start_url && fields.background_color && fields.theme_color);
    for (const icon of fields.icons) {
      const file = await get(`${origin}/${icon.src}`);
      assert.equal(file.status, 200, icon.src);
      const picture = await pngPixels(page, file.body);
      assert.equal(`${picture.width}x${picture.height}`, icon.sizes, icon.src);
    }

    await page.setOfflineMode(true);
    await page.reload();
    await waitUntilWaiting(page);
    assert.equal(await screenText(page), title, 'the title, without the network');

    // A new build: another page and another worker.
    const html = readFileSync(join(served, 'kelvora.html'), 'utf8');
    changed['kelvora.html'] = html.replace('<title>', '<title>(a new build) ');
    changed['kelvora-service-worker.js'] = readFileSync(join(served, 'kelvora-service-worker.js'), 'utf8')
      .replace(/const BUILD = '[^']*'/, 'const BUILD = \'a-new-build\'');
    await page.setOfflineMode(false);
    await page.reload();
    await waitUntilWaiting(page);
    assert.match(await page.title(), /^\(a new build\) /);
    await page.waitForFunction(async () => (await caches.keys()).join() === 'kelvora-a-new-build',
      { timeout: 30000, polling: 100 });
    await page.setOfflineMode(true);
    await page.reload();
    await waitUntilWaiting(page);
    assert.match(await page.title(), /^\(a new build\) /, 'the new build, kept');
    assert.deepEqual(page.requestsElsewhere, []);
    assert.deepEqual(page.errors, []);
    await cdp.detach();
    await page.close();
  });
});
