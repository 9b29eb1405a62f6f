#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) with its generated demo content and starts it in
# build/game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)" --target dravosprint demo_content
cd build/game
exec ../dravosprint "$@"
