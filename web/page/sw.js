// Offline play after the first visit: the page and the game are kept in the browser's cache and
// served from it; a new build (a new version below, set by tools/web) replaces the old one.
'use strict';
const VERSION = '@VERSION@';
const CACHE = `ondrel-${VERSION}`;
const FILES = ['./', 'index.html', 'ondrel-page.js', 'ondrel.js', 'ondrel.wasm', 'ondrel.data',
  'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('ondrel-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The remote configuration is always asked of the network: its answer is meant to change.
  if (request.url.endsWith('/remote-config.json')) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request))));
});
