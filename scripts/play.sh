#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) with its generated demo content and starts it in
# build/game.
set -euo pipefail
usage() {
  cat <<'USAGE'
Usage: bash scripts/play.sh [game arguments...]

Installs the Debian packages that are missing (scripts/install-deps.sh), builds the game (Release) with
its demo content into build/game and starts build/dravosprint there; the arguments go to the game.

Environment:
  DRAVO_JOBS=N   parallel build jobs (default: the number of processors)
USAGE
}
case "${1:-}" in
  -h | --help) usage; exit 0 ;;
esac
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=${DRAVO_JOBS:-$(nproc)}
# Unity batches of 16 files, as scripts/test.sh builds: the same tree serves both scripts.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON \
  -DCMAKE_UNITY_BUILD_BATCH_SIZE=16
cmake --build build -j "$jobs" --target dravosprint demo_content
cd build/game
exec ../dravosprint "$@"
