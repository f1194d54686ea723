#!/bin/bash
# Installs what is missing, builds keldo and starts it on the bundled demo project.
# Without a display it runs under Xvfb, takes a screenshot of the main window, prints the
# picture's path and quits.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
"$here/setup.sh" "$root/build" -DKELDO_TESTS=OFF -DKELDO_BENCH=OFF

# The demo is copied so that the program's runs never change the checked-in sources.
demo="${KELDO_DEMO_DIR:-$root/build/demo}"
rm -rf "$demo"
mkdir -p "$demo"
cp -r "$root/demo/." "$demo/"
project="$(ls "$demo"/*.pro 2>/dev/null | head -n1 || true)"

if [ -n "${DISPLAY:-}" ]; then
    exec "$root/build/bin/keldo" ${project:+"$project"}
fi

shot="$root/build/keldo-demo.png"
display=":$(( 90 + RANDOM % 100 ))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $keldo_pid 2>/dev/null || true; kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display
# A home of its own, so the screenshot shows the program as a first start does minus the tips.
home="$root/build/demo-home"
rm -rf "$home"; mkdir -p "$home"
printf '[Global]\r\nTips=0\r\n' > "$home/keldo.ini"
KELDO_HOME="$home" "$root/build/bin/keldo" ${project:+"$project"} &
keldo_pid=$!
# Wait for the main window, then for the start work to settle.
for _ in $(seq 100); do xdotool search --name '^KELDO' >/dev/null 2>&1 && break; sleep 0.1; done
sleep 2
import -window root "$shot"
echo "Screenshot of the main window: $shot"
