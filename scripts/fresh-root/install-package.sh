#!/usr/bin/env bash
# Run in a pristine root: installs the package as a user would, with what it
# recommends; zavir2-cli must answer SENTENCE.
# Usage: install-package.sh DEB SENTENCE
set -euo pipefail
deb=$1 initial=$2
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
