#!/usr/bin/env bash
# Validates the AppStream metadata with appstreamcli, pedantic hints shown
# and every issue above them failing (--strict), as the validator of the
# release at hand judges it. One issue is let through, and only where its
# cause is seen: the <developer> element came with AppStream 1.0, which
# deprecated <developer_name> in its favour, so a validator older than that
# (Debian 12 has 0.16) calls it an unknown tag. A newer validator must accept
# it, and any other unknown tag fails everywhere.
# Usage: check-appstream.sh validate|validate-tree PATH
set -euo pipefail
command=$1 path=$2

version=$(appstreamcli --version | sed -n 's/^AppStream version: //p')
status=0
report=$(appstreamcli "$command" --no-net --pedantic --strict "$path" 2>&1) || status=$?
echo "$report"
[ $status -eq 0 ] && exit 0

# Issue lines read "S: COMPONENT:LINE: TAG [HINT]", indented under the file
# name by validate-tree; pedantic ones (P) do not fail --strict.
failing=$(grep -E '^[[:space:]]*[EWI]: ' <<<"$report" || true)
if [ -z "$failing" ]; then
    echo "FAIL: appstreamcli $command exited with status $status and named no issue" >&2
    exit 1
fi
unexplained=$(grep -vE '^[[:space:]]*I: [^ ]+: unknown-tag developer$' <<<"$failing" || true)
if [ -n "$unexplained" ] || [ "${version%%.*}" != 0 ]; then
    echo "FAIL: AppStream $version finds issues in $path:" >&2
    echo "${unexplained:-$failing}" >&2
    exit 1
fi
echo "AppStream $version predates <developer> and calls it an unknown tag; nothing else is wrong"
