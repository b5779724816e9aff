#!/usr/bin/env bash
# Installs puppeteer-core at the version of tests/web/package-lock.json from
# the npm registry into WORK_DIR/node_modules (again only when the lock file
# has changed); it downloads no browser, and npm keeps its cache in
# WORK_DIR/npm-cache, not in the caller's home. Prints the node_modules folder.
# Usage: bash tests/web/need-puppeteer.sh WORK_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$1"
work=$(cd "$1" && pwd)
"$root/scripts/need-packages.sh" page >&2
lock=$root/tests/web/package-lock.json
if ! cmp -s "$lock" "$work/node_modules/.installed-lock.json"; then
    cp "$root/tests/web/package.json" "$lock" "$work/"
    (cd "$work" && PUPPETEER_SKIP_DOWNLOAD=1 npm_config_cache="$work/npm-cache" \
        npm ci --ignore-scripts --no-audit --no-fund --loglevel=error) >&2
    cp "$lock" "$work/node_modules/.installed-lock.json"
fi
echo "$work/node_modules"
