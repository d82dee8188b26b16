#!/usr/bin/env bash
# Sets up, runs every test (offscreen), then builds the Debian package and
# checks its contents.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
cd ..
bash scripts/package.sh
