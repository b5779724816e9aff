#!/usr/bin/env bash
# Succeeds when the checkout holds its last commit and nothing else beside
# its ignored files (.gitignore: the build folders, the files the programs
# and screenshots make here); otherwise lists what differs, as
# `git status --porcelain` does, and fails.
# Usage: scripts/committed-tree.sh CHECKOUT
set -euo pipefail
differing=$(git -C "$1" status --porcelain)
[ -z "$differing" ] && exit 0
echo "$1 differs from its last commit (commit these, remove them or name them in .gitignore):" >&2
echo "$differing" >&2
exit 1
