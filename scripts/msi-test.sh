#!/usr/bin/env bash
# Checks the Windows installer of a Windows build (scripts/msi-build.sh):
# two builds of the same inputs at other times, from another path and in
# another time zone, give the same bytes; the list of installed programs
# offers removal only, the programs carry their file versions, vendor and
# copyright, the icon (the installer's and tesmwin.exe's first) holds every
# size from 16 to 256 pixels; then, in fresh wine prefixes of
# their own (the 32-bit installer in a 32-bit and in a 64-bit prefix, the
# 64-bit one in a 64-bit prefix, which a 32-bit prefix refuses), msiexec
# installs it silently: the four files in Program Files, the Start-menu
# shortcut to tesmwin.exe with its icon, the entry in the list of installed
# programs, the installed tesmcon.exe making a correct file; it replaces the
# version before and refuses to replace itself by that one; and after
# removal nothing of it is left. With OTHER_BUILD_DIR, the other target's
# Windows build: both installers in one 64-bit prefix give one tesm at a
# time, each replacing the other, neither replacing a later other.
# Installs msitools and wine when missing (as root).
# Usage: [SOURCE_DATE_EPOCH=N] scripts/msi-test.sh BUILD_DIR [OTHER_BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
(($# >= 1 && $# <= 2)) || { echo "usage: $0 BUILD_DIR [OTHER_BUILD_DIR]" >&2; exit 2; }
build=$(cd "$1" && pwd)
other_build=${2:+$(cd "$2" && pwd)}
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
icon_stream=$(mktemp)  # the installer's icon, read below
remove_scratch() { rm -rf "$first" "$other_path" "$icon_stream"; }
trap remove_scratch EXIT
cp "$msi" "$first"
sleep 1
ln -s "$build" "$other_path/a-longer-path-to-the-same-build"
TZ=Pacific/Kiritimati "$root/scripts/msi-build.sh" "$other_path/a-longer-path-to-the-same-build" >/dev/null
if ! cmp -s "$first" "$msi"; then
    diffoscope "$first" "$msi" >&2 || true
    fail "$(basename "$msi"): two builds of the same inputs differ"
fi
echo "$(basename "$msi"): two builds of the same inputs are identical"

product_property() {
    msiinfo export "$1" Property | sed -n "s/^$2\t//p" | tr -d '\r'
}
version=$(product_property "$msi" ProductVersion)
vendor=$(product_property "$msi" Manufacturer)
payload=$build/msi-payload  # what msi-build.sh packed

# The list of installed programs offers removal only; the programs carry
# their file versions (the project's version, as their version resources
# have it), the vendor and the licence's copyright in their version resources.
for property in ARPNOMODIFY ARPNOREPAIR; do
    [ "$(product_property "$msi" "$property")" = 1 ] || fail "$(basename "$msi"): $property is not 1"
done
file_version() {
    msiinfo export "$msi" File | tr -d '\r' | awk -F '\t' -v file="$1" '$1 == file { print $5 }'
}
# The value of NAME in the version resource of PROGRAM.
version_text() {
    wrestool -x --raw -t 16 "$payload/$1" | strings -el | grep -A1 -xF "$2" | sed -n 2p
}
copyright=$(grep -m1 '^Copyright ' "$root/LICENSE")
for program in tesmcon.exe tesmwin.exe; do
    [ "$(file_version "$program")" = "$version.0.0" ] \
        || fail "$(basename "$msi"): $program's version in the File table is '$(file_version "$program")'"
    [ "$(version_text "$program" CompanyName)" = "$vendor" ] || fail "$program: CompanyName is not $vendor"
    [ "$(version_text "$program" LegalCopyright)" = "$copyright" ] || fail "$program: LegalCopyright is not $copyright"
done
for text in README.txt LICENSE.txt; do
    [ -z "$(file_version "$text")" ] || fail "$(basename "$msi"): $text has a version"
done
echo "$(basename "$msi"): removal only, the programs' versions, vendor and copyright"

# The icon of the Start menu and the list of programs (the Icon table) and
# the program's first icon group, which Explorer shows, at every size from
# 16 to 256 pixels: the smaller ones as bitmaps, which every Windows reads,
# the largest as PNG, as Windows expects it.
msiinfo extract "$msi" Icon.tesmwin.ico >"$icon_stream"
# The images of an .ico: "WIDTHxHEIGHT:FORM " each.
icon_sizes() {
    /usr/bin/python3 -c '
import struct, sys
data = sys.stdin.buffer.read()
reserved, kind, count = struct.unpack_from("<HHH", data)
assert (reserved, kind) == (0, 1), "not an icon"
for entry in range(count):
    width, height, _, _, _, _, _, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * entry)
    form = "png" if data[offset:offset + 8] == b"\x89PNG\r\n\x1a\n" else "bmp"
    print(f"{width or 256}x{height or 256}:{form}", end=" ")
'
}
every_size="16x16:bmp 24x24:bmp 32x32:bmp 48x48:bmp 64x64:bmp 128x128:bmp 256x256:png "
sizes=$(icon_sizes <"$icon_stream")
[ "$sizes" = "$every_size" ] || fail "$(basename "$msi"): the icon holds $sizes"
first_group=$(wrestool -l -t 14 "$payload/tesmwin.exe" | sed -n "1s/.*--name='\([^']*\)'.*/\1/p")
sizes=$(wrestool -x -t 14 -n "$first_group" "$payload/tesmwin.exe" | icon_sizes)
[ "$sizes" = "$every_size" ] || fail "tesmwin.exe: its first icon, $first_group, holds $sizes"
echo "$(basename "$msi"): the icon at 16 to 256 pixels, tesmwin.exe's too"

# The version before, from the same files: what an upgrade replaces.
older_msi=$("$root/scripts/msi-build.sh" "$build" 0.9)
product_code=$(product_property "$msi" ProductCode)
older_code=$(product_property "$older_msi" ProductCode)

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

# A fresh prefix of its own, ARCH win32 or win64, with a home beside it, for
# the commands that follow.
# shellcheck source=own-home.sh
source "$root/scripts/own-home.sh"
fresh_prefix() {
    export WINEPREFIX=$build/msi-wine/$1 WINEARCH=$1
    trap 'wineserver -k 2>/dev/null || true; remove_scratch' EXIT
    rm -rf "$WINEPREFIX" "$build/msi-wine/$1-home"
    own_home "$build/msi-wine/$1-home"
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
    for value in NoModify NoRepair; do
        [ "$(uninstall_value "$product_code" "$value")" = 0x1 ] || fail "$case_name: uninstall entry's $value is not 1"
    done
    local icon="C:\\windows\\Installer\\$product_code\\tesmwin.ico"
    registry_query 'HKLM\Software\Classes\Installer\Products' /s \
        | grep -qxF "    ProductIcon    REG_SZ    $icon" || fail "$case_name: the product's icon is not registered"
    cmp -s "$icon_stream" "$(winepath -u "$icon")" || fail "$case_name: the product's icon is not the installer's"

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

# Where an installer puts tesm in a 64-bit prefix: its registry view and
# its folder of Program Files.
registry_view_of() {
    case "$(basename "$1")" in *-win32.msi) echo /reg:32 ;; *) echo /reg:64 ;; esac
}
program_files_of() {
    case "$(basename "$1")" in *-win32.msi) echo "Program Files (x86)" ;; *) echo "Program Files" ;; esac
}

# The entries named tesm in the list of installed programs, in both
# registry views: "VIEW PRODUCT_CODE" a line.
tesm_entries() {
    local view
    for view in /reg:32 /reg:64; do
        wine reg query "$uninstall_key" /s "$view" 2>/dev/null | tr -d '\r' \
            | awk -v view="$view" '/^HKEY/ { key = $0 }
                /^ *DisplayName +REG_SZ +tesm$/ { sub(/.*\\/, "", key); print view, key }'
    done
}

# Checks that MSI's tesm, and only it, is installed: its entry alone, its
# files alone, one Start-menu shortcut, which starts its tesmwin.exe.
only_installed() {
    local installed=$1 other=$2 case_name=$3
    local expected
    expected="$(registry_view_of "$installed") $(product_property "$installed" ProductCode)"
    [ "$(tesm_entries)" = "$expected" ] || fail "$case_name: the installed programs are: $(tesm_entries)"
    local program_files folder
    program_files=$(program_files_of "$installed")
    folder="$WINEPREFIX/drive_c/$program_files/tesm"
    [ "$(cd "$folder" && find . -mindepth 1 -printf '%P\n' | sort | tr '\n' ' ')" = "LICENSE.txt README.txt tesmcon.exe tesmwin.exe " ] \
        || fail "$case_name: $folder does not hold the four files"
    [ ! -e "$WINEPREFIX/drive_c/$(program_files_of "$other")/tesm" ] \
        || fail "$case_name: $(basename "$other")'s folder is left"
    local shortcuts
    shortcuts=$(cd "$WINEPREFIX/drive_c" && find . -name '*.lnk' -printf '%P\n')
    [[ "$shortcuts" =~ ^[^$'\n']*/Start\ Menu/Programs/tesmwin\.lnk$ ]] \
        || fail "$case_name: the shortcuts are: $shortcuts"
    strings -a "$WINEPREFIX/drive_c/$shortcuts" | grep -qxF "C:\\$program_files\\tesm\\tesmwin.exe" \
        || fail "$case_name: the shortcut does not start $(basename "$installed")'s tesmwin.exe"
}

# Both targets in one 64-bit prefix: installing either replaces the other,
# an earlier version of this one does not replace the other, and removed,
# nothing of either is left.
test_with_other_target() {
    local other_msi=$1
    fresh_prefix win64
    local case_name
    case_name="$(basename "$msi") and $(basename "$other_msi") in a win64 prefix"
    local before
    before=$(cd "$WINEPREFIX" && find drive_c ! -type d | sort)
    msiexec /i "$other_msi" || fail "$case_name: installing $(basename "$other_msi") failed"
    only_installed "$other_msi" "$msi" "$case_name"
    msiexec /i "$msi" || fail "$case_name: installing $(basename "$msi") over the other failed"
    only_installed "$msi" "$other_msi" "$case_name: $(basename "$msi") over the other"
    msiexec /i "$other_msi" || fail "$case_name: installing $(basename "$other_msi") back failed"
    only_installed "$other_msi" "$msi" "$case_name: $(basename "$other_msi") back"
    if msiexec /i "$older_msi" 2>/dev/null; then
        fail "$case_name: $(basename "$older_msi") replaced the later $(basename "$other_msi")"
    fi
    only_installed "$other_msi" "$msi" "$case_name: $(basename "$older_msi") refused"
    msiexec /x "$other_msi" || fail "$case_name: removing $(basename "$other_msi") failed"
    [ -z "$(tesm_entries)" ] || fail "$case_name: after removal the installed programs are: $(tesm_entries)"
    [ "$before" = "$(cd "$WINEPREFIX" && find drive_c ! -type d | sort)" ] \
        || fail "$case_name: removal left files behind"
    echo "$case_name: one at a time, each replacing the other, not by an earlier version; removed without a trace"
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
if [ -n "$other_build" ]; then
    test_with_other_target "$("$root/scripts/msi-build.sh" "$other_build")"
fi
