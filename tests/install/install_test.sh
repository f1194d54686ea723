#!/bin/bash
# Installs the build into a temporary prefix and runs the installed program from there:
# the information options without a display, then a start on the demo project, which
# must find its shipped data relative to the installed program.
set -euo pipefail
build="$1"
src="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install test: $*" >&2; exit 1; }
app=io.github.keldo.Keldo
for f in bin/keldo bin/listconv share/keldo/configs/default.cfg share/keldo/tips.txt \
    share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
    share/icons/hicolor/scalable/apps/$app.svg share/icons/hicolor/48x48/apps/$app.png \
    share/icons/hicolor/256x256/apps/$app.png; do
    [ -e "$prefix/$f" ] || fail "missing $f"
done
grep -q "^Exec=keldo" "$prefix/share/applications/$app.desktop" || fail "desktop file Exec"
grep -q "^Icon=$app$" "$prefix/share/applications/$app.desktop" || fail "desktop file Icon"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" >/dev/null \
        || fail "metainfo does not validate"
fi

# No display and no platform: the information options must not need one.
version="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/keldo" --version)"
[[ "$version" =~ ^keldo\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$version'"
help="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/keldo" --help)"
grep -q "^Usage: keldo" <<<"$help" || fail "--help printed no usage"

# A start on the demo project: the shipped configurations are copied into the home
# from the installed share/keldo, and the demo's configuration is read from there.
cp -r "$src/demo" "$tmp/demo"
export KELDO_HOME="$tmp/home" QT_QPA_PLATFORM=offscreen
unset KELDO_DATA
status=0
timeout -s TERM 6 "$prefix/bin/keldo" "$tmp/demo/blinky.pro" >"$tmp/out.txt" 2>&1 || status=$?
[ "$status" -eq 124 ] || { cat "$tmp/out.txt" >&2; fail "keldo ended early with $status"; }
ls "$KELDO_HOME"/*/ 2>/dev/null | grep -qi '^as31.cfg$' || fail "shipped configurations not installed into the home"
echo "install test: ok"
