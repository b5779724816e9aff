#!/usr/bin/env bash
# Runs clang-tidy (configuration: .clang-tidy) and cppcheck on the project's
# own sources, as the build in BUILD_DIR (default build/) compiles them, the
# page's (window/web/, window/system/*_web.cpp) as the page's build
# BUILD_DIR/page (the preset web) compiles them, and the fuzz targets as
# build-fuzz/ compiles them; generated Qt files and
# third-party headers are left out; then shellcheck on every shell script of
# the project. Fails on any finding.
# Usage: scripts/static-checks.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")  # absolute: cppcheck reports paths as it was given them

"$root/scripts/need-packages.sh" project checks page
[ -f "$build/compile_commands.json" ] || "$root/scripts/setup.sh" "$build" >/dev/null
page="$build/page"
[ -f "$page/compile_commands.json" ] || cmake -S "$root" -B "$page" --preset web >/dev/null
# The headers the build writes (the form's bindings), which the page's sources include.
cmake --build "$page" --target tesm_form_bindings >/dev/null
# The checkers run clang itself: the page's commands get the target, the
# system headers and the definitions that em++ gives clang.
page_flags=$(NODE_PATH=/usr/share/nodejs em++ --cflags)

# The project's own source folders: their files are checked, their headers
# reported on.
folders=(core platform console window tests bench)

# The compile commands of the sources under the project's own folders only,
# those of the page's own sources, and those of the fuzz targets from
# build-fuzz/ (scripts/fuzz.sh) when it exists.
own="$build/static-checks"
mkdir -p "$own"
python3 - "$root" "$build/compile_commands.json" "$page/compile_commands.json" "$page_flags" \
    "$root/build-fuzz/compile_commands.json" "$own/compile_commands.json" "${folders[@]}" <<'PY'
import json, os, shlex, sys
root, main_build, page_build, page_flags, fuzz_build, target, *folders = sys.argv[1:]
def path(entry):
    return os.path.realpath(os.path.join(entry["directory"], entry["file"]))
def under(entry, folders):
    return any(path(entry).startswith(os.path.join(root, f) + os.sep) for f in folders)
entries = [e for e in json.load(open(main_build))
           if under(e, folders)]
# The page's sources that the native build does not compile; em++ becomes
# clang with em++'s own flags (its -mllvm options are the code generator's).
flags = shlex.split(page_flags)
flags = [f for i, f in enumerate(flags) if f != "-mllvm" and (i == 0 or flags[i - 1] != "-mllvm")]
sysroot = next(f for f in flags if f.startswith("--sysroot="))[len("--sysroot="):]
flags.append("-I" + sysroot + "/include")  # cppcheck reads no --sysroot
native = {path(e) for e in entries}
for e in json.load(open(page_build)):
    if under(e, folders) and path(e) not in native:
        command = shlex.split(e["command"])
        e["command"] = shlex.join(["clang++"] + flags + command[1:])
        entries.append(e)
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
