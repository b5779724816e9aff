#!/usr/bin/env bash
# apt-get as every script runs it: no questions, quiet, and waiting up to ten
# minutes for another apt-get or dpkg to let go of the lock.
# Usage: scripts/apt-get.sh COMMAND [ARGUMENT...]
set -euo pipefail
DEBIAN_FRONTEND=noninteractive exec apt-get -o DPkg::Lock::Timeout=600 -y -qq "$@"
