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
"$root/scripts/need-packages.sh" chromium firefox-esr libsndfile1 python3
# npm comes with the machine's node where that is not Debian's.
command -v npm >/dev/null || "$root/scripts/need-packages.sh" npm
bash "$root/scripts/web-build.sh" "$build_dir" >/dev/null

work="$build_dir/web-tests"
mkdir -p "$work"
cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$work/"
# Installed again only when the lock file has changed.
if ! cmp -s "$work/package-lock.json" "$work/node_modules/.installed-lock.json"; then
    (cd "$work" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
    cp "$work/package-lock.json" "$work/node_modules/.installed-lock.json"
fi
NODE_PATH="$work/node_modules" exec node "$root/tests/web/run_scenarios.js" \
    "$build_dir/tesmweb.html" "$work" "${2:-}"
