#!/usr/bin/env bash
# Configures and builds the whole project into build/ (or $WY_BUILD_DIR); $WY_CMAKE_ARGS and the
# arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${WY_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${WY_BUILD_TYPE:-RelWithDebInfo}" ${WY_CMAKE_ARGS:-} "$@" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
