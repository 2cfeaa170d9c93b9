#!/usr/bin/env bash
# Run in a pristine root, in the checkout: builds the Debian package as a
# packager does, with only what its Build-Depends name installed; the
# upstream tarball is in the folder above.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get build-dep -y -qq ./
dpkg-buildpackage -us -uc
