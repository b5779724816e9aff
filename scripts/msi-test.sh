#!/usr/bin/env bash
# Checks the Windows installer of a Windows build (scripts/msi-build.sh):
# two builds of the same inputs at other times, from another path and in
# another time zone, give the same bytes; then, in fresh wine prefixes of
# their own (the 32-bit installer in a 32-bit and in a 64-bit prefix, the
# 64-bit one in a 64-bit prefix, which a 32-bit prefix refuses), msiexec
# installs it silently: the four files in Program Files, the Start-menu
# shortcut to tesmwin.exe with its icon, the entry in the list of installed
# programs, the installed tesmcon.exe making a correct file; it replaces the
# version before and refuses to replace itself by that one; and after
# removal nothing of it is left. Installs msitools and wine when missing (as root).
# Usage: [SOURCE_DATE_EPOCH=N] scripts/msi-test.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
"$root/scripts/need-wine.sh" msitools icoutils diffoscope-minimal

fail() {
    echo "msi-test: $*" >&2
    exit 1
}

# Same inputs, same bytes: a second build later, from a longer path to the
# same folder and in another time zone.
msi=$("$root/scripts/msi-build.sh" "$build")
first=$(mktemp)
other_path=$(mktemp -d)
trap 'rm -rf "$first" "$other_path"' EXIT
cp "$msi" "$first"
sleep 1
ln -s "$build" "$other_path/a-longer-path-to-the-same-build"
TZ=Pacific/Kiritimati "$root/scripts/msi-build.sh" "$other_path/a-longer-path-to-the-same-build" >/dev/null
if ! cmp -s "$first" "$msi"; then
    diffoscope "$first" "$msi" >&2 || true
    fail "$(basename "$msi"): two builds of the same inputs differ"
fi
echo "$(basename "$msi"): two builds of the same inputs are identical"

# The version before, from the same files: what an upgrade replaces.
older_msi=$("$root/scripts/msi-build.sh" "$build" 0.9)
product_property() {
    msiinfo export "$1" Property | sed -n "s/^$2\t//p" | tr -d '\r'
}
version=$(product_property "$msi" ProductVersion)
product_code=$(product_property "$msi" ProductCode)
older_code=$(product_property "$older_msi" ProductCode)
vendor=$(product_property "$msi" Manufacturer)
payload=$build/msi-payload  # what msi-build.sh packed

export WINEDEBUG=-all
export WINEDLLOVERRIDES=winemenubuilder.exe=d  # no menu entries or icons in the home folder
export LANG=C.UTF-8
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# The registry as the installer sees it: the 32- or the 64-bit view.
case "$(basename "$msi")" in
    *-win32.msi) registry_view=/reg:32 ;;
    *) registry_view=/reg:64 ;;
esac
registry_query() {
    wine reg query "$@" "$registry_view" 2>/dev/null | tr -d '\r'
}

# The value NAME of the uninstall entry of PRODUCT_CODE, or nothing.
uninstall_value() {
    registry_query "$uninstall_key\\$1" /v "$2" \
        | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}

# Installs with msiexec, silently; its status is the caller's to judge.
msiexec() {
    wine msiexec "$1" "$(winepath -w "$2")" /qn
}

# The 44-byte header and data of a 2-second 8-bit stereo file at 11025 Hz.
expected_wave() {
    /usr/bin/python3 -c '
import struct, sys
rate, channels, bytes_per_sample, seconds = 11025, 2, 1, 2
block = channels * bytes_per_sample
data = rate * block * seconds
sys.stdout.buffer.write(b"RIFF" + struct.pack("<I", 36 + data) + b"WAVEfmt "
    + struct.pack("<IHHIIHH", 16, 1, channels, rate, rate * block, block, 8 * bytes_per_sample)
    + b"data" + struct.pack("<I", data) + b"\x80" * data)'
}

# A fresh prefix of its own, ARCH win32 or win64, for the commands that follow.
fresh_prefix() {
    export WINEPREFIX=$build/msi-wine/$1 WINEARCH=$1
    trap 'wineserver -k 2>/dev/null || true; rm -rf "$first" "$other_path"' EXIT
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
}

# One installer in one fresh prefix: ARCH win32 or win64, and the folder of
# Program Files in that prefix which the installer must use.
test_in_prefix() {
    local arch=$1 program_files=$2
    fresh_prefix "$arch"
    local case_name
    case_name="$(basename "$msi") in a $arch prefix"
    local before
    before=$(cd "$WINEPREFIX" && find drive_c ! -type d | sort)
    local folder="$WINEPREFIX/drive_c/$program_files/tesm"

    # The version before, then this one over it.
    msiexec /i "$older_msi" || fail "$case_name: installing $(basename "$older_msi") failed"
    [ "$(uninstall_value "$older_code" DisplayVersion)" = 0.9 ] || fail "$case_name: 0.9 not registered"
    msiexec /i "$msi" || fail "$case_name: installing over 0.9 failed"
    [ -z "$(uninstall_value "$older_code" DisplayName)" ] || fail "$case_name: 0.9 is still installed beside it"

    # The files, byte for byte what the ZIP holds.
    local listed
    listed=$(cd "$folder" && find . -mindepth 1 -printf '%P\n' | sort | tr '\n' ' ')
    [ "$listed" = "LICENSE.txt README.txt tesmcon.exe tesmwin.exe " ] \
        || fail "$case_name: $program_files/tesm holds $listed"
    for file in "$payload"/*; do
        cmp -s "$file" "$folder/$(basename "$file")" || fail "$case_name: $(basename "$file") differs from the build's"
    done

    # The entry in the list of installed programs, and its icon: Windows
    # Installer keeps the product's icon (ARPPRODUCTICON) in its own folder
    # and registers it with the product.
    [ "$(uninstall_value "$product_code" DisplayName)" = tesm ] || fail "$case_name: no uninstall entry named tesm"
    [ "$(uninstall_value "$product_code" DisplayVersion)" = "$version" ] || fail "$case_name: uninstall entry's version"
    [ "$(uninstall_value "$product_code" Publisher)" = "$vendor" ] || fail "$case_name: uninstall entry's publisher"
    local icon="C:\\windows\\Installer\\$product_code\\tesmwin.ico"
    registry_query 'HKLM\Software\Classes\Installer\Products' /s \
        | grep -qxF "    ProductIcon    REG_SZ    $icon" || fail "$case_name: the product's icon is not registered"
    cmp -s <(wrestool -x -t 14 -n MAINICON "$folder/tesmwin.exe") "$(winepath -u "$icon")" \
        || fail "$case_name: the product's icon is not tesmwin.exe's"

    # The Start-menu shortcut: it starts tesmwin.exe (not the other program)
    # with tesmwin.exe's icon. wine puts a per-machine shortcut in the
    # installing user's menu.
    local shortcuts
    shortcuts=$(cd "$WINEPREFIX/drive_c" && find . -name '*.lnk' -printf '%P\n')
    [[ "$shortcuts" =~ ^[^$'\n']*/Start\ Menu/Programs/tesmwin\.lnk$ ]] \
        || fail "$case_name: the shortcuts are: $shortcuts"
    local shortcut="$WINEPREFIX/drive_c/$shortcuts"
    strings -a "$shortcut" | grep -qxF "C:\\${program_files//\//\\}\\tesm\\tesmwin.exe" \
        || fail "$case_name: the shortcut does not start tesmwin.exe"
    strings -el "$shortcut" | grep -qF "$icon" || fail "$case_name: the shortcut has not tesmwin.exe's icon"

    # The installed console program makes a correct file.
    local wave="$build/msi-wine/test-$arch.wav"
    rm -f "$wave"
    local said
    said=$(wine "C:\\${program_files//\//\\}\\tesm\\tesmcon.exe" -s 2 -h 11025 -t 2 "$(winepath -w "$wave")" | tr -d '\r')
    [ "$said" = "succes!" ] || fail "$case_name: tesmcon.exe said: $said"
    cmp <(expected_wave) "$wave" || fail "$case_name: tesmcon.exe's file is not a 2 s 8-bit stereo 11025 Hz silence"
    rm -f "$wave"

    # The version before cannot replace this one.
    if msiexec /i "$older_msi" 2>/dev/null; then
        fail "$case_name: 0.9 was installed over $version"
    fi
    [ "$(uninstall_value "$product_code" DisplayVersion)" = "$version" ] || fail "$case_name: a refused 0.9 changed $version"
    [ -z "$(uninstall_value "$older_code" DisplayName)" ] || fail "$case_name: a refused 0.9 is registered"

    # Removed, nothing of it is left: no file, no registry entry.
    msiexec /x "$msi" || fail "$case_name: removing failed"
    local after
    after=$(cd "$WINEPREFIX" && find drive_c ! -type d | sort)
    [ "$before" = "$after" ] || fail "$case_name: left behind: $(comm -13 <(echo "$before") <(echo "$after"))"
    [ ! -e "$folder" ] || fail "$case_name: $program_files/tesm is left"
    wineserver -w
    local packed=${product_code//[\{\}-]/}
    ! grep -qiF -e "${product_code:1:36}" -e "$(rev <<<"${packed:0:8}")" "$WINEPREFIX"/*.reg \
        || fail "$case_name: the registry still names the product"
    echo "$case_name: installed, upgraded from 0.9, refused 0.9 over it, removed without a trace"
}

case "$(basename "$msi")" in
    *-win32.msi)
        test_in_prefix win32 "Program Files"
        test_in_prefix win64 "Program Files (x86)"
        ;;
    *-win64.msi)
        test_in_prefix win64 "Program Files"
        # 32-bit Windows refuses it (the package's platform is x64) and is left as it was.
        fresh_prefix win32
        before=$(cd "$WINEPREFIX" && find drive_c ! -type d | sort)
        ! msiexec /i "$msi" 2>/dev/null || fail "$(basename "$msi") was installed in a win32 prefix"
        [ "$before" = "$(cd "$WINEPREFIX" && find drive_c ! -type d | sort)" ] \
            || fail "$(basename "$msi"): a refused install in a win32 prefix left files"
        echo "$(basename "$msi") in a win32 prefix: refused"
        ;;
esac
