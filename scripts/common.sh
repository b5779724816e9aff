# What the scripts share. A script names itself first, for its messages:
#   script_name="package test"
#   . "$root/scripts/common.sh"
# (POSIX sh, for the scripts that run inside a minimal system too.)
# shellcheck shell=sh

# Prints "NAME: MESSAGE" on standard error and ends the script with status 1.
fail() {
    echo "${script_name:?the script names itself before it sources common.sh}: $*" >&2
    exit 1
}

# Runs COMMAND as root in the Debian system at SYSTEM with an environment of
# its own: the system's PATH, root's home, UTF-8, no questions, and the
# NAME=VALUE pairs given. (A subshell: the caller's variables stay its own.)
in_system() (  # SYSTEM [NAME=VALUE...] COMMAND...
    system=$1
    shift
    exec chroot "$system" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
)

# Gives the programs the script starts from now on FOLDER as their home, and
# the XDG folders inside it whatever the caller set them to: what they keep
# for their user (wine's menus, a window manager's log) stays out of the
# caller's home.
own_home() {  # FOLDER
    HOME=$1
    XDG_CONFIG_HOME=$HOME/.config
    XDG_DATA_HOME=$HOME/.local/share
    XDG_CACHE_HOME=$HOME/.cache
    XDG_STATE_HOME=$HOME/.local/state
    export HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
    mkdir -p "$HOME"
}
