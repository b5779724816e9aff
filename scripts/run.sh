#!/usr/bin/env bash
# Sets up and builds, then runs a program in the current folder:
# `scripts/run.sh` runs tesmcon; `scripts/run.sh tesmcon ARGS...` or
# `scripts/run.sh tesmwin` run the one named.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/build" >/dev/null
program=${1:-tesmcon}
[ $# -gt 0 ] && shift
case "$program" in
    tesmcon) exec "$root/build/console/tesmcon" "$@" ;;
    tesmwin) exec "$root/build/window/tesmwin" "$@" ;;
    *) echo "usage: scripts/run.sh [tesmcon ARGS... | tesmwin]" >&2; exit 2 ;;
esac
