# shellcheck shell=bash
# Sourced by the bash scripts that run the Windows programs under wine: our own
# wine prefix and a home beside it in build-wine/, remade when wine changed
# since they were made (a prefix made before wine32 was installed cannot run
# 32-bit programs).
# Usage: root=SOURCE_TREE; source "$root/scripts/wine-environment.sh"
: "${root:?the sourcing script sets root, the source tree}"
export WINEPREFIX="$root/build-wine/prefix"
# What wine and the display's window manager keep for a user goes into
# that home, not into the caller's.
# shellcheck source=common.sh
. "$root/scripts/common.sh"
own_home "$root/build-wine/home"
# wine makes its server's folder in TMPDIR and leaves it: in ours.
export TMPDIR="$root/build-wine/tmp"
mkdir -p "$TMPDIR"
export WINEDEBUG=-all
export LANG=C.UTF-8  # wine needs a UTF-8 locale for non-ASCII file names
# The window's Windows face is not in wine: IPA P Gothic stands in for it,
# in this prefix only (the program keeps asking for the Windows name). The
# message boxes' face, wine's Tahoma, has no Japanese: linked to IPA Gothic
# for those characters, as Windows links its own faces. A prefix made with
# the caller's home links its user folders there: remade.
wine_prefix_kind="$(dpkg-query -W -f='${Version} ' wine wine64 wine32:i386)IPAPGothic for ＭＳ Ｐゴシック, IPAGothic linked to Tahoma, its own home"
if [ ! -f "$root/build-wine/made-with" ] || [ "$(cat "$root/build-wine/made-with")" != "$wine_prefix_kind" ]; then
    rm -rf "$WINEPREFIX" "$HOME"
    mkdir -p "$WINEPREFIX" "$HOME"
    wineboot -i >/dev/null
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
        /v 'ＭＳ Ｐゴシック' /t REG_SZ /d IPAPGothic /f >/dev/null
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
        /v Tahoma /t REG_MULTI_SZ /d 'ipag.ttf,IPAGothic' /f >/dev/null
    wineserver -w
    echo "$wine_prefix_kind" >"$root/build-wine/made-with"
fi

# A virtual display with its window manager for the programs' windows, and
# one wine server: started here and stopped on every way out of the caller
# (which may add its own pids to stop_pids), so that no process outlives the
# run and keeps an output pipe open.
stop_pids=()
stop_wine_run() {
    for pid in "${stop_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wineserver -k 2>/dev/null || true
    [ -z "${manager_pid:-}" ] || kill "$manager_pid" 2>/dev/null || true
    [ -z "${display_pid:-}" ] || kill "$display_pid" 2>/dev/null || true
}
trap stop_wine_run EXIT
read -r DISPLAY display_pid manager_pid < <("$root/scripts/virtual-display.sh" start 70 89)
export DISPLAY
wineserver -p 2>/dev/null || true  # fails only when a server is up already

# The screen's dots per inch that programs started in the prefix from now on
# see (the prefix's LogPixels). Every run starts at 96, also after a run that
# set another and was cut short.
set_wine_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null
}
set_wine_dpi 96
