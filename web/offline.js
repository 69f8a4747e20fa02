// Served over the web (https, or http from this machine), the page can be
// added to the home screen and opens without the network: its manifest and
// its service worker lie beside it (make web writes them there). Opened
// from a file, it asks for nothing.
(function () {
  'use strict';

  if (location.protocol !== 'https:' && location.protocol !== 'http:') return;
  function link(rel, href) {
    var element = document.createElement('link');
    element.rel = rel;
    element.href = href;
    document.head.appendChild(element);
  }
  link('manifest', 'kelvora.webmanifest');
  link('apple-touch-icon', 'kelvora-icon-192.png');
  // Only a secure context (https, localhost) has service workers.
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker.register('kelvora-service-worker.js').catch(function (error) {
    console.warn('kelvora: the page cannot be kept for use offline: ' + pageParts.reasonOf(error));
  });
})();
