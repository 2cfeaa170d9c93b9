#!/usr/bin/env bash
# Run in a root: cross-builds the Debian package in the clone DIR for ARCH,
# as a porter would (ARCH added to dpkg, the build dependencies for it, the
# tests left out as they cannot run here), then runs the built package's
# zavir2-cli under qemu-user.
# Usage: cross-package.sh DIR ARCH QEMU_ARCH (arm64 aarch64, say)
set -euo pipefail
dir=$1 arch=$2 qemu=$3
export DEBIAN_FRONTEND=noninteractive
dpkg --add-architecture "$arch"
apt-get update -qq
apt-get install -y -qq --no-install-recommends "crossbuild-essential-$arch" qemu-user
cd "$dir"
apt-get build-dep -y -qq -a "$arch" -Pnocheck ./
dpkg-buildpackage --host-arch "$arch" -Pnocheck -us -uc -b
deb=../zavir2_$(dpkg-parsechangelog -S Version)_$arch.deb
unpacked=$(mktemp -d)
dpkg-deb --extract "$deb" "$unpacked"
echo "zavir2-cli for $arch: $("qemu-$qemu" -L / "$unpacked/usr/bin/zavir2-cli")"
rm -rf "$unpacked"
