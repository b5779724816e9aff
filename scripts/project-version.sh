#!/usr/bin/env bash
# Prints the project's version, as project() in CMakeLists.txt gives it.
# Usage: scripts/project-version.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(tesm VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "$0: no version in project() of CMakeLists.txt" >&2; exit 1; }
echo "$version"
