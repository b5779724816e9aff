#!/usr/bin/env bash
# Checks that a release depends on the commit alone: clones the current
# commit twice, into folders of different path lengths, runs
# scripts/release.sh in each (one after the other, so at different times)
# under different time zones and umasks, and compares every file of the two
# dist/ folders byte by byte. On a difference it shows diffoscope's report
# of each file that differs and keeps both clones. Run as root, like the
# release. Uncommitted changes are not tested: the release takes the commit.
# Usage: [JOBS=N] scripts/release-reproducible-test.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

fail() {
    echo "reproducible release: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || fail "must run as root, as the release does"
commit=$(git -C "$root" rev-parse HEAD)
work=$(mktemp -d)
keep=no
trap '[ $keep = yes ] || rm -rf "$work"' EXIT

first=$work/a
second=$work/a-clone-in-a-folder-with-a-longer/path
release() {  # FOLDER UMASK TZ
    git clone --quiet --no-checkout "$root" "$1"
    git -C "$1" checkout --quiet --detach "$commit"
    echo "release of ${commit:0:12} in $1 (umask $2, TZ=$3)" >&2
    (cd "$1" && umask "$2" && env -u SOURCE_DATE_EPOCH TZ="$3" bash scripts/release.sh >"$1.log" 2>&1) \
        || fail "the release in $1 failed: $(tail -n 20 "$1.log")"
}
# Time zones 26 hours apart (so on different dates), as POSIX rules that
# need no time zone data.
release "$first" 0022 XST-14
release "$second" 0002 YST+12

listing() { (cd "$1/dist" && find . -type f | LC_ALL=C sort); }
[ "$(listing "$first")" = "$(listing "$second")" ] \
    || { keep=yes; fail "the two dist/ folders hold different files: $(diff <(listing "$first") <(listing "$second"))"; }
differing=()
while read -r file; do
    cmp -s "$first/dist/$file" "$second/dist/$file" || differing+=("$file")
done < <(listing "$first")
if ((${#differing[@]})); then
    keep=yes
    # Without its recommendations (tools for many other formats, a kernel's
    # among them): the packages, programs and archives of a release it reads
    # with libarchive, binutils and zipinfo.
    "$root/scripts/need-packages.sh" --no-recommends diffoscope-minimal unzip
    for file in "${differing[@]}"; do
        echo "== $file differs:" >&2
        diffoscope --text - "$first/dist/$file" "$second/dist/$file" | head -n 100 >&2 || true
    done
    fail "${#differing[@]} files differ: ${differing[*]} (both releases kept in $work)"
fi
echo "reproducible release: the $(listing "$first" | wc -l) files of dist/ identical in both builds:" >&2
cat "$first/dist/SHA256SUMS" >&2
