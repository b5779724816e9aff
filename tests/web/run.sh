#!/usr/bin/env bash
# Builds the page into BUILD_DIR and runs its scenarios in Debian's Chromium
# and Firefox ESR, driven by puppeteer-core from the npm registry at the
# version of package-lock.json, installed into BUILD_DIR (it downloads no
# browser). The rows' folders, downloads and failure pictures stay in
# BUILD_DIR/web-tests.
# Usage: bash tests/web/run.sh BUILD_DIR [ROW_SUBSTRING]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$1"
build_dir=$(cd "$1" && pwd)
# libsndfile1 for the files' second reader (tests/desktop/wave_files.py).
"$root/scripts/need-packages.sh" page
bash "$root/scripts/web-build.sh" "$build_dir" >/dev/null

modules=$(bash "$root/tests/web/need-puppeteer.sh" "$build_dir/web-tests")
NODE_PATH="$modules" exec node "$root/tests/web/run_scenarios.js" \
    "$build_dir/tesmweb.html" "$build_dir/web-tests" "${2:-}"
