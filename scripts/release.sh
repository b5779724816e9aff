#!/usr/bin/env bash
# Makes a release into dist/ and checks it: the source archive, and from it
# the Debian source package and packages (scripts/package-test.sh), the
# arm64 packages (scripts/arm64-test.sh), the two
# Windows ZIPs (scripts/windows-zip.sh), the two Windows installers
# (scripts/msi-test.py), the page tesmweb.html (scripts/web-build.sh) and
# SHA256SUMS. Made from a checkout's last commit,
# or in the unpacked source archive of a release, from what it holds: the
# same files either way. Run as root on Debian 12: it installs what it
# lacks, and tests the packages in throwaway systems, never on the host.
# Every file of dist/ depends on the commit alone, not on the folder, the
# time, the time zone or the umask of the run
# (scripts/release-reproducible-test.sh). --unchecked makes the same files
# without their tests and checks (that test's second build, of a source the
# first has checked).
# Signs what it is given keys for, and says in one line what it leaves
# unsigned. The keys are read where they are, never copied into dist/, a log
# or a throwaway system:
# - TESM_OPENPGP_KEY, an OpenPGP secret key file (ASCII-armoured): detached
#   signatures SHA256SUMS.asc and tesm-VERSION.tar.gz.asc, and its public
#   key tesm-signing-key.asc;
# - TESM_AUTHENTICODE_CERT and TESM_AUTHENTICODE_KEY, a PEM certificate chain
#   and its PEM private key: Authenticode signatures on the programs of both
#   ZIPs (and so of the installers) and on both installers, each also
#   detached into tesm-VERSION-authenticode.tar;
# - TESM_AUTHENTICODE_SIGNATURES, such a published tar instead: its
#   signatures attached to the programs and installers built here, which
#   then are the published ones again (scripts/authenticode.sh).
# Usage: [JOBS=N] [TESM_...=FILE] scripts/release.sh [--unchecked]
set -euo pipefail
# Modes and the ZIPs' DOS times (local time) the same for every caller.
umask 022
export TZ=UTC
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$root/dist
checked=yes
case "${1:-}" in
    "") ;;
    --unchecked) checked=no ;;
    *) echo "usage: $0 [--unchecked]" >&2; exit 2 ;;
esac

script_name=release
# shellcheck source=common.sh
. "$root/scripts/common.sh"

[ "$(id -u)" -eq 0 ] || fail "must run as root: it installs what it lacks, and the package checks need it"
# The Windows builds: mingw-w64, and icotool for the programs' icon.
"$root/scripts/need-packages.sh" project packaging windows installer page
version=$("$root/scripts/project-version.sh")
work=$(mktemp -d)
gnupg=$work/gnupg  # the OpenPGP key's keyring and agent, for this run alone
trap '[ ! -d "$gnupg" ] || GNUPGHOME=$gnupg gpgconf --kill gpg-agent; rm -rf "$work"' EXIT
source=$work/tesm-$version

# The Authenticode signatures: made here into a folder of detached ones, or
# taken from a published release's; given to the Windows builds alone.
authenticode=""
unsigned=()
if [ -n "${TESM_AUTHENTICODE_CERT:-}${TESM_AUTHENTICODE_KEY:-}" ]; then
    if [ -z "${TESM_AUTHENTICODE_CERT:-}" ] || [ -z "${TESM_AUTHENTICODE_KEY:-}" ]; then
        fail "Authenticode signing needs both TESM_AUTHENTICODE_CERT and TESM_AUTHENTICODE_KEY"
    fi
    [ -z "${TESM_AUTHENTICODE_SIGNATURES:-}" ] \
        || fail "TESM_AUTHENTICODE_SIGNATURES attaches published signatures: not beside a key that signs"
    authenticode=$work/authenticode
elif [ -n "${TESM_AUTHENTICODE_SIGNATURES:-}" ]; then
    authenticode=$work/authenticode
    mkdir "$authenticode"
    tar -xf "$TESM_AUTHENTICODE_SIGNATURES" -C "$authenticode" \
        || fail "$TESM_AUTHENTICODE_SIGNATURES is not a tar of Authenticode signatures"
else
    unsigned+=("the Windows programs and installers (no TESM_AUTHENTICODE_CERT and TESM_AUTHENTICODE_KEY)")
fi
[ -n "${TESM_OPENPGP_KEY:-}" ] || unsigned+=("SHA256SUMS and the source archive (no TESM_OPENPGP_KEY)")
mkdir "$source"
# The source: the last commit's files, or those of the unpacked archive
# (git archive wrote the commit and its time into packaging/source-commit).
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    "$root/scripts/committed-tree.sh" "$root" || fail "a release is made from the last commit alone"
    git -C "$root" archive --format=tar HEAD | tar -x -C "$source"
    # The package test builds the single tesm package of before from the history.
    export TESM_HISTORY=$root
else
    "$root/scripts/source-files.sh" "$root" | tar -C "$root" --null -T - -c | tar -x -C "$source"
fi
read -r commit SOURCE_DATE_EPOCH <"$source/packaging/source-commit"
[[ $commit =~ ^[0-9a-f]{40}$ && $SOURCE_DATE_EPOCH =~ ^[0-9]+$ ]] \
    || fail "the source names no commit: a release is made from a checkout or an unpacked source archive"
# The one time every step stamps: the compiler's and rcc's, the PE linker's,
# the archivers' (the source archive's, CPack's ZIP, the installers').
export SOURCE_DATE_EPOCH

rm -rf "$dist"
mkdir "$dist"
# Every folder the Windows builds compile (the unpacked source, their build
# folders) lies in $work; its name in any debug information is ".".
prefix_map=-ffile-prefix-map=$work=.

# The source archive as git archive names its commit (git get-tar-commit-id),
# its files in name order with the commit's time, modes as umask 022 gives
# them and no owner, so that the unpacked archive packs into the same bytes.
source_archive=tesm-$version.tar.gz
tar -C "$work" --format=pax --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
    --mode=u=rwX,go=rX \
    --pax-option="globexthdr.name=pax_global_header,globexthdr.mtime=$SOURCE_DATE_EPOCH,comment=$commit" \
    --pax-option="exthdr.name=%d/PaxHeaders/%f,exthdr.mtime=$SOURCE_DATE_EPOCH,delete=atime,delete=ctime" \
    -c "tesm-$version" | gzip -9n >"$dist/$source_archive"
echo "$source_archive: the source of ${commit:0:12}"

# The packages, and the arm64 ones cross-built from the same debian/, built
# in throwaway systems and checked by the source's own tests, as
# dpkg-buildpackage builds them anywhere: their time is the changelog's.
if [ $checked = yes ]; then
    env -u SOURCE_DATE_EPOCH "$source/scripts/package-test.sh" "$work/deb"
    env -u SOURCE_DATE_EPOCH "$source/scripts/arm64-test.sh" "$work/arm64"
else
    env -u SOURCE_DATE_EPOCH DEB_BUILD_OPTIONS=nocheck "$source/scripts/package-build.sh" "$work/deb" >/dev/null
    env -u SOURCE_DATE_EPOCH "$source/scripts/arm64-test.sh" --build-only "$work/arm64" >/dev/null
fi
# Each package build's record, .buildinfo, beside its packages: the
# packages of the throwaway system it was built with.
(cd "$work/deb" && cp -- *.deb ./*.dsc ./*.orig.tar.* ./*.debian.tar.* ./*.buildinfo "$dist/")
cp -- "$work/arm64/"*_arm64.deb "$work/arm64/"*_arm64.buildinfo "$dist/"

built_before=""
for target in i686 x86_64; do
    build=$work/$target
    zip=$(TESM_AUTHENTICODE_FOLDER=$authenticode "$source/scripts/windows-zip.sh" "$target" "$build" --preset "windows-$target-release" \
        "-DCMAKE_CXX_FLAGS=$prefix_map")
    cp "$zip" "$dist/"
    # The installer: its dates those of the last commit, as the programs';
    # the 64-bit one also tested beside the 32-bit one built before it.
    if [ $checked = yes ]; then
        "$source/scripts/msi-test.py" "$build" ${built_before:+"$built_before"}
    else
        "$source/scripts/msi-build.sh" "$build" >/dev/null
    fi
    installer=${zip%.zip}.msi
    TESM_AUTHENTICODE_FOLDER=$authenticode "$source/scripts/authenticode.sh" "$installer" "${installer##*/}"
    cp "$installer" "$dist/"
    built_before=$build
done
# The detached signatures, packed as the source archive is, so that a
# rebuild that attaches them packs the same tar again.
if [ -n "$authenticode" ]; then
    tar -C "$authenticode" --format=ustar --sort=name --mtime="@$SOURCE_DATE_EPOCH" \
        --owner=0 --group=0 --numeric-owner --mode=u=rwX,go=rX -cf "$dist/tesm-$version-authenticode.tar" .
fi

# The window as one page for any browser, and as the installable app
# tesmweb-VERSION.zip (the page with its manifest, worker and icons): its
# build stamps no time and names no folder.
"$source/scripts/web-build.sh" "$work/web"
cp "$work/web/tesmweb.html" "$work/web/tesmweb-$version.zip" "$dist/"

# In the C locale's order, which no caller's collation changes.
(cd "$dist" && export LC_ALL=C && sha256sum -- * >"$work/SHA256SUMS" && mv "$work/SHA256SUMS" . && sha256sum -c SHA256SUMS)

# The OpenPGP signatures, made with a keyring of the run's own that holds
# the given key, then removed with the run's folder.
if [ -n "${TESM_OPENPGP_KEY:-}" ]; then
    mkdir -m 700 "$gnupg"
    export GNUPGHOME=$gnupg
    gpg --batch --quiet --import "$TESM_OPENPGP_KEY" 2>"$work/gpg.log" \
        || fail "TESM_OPENPGP_KEY: no OpenPGP secret key: $(cat "$work/gpg.log")"
    for signed in SHA256SUMS "$source_archive"; do
        gpg --batch --yes --armor --detach-sign --output "$dist/$signed.asc" "$dist/$signed" 2>"$work/gpg.log" \
            || fail "signing $signed: $(cat "$work/gpg.log")"
    done
    fingerprint=$(gpg --batch --with-colons --list-secret-keys | awk -F: '$1 == "fpr" { print $10; exit }')
    # Its public half, for the packagers' debian/upstream/signing-key.asc.
    gpg --batch --armor --export-options export-minimal --export "$fingerprint" >"$dist/tesm-signing-key.asc"
    echo "SHA256SUMS.asc, $source_archive.asc: signed by the OpenPGP key $fingerprint (tesm-signing-key.asc)"
fi
if ((${#unsigned[@]})); then
    joined=$(printf '; %s' "${unsigned[@]}")
    echo "unsigned: ${joined#; }"
fi
echo "release $version in $dist:"
ls -l "$dist"
