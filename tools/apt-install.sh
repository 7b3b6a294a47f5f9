#!/bin/sh
# Installs Debian packages, refreshing the package lists only when the first
# attempt fails (a fresh machine may have none).
set -eu
export DEBIAN_FRONTEND=noninteractive
apt-get install -y --no-install-recommends "$@" >/dev/null 2>&1 ||
  { apt-get update >/dev/null && apt-get install -y --no-install-recommends "$@" >/dev/null; }
