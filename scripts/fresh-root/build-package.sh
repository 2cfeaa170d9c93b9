#!/usr/bin/env bash
# Run in a pristine root: builds the Debian package in the clone DIR as a
# packager does, with only what its Build-Depends name installed; the
# upstream tarball is in the folder above.
# Usage: build-package.sh DIR
set -euo pipefail
cd "$1"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get build-dep -y -qq ./
dpkg-buildpackage -us -uc
