#!/usr/bin/env bash
# Installs what is missing, builds Kelmo and starts it (arguments go to the program).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target kelmo kelmo-run
exec ./build/src/gui/kelmo "$@"
