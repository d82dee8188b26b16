#!/usr/bin/env bash
# Sets up, creates a demo installation on first use, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
bash scripts/setup.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "corvane-knowledge needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set)." >&2
  echo "Start it from a desktop session, or under Xvfb: xvfb-run bash scripts/run.sh" >&2
  exit 1
fi

demo="${XDG_DATA_HOME:-$HOME/.local/share}/corvane-knowledge-demo"
if [ ! -f "$demo/data/Calvering_Knowledge_Data.tdbd" ]; then
  ./build/corvane-install --data-folder "$demo/data" --working-dir "$demo/work" \
    --access-password ADMIN --fourth-test-password FOURTH --suitability-password SUIT \
    --master-password "7 3 8 K P " --sample-bank \
    --no-desktop-entry
  echo "Demo installation created in $demo"
fi
echo "Demo passwords: access ADMIN, fourth test FOURTH, suitability override SUIT, master \"7 3 8 K P \""
cd "$demo/work"
exec "$root/build/corvane-knowledge"
