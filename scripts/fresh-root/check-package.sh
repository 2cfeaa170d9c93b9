#!/usr/bin/env bash
# Run in a pristine root, after build-package.sh: lintian on what it made in
# DIR, and the package's autopkgtest, the installed programs tested as
# Debian's test machines do.
# Usage: check-package.sh DIR  (the folder above the clone built)
set -euo pipefail
cd "$1"
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq --no-install-recommends lintian autopkgtest
zavir2/packaging/tests/lintian.sh .
autopkgtest --output-dir autopkgtest ./zavir2_*.deb zavir2/ -- null
