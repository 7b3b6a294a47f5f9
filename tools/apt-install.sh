#!/bin/sh
# Installs Debian packages, refreshing the package lists only when the first
# attempt fails (a fresh machine may have none). Another install on the
# machine holds apt's lock: wait for it, up to ten minutes, rather than fail.
set -eu
export DEBIAN_FRONTEND=noninteractive
wait_lock="-o DPkg::Lock::Timeout=600"
apt-get $wait_lock install -y --no-install-recommends "$@" >/dev/null 2>&1 ||
  { apt-get $wait_lock update >/dev/null &&
    apt-get $wait_lock install -y --no-install-recommends "$@" >/dev/null; }
