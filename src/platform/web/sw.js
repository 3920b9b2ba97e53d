// The game offline. One cache per version holds the page and that version's files, whose names
// carry their content's hash. A new version is gathered whole beside the old one before it
// answers anything; from then on a new start gets the new page, while a page already open goes
// on with the files of its own version (still in the last version's cache), never a mix.
// (VERSION, CORE and ALL, the version's files, are written above this by the build.)
'use strict';
const CACHE = 'eco-' + VERSION;
const PAGE = new URL('./', self.location).href;
const OURS = new Set(ALL.map((f) => new URL(f, self.location).href));

async function fill() {
  const cache = await caches.open(CACHE);
  // a file the last version had already is taken from it, not from the network
  for (const name of await caches.keys()) {
    if (name === CACHE || !name.startsWith('eco-')) continue;
    const old = await caches.open(name);
    for (const req of await old.keys()) {
      if (!OURS.has(req.url) || await cache.match(req)) continue;
      const res = await old.match(req);
      if (res) await cache.put(req, res);
    }
  }
  // the page must be this version's: one published meanwhile names other files (this worker
  // then fails, and the browser takes the newer one next time)
  const page = await fetch(PAGE, { cache: 'no-cache' });
  if (!page.ok || !(await page.clone().text()).includes(`window.ECO_VERSION = ${JSON.stringify(VERSION)};`)) {
    throw new Error('the page is not of version ' + VERSION);
  }
  await cache.put(PAGE, page);
  const missing = [];
  for (const f of CORE) if (!(await cache.match(new URL(f, self.location).href))) missing.push(f);
  await cache.addAll(missing);
}

// A version that could not be gathered whole leaves nothing behind.
self.addEventListener('install', (e) => e.waitUntil(fill().then(() => self.skipWaiting(),
  (err) => caches.delete(CACHE).then(() => { throw err; }))));

// Kept: this version and the one before it, for a page still open on that one. (The cache
// storage lists caches in the order they were made.)
self.addEventListener('activate', (e) => e.waitUntil((async () => {
  const older = (await caches.keys()).filter((n) => n.startsWith('eco-') && n !== CACHE);
  for (const name of older.slice(0, -1)) await caches.delete(name);
  await self.clients.claim();
})()));

self.addEventListener('fetch', (e) => {
  const req = e.request;
  if (req.method !== 'GET') return;
  const url = new URL(req.url);
  if (url.origin !== self.location.origin) return;
  if (req.mode === 'navigate') {
    // the page of this version, whatever its query says
    e.respondWith(caches.open(CACHE).then((c) => c.match(PAGE)).then((r) => r || fetch(req)));
    return;
  }
  const key = url.origin + url.pathname;
  if (!OURS.has(key)) {
    // a page still open on the last version: its files, by their hashed names, are in its cache
    if (/\.[0-9a-f]{12}\.[a-z0-9]+$/.test(key)) e.respondWith(caches.match(key).then((hit) => hit || fetch(req)));
    return;
  }
  e.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = (await cache.match(key)) || (await caches.match(key));
    if (hit) return hit;
    const res = await fetch(req);
    // kept as first used: the next visit, with or without a network, has it
    if (res.ok) await cache.put(key, res.clone());
    return res;
  })());
});
