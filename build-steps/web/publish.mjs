// Makes the folder a host serves, from the web build: every file of the game under a name that
// carries a hash of its content, so a browser may keep it for good and a returning player never
// gets one build's code with another's data; brotli and gzip copies beside what shrinks; the
// app's manifest and icons; the page, with the table from plain names to hashed ones; and the
// service worker, which knows the whole version by name.
//   <site>/index.html, sw.js           plain names, always checked with the server
//   <site>/ecocaptain.<hash>.js ...    the code, its data and the pictures and sounds, hashed
// The files of the build before stay beside the new ones, so a page still open on it finds them
// (SITE_DIR.versions.json, beside the folder, says which they are).
// usage: node publish.mjs WEB_BUILD_DIR SOURCE_DIR SITE_DIR
import fs from 'node:fs';
import path from 'node:path';
import crypto from 'node:crypto';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';

const [build, source, site] = process.argv.slice(2);
if (!build || !source || !site) {
  console.error('usage: node publish.mjs WEB_BUILD_DIR SOURCE_DIR SITE_DIR');
  process.exit(2);
}
const shell = path.join(source, 'src', 'platform', 'web');
fs.mkdirSync(site, { recursive: true });

// text and code shrink a lot; pictures and sounds are compressed already
const SHRINKS = /\.(js|wasm|data|json|html|webmanifest|svg|txt)$/;
const hashOf = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 12);
const hashedName = (rel, hash) => {
  const ext = path.extname(rel);
  return rel.slice(0, rel.length - ext.length) + '.' + hash + ext;
};

// Writes a file and its compressed copies, unless a file of that name (and so that content) is there.
function put(rel, bytes, always = false) {
  const out = path.join(site, rel);
  const there = fs.existsSync(out) && (!SHRINKS.test(rel) || fs.existsSync(out + '.br'));
  // the same bytes again keep their date, and so the server's validator
  if (there && (!always || fs.readFileSync(out).equals(bytes))) return;
  fs.mkdirSync(path.dirname(out), { recursive: true });
  fs.writeFileSync(out + '.tmp', bytes);
  fs.renameSync(out + '.tmp', out);
  if (!SHRINKS.test(rel)) return;
  fs.writeFileSync(out + '.br', zlib.brotliCompressSync(bytes, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }));
  fs.writeFileSync(out + '.gz', zlib.gzipSync(bytes, { level: 9 }));
}

const files = {};  // plain name -> hashed name
function add(rel, bytes) {
  const name = hashedName(rel, hashOf(bytes));
  put(name, bytes);
  files[rel] = name;
}

// The game: code, data file, and every picture and sound it fetches.
for (const f of ['ecocaptain.js', 'ecocaptain.wasm', 'ecocaptain.data']) add(f, fs.readFileSync(path.join(build, f)));
const walk = (dir) => fs.readdirSync(dir, { withFileTypes: true }).flatMap((d) => {
  const p = path.join(dir, d.name);
  return d.isDirectory() ? walk(p) : [p];
});
for (const f of walk(path.join(build, 'assets')).sort()) {
  add(path.relative(build, f).split(path.sep).join('/'), fs.readFileSync(f));
}

// Icons, from the game's own. The maskable one sits inside the middle four fifths, on the
// icon's sky and sea, since a launcher may cut it to any shape.
const iconSvg = fs.readFileSync(path.join(source, 'assets', 'icon', 'ecocaptain.svg'), 'utf8');
const maskableSvg = '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" ' +
  'width="512" height="512" viewBox="0 0 512 512"><defs><linearGradient id="bleed" x1="0" y1="0" x2="0" y2="1">' +
  '<stop offset="0.45" stop-color="#8FD3F4"/><stop offset="0.62" stop-color="#1E7FB8"/>' +
  '<stop offset="1" stop-color="#145C8C"/></linearGradient></defs><rect width="512" height="512" fill="url(#bleed)"/>' +
  iconSvg.replace(/^[\s\S]*?<svg\b[^>]*>/, '<svg x="51.2" y="51.2" width="409.6" height="409.6" viewBox="0 0 512 512">') +
  '</svg>';
const icons = [
  ['icons/icon-192.png', iconSvg, 192], ['icons/icon-512.png', iconSvg, 512],
  ['icons/maskable-512.png', maskableSvg, 512], ['icons/apple-touch-icon.png', maskableSvg, 180],
  ['icons/favicon-32.png', iconSvg, 32],
];
for (const [rel, svg, size] of icons) {
  // the picture is made once per icon design and size: its name says both
  const name = hashedName(rel, hashOf(svg + size));
  if (!fs.existsSync(path.join(site, name))) {
    const tmp = path.join(site, name + '.svg.tmp');
    fs.mkdirSync(path.dirname(tmp), { recursive: true });
    fs.writeFileSync(tmp, svg);
    put(name, execFileSync('rsvg-convert', ['-w', String(size), '-h', String(size), tmp]));
    fs.rmSync(tmp);
  }
  files[rel] = name;
}
add('icons/icon.svg', Buffer.from(iconSvg));

const THEME = '#0b3d5c';
const manifest = {
  id: './',
  name: 'EcoCaptain',
  short_name: 'EcoCaptain',
  description: 'Sail to Asia, North America and South America and help protect the environment, one mission at a time.',
  start_url: './',
  scope: './',
  display: 'fullscreen',
  display_override: ['fullscreen', 'standalone'],
  orientation: 'landscape',
  theme_color: THEME,
  background_color: THEME,
  categories: ['education', 'games', 'kids'],
  icons: [
    { src: files['icons/icon-192.png'], sizes: '192x192', type: 'image/png', purpose: 'any' },
    { src: files['icons/icon-512.png'], sizes: '512x512', type: 'image/png', purpose: 'any' },
    { src: files['icons/maskable-512.png'], sizes: '512x512', type: 'image/png', purpose: 'maskable' },
    { src: files['icons/icon.svg'], sizes: 'any', type: 'image/svg+xml', purpose: 'any' },
  ],
};
add('manifest.webmanifest', Buffer.from(JSON.stringify(manifest, null, 1) + '\n'));

// What the loading bar waits for, in bytes as a server that compresses sends them (brotli where
// it shrinks): the code, its data and the title's pictures. The page learns the real lengths from
// the responses; these hold until then. The title's pictures are those the game asks for before
// its first frame (title_sprites() in src/screens/title.cpp; the browser test compares the two).
const TITLE_SPRITES = ['spr_bg_title', 'spr_title_logo', 'spr_taptoplay', 'spr_btn_play', 'spr_btn_exit'];
function wireSizes() {
  const sent = (rel) => {
    const f = files[rel] && path.join(site, files[rel]);
    if (!f) return 0;
    return fs.statSync(fs.existsSync(f + '.br') ? f + '.br' : f).size;
  };
  // the picture list lies beside the build, in what the data file was packed from
  const listed = path.join(build, '..', 'preload', 'catalog.json');
  const catalog = fs.existsSync(listed) ? JSON.parse(fs.readFileSync(listed, 'utf8')) : { sprites: {} };
  const title = new Set();
  for (const name of TITLE_SPRITES) {
    const sp = catalog.sprites[name];
    if (!sp) continue;
    for (let f = 0; f < sp.frames; ++f) {
      const a = sp.atlas && sp.atlas[f];
      title.add(a ? catalog.pages[a.page].file : `sprites/${name}_${f}.${catalog.picture_format}`);
    }
  }
  return { js: sent('ecocaptain.js'), wasm: sent('ecocaptain.wasm'), data: sent('ecocaptain.data'),
           pictures: [...title].reduce((n, rel) => n + sent('assets/' + rel), 0), titleFiles: [...title].sort() };
}

// The page: every plain name it quotes becomes the hashed one, and the table goes in for the
// game's own requests.
let page = fs.readFileSync(path.join(shell, 'index.html'), 'utf8');
for (const [rel, name] of Object.entries(files)) page = page.split(`"${rel}"`).join(`"${name}"`).split(`'${rel}'`).join(`'${name}'`);
// (the worker's own code is part of the version: a change to it alone is a new version too)
const workerCode = fs.readFileSync(path.join(shell, 'sw.js'), 'utf8');
const version = hashOf(JSON.stringify(files) + page + workerCode);
const sizes = { wasm: fs.statSync(path.join(build, 'ecocaptain.wasm')).size,
                data: fs.statSync(path.join(build, 'ecocaptain.data')).size, wire: wireSizes() };
page = page.replace('<!--eco-files-->', '<script>window.ECO_VERSION = ' + JSON.stringify(version) +
  '; window.ECO_SIZES = ' + JSON.stringify(sizes) + '; window.ECO_FILES = ' + JSON.stringify(files) + ';</script>');
put('index.html', Buffer.from(page), true);

// What the service worker keeps at once; the pictures and sounds come as they are used (the
// first page hands over those it fetched before the worker was there), or all at once when a
// school asks for it.
const core = ['ecocaptain.js', 'ecocaptain.wasm', 'ecocaptain.data', 'manifest.webmanifest', 'icons/icon-192.png',
  'icons/favicon-32.png'].map((f) => files[f]);
const worker = `const VERSION = ${JSON.stringify(version)};\nconst CORE = ${JSON.stringify(core)};\n` +
  `const ALL = ${JSON.stringify(Object.values(files).sort())};\n` + workerCode;
put('sw.js', Buffer.from(worker), true);

// Keeps this build's files and the last one's; older ones go.
// (the record lies beside the folder: what a host copies is the page and nothing else)
const keepFile = path.resolve(site) + '.versions.json';
let kept = [];
try { kept = JSON.parse(fs.readFileSync(keepFile, 'utf8')); } catch (e) { /* a new folder */ }
kept = [{ version, files: Object.values(files) }, ...kept.filter((v) => v.version !== version)].slice(0, 2);
fs.writeFileSync(keepFile, JSON.stringify(kept));
const keep = new Set(['index.html', 'sw.js', ...kept.flatMap((v) => v.files)]);
for (const f of walk(site)) {
  const rel = path.relative(site, f).split(path.sep).join('/');
  if (!keep.has(rel.replace(/\.(br|gz)$/, ''))) fs.rmSync(f);
}
console.log(`published version ${version} in ${site}`);
