// service-worker.js — keeps one build of the game on the device, so the page starts at once and offline.
// web/make_site.py writes the build's name and its files in. At install the whole build goes into a cache
// of its own name; from then on every file of the site comes from there, and the network is asked only
// for what the build does not have.
//
// A new build (a new copy of this file on the server, found by the browser's own check at a start)
// installs beside the running one and waits: a treat in progress is never changed under the child. It
// takes over when no page of the old build is open, or when a page starts and asks it to (page.js),
// and then deletes every older build's cache.
'use strict';

const BUILD = '@BUILD@';
const PREFIX = 'frosty-treat-stand-';
const CACHE = PREFIX + BUILD;
const FILES = @FILES@;

self.addEventListener('install', (event) => {
  // Hashed files come from the browser's cache when the page has just downloaded them; the page and
  // the manifest are asked about.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).catch(async (error) => {
    await caches.delete(CACHE);  // half a build is no build
    const pages = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
    const storage = error && (error.name === 'QuotaExceededError' || error.name === 'SecurityError');
    pages.forEach((page) => page.postMessage({ frosty: storage ? 'storage-refused' : 'cache-failed', build: BUILD }));
    throw error;
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();  // the first visit's page is served from here from now on
  })());
});

self.addEventListener('message', (event) => {
  if (!event.data || event.data.frosty !== 'start') return;
  // A page is starting: if it is the only one, nothing is running that a new build could disturb. The
  // waiting build controls no page yet, so the running build's pages are counted too.
  event.waitUntil(self.clients.matchAll({ type: 'window', includeUncontrolled: true }).then((pages) => {
    if (event.source) event.source.postMessage({ frosty: 'pages', pages: pages.length });
    if (pages.length <= 1) return self.skipWaiting();
    return undefined;
  }));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  // The page under any of its addresses (?mute, ?start=...) is the one page of the build.
  const page = request.mode === 'navigate' &&
               (url.pathname === scope.pathname || url.pathname === scope.pathname + 'index.html');
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = page ? await cache.match(scope.href) : await cache.match(request, { ignoreSearch: true });
    return hit || fetch(request);
  })());
});
