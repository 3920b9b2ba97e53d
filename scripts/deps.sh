#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, test and run, and only those missing.
set -euo pipefail

PACKAGES=(
  g++ cmake make pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libstb-dev
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  librsvg2-bin libwebp-dev
  dpkg-dev file binutils desktop-file-utils appstream lintian
  python3 python3-fonttools lame sox libsox-fmt-mp3 espeak-ng libespeak-ng-dev
  # the game in a real window on a virtual display, and what the screen shows of it
  xvfb x11-apps x11-utils xdotool wmctrl openbox xcompmgr
)

# The web build and the browser test need more; only when asked for (`deps.sh web`).
if [ "${1:-}" = "web" ]; then
  PACKAGES+=(emscripten node-acorn chromium)
  # a node that brings its own npm (not Debian's) must not be replaced
  command -v node >/dev/null 2>&1 || PACKAGES+=(nodejs)
  command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)
fi

# The save-file fuzzer (tools/fuzz): clang with libFuzzer; only when asked for (`deps.sh fuzz`).
if [ "${1:-}" = "fuzz" ]; then
  PACKAGES+=(clang libclang-rt-14-dev libfuzzer-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# playwright-core and axe-core for the browser test, from npm, as package-lock.json pins them
web_npm() {
  [ "${1:-}" = "web" ] || return 0
  local dir
  dir="$(dirname "$0")/../tests/web"
  [ -d "$dir/node_modules/playwright-core" ] && [ -d "$dir/node_modules/@axe-core/playwright" ] && return 0
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
}
if [ ${#missing[@]} -eq 0 ]; then
  web_npm "${1:-}"
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "These packages are missing and there is no sudo to install them: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq -o DPkg::Lock::Timeout=600
"${SUDO[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}"
web_npm "${1:-}"
