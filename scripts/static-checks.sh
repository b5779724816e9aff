#!/usr/bin/env bash
# Runs clang-tidy (configuration: .clang-tidy) and cppcheck on the project's
# own sources, as the build in BUILD_DIR (default build/) compiles them, and
# on the fuzz targets as build-fuzz/ compiles them; generated Qt files and
# third-party headers are left out; then shellcheck on every shell script of
# the project. Fails on any finding.
# Usage: scripts/static-checks.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")  # absolute: cppcheck reports paths as it was given them

"$root/scripts/need-packages.sh" project checks
[ -f "$build/compile_commands.json" ] || "$root/scripts/setup.sh" "$build" >/dev/null

# The project's own source folders: their files are checked, their headers
# reported on.
folders=(core platform console window tests bench)

# The compile commands of the sources under the project's own folders only,
# and those of the fuzz targets from build-fuzz/ (scripts/fuzz.sh) when it exists.
own="$build/static-checks"
mkdir -p "$own"
python3 - "$root" "$build/compile_commands.json" "$root/build-fuzz/compile_commands.json" \
    "$own/compile_commands.json" "${folders[@]}" <<'PY'
import json, os, sys
root, main_build, fuzz_build, target, *folders = sys.argv[1:]
def under(entry, folders):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    return any(path.startswith(os.path.join(root, f) + os.sep) for f in folders)
entries = [e for e in json.load(open(main_build))
           if under(e, folders)]
if os.path.exists(fuzz_build):
    entries += [e for e in json.load(open(fuzz_build)) if under(e, ("tests/fuzz",))]
json.dump(entries, open(target, "w"), indent=1)
print(len(entries), "sources")
PY
status=0
echo "clang-tidy:"
mapfile -t files < <(python3 -c 'import json,sys; [print(e["file"]) for e in json.load(open(sys.argv[1]))]' "$own/compile_commands.json")
run-clang-tidy-14 -quiet -p "$own" -j 4 -header-filter="^$root/($(IFS='|'; echo "${folders[*]}"))/" \
    "${files[@]}" >"$own/clang-tidy.log" 2>&1 || status=1
sed 's/\x1b\[[0-9;]*m//g' "$own/clang-tidy.log" | grep -E 'warning:|error:' | sort -u || true

echo "cppcheck:"
cppcheck --project="$own/compile_commands.json" --quiet --inline-suppr --error-exitcode=1 \
    --enable=warning,style,performance,portability --std=c++20 -j 4 \
    --suppress=missingIncludeSystem --library=googletest --library=qt --library=posix \
    --suppressions-list="$root/scripts/cppcheck-suppressions.txt" \
    --template='{file}:{line}: {severity}: {message} [{id}]' || status=1

# The shell scripts: those named *.sh and those whose first line starts a
# shell, outside the build and release folders.
echo "shellcheck:"
scripts=()
while IFS= read -r -d '' file; do
    first=
    IFS= read -r first <"$file" || true
    if [[ $file == *.sh || $first =~ ^\#!.*[/\ ](ba|da)?sh$ ]]; then
        scripts+=("$file")
    fi
done < <(find "$root" \( -path "$root/.git" -o -path "$root/build*" -o -path "$root/dist" \
                         -o -name node_modules \) -prune -o -type f -print0 | sort -z)
echo "${#scripts[@]} scripts"
shellcheck --external-sources --source-path=SCRIPTDIR "${scripts[@]}" || status=1
exit "$status"
