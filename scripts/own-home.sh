# shellcheck shell=bash
# Sourced by the scripts that run programs which keep things for their user
# (wine's menus, icons and downloads, a window manager's session and log):
# own_home FOLDER gives them FOLDER as their home, and XDG folders inside it
# whatever the caller set them to, so that the caller's home is left as it was.
# Usage: source "$root/scripts/own-home.sh"; own_home FOLDER
own_home() {
    export HOME=$1
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" \
        XDG_CACHE_HOME="$HOME/.cache" XDG_STATE_HOME="$HOME/.local/state"
    mkdir -p "$HOME"
}
