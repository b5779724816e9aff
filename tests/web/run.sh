#!/usr/bin/env bash
# Builds the page into BUILD_DIR and runs its scenarios in Debian's Chromium
# and Firefox ESR, driven by puppeteer-core from the npm registry at the
# version of package-lock.json, installed into BUILD_DIR (it downloads no
# browser). The rows' folders, downloads and failure pictures stay in
# BUILD_DIR/web-tests, and so do the browsers' homes: the run is made with
# an empty folder there as its caller's home, and fails when anything was
# written into it.
# Usage: bash tests/web/run.sh BUILD_DIR [ROW_SUBSTRING]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$1"
build_dir=$(cd "$1" && pwd)
"$root/scripts/need-packages.sh" page
work=$build_dir/web-tests
caller_home=$work/caller-home
rm -rf "$caller_home"
mkdir -p "$caller_home"
# npm still reads the caller's own settings (its registry, a proxy).
export npm_config_userconfig=${npm_config_userconfig:-$HOME/.npmrc}
export HOME=$caller_home
bash "$root/scripts/web-build.sh" "$build_dir" >/dev/null

modules=$(bash "$root/tests/web/need-puppeteer.sh" "$work")
status=0
NODE_PATH="$modules" node "$root/tests/web/run_scenarios.js" \
    "$build_dir/tesmweb.html" "$work" "${2:-}" || status=$?
if [ -n "$(ls -A "$caller_home")" ]; then
    echo "FAIL the run wrote into its caller's home ($caller_home):" >&2
    (cd "$caller_home" && find . -mindepth 1) >&2
    status=1
fi
exit "$status"
