#!/usr/bin/env bash
# Installs the missing Debian packages (as root; otherwise prints the
# apt-get line and stops), then configures and builds into the given folder.
# Usage: scripts/setup.sh BUILD_DIR [CMAKE_OPTION...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$1
shift

"$root/scripts/need-packages.sh" project

echo "Configuring $build_dir" >&2
cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
echo "Building $build_dir" >&2
cmake --build "$build_dir" --parallel "$(nproc)"
