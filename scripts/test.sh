#!/usr/bin/env bash
# Builds and runs every test, as CI does (warnings are errors in all three builds):
#   build          GCC Release, benchmarks built (not run): the build users make; every test.
#   build-sanitize Clang Debug with AddressSanitizer + UBSan and the libFuzzer targets: every test, and
#                  each fuzz target over its seeds and saved reproducers.
#   build-tsan     GCC with ThreadSanitizer: only the test program, only the tests labelled "thread".
# Then the real game runs once under Xvfb: the demo race started from its menu by keys (see race_smoke).
set -euo pipefail
cd "$(dirname "$0")/.."

# The smoke run inside the X server: test.sh --race-smoke <game program> <game folder>. The game opens its
# menu; Up and Enter start the race; a screenshot must show the race, not the menu's colours; then Escape,
# the pause menu's Quit and the main menu's Quit end the game, which must exit with 0.
if [ "${1:-}" = "--race-smoke" ]; then
  game=$2 folder=$3
  cd "$folder"
  DRAVO_HEADLESS=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$game" >game.log 2>&1 &
  pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "Dravosprint" | head -n 1)
  keys() { # waits, then presses each key with a pause between (the menus read key messages)
    sleep "$1"; shift
    for key in "$@"; do xdotool windowfocus --sync "$window" key "$key"; sleep 0.4; done
  }
  hold() { # holds a key for half a second (the race polls the keyboard's state)
    xdotool windowfocus --sync "$window" keydown "$1"; sleep 0.5; xdotool keyup "$1"; sleep 0.4
  }
  keys 3 Up Return
  sleep 6
  xwd -root -silent >shot.xwd
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # Samples a grid of 81 points over the window; most must show neither the main menu's colour nor the
  # black of the race's dialogs. XWD: a header, the colour map, then rows of bits_per_pixel / 8 bytes (BGR).
  shown=0
  python3 - "$X" "$Y" "$WIDTH" "$HEIGHT" <<'PY' || shown=1
import struct, sys
x0, y0, w, h = map(int, sys.argv[1:])
data = open("shot.xwd", "rb").read()
header = struct.unpack(">25I", data[:100])
offset, step, line = header[0] + header[19] * 12, header[11] // 8, header[12]
clear = {(0x10, 0x18, 0x30), (0, 0, 0)}
scene = 0
for j in range(1, 10):
    for i in range(1, 10):
        at = offset + (y0 + h * j // 10) * line + (x0 + w * i // 10) * step
        b, g, r = data[at:at + 3]
        scene += (r, g, b) not in clear
print(f"race smoke: {scene} of 81 samples show the scene")
sys.exit(0 if scene >= 50 else 1)
PY
  hold Escape
  keys 1 Down Down Return
  keys 1 Down Down Return
  for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "race smoke: the game did not quit"; kill "$pid"; exit 1
  fi
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || echo "race smoke: the game exited with $status"
  [ "$status" -eq 0 ] && exit "$shown"
  exit 1
fi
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
  MESA_SHADER_CACHE_DIR="$PWD/build/mesa-cache" DRAVO_INSTANCE_DIR="$folder" timeout 60 \
    xvfb-run -a -s "-screen 0 1024x768x24" bash "$PWD/scripts/test.sh" --race-smoke "$PWD/build/dravosprint" "$folder"
  rm -rf "$folder"
}
race_smoke
