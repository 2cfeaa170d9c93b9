#!/usr/bin/env bash
# Run in a pristine root, in the checkout, after build-package.sh: lintian on
# what it made, and the package's autopkgtest, the installed programs tested
# as Debian's test machines do.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq --no-install-recommends lintian autopkgtest
packaging/tests/lintian.sh /root
cd /root
autopkgtest --output-dir /root/autopkgtest ./zavir2_*.deb zavir2/ -- null
