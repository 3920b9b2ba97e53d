// A small static file server for the web build, on 127.0.0.1 only.
// As a program: node serve.mjs DIR [PORT] prints the address and serves until stopped.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.png': 'image/png',
  '.webp': 'image/webp', '.jpg': 'image/jpeg', '.wav': 'audio/wav', '.ogg': 'audio/ogg', '.mp3': 'audio/mpeg',
  '.m4a': 'audio/mp4', '.opus': 'audio/ogg', '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
};

// Names that carry their content's hash never change content: kept by browsers for a year.
const HASHED = /\.[0-9a-f]{12}\.[a-z0-9]+$/;

// The copy to send: brotli or gzip, written beside the file by the build, if the browser takes it.
function variant(file, accept, done) {
  const tries = [];
  if (/\bbr\b/.test(accept)) tries.push(['.br', 'br']);
  if (/\bgzip\b/.test(accept)) tries.push(['.gz', 'gzip']);
  (function next() {
    const t = tries.shift();
    if (!t) return done(file, null);
    fs.stat(file + t[0], (err, st) => (err || !st.isFile() ? next() : done(file + t[0], t[1])));
  })();
}

// Resolves with the server and its address; port 0 picks a free one. server.wire() counts every
// byte sent so far, headers included, so a test can tell what a visit cost.
// link: { bitsPerSecond, latencyMs } makes it a slow network that every request shares, the
// page's and its service worker's alike (a browser's own throttling reaches only the page).
export function serve(dir, port = 0, link = null) {
  const root = path.resolve(dir);
  let linkFree = 0;  // when the shared link has sent what it was given so far
  const throttled = (file, res) => {
    const stream = fs.createReadStream(file, { highWaterMark: 16384 });
    stream.on('data', (chunk) => {
      stream.pause();
      const now = Date.now();
      linkFree = Math.max(linkFree, now) + chunk.length * 8000 / link.bitsPerSecond;
      setTimeout(() => res.write(chunk, () => stream.resume()), linkFree - now);
    });
    stream.on('end', () => setTimeout(() => res.end(), Math.max(0, linkFree - Date.now())));
  };
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, path.normalize(rel));
    if (!file.startsWith(root + path.sep) || path.basename(file).startsWith('.')) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404).end('not found');
        return;
      }
      variant(file, String(req.headers['accept-encoding'] || ''), (sendFile, encoding) => {
        fs.stat(sendFile, (err2, vst) => {
          if (err2) {
            res.writeHead(500).end();
            return;
          }
          const etag = `"${vst.size.toString(16)}-${Math.floor(vst.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`;
          const headers = {
            'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
            'Cache-Control': HASHED.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
            ETag: etag,
            'Last-Modified': new Date(vst.mtimeMs).toUTCString(),
            Vary: 'Accept-Encoding',
            'X-Content-Type-Options': 'nosniff',
          };
          if (encoding) headers['Content-Encoding'] = encoding;
          const tags = String(req.headers['if-none-match'] || '').split(',').map((t) => t.trim().replace(/^W\//, ''));
          if (tags.includes(etag)) {
            res.writeHead(304, headers).end();
            return;
          }
          headers['Content-Length'] = vst.size;
          res.writeHead(200, headers);
          if (req.method === 'HEAD') {
            res.end();
            return;
          }
          if (link) setTimeout(() => throttled(sendFile, res), link.latencyMs);
          else fs.createReadStream(sendFile).pipe(res);
        });
      });
    });
  });
  const sockets = new Set();
  let closedBytes = 0;
  server.on('connection', (sock) => {
    sockets.add(sock);
    sock.on('close', () => { closedBytes += sock.bytesWritten; sockets.delete(sock); });
  });
  server.wire = () => [...sockets].reduce((n, s) => n + s.bytesWritten, closedBytes);
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const dir = process.argv[2] || 'build/web/page';
  const { url } = await serve(dir, Number(process.argv[3] || 8080));
  console.log(`EcoCaptain is served at ${url} (Ctrl+C stops)`);
}
