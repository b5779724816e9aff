#!/usr/bin/env bash
# Installs the missing Debian packages (as root; otherwise prints the
# apt-get line and stops), then configures and builds into the given folder:
# CMakePresets.json's "default" build, or the preset named first, with the
# other options given.
# Usage: scripts/setup.sh BUILD_DIR [--preset NAME] [CMAKE_OPTION...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$1
shift
preset=default
if [ "${1:-}" = --preset ]; then
    preset=${2:?--preset needs a name}
    shift 2
fi

"$root/scripts/need-packages.sh" project

echo "Configuring $build_dir" >&2
cmake -S "$root" -B "$build_dir" --preset "$preset" "$@" >/dev/null
echo "Building $build_dir" >&2
cmake --build "$build_dir" --parallel "$(nproc)"
