#!/usr/bin/env bash
# Sets up, builds and runs every test of the project, in two lanes side by
# side. This one, on the checkout's own build folders:
#   1. the suite (CTest) in build/, warnings as errors, with the benchmark programs
#   2. the desktop tests: tesmwin on a real X display (tests/desktop/run.sh),
#      and the page tesmweb.html in Chromium and Firefox (tests/web/run.sh)
#   3. the suite again in build-asan/ under AddressSanitizer and
#      UndefinedBehaviorSanitizer
#   4. the fuzzers, 20 s each (scripts/fuzz.sh)
#   5. the static checks (scripts/static-checks.sh)
#   6. the Windows builds and their tests under wine (scripts/windows-test.sh)
# The other, at a lower priority, on clones and throwaway systems of its own:
#   a. a release of the commit, with its package test (scripts/package-test.sh)
#      and the arm64 packages (scripts/arm64-test.sh), and one from its source
#      archive, compared file by file (scripts/release-reproducible-test.sh);
#      the first's dist/ kept in build-release/
#   b. the package test again with tesmcon and tesmwin of that release
#      installed, in a throwaway system (scripts/package-test-installed.sh)
# Run as root: it first installs every package the steps need (the sections
# of scripts/debian-packages.txt, puppeteer-core into build-web/), then no
# more; it mounts small file systems and makes throwaway systems, and the
# host's installed packages stay as they were. Every step sees an empty
# stand-in for the caller's home, which must still be empty at the end. On 2
# cores (taskset -c 0,1) a fresh clone with the packages in place took 23 min,
# on 13 cores 14 (2027-01-05); a new machine first installs Qt, clang,
# mingw-w64, wine, emscripten, the browsers and the rest (2 min here).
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

if ((!quick)); then
    # Every Debian and npm package that any step needs, before the lanes
    # start: after this no step installs or upgrades a package of the host,
    # so none changes what another builds with (a step that still lacks one
    # fails and names it).
    "$root/scripts/need-packages.sh" --all
    bash "$root/tests/web/need-puppeteer.sh" "$root/build-web/web-tests" >/dev/null
    export TESM_PACKAGES_SET_UP=1
    # The caller's home as every step sees it: an empty stand-in, which
    # must be empty still at the end (npm keeps reading the caller's
    # settings, its registry).
    export npm_config_userconfig=${npm_config_userconfig:-$HOME/.npmrc}
    home=$(mktemp -d)
    export HOME=$home
    unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
    # Its own session, so that an end of this run stops all of it.
    lane_log=$(mktemp)
    # shellcheck disable=SC2016 # expanded by the lane's bash
    setsid nice -n 10 bash -c '"$1/scripts/release-reproducible-test.sh" "$1/build-release" \
        && "$1/scripts/package-test-installed.sh" "$1/build-release"' lane "$root" >"$lane_log" 2>&1 &
    lane=$!
    trap 'kill -- -"$lane" 2>/dev/null || true; rm -rf "$lane_log" "$home"' EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
fi

# The benchmark programs too, so that they build cleanly and are checked.
"$root/scripts/setup.sh" "$root/build" --preset suite
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"
((quick)) && exit 0
# The window on a real X display, driven as a person drives it.
bash "$root/tests/desktop/run.sh" "$root/build"
# The page in Chromium and Firefox, driven as a person drives it.
bash "$root/tests/web/run.sh" "$root/build-web"

# Unoptimised: it builds in half the time, and the sanitizers see every access.
"$root/scripts/setup.sh" "$root/build-asan" --preset sanitizers
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs"
"$root/scripts/fuzz.sh" 20  # longer runs by hand: HACKING.md
"$root/scripts/static-checks.sh" "$root/build"

"$root/scripts/windows-test.sh"

echo "waiting for the release lane" >&2
wait "$lane" && status=0 || status=$?
cat "$lane_log"
((status == 0)) || echo "test: the release lane failed (status $status)" >&2
written=$(cd "$home" && find . -mindepth 1)
if [ -n "$written" ]; then
    printf "test: the run wrote into the caller's home (its stand-in):\n%s\n" "$written" >&2
    status=1
fi
exit "$status"
