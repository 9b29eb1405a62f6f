#!/usr/bin/env bash
# Builds and runs every test, as CI does (warnings are errors in all three builds); see usage below.
set -euo pipefail
usage() {
  cat <<'USAGE'
Usage: bash scripts/test.sh

Installs the Debian packages that are missing (scripts/install-deps.sh), then builds and tests as CI does:
  build           GCC Release, benchmarks built (not run): the build users make; every test, and the unit
                  tests once more as one process in a shuffled order.
  build-sanitize  Clang -O1 with AddressSanitizer + UBSan and the libFuzzer targets: every test but the
                  whole-game journeys (label "journey"), the unit tests in shards of one process each
                  (DRAVO_TEST_SHARDS), and each fuzz target over its seeds and saved reproducers.
  build-tsan      GCC with ThreadSanitizer: only the test files that hold thread tests, and only the tests
                  labelled "thread".
Then the real game under Xvfb: the play test (scripts/play_test.py: menus, race, driving, pause, resume,
quit, its pictures and its sound checked) and the road journal and the split-screen race on the SDL window
with their pictures checked.
Each step under Xvfb is skipped with a message when xvfb-run, xdotool or xwd is missing. Each stage
prints its wall time ("== stage: N s").

Environment:
  DRAVO_JOBS=N           parallel build and test jobs (default: the number of processors)
  GTEST_RANDOM_SEED=N    the order of the Release build's one-process test run, shuffled (default: a
                         random seed, printed before the Release tests)
USAGE
}
case "${1:-}" in
  -h | --help) usage; exit 0 ;;
  "") ;;
  *) echo "test.sh: unknown argument '$1'" >&2; usage >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=${DRAVO_JOBS:-$(nproc)} # parallel jobs for building and testing
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# Every build compiles its sources in unity batches of 16 files: most of a file's compile time goes into
# the headers it shares with its neighbours.
configure() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DDRAVO_WERROR=ON -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 \
    "${launcher[@]}" "$@"
}
run_tests() {
  local dir=$1; shift
  MESA_SHADER_CACHE_DIR="$PWD/$dir/mesa-cache" ctest --test-dir "$dir" -j "$jobs" --output-on-failure "$@"
}

# Each stage prints its wall time, so a CI log shows where the time goes.
stage() {
  local name=$1 start=$SECONDS; shift
  "$@"
  echo "== $name: $((SECONDS - start)) s"
}

stage "Release configure" configure build -DCMAKE_BUILD_TYPE=Release -DDRAVO_BENCH=ON
stage "Release build" cmake --build build -j "$jobs"
# The one-process run (AllTestsInOneProcess) takes the tests in an order shuffled with this seed.
export GTEST_RANDOM_SEED=${GTEST_RANDOM_SEED:-$((RANDOM % 99999 + 1))}
echo "one-process test order: GTEST_RANDOM_SEED=$GTEST_RANDOM_SEED"
stage "Release tests" run_tests build

# Line tables are all the sanitizers' reports need; full debug information only adds to every compile.
# A process start costs more than most tests under the sanitizers, so the unit tests run in shards there:
# six, whatever the number of jobs, so that every run puts the same tests together in one process.
CC=clang CXX=clang++ stage "sanitizer configure" configure build-sanitize -DCMAKE_BUILD_TYPE=Debug \
  -DDRAVO_SANITIZE=ON -DDRAVO_FUZZ=ON -DDRAVO_BENCH=OFF -DDRAVO_TEST_SHARDS=6 \
  -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only
stage "sanitizer build" cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 stage "sanitizer tests" \
  run_tests build-sanitize -LE journey

# -O1 keeps ThreadSanitizer fast enough for the thread tests and compiles faster than -O2.
stage "TSan configure" configure build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVO_TSAN=ON \
  -DDRAVO_BENCH=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
stage "TSan build" cmake --build build-tsan -j "$jobs" --target dravo_tests
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan-suppressions.txt" \
  stage "TSan tests" run_tests build-tsan -L thread

play_test() {
  for tool in xvfb-run xdotool xwd; do
    if ! command -v "$tool" >/dev/null; then
      echo "play test: skipped, $tool is missing (scripts/install-deps.sh installs it)"
      return 0
    fi
  done
  local folder
  folder=$(mktemp -d)
  cp -r build/game/. "$folder"
  MESA_SHADER_CACHE_DIR="$PWD/build/mesa-cache" DRAVO_INSTANCE_DIR="$folder" timeout 1200 \
    xvfb-run -a -s "-screen 0 1024x768x24 -ardelay 60000" \
    python3 scripts/play_test.py "$PWD/build/dravosprint" "$folder" "$PWD/build/play-test"
  rm -rf "$folder"
}
mkdir -p build/play-test
stage "play test" play_test

journal_xvfb() {
  if ! command -v xvfb-run >/dev/null; then
    echo "journal run: skipped, xvfb-run is missing (scripts/install-deps.sh installs it)"
    return 0
  fi
  MESA_SHADER_CACHE_DIR="$PWD/build/mesa-cache" timeout 600 xvfb-run -a -s "-screen 0 1024x768x24" \
    build/tests/dravo_tests --gtest_filter='DemoJournalRoad.RaceRoadUnderXvfbShowsMenuAndRace:DemoJournalRoad.SplitRaceUnderXvfbShowsTwoViews:DemoJournal.ShotWritesThePictureUnderSdl'
}
stage "journals under Xvfb" journal_xvfb
