#!/usr/bin/env bash
# Builds the estimate, zavir2-cli and their tests for other Debian
# architectures with Debian's cross compilers, linked statically, and runs the
# tests under qemu-user: the same grams on every architecture, whatever its
# long double. GoogleTest for each target is built from Debian's own sources.
#
#   scripts/cross-check.sh [ARCH...]    (default: i386 arm64 armhf ppc64el s390x)
#
# Extra CMake arguments for the project go in CROSS_CMAKE_ARGS; the build
# folders in CROSS_DIR (build-cross by default).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh cross
root=$(pwd)/${CROSS_DIR:-build-cross}
read -r -a extra <<<"${CROSS_CMAKE_ARGS:-}"
[ $# -gt 0 ] || set -- i386 arm64 armhf ppc64el s390x

# Prints "<gcc triplet> <CMake processor> <qemu-user program>" for a Debian
# architecture.
target() {
    case "$1" in
    i386) echo "i686-linux-gnu i686 qemu-i386" ;;
    arm64) echo "aarch64-linux-gnu aarch64 qemu-aarch64" ;;
    armhf) echo "arm-linux-gnueabihf arm qemu-arm" ;;
    ppc64el) echo "powerpc64le-linux-gnu ppc64le qemu-ppc64le" ;;
    s390x) echo "s390x-linux-gnu s390x qemu-s390x" ;;
    *)
        echo "unknown architecture: $1 (known: i386 arm64 armhf ppc64el s390x)" >&2
        return 1
        ;;
    esac
}

check() {
    local arch=$1 triplet processor qemu
    read -r triplet processor qemu <<<"$(target "$arch")"
    local dir=$root/$arch
    mkdir -p "$dir"
    # Boost.Multiprecision is headers only, the same for every architecture:
    # the build machine's copy serves, though its package files lie outside
    # the target's root.
    local boost=(/usr/lib/"$(g++ -print-multiarch)"/cmake/{Boost,boost_headers}-*)
    cat >"$dir/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR $processor)
set(CMAKE_C_COMPILER $triplet-gcc)
set(CMAKE_CXX_COMPILER $triplet-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR $(command -v "$qemu"))
# Static programs need no target libraries under the emulator.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_FIND_ROOT_PATH /usr/$triplet $dir/googletest)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(Boost_DIR ${boost[0]})
set(boost_headers_DIR ${boost[1]})
EOF
    local cmake=(cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$dir/toolchain.cmake"
        -DCMAKE_BUILD_TYPE=Release)

    if [ ! -f "$dir/googletest/lib/cmake/GTest/GTestConfig.cmake" ]; then
        "${cmake[@]}" -S /usr/src/googletest -B "$dir/googletest-build" -DBUILD_GMOCK=OFF \
            -DCMAKE_INSTALL_PREFIX="$dir/googletest" >/dev/null
        nice cmake --build "$dir/googletest-build"
        cmake --install "$dir/googletest-build" >/dev/null
    fi

    "${cmake[@]}" -S . -B "$dir/build" -DZAVIR2_WINDOW=OFF -DZAVIR2_WERROR=ON \
        -DGTest_DIR="$dir/googletest/lib/cmake/GTest" "${extra[@]}" >/dev/null
    nice cmake --build "$dir/build"
    ctest --test-dir "$dir/build" --output-on-failure --timeout 600 -j 2 --no-tests=error
}

failed=()
summary=()
for arch in "$@"; do
    echo "=== $arch"
    start=$SECONDS
    # In a subshell of its own so that the first failing step ends it: -e has
    # no effect on a function called as a condition.
    set +e
    (
        set -e
        check "$arch"
    )
    status=$?
    set -e
    if [ $status -eq 0 ]; then
        result=passed
    else
        result=FAILED
        failed+=("$arch")
    fi
    summary+=("$arch: $result in $((SECONDS - start)) s")
done

echo "=== cross-architecture check"
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
    echo "failed on: ${failed[*]}" >&2
    exit 1
fi
