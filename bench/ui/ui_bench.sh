#!/bin/bash
# KELDO's main window against SciTE in the same run, measured from outside through the X
# server (bench/ui/uiprobe.c): start to idle, key press to repaint, peak memory, on the same
# 8051 source. Starts Xvfb and openbox itself when there is no display.
#   bench/ui/ui_bench.sh [build-dir] [rounds] [lines]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build}"
rounds="${2:-5}"
lines="${3:-20000}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null; [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null' EXIT
command -v scite >/dev/null || { echo "ui_bench: scite is not installed (apt-get install scite)"; exit 1; }
gcc -O2 -o "$tmp/uiprobe" "$here/uiprobe.c" -lX11 -lXtst -lXdamage
if [ -z "${DISPLAY:-}" ]; then
    export DISPLAY=:77
    Xvfb "$DISPLAY" -screen 0 1600x1000x24 >/dev/null 2>&1 & xvfb=$!
    sleep 1
    if command -v openbox >/dev/null; then openbox >/dev/null 2>&1 & wm=$!; sleep 0.5; fi
fi
python3 - "$tmp/big.asm" "$lines" <<'PY'
import sys
out = []
for i in range(int(sys.argv[2])):
    out.append("loop%d:  MOV A,#0FFh        ; load the mask %d\n        djnz r7,loop%d\n" % (i, i, i))
open(sys.argv[1], "w").write("".join(out))
PY
mkdir -p "$tmp/home"
printf '[Global]\r\nTips=0\r\n' > "$tmp/home/keldo.ini"
: > "$tmp/keldo.txt"; : > "$tmp/scite.txt"
for ((r = 0; r < rounds; ++r)); do
    KELDO_HOME="$tmp/home" "$tmp/uiprobe" KELDO 60 -- "$build/bin/keldo" "$tmp/big.asm" 2>/dev/null >> "$tmp/keldo.txt"
    "$tmp/uiprobe" SciTE 60 -- scite "$tmp/big.asm" 2>/dev/null >> "$tmp/scite.txt"
done
python3 - "$tmp/keldo.txt" "$tmp/scite.txt" "$rounds" "$(wc -c < "$tmp/big.asm")" <<'PY'
import statistics, sys
def load(f):
    rows = [dict(kv.split("=") for kv in l.split()) for l in open(f) if l.strip()]
    return {k: [float(r[k]) for r in rows] for k in ("idle_ms", "key_median_ms", "key_p90_ms", "peak_kb")}
k, s = load(sys.argv[1]), load(sys.argv[2])
print("%s rounds, %s bytes of 8051 source, 60 keys each (min / median / max)" % (sys.argv[3], sys.argv[4]))
for name, key in (("start to idle, ms", "idle_ms"), ("key to repaint median, ms", "key_median_ms"),
                  ("key to repaint p90, ms", "key_p90_ms"), ("peak memory, KB", "peak_kb")):
    a, b = k[key], s[key]
    print("%-28s KELDO %8.1f %8.1f %8.1f   SciTE %8.1f %8.1f %8.1f   ratio %.2f" % (
        name, min(a), statistics.median(a), max(a), min(b), statistics.median(b), max(b),
        statistics.median(a) / statistics.median(b)))
PY
