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
