#!/bin/bash
# The program's windows carry its own icon (document windows take it from the
# application): read from the running program's top window under an X server of our own.
set -euo pipefail
build="$1"
for tool in Xvfb xprop xdotool; do
    command -v "$tool" >/dev/null || { echo "icon test: $tool missing, skipped"; exit 0; }
done
tmp="$(mktemp -d)"
xpid=""
kpid=""
trap '[ -n "$kpid" ] && kill "$kpid" 2>/dev/null; [ -n "$xpid" ] && kill "$xpid" 2>/dev/null; rm -rf "$tmp"' EXIT
for d in $(seq 91 140); do
    [ -e "/tmp/.X11-unix/X$d" ] || [ -e "/tmp/.X$d-lock" ] || break
done
Xvfb ":$d" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
export DISPLAY=":$d"
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; [ -e "/tmp/.X11-unix/X$d" ] && break; sleep 0.1; done
mkdir -p "$tmp/home"
printf '[Global]\r\nTips=0\r\n' > "$tmp/home/keldo.ini"
KELDO_HOME="$tmp/home" QT_QPA_PLATFORM=xcb "$build/bin/keldo" >/dev/null 2>&1 &
kpid=$!
win="$(timeout 30 xdotool search --sync --name '^KELDO' | head -1)"
[ -n "$win" ] || { echo "icon test: no KELDO window"; exit 1; }
icon="$(xprop -id "$win" -f _NET_WM_ICON 32c ' = $0+\n' _NET_WM_ICON)"
# 0xff263238, the chip's body colour, in the icon's pixels (ARGB as decimal cardinals).
if ! grep -q '4280693304' <<<"$icon"; then
    echo "icon test: the window has not the program's icon: ${icon:0:200}"
    exit 1
fi
echo "icon test: ok"
