#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it in build/game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)" --target dravosprint dravo-tool
mkdir -p build/game
cd build/game
# The standard textures of the demo.
../tools/dravo-tool stdstuff make stdstuff
# The bundled front-end menu.
../tools/dravo-tool fe demo FrontEnd
# The controller mappings, made once so that the controller menu's changes are kept.
[ -f CtrlMappings.ini ] || ../tools/dravo-tool input save --script ../../demo/input/keyboard.txt 1
exec ../dravosprint "$@"
