#!/usr/bin/env bash
# Sets up, builds and runs every test, in this order:
#   1. the whole suite in build/, with warnings as errors and the benchmark programs;
#   2. the desktop tests: tesmwin on a real X display (tests/desktop/run.sh);
#   3. the packages test (scripts/package-test.sh): the Debian packages built
#      from debian/ in build-deb/, and a console-only Windows ZIP;
#   4. the whole suite again in build-asan/, under AddressSanitizer and
#      UndefinedBehaviorSanitizer;
#   5. the fuzzers, 20 seconds each (scripts/fuzz.sh);
#   6. clang-tidy and cppcheck (scripts/static-checks.sh);
#   7. the Windows builds, their tests and the desktop tests under wine
#      (scripts/windows-test.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

# The benchmark programs too, so that they build cleanly and are checked.
"$root/scripts/setup.sh" "$root/build" -DTESM_WERROR=ON -DTESM_BENCH=ON
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"
# The window on a real X display, driven as a person drives it.
bash "$root/tests/desktop/run.sh" "$root/build"
"$root/scripts/package-test.sh"  # the Debian packages, built in build-deb/

"$root/scripts/setup.sh" "$root/build-asan" -DTESM_WERROR=ON -DTESM_SANITIZE=ON
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs"
"$root/scripts/fuzz.sh" 20  # about a minute in all; run longer by hand (README)
"$root/scripts/static-checks.sh" "$root/build"

"$root/scripts/windows-test.sh"
