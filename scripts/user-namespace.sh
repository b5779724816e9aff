#!/usr/bin/env bash
# Runs COMMAND as root of a new user namespace (ids 0-65535 mapped to the
# same ids outside) with a mount namespace of its own. There binfmt_misc can
# be mounted afresh: its entries are the namespace's alone (Linux 6.7 on), so
# that foreign programs run through an emulator without a change to the
# host's kernel. Run as root: the maps are written by hand, as newuidmap
# would allow only the ranges of /etc/subuid.
# Usage: scripts/user-namespace.sh COMMAND...
set -euo pipefail
ids="0 0 65536"
[ "$(id -u)" -eq 0 ] || { echo "user namespace: must run as root" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfifo "$work/mapped"
# COMMAND waits until its ids are mapped.
# shellcheck disable=SC2016 # expanded by the inner bash
unshare --user --mount --propagation private \
    bash -c 'read -r _ <"$0"; exec "$@"' "$work/mapped" "$@" &
child=$!
while [ "$(readlink "/proc/$child/ns/user")" = "$(readlink /proc/self/ns/user)" ]; do
    kill -0 "$child" 2>/dev/null || break
    sleep 0.01
done
echo "$ids" >"/proc/$child/uid_map"
echo "$ids" >"/proc/$child/gid_map"
echo mapped >"$work/mapped"
wait "$child"
