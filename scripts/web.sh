#!/usr/bin/env bash
# The web build: `build` makes the page in build/web/page, `serve [PORT]` builds and serves it on localhost,
# `test NATIVE_BINARY` builds it and plays it in headless chromium (tests/web/browser_test.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
what="${1:-build}"
scripts/deps.sh web
export NODE_PATH=/usr/share/nodejs

build() {
  # Assets come from a native build; the tests' one will do when it is there.
  local native=()
  [ -n "${ECO_NATIVE_BUILD:-}" ] && native=(-DECO_NATIVE_BUILD="$ECO_NATIVE_BUILD")
  cmake --preset web "${native[@]}" >/dev/null
  cmake --build --preset web -j "$(nproc)"
}

case "$what" in
  build) build ;;
  serve)
    build
    exec node tests/web/serve.mjs build/web/page "${2:-8080}" ;;
  test)
    build
    exec node tests/web/browser_test.mjs --web build/web/page --native "${2:-build/ecocaptain}" --out build/web-test ;;
  *) echo "usage: scripts/web.sh build | serve [PORT] | test [NATIVE_BINARY]" >&2; exit 2 ;;
esac
