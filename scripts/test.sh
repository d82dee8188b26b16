#!/usr/bin/env bash
# Sets up, runs every test (offscreen), runs the tests that serve both database
# backends again against a throwaway PostgreSQL server, then builds the Debian
# package and checks its contents.
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"
bash scripts/setup.sh

pg_dir=""
pictures=""
cleanup() {
  if [ -n "$pg_dir" ]; then
    bash "$repo/scripts/pg-server.sh" stop "$pg_dir" || true
    rm -rf "$pg_dir"
  fi
  if [ -n "$pictures" ]; then
    rm -rf "$pictures"
  fi
}
trap cleanup EXIT
# An interrupted run also stops the server.
trap 'exit 130' INT
trap 'exit 143' TERM

cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2

# ctest returns 0 when no test matches a label, so the count is taken first:
# until tests carry these labels there is nothing to run, and once they do a
# failing one fails this script.
backend_labels='backend|postgresql'
backend_tests="$(ctest -N -L "$backend_labels" | sed -n 's/^Total Tests: //p')"
if ! [[ "$backend_tests" =~ ^[0-9]+$ ]]; then
  echo "test.sh: could not count the tests labelled $backend_labels" >&2
  exit 1
fi
pg_dir="$(mktemp -d -t corvane-pg.XXXXXX)"
conninfo="$(bash "$repo/scripts/pg-server.sh" start "$pg_dir")"
if [ "$backend_tests" -gt 0 ]; then
  CORVANE_TEST_POSTGRESQL="$conninfo" QT_QPA_PLATFORM=offscreen \
    ctest -L "$backend_labels" --no-tests=error --output-on-failure -j2
else
  echo "test.sh: no test is labelled backend or postgresql yet; none runs against the PostgreSQL server"
fi
bash "$repo/scripts/pg-server.sh" stop "$pg_dir"
rm -rf "$pg_dir"
pg_dir=""

# The user guide's pictures, made into a folder that is thrown away: a screen
# that cannot be shown, or one that shows a temporary folder, fails the run
# (no pixels are compared).
pictures="$(mktemp -d)"
bash "$repo/scripts/guide-pictures.sh" "$pictures"
cd ..
# Every link and picture of the guides is there.
python3 scripts/check-links.py README.md docs
bash scripts/package.sh
