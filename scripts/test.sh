#!/bin/bash
# Installs what is missing, builds keldo and runs the whole test suite twice: a normal
# build and one with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
jobs="$(nproc)"

"$here/setup.sh" "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELDO_BENCH=OFF
"$here/setup.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DKELDO_SANITIZE=ON -DKELDO_BENCH=OFF

# GUI tests run on Qt's offscreen platform; no display is needed.
export QT_QPA_PLATFORM=offscreen
unset DISPLAY
status=0
echo "== tests: normal build"
ctest --test-dir "$root/build-test" -j "$jobs" --output-on-failure --timeout 600 || status=1
echo "== tests: AddressSanitizer + UndefinedBehaviorSanitizer build"
ctest --test-dir "$root/build-asan" -j "$jobs" --output-on-failure --timeout 900 || status=1
exit $status
