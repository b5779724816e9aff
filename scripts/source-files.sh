#!/usr/bin/env bash
# Prints the files of the source in CHECKOUT, NUL-separated, relative to it:
# in a git checkout what git tracks or would track in a clone, as they stand
# (deleted but not yet committed files left out); in an unpacked source
# archive all of it but what building makes there (build*/, obj-*/, dist/).
# Usage: scripts/source-files.sh CHECKOUT
set -euo pipefail
checkout=$1
if git -C "$checkout" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$checkout" ls-files -z --cached --others --exclude-standard \
        | while IFS= read -r -d '' file; do [ ! -e "$checkout/$file" ] || printf '%s\0' "$file"; done
else
    (cd "$checkout" && find . \( -path './build*' -o -path './obj-*' -o -path ./dist \) -prune -o \( -type f -o -type l \) -print0) \
        | sed -z 's|^\./||'
fi
