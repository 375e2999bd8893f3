'use strict';
// The page's service worker: it makes the page installable and lets a second visit start
// from its cache. The client's hashed files never change, so they come from the cache first;
// index.html and the other unhashed files come from the network first, so a new build is
// picked up at once, and from the cache when the network fails or keeps the page waiting.

// Filled in by web/stage-page.mjs: the build's version and the files to keep from the start.
const BUILD = { version: 'dev', precache: [] };
const CACHE = `housie-${BUILD.version}`;
const HASHED = /\.[0-9a-f]{8,}\.[A-Za-z0-9]+$/;
const NETWORK_WAIT_MS = 4000;
const SCOPE = new URL('./', self.location.href);

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      // The game server's port as last told, for a start without network; best effort, as
      // a plain static server has no such file.
      .then((cache) => cache.addAll(BUILD.precache).then(() => cache.add('config.json').catch(() => {})))
      .then(() => self.skipWaiting()),
  );
});

// Older builds' caches go; this worker takes over the open pages at once.
self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((key) => key.startsWith('housie-') && key !== CACHE).map((key) => caches.delete(key))))
      .then(() => self.clients.claim()),
  );
});

// Every visit of the page is kept under the page's own address, whatever its query string.
function cacheKey(request) {
  if (request.mode !== 'navigate') return request;
  const url = new URL(request.url);
  return new Request(url.origin + url.pathname);
}

async function cacheFirst(request) {
  const cached = await caches.match(request, { ignoreVary: true });
  if (cached) return cached;
  const reply = await fetch(request);
  if (reply.ok) {
    const cache = await caches.open(CACHE);
    await cache.put(request, reply.clone());
  }
  return reply;
}

async function networkFirst(request) {
  const key = cacheKey(request);
  const network = fetch(request).then(async (reply) => {
    if (reply.ok) {
      const cache = await caches.open(CACHE);
      await cache.put(key, reply.clone());
    }
    return reply;
  });
  const late = new Promise((resolve) => setTimeout(resolve, NETWORK_WAIT_MS, null));
  const first = await Promise.race([network.catch(() => null), late]);
  if (first) return first;
  const cached = await caches.match(key, { ignoreSearch: request.mode === 'navigate', ignoreVary: true });
  return cached || network;
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== SCOPE.origin || !url.pathname.startsWith(SCOPE.pathname)) return;
  event.respondWith(HASHED.test(url.pathname) ? cacheFirst(request) : networkFirst(request));
});
