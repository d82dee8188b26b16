#!/usr/bin/env bash
# Installs any missing Debian package and builds the project into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite
          libqt6sql6-psql libpq-dev libsqlite3-dev libgl-dev libsodium-dev fonts-liberation poppler-utils
          dpkg-dev file desktop-file-utils python3
          # Reading questions aloud: Qt's text-to-speech, whose headers need
          # qt6-declarative-dev's QmlIntegration (the package does not say so),
          # the flite engine (no service needed), speech-dispatcher's where the
          # desktop runs it, and flite itself.
          qt6-speech-dev qt6-declarative-dev qt6-speech-flite-plugin qt6-speech-speechd-plugin flite
          # A sound server for the test that flite speaks to a (silent) device.
          pulseaudio)
# The server for the tests against PostgreSQL (scripts/pg-server.sh), apart:
# installing it may try to start the system's own cluster, which the tests never use.
server_packages=(postgresql)

missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
mapfile -t missing < <(missing_of "${packages[@]}")
mapfile -t missing_server < <(missing_of "${server_packages[@]}")

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
apt_install() {
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "$@"
}
if [ ${#missing[@]} -gt 0 ] || [ ${#missing_server[@]} -gt 0 ]; then
  $sudo_cmd apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt_install "${missing[@]}"
fi
if [ ${#missing_server[@]} -gt 0 ]; then
  echo "Installing: ${missing_server[*]}"
  # Without systemd (a container) the package's start of its cluster fails;
  # a policy-rc.d that denies starts is the standard way to skip it, removed
  # again right after (one that was there before is left alone).
  policy=/usr/sbin/policy-rc.d
  added_policy=""
  if [ ! -d /run/systemd/system ] && [ ! -e "$policy" ]; then
    trap '$sudo_cmd rm -f "$policy"' EXIT
    printf '#!/bin/sh\nexit 101\n' | $sudo_cmd tee "$policy" >/dev/null
    $sudo_cmd chmod 755 "$policy"
    added_policy=yes
  fi
  server_installed=yes
  apt_install "${missing_server[@]}" || server_installed=""
  if [ -n "$added_policy" ]; then
    $sudo_cmd rm -f "$policy"
    trap - EXIT
  fi
  if [ -z "$server_installed" ]; then
    # A cluster of its own that could not be made or started is no reason to
    # stop; server programs that are not there are.
    if ! compgen -G '/usr/lib/postgresql/*/bin/initdb' >/dev/null; then
      echo "setup.sh: the PostgreSQL server programs could not be installed" >&2
      exit 1
    fi
    echo "setup.sh: the package postgresql reported an error (about its own cluster); its programs are there, going on" >&2
  fi
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build -j"$(nproc)"
