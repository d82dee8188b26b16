#!/usr/bin/env bash
# Sets up, runs every test (offscreen), then builds the Debian package and
# checks its contents.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
# The user guide's pictures, made into a folder that is thrown away: a screen
# that cannot be shown fails the run (no pixels are compared).
pictures="$(mktemp -d)"
trap 'rm -rf "$pictures"' EXIT
QT_QPA_PLATFORM=offscreen tools/guide_pictures "$pictures"
cd ..
bash scripts/package.sh
