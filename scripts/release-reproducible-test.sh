#!/usr/bin/env bash
# Checks that a release depends on the commit alone, its signatures apart:
# runs scripts/release.sh in a clone of the current commit, signed with
# throwaway keys (scripts/throwaway-signing-keys.sh); then again without
# keys in the first release's source archive, unpacked into a folder of
# another path length (later, under another time zone and umask), given the
# first's detached Authenticode signatures to attach; and meanwhile rebuilds
# the first release's Debian source package as a packager does (dpkg-source
# -x, dpkg-buildpackage -us -uc, in a throwaway system) in a third folder.
# Checks the first's signatures (scripts/release-signatures-test.sh), then
# compares every file of the two dist/ folders but the OpenPGP signatures
# (.asc), and the rebuilt packages with the release's, byte by byte, but the
# package builds' .buildinfo records,
# which must agree in the packages they were built with and the files they
# made (their time and build options are the run's own), and which are named
# first when a package differs. The second release and the rebuild leave
# out the tests and checks the first has run on the same source (release.sh
# --unchecked, DEB_BUILD_OPTIONS=nocheck), which write nothing into a
# package. On a difference it shows diffoscope's report of each file that
# differs and keeps all. With DIST_DIR, the first release's dist/ is copied
# there. Run as root, like the release.
# Uncommitted changes are not tested: the release takes the commit.
# Usage: [JOBS=N] scripts/release-reproducible-test.sh [DIST_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

script_name="reproducible release"
# shellcheck source=common.sh
. "$root/scripts/common.sh"

[ "$(id -u)" -eq 0 ] || fail "must run as root, as the release does"
"$root/scripts/need-packages.sh" packaging installer
commit=$(git -C "$root" rev-parse HEAD)
version=$("$root/scripts/project-version.sh")
work=$(mktemp -d)
keep=no
trap '[ $keep = yes ] || rm -rf "$work"' EXIT

first=$work/a
second=$work/a-source-archive-in-a-folder-with-a-longer/path
packager=$work/packager
keys=$work/keys
"$root/scripts/throwaway-signing-keys.sh" "$keys"
release() {  # FOLDER UMASK TZ [RELEASE_OPTION]
    echo "release of ${commit:0:12} in $1 (umask $2, TZ=$3) ${4:-}" >&2
    (cd "$1" && umask "$2" && env -u SOURCE_DATE_EPOCH TZ="$3" bash scripts/release.sh ${4:+"$4"} >"$1.log" 2>&1) \
        || fail "the release in $1 failed: $(tail -n 20 "$1.log")"
}
git clone --quiet --no-checkout "$root" "$first"
git -C "$first" checkout --quiet --detach "$commit"
# Time zones 26 hours apart (so on different dates), as POSIX rules that
# need no time zone data.
TESM_OPENPGP_KEY=$keys/openpgp-secret.asc \
    TESM_AUTHENTICODE_CERT=$keys/authenticode-cert.pem TESM_AUTHENTICODE_KEY=$keys/authenticode-key.pem \
    release "$first" 0022 XST-14
# The archive names the commit it holds.
[ "$(zcat "$first/dist/tesm-$version.tar.gz" | git get-tar-commit-id)" = "$commit" ] \
    || fail "tesm-$version.tar.gz does not name the commit $commit"

# The source package rebuilt by a packager, beside the second release.
mkdir -p "$packager" "$(dirname "$second")"
(
    cd "$packager"
    dpkg-source -x "$first/dist/tesm_"*.dsc >/dev/null
    DEB_BUILD_OPTIONS=nocheck "$root/scripts/throwaway-system.sh" build . "tesm-$version" -us -uc -j"${JOBS:-$(nproc)}" \
        >"$packager.log" 2>&1
) &
rebuild=$!
tar -xzf "$first/dist/tesm-$version.tar.gz" -C "$work"
mv "$work/tesm-$version" "$second"
TESM_AUTHENTICODE_SIGNATURES=$first/dist/tesm-$version-authenticode.tar release "$second" 0002 YST+12 --unchecked
wait "$rebuild" || fail "dpkg-buildpackage of the source package failed: $(tail -n 20 "$packager.log")"

"$root/scripts/release-signatures-test.sh" "$keys" "$first/dist" "$first.log" "$second.log" >&2 \
    || { keep=yes; fail "the signatures fail, as above (all kept in $work)"; }
listing() { (cd "$1/dist" && find . -type f -not -name '*.asc' | LC_ALL=C sort); }
[ "$(listing "$first")" = "$(listing "$second")" ] \
    || { keep=yes; fail "the two dist/ folders hold different files: $(diff <(listing "$first") <(listing "$second"))"; }
# Each file that differs, as the pair of its two copies. A .buildinfo is
# the record of its build (its time and options the run's own): compared
# by what the build was made with and what it made, and left out of
# SHA256SUMS's comparison.
left=()
right=()
records=()
compare() {
    case $1 in
    *.buildinfo)
        local differences
        differences=$("$root/scripts/buildinfo-differences.py" "$1" "$2") \
            || records+=("${2#"$work"/}, beside ${1#"$work"/}:" "$differences")
        ;;
    */SHA256SUMS)
        cmp -s <(grep -v '\.buildinfo$' "$1") <(grep -v '\.buildinfo$' "$2") || { left+=("$1"); right+=("$2"); } ;;
    *) cmp -s "$1" "$2" || { left+=("$1"); right+=("$2"); } ;;
    esac
}
while read -r file; do
    compare "$first/dist/$file" "$second/dist/$file"
done < <(listing "$first")
for made in "$packager"/*.deb "$packager"/*.buildinfo; do
    compare "$first/dist/${made##*/}" "$made"
done
if ((${#left[@]} + ${#records[@]})); then
    keep=yes
    # First what the builds were made with, the likeliest cause.
    ((${#records[@]} == 0)) || printf '== the package builds differ in what they were made with: %s\n%s\n' "${records[@]}" >&2
    for i in "${!left[@]}"; do
        echo "== ${right[$i]} differs from ${left[$i]}:" >&2
        diffoscope --text - "${left[$i]}" "${right[$i]}" | head -n 100 >&2 || true
    done
    fail "the builds differ, as above (all kept in $work)"
fi
echo "reproducible release: the $(listing "$first" | wc -l) files of dist/ identical in both builds (the .buildinfo records in what was built and what with), and the packager's $(find "$packager" -maxdepth 1 -name '*.deb' | wc -l) packages the release's:" >&2
cat "$first/dist/SHA256SUMS" >&2
[ -z "${1:-}" ] || { rm -rf "$1"; cp -r "$first/dist" "$1"; }
