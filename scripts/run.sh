#!/usr/bin/env bash
# Sets up and builds build/ (installing the missing Debian packages as root,
# otherwise printing the apt-get line and stopping), then runs a program in
# the current folder: tesmcon by default, or the one named.
# Usage: scripts/run.sh [tesmcon [ARG...] | tesmwin]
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
