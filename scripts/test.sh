#!/usr/bin/env bash
# Installs what is missing, configures, builds, and runs every test: the unit
# tests and the system tests (ZAVIR2_SYSTEM_TESTS). Extra arguments go to
# CMake (e.g. -DZAVIR2_SANITIZE=ON).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh test
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DZAVIR2_WERROR=ON -DZAVIR2_SYSTEM_TESTS=ON "$@"
cmake --build "$build"
if ! ctest --test-dir "$build" --output-on-failure --timeout 300; then
    # A CI page shows only the log's end: ctest's summary names the failed
    # tests, and this repeats each one's first lines that say why.
    log=$build/Testing/Temporary
    awk -F: 'FILENAME == ARGV[1] { failed[$2] = 1; next }
        /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[^:]*: /, "", name); said = ""; lines = 0 }
        /^Output:$/ { output = name in failed; next }
        /^<end of output>$/ { if (output) printf "%s:\n%s", name, said; output = 0 }
        output && lines < 5 && /FAIL|[Ff]ailure|[Ee]rror|[Tt]imed out|[Tt]imeout/ {
            said = said "    " substr($0, 1, 300) "\n"; lines++ }' \
        "$log/LastTestsFailed.log" "$log/LastTest.log"
    exit 1
fi
