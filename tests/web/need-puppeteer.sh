#!/usr/bin/env bash
# Installs puppeteer-core at the version of tests/web/package-lock.json from
# the npm registry into WORK_DIR/node_modules (again only when the lock file
# has changed); it downloads no browser. Prints the node_modules folder.
# Usage: bash tests/web/need-puppeteer.sh WORK_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$1"
work=$(cd "$1" && pwd)
"$root/scripts/need-packages.sh" page >&2
cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$work/"
if ! cmp -s "$work/package-lock.json" "$work/node_modules/.installed-lock.json"; then
    (cd "$work" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error) >&2
    cp "$work/package-lock.json" "$work/node_modules/.installed-lock.json"
fi
echo "$work/node_modules"
