#!/usr/bin/env bash
# The Debian package, unpacked into a folder (not installed), starts from any working directory,
# finds every picture and sound relative to itself, keeps working when the folder moves, refuses a
# data folder with holes or a broken picture list, carries no path of the build machine, and passes
# the desktop's checks.
# Usage: tests/package_test.sh PACKAGE.deb SOURCE_DIR
set -euo pipefail
deb=$(realpath "$1")
src=$(realpath "$2")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }
trap 'echo "package test: failed at line $LINENO" >&2' ERR
export SDL_AUDIODRIVER=dummy

dpkg-deb -x "$deb" "$tmp/root"
bin=usr/games/ecocaptain
data=usr/share/games/ecocaptain
[ -x "$tmp/root/$bin" ] || fail "no binary at /$bin"
[ -s "$tmp/root/$data/index.txt" ] || fail "no data index at /$data"

# Through the title, the captain's name and the settings (whose close button saves).
cat > "$tmp/script.txt" <<'SCRIPT'
70 tap 960 723
130 tap 960 540
190 tap 960 918
240 text SAM
260 tap 1689 885
340 tap 140 140
390 tap 140 940
420 dump
SCRIPT

play() {  # play ROOT SAVE_DIR: runs the unpacked game from an unrelated working directory
    mkdir -p "$tmp/elsewhere" "$2"
    (cd "$tmp/elsewhere" && "$1/$bin" --headless --save-dir "$2" --script "$tmp/script.txt" \
        --dump "$2/dump.jsonl" --frames 430 2> "$2/stderr.txt")
}

play "$tmp/root" "$tmp/save1" || fail "the unpacked game failed: $(cat "$tmp/save1/stderr.txt")"
grep -q '"play_name":"SAM"' "$tmp/save1/savedata.json" || fail "no save with the typed name in the save folder"
if grep -i -E 'placeholder|missing|not found|cannot' "$tmp/save1/stderr.txt" "$tmp/save1/dump.jsonl"; then
    fail "the unpacked game reported missing data"
fi

# A moved folder still works: nothing points back to where it was unpacked.
mv "$tmp/root" "$tmp/moved"
play "$tmp/moved" "$tmp/save2" || fail "the moved game failed: $(cat "$tmp/save2/stderr.txt")"

# A broken picture list stops the game with its own exit code, naming the file.
cat="$tmp/moved/$data/catalog.json"
cp "$cat" "$tmp/catalog.json"
sed -i '0,/"frames": *[0-9][0-9]*/s//"frames": 1e9/' "$cat"
rc=0
play "$tmp/moved" "$tmp/save4" || rc=$?
[ "$rc" -eq 3 ] || fail "a catalog with a billion frames gave exit code $rc: $(cat "$tmp/save4/stderr.txt")"
# the data index catches the changed file before its fields are read
grep -q "damaged: catalog.json" "$tmp/save4/stderr.txt" || fail "the message does not name the file: $(cat "$tmp/save4/stderr.txt")"
cp "$tmp/catalog.json" "$cat"

# A data folder with a hole is named and refused, not played with placeholders.
victim=$(grep -m1 '^sprites/' "$tmp/moved/$data/index.txt" | cut -f1)
rm "$tmp/moved/$data/$victim"
if play "$tmp/moved" "$tmp/save3"; then fail "a data folder with a missing picture was accepted"; fi
grep -q "$tmp/moved/$data" "$tmp/save3/stderr.txt" || fail "the message does not name the folder: $(cat "$tmp/save3/stderr.txt")"

# No absolute path of the build machine in the installed binary (the build folder is inside the source).
if strings "$tmp/moved/$bin" | grep -F -e "$src"; then
    fail "the binary names a path of the build machine"
fi

desktop-file-validate "$tmp/moved/usr/share/applications/"*.desktop
appstreamcli validate --no-net "$tmp/moved/usr/share/metainfo/"*.metainfo.xml >/dev/null \
    || appstreamcli validate --no-net "$tmp/moved/usr/share/metainfo/"*.metainfo.xml
[ -s "$tmp/moved/usr/share/man/man6/ecocaptain.6.gz" ] || fail "no manual page"
[ -s "$tmp/moved/usr/share/icons/hicolor/48x48/apps/ecocaptain.png" ] || fail "no 48 pixel icon"
lintian --fail-on error --suppress-tags-from-file /dev/null "$deb"
echo "package test: passed ($(basename "$deb"), $(du -h "$deb" | cut -f1))"
