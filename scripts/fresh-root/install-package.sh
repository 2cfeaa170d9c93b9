#!/usr/bin/env bash
# Run in a pristine root: installs the package as a user would, with what it
# recommends; zavir2-cli must answer SENTENCE and, once the viewer's packages
# are there, the window must appear.
# Usage: install-package.sh DEB SENTENCE VIEWER_PACKAGE...
set -euo pipefail
deb=$1 initial=$2
shift 2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
cd "$(dirname "$deb")"
apt-get install -y -qq "./$(basename "$deb")"
answer=$(zavir2-cli)
if [ "$answer" != "$initial" ]; then
    echo "zavir2-cli answers \"$answer\", not \"$initial\""
    exit 1
fi
echo "zavir2-cli: $answer"
apt-get install -y -qq --no-install-recommends "$@"
bash "$(dirname "$0")/show-window.sh" zavir2
