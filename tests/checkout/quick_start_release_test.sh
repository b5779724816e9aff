#!/usr/bin/env bash
# A fresh clone in which the README's `bash scripts/run.sh` commands have
# run (with the tesmcon built here, in the clone's folder, as run.sh runs it)
# is still a tree the release accepts: what the programs made there is
# ignored, not taken for uncommitted work.
# Usage: quick_start_release_test.sh TESMCON SOURCE_DIR   (exit 77: no git checkout)
set -euo pipefail
tesmcon=$1
source=$2
# The source's own checkout, not one it happens to be unpacked inside.
[ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$source" && pwd -P)" ] \
    || { echo "$source is not a git checkout"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clone=$work/tesm
git clone --quiet "$source" "$clone"

# Each README command `bash scripts/run.sh [tesmcon] ARGS...`, as run.sh
# runs it; the window's commands make nothing by themselves.
ran=0
while read -r -a words; do
    arguments=("${words[@]:2}")
    ((${#arguments[@]})) && [ "${arguments[0]}" = tesmwin ] && continue
    ((${#arguments[@]})) && [ "${arguments[0]}" = tesmcon ] && arguments=("${arguments[@]:1}")
    echo "in the clone: tesmcon ${arguments[*]}"
    (cd "$clone" && "$tesmcon" "${arguments[@]}" </dev/null >/dev/null) \
        || { echo "tesmcon ${arguments[*]} failed" >&2; exit 1; }
    ran=$((ran + 1))
done < <(grep -o 'bash scripts/run.sh[^`#]*' "$clone/README.md")
((ran >= 2)) || { echo "the README's run.sh commands for tesmcon were not found ($ran)" >&2; exit 1; }
# run.sh's build folder, as the first command makes it.
mkdir "$clone/build"
touch "$clone/build/CMakeCache.txt"

[ -n "$(git -C "$clone" status --porcelain --ignored)" ] || { echo "the commands made nothing" >&2; exit 1; }
"$clone/scripts/committed-tree.sh" "$clone"
echo "the release's tree check accepts the clone"
