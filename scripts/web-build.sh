#!/usr/bin/env bash
# Builds the window as one page, BUILD_DIR/tesmweb.html: the CMake build of
# window/web/ under Debian's emscripten (the preset "web", configured into
# BUILD_DIR). Two builds give the same bytes.
# Usage: bash scripts/web-build.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
build_dir=$(cd "$1" && pwd)
"$root/scripts/need-packages.sh" page

cmake -S "$root" -B "$build_dir" --preset web
cmake --build "$build_dir" -j "${JOBS:-4}"
echo "$build_dir/tesmweb.html"
