#!/usr/bin/env bash
# The README's web commands as a fresh clone meets them: the tree as it stands (committed or not) is
# cloned into a temporary folder with no build in it, then
#   cmake --preset web && cmake --build --preset web   builds the page, configuring the native build
#                                                       for its assets itself, with the host's compiler
#   ./play --web PORT                                   serves that page, and only that page
# The clone reuses the browser test's npm packages (a copy of node_modules), so that nothing is
# downloaded; everything else is built from nothing. Takes a minute or two.
# usage: tests/web/fresh_clone_test.sh
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "fresh clone: $*" >&2
  exit 1
}

git clone -q "$src" "$tmp/eco"
# what is not committed yet goes along, so the test is of this tree
git -C "$src" diff HEAD --binary > "$tmp/changes.patch"
[ -s "$tmp/changes.patch" ] && git -C "$tmp/eco" apply --whitespace=nowarn "$tmp/changes.patch"
git -C "$src" ls-files --others --exclude-standard -z | (cd "$src" && xargs -0 -r cp --parents -t "$tmp/eco")
[ -d "$src/tests/web/node_modules" ] && cp -a "$src/tests/web/node_modules" "$tmp/eco/tests/web/"
cd "$tmp/eco"
# as a user's shell has it: no build of ours named anywhere
unset ECO_NATIVE_BUILD
export NODE_PATH=/usr/share/nodejs CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-8}"

cmake --preset web > "$tmp/configure.log" 2>&1 || { tail -30 "$tmp/configure.log" >&2; fail "cmake --preset web failed"; }
cmake --build --preset web > "$tmp/build.log" 2>&1 || { tail -30 "$tmp/build.log" >&2; fail "cmake --build --preset web failed"; }
native_cxx="$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' build/CMakeCache.txt)"
case "$native_cxx" in
  ""|*em++*) fail "the native build's compiler is '$native_cxx', not the host's" ;;
esac
[ -f build/web/page/index.html ] || fail "no page in build/web/page"

# ./play --web on a port of its own choosing; it says where it serves
./play --web 0 > "$tmp/serve.log" 2>&1 &
server=$!
url=""
for _ in $(seq 1 600); do
  url="$(grep -o 'http://127\.0\.0\.1:[0-9]*/' "$tmp/serve.log" | head -1 || true)"
  [ -n "$url" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$tmp/serve.log" >&2; fail "./play --web stopped"; }
  sleep 0.2
done
[ -n "$url" ] || fail "./play --web never said where it serves"
# the page and the code it names come; what the build leaves beside the page does not
node --input-type=module - "$url" <<'EOF' || fail "./play --web does not serve the page as it should"
const url = process.argv[2];
const page = await fetch(url);
const html = await page.text();
if (!page.ok || !/EcoCaptain/.test(html)) throw new Error(`the page: ${page.status}`);
const code = (html.match(/"(ecocaptain\.[0-9a-f]+\.wasm)"/) || [])[1] || 'ecocaptain.wasm';
const wasm = await fetch(url + code);
const bytes = new Uint8Array(await wasm.arrayBuffer());
if (!wasm.ok || bytes[0] !== 0 || bytes[1] !== 0x61) throw new Error(`the code ${code}: ${wasm.status}`);
for (const f of ['CMakeCache.txt', 'compile_commands.json', '../CMakeCache.txt', 'libecogame.a']) {
  const r = await fetch(url + f);
  if (r.status !== 404 && r.status !== 403) throw new Error(`${f} is served (${r.status})`);
}
EOF
echo "fresh clone: cmake --preset web, cmake --build --preset web and ./play --web work"
