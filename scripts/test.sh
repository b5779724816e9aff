#!/usr/bin/env bash
# Sets up, builds and runs every test of the project, in this order:
#   1. the suite (CTest) in build/, warnings as errors, with the benchmark programs
#   2. the desktop tests: tesmwin on a real X display (tests/desktop/run.sh),
#      and the page tesmweb.html in Chromium and Firefox (tests/web/run.sh)
#   3. the Debian packages, built in build-deb/ and tested in throwaway Debian
#      systems (scripts/package-test.sh), then the same with tesmcon and tesmwin
#      installed (scripts/package-test-installed.sh)
#   4. a release of the commit, and one from its source archive, compared file
#      by file (scripts/release-reproducible-test.sh)
#   5. the suite again in build-asan/ under AddressSanitizer and
#      UndefinedBehaviorSanitizer
#   6. the fuzzers, 20 s each (scripts/fuzz.sh)
#   7. the static checks (scripts/static-checks.sh)
#   8. the Windows builds and their tests under wine (scripts/windows-test.sh)
# Run as root: it installs what is missing, mounts small file systems and makes
# throwaway systems; the host's installed packages stay as they were. On
# 15 cores, fresh clones with the packages in place took about 34 minutes
# (2026-12-31: steps 1-4 21 min, 5-8 13 min); a new machine first installs
# Qt, clang, mingw-w64, wine, emscripten, the browsers and the rest.
# --quick: step 1 alone (set up, build, CTest), the development loop's tier;
# as a normal user the tests that need root skip.
# Usage: scripts/test.sh [--quick]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
quick=0
case "${1:-}" in
    "") ;;
    --quick) quick=1 ;;
    *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac

# The benchmark programs too, so that they build cleanly and are checked.
"$root/scripts/setup.sh" "$root/build" -DTESM_WERROR=ON -DTESM_BENCH=ON
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"
((quick)) && exit 0
# The window on a real X display, driven as a person drives it.
bash "$root/tests/desktop/run.sh" "$root/build"
# The page in Chromium and Firefox, driven as a person drives it.
bash "$root/tests/web/run.sh" "$root/build-web"
"$root/scripts/package-test.sh"  # the Debian packages, built in build-deb/
"$root/scripts/package-test-installed.sh"  # the same with tesmcon and tesmwin installed, in a throwaway system
"$root/scripts/release-reproducible-test.sh"  # a release, and one from its source archive, compared

"$root/scripts/setup.sh" "$root/build-asan" -DTESM_WERROR=ON -DTESM_SANITIZE=ON
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs"
"$root/scripts/fuzz.sh" 20  # longer runs by hand: HACKING.md
"$root/scripts/static-checks.sh" "$root/build"

"$root/scripts/windows-test.sh"
