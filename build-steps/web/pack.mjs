// Lays out what the web page downloads, from the native build's assets:
//   PRELOAD_DIR/        catalog.json, fonts and sounds.json, packed into the game's data file
//   PAGE_DIR/assets/    pictures (large ones alone, small ones on atlas pages) and sounds, fetched
//                       by the page as the game needs them
// sounds.json gives each sound's file and its length in frames, which the game's clock uses.
// usage: node pack.mjs NATIVE_ASSET_DIR PRELOAD_DIR PAGE_DIR
import fs from 'node:fs';
import path from 'node:path';

const FPS = 60;
const [src, pre, page] = process.argv.slice(2);
if (!src || !pre || !page) {
  console.error('usage: node pack.mjs NATIVE_ASSET_DIR PRELOAD_DIR PAGE_DIR');
  process.exit(2);
}

// Copies only what changed, so a rebuild is quick. A change in what the data file packs is noted.
let changed = false;
const inPreload = (f) => path.resolve(f).startsWith(path.resolve(pre) + path.sep);
function copy(from, to) {
  const s = fs.statSync(from);
  try {
    const d = fs.statSync(to);
    if (d.size === s.size && d.mtimeMs >= s.mtimeMs) return;
  } catch (e) { /* not there yet */ }
  fs.mkdirSync(path.dirname(to), { recursive: true });
  fs.copyFileSync(from, to);
  if (inPreload(to)) changed = true;
}

function copyDir(from, to, keep) {
  fs.mkdirSync(to, { recursive: true });
  const names = new Set();
  for (const n of fs.readdirSync(from)) {
    if (keep && !keep(n)) continue;
    copy(path.join(from, n), path.join(to, n));
    names.add(n);
  }
  // a picture gone from the build is gone from the page
  for (const n of fs.readdirSync(to)) {
    if (names.has(n)) continue;
    fs.rmSync(path.join(to, n), { recursive: true });
    if (inPreload(to)) changed = true;
  }
}

// Frames a sound lasts by the build's sound index, rounded up as the desktop rounds it.
function indexFrames(entry) {
  return entry && entry.samples > 0 && entry.rate > 0 ? Math.ceil(entry.samples * FPS / entry.rate) : 0;
}

fs.mkdirSync(pre, { recursive: true });
copy(path.join(src, 'catalog.json'), path.join(pre, 'catalog.json'));
// the fonts cut to the characters the game can show
copyDir(path.join(src, '..', 'web-fonts'), path.join(pre, 'fonts'), (n) => !n.startsWith('.'));
copyDir(path.join(src, 'sprites'), path.join(page, 'assets', 'sprites'));
// small pictures travel packed on atlas pages: a request per page, not per picture
copyDir(path.join(src, 'atlas'), path.join(page, 'assets', 'atlas'));

const sounds = {};
const sdir = path.join(src, 'sounds');
copyDir(sdir, path.join(page, 'assets', 'sounds'), (n) => n.endsWith('.mp3'));
const index = JSON.parse(fs.readFileSync(path.join(sdir, 'sounds.json'), 'utf8')).sounds;
for (const name of Object.keys(index).sort()) {
  sounds[name] = { file: 'sounds/' + index[name].file, frames: indexFrames(index[name]) };
}
// The guide's recorded lines, for a page that plays them (their index beside them).
if (fs.existsSync(path.join(src, 'voice'))) {
  copyDir(path.join(src, 'voice'), path.join(page, 'assets', 'voice'), (n) => n.endsWith('.mp3'));
  copy(path.join(src, 'voice', 'voice.json'), path.join(pre, 'voice', 'voice.json'));
}
const json = JSON.stringify(sounds, null, 1) + '\n';
const sj = path.join(pre, 'sounds.json');
if (!fs.existsSync(sj) || fs.readFileSync(sj, 'utf8') !== json) {
  fs.writeFileSync(sj, json);
  changed = true;
}
// what goes into the data file changed: the link that packs it must run again
const stamp = path.resolve(pre) + '.stamp';
if (changed || !fs.existsSync(stamp)) fs.writeFileSync(stamp, new Date().toISOString() + '\n');
