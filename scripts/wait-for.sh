# shellcheck shell=sh
# Sourced by the scripts that wait for a display, a window or a server
# (POSIX sh, for the arm64 system's sh too).
# Usage: . scripts/wait-for.sh; wait_for COMMAND...

# True once COMMAND succeeds, polling for up to a minute (a first start of a
# window manager or a program under emulation on a busy machine is slow).
wait_for() {
    for _ in $(seq 600); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
