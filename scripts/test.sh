#!/usr/bin/env bash
# Builds and runs every test, as CI does (warnings are errors in all three builds):
#   build          GCC Release, benchmarks built (not run): the build users make; every test.
#   build-sanitize Clang Debug with AddressSanitizer + UBSan and the libFuzzer targets: every test, and
#                  each fuzz target over its seeds and saved reproducers.
#   build-tsan     GCC with ThreadSanitizer: only the test program, only the tests labelled "thread".
# Then the real game runs once under Xvfb: the demo race started from its menu by keys (scripts/race_smoke.py),
# and the journal of the demo's road on the SDL window with its pictures checked (demo/journal/race.jnl).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=${DRAVO_JOBS:-$(nproc)} # parallel jobs for building and testing
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

configure() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DDRAVO_WERROR=ON "${launcher[@]}" "$@"
}
run_tests() {
  local dir=$1; shift
  MESA_SHADER_CACHE_DIR="$PWD/$dir/mesa-cache" ctest --test-dir "$dir" -j "$jobs" --output-on-failure "$@"
}

configure build -DCMAKE_BUILD_TYPE=Release -DDRAVO_BENCH=ON
cmake --build build -j "$jobs"
run_tests build

CC=clang CXX=clang++ configure build-sanitize -DCMAKE_BUILD_TYPE=Debug -DDRAVO_SANITIZE=ON -DDRAVO_FUZZ=ON \
  -DDRAVO_BENCH=OFF
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests build-sanitize

configure build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVO_TSAN=ON -DDRAVO_BENCH=OFF
cmake --build build-tsan -j "$jobs" --target dravo_tests
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan-suppressions.txt" \
  run_tests build-tsan -L thread

race_smoke() {
  for tool in xvfb-run xdotool xwd; do
    if ! command -v "$tool" >/dev/null; then
      echo "race smoke: skipped, $tool is missing (scripts/install-deps.sh installs it)"
      return 0
    fi
  done
  local folder
  folder=$(mktemp -d)
  cp -r build/game/. "$folder"
  MESA_SHADER_CACHE_DIR="$PWD/build/mesa-cache" DRAVO_INSTANCE_DIR="$folder" timeout 600 \
    xvfb-run -a -s "-screen 0 1024x768x24" python3 scripts/race_smoke.py "$PWD/build/dravosprint" "$folder"
  rm -rf "$folder"
}
race_smoke

journal_xvfb() {
  if ! command -v xvfb-run >/dev/null; then
    echo "journal run: skipped, xvfb-run is missing (scripts/install-deps.sh installs it)"
    return 0
  fi
  MESA_SHADER_CACHE_DIR="$PWD/build/mesa-cache" timeout 600 xvfb-run -a -s "-screen 0 1024x768x24" \
    build/tests/dravo_tests --gtest_filter='DemoJournalRoad.RaceRoadUnderXvfbShowsMenuAndRace:DemoJournal.ShotWritesThePictureUnderSdl'
}
journal_xvfb
