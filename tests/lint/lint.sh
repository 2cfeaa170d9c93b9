#!/usr/bin/env bash
# Holds the project's scripts to their linters: shell scripts to ShellCheck,
# Python scripts to pyflakes. Scripts are found among the files Git tracks,
# by their name or by their first line.
# Usage: lint.sh SOURCE_DIR shell|python
set -euo pipefail
cd "$1"
kind=$2

scripts=()
while IFS= read -r -d '' file; do
    first=$(head -c 64 "$file" | tr -d '\0' | head -n 1)
    case $kind:$file:$first in
    shell:*.sh:* | shell:*:'#!'*sh | python:*.py:* | python:*:'#!'*python3) scripts+=("$file") ;;
    esac
done < <(git ls-files -z)
if [ ${#scripts[@]} -eq 0 ]; then
    echo "FAIL: no $kind scripts found" >&2
    exit 1
fi
case $kind in
shell) shellcheck --external-sources "${scripts[@]}" ;;
python) pyflakes3 "${scripts[@]}" ;;
*)
    echo "usage: $0 SOURCE_DIR shell|python" >&2
    exit 2
    ;;
esac
echo "${#scripts[@]} $kind scripts clean"
