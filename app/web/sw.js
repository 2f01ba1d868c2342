// The page's service worker: keeps this build's files so the game starts and plays
// offline. Each build has its own cache (the version is the files' digest); a new
// build's worker fills its cache, takes over, and drops the old ones. Requests to
// other sites (the leaderboard) go to the network as always.
const VERSION = '/*VERSION*/';
const FILES = /*FILES*/[];
const CACHE = 'brickfall-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Asking the server again for every file (a new build must not be filled with the
    // old files), which answers "not changed" for what the page just loaded.
    await cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys())
      if (key.startsWith('brickfall-') && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page's options live in its address (?leaderboard=...): the same page.
    const hit = await cache.match(request, { ignoreSearch: true });
    return hit || fetch(request);
  })());
});
