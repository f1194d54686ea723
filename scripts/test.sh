#!/bin/bash
# Installs what is missing, builds keldo and runs the whole test suite twice: a normal
# build and one with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
jobs="$(nproc)"

"$here/setup.sh" "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELDO_BENCH=OFF
"$here/setup.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DKELDO_SANITIZE=ON -DKELDO_BENCH=OFF

echo "== format"
"$here/check-format.sh"
echo "== include structure"
python3 "$here/check-includes.py"

# GUI tests run on Qt's offscreen platform; no display is needed.
export QT_QPA_PLATFORM=offscreen
unset DISPLAY
status=0
echo "== tests: normal build"
ctest --test-dir "$root/build-test" -j "$jobs" --output-on-failure --timeout 600 || status=1
echo "== tests: AddressSanitizer + UndefinedBehaviorSanitizer build"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leaks are checked where the code is ours alone; in widget tests Qt's platform plugin,
# fonts and accessibility keep memory to the end of the process.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    ctest --test-dir "$root/build-asan" -LE '^ui$' -j "$jobs" --output-on-failure --timeout 900 || status=1
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
    ctest --test-dir "$root/build-asan" -L '^ui$' -j "$jobs" --output-on-failure --timeout 900 || status=1
exit $status
