#!/usr/bin/env bash
# Configures (once) and builds into build/ (override with BUILD_DIR). Arguments name the targets
# to build (for example quarn quarn-standin); without any, everything is built.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
# QUARN_DEBUG_INFO (full, lines or none) sets the debug information of a new build tree, and
# QUARN_SANITIZE=ON builds it with AddressSanitizer and UndefinedBehaviorSanitizer.
# A new tree is compiled by Clang where it is installed (about half the time GCC takes for these
# sources); CXX chooses another compiler.
if [ ! -f "$build/build.ninja" ]; then
  if [ -z "${CXX:-}" ] && command -v clang++ >/dev/null; then export CXX=clang++; fi
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
    ${QUARN_DEBUG_INFO:+-DQUARN_DEBUG_INFO="$QUARN_DEBUG_INFO"} \
    ${QUARN_SANITIZE:+-DQUARN_SANITIZE="$QUARN_SANITIZE"}
fi
# CMAKE_BUILD_PARALLEL_LEVEL limits the jobs on a shared machine; by default every core builds.
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}"
