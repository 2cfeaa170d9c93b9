#!/usr/bin/env bash
# Checks that the newest release in the AppStream metadata and the newest
# entry of the Debian changelog are the project's version, on the release
# day the build knows, and that the window's version label names the same
# version, so that a version bump cannot leave one of them behind.
# Usage: check-release.sh VERSION DATE METAINFO CHANGELOG WINDOW_SOURCE
set -euo pipefail
version=$1 day=$2 metainfo=$3 changelog=$4 window=$5

status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

# The first <release> is the newest: AppStream lists releases newest first.
release=$(grep -m1 -o '<release [^>]*>' "$metainfo" || true)
release_version=$(sed -n 's/.* version="\([^"]*\)".*/\1/p' <<<"$release")
release_day=$(sed -n 's/.* date="\([^"]*\)".*/\1/p' <<<"$release")
[ "$release_version" = "$version" ] ||
    fail "the newest release in $metainfo is '$release_version', the project is $version"
[ "$release_day" = "$day" ] ||
    fail "release $release_version in $metainfo is dated '$release_day', not $day"

changelog_version=$(dpkg-parsechangelog -l "$changelog" -S Version)
# The day as written, "Fri, 11 Dec 2026 12:00:00 +0000", whatever the offset.
changelog_day=$(dpkg-parsechangelog -l "$changelog" -S Date | awk '{ print $2, $3, $4 }')
changelog_day=$(date -d "$changelog_day" +%F)
[ "$changelog_version" = "$version" ] ||
    fail "the newest entry in $changelog is '$changelog_version', the project is $version"
[ "$changelog_day" = "$day" ] ||
    fail "entry $changelog_version in $changelog is dated $changelog_day, not $day"

# The label's designed text, "Версия 1.3 alfa  ", is written once in the
# window's control table.
labels=$(grep -o 'Версия [^ "]* alfa' "$window" || true)
if [ "$(grep -c . <<<"$labels")" -ne 1 ]; then
    fail "expected one version label (\"Версия VERSION alfa\") in $window, found:" ${labels:-none}
elif [ "$labels" != "Версия $version alfa" ]; then
    fail "the window's version label in $window is '$labels', the project is $version"
fi

[ $status -eq 0 ] && echo "metadata, changelog and window: version $version of $day"
exit $status
