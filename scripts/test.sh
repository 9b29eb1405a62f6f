#!/usr/bin/env bash
# Builds and runs every test: a plain build, then the AddressSanitizer + UBSan build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

run_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  MESA_SHADER_CACHE_DIR="$PWD/$dir/mesa-cache" ctest --test-dir "$dir" -j "$jobs" --output-on-failure
}

run_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DDRAVO_SANITIZE=ON -DDRAVO_BENCH=OFF
