#!/usr/bin/env bash
# Makes the user guide's pictures into OUTPUT-FOLDER (docs/pictures for the
# guide) with build/tools/guide_pictures. The tool's demo installation stands
# in /srv/licensing, as a council's could, because its paths show in the
# pictures. The run gets a /srv of its own: a private mount namespace in which
# an empty temporary folder is bound on /srv, so that the machine's /srv is
# never touched and two runs never meet. Where no namespace can be made
# (unshare refused), the tool runs as it is and needs /srv/licensing writable.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: scripts/guide-pictures.sh OUTPUT-FOLDER" >&2
  exit 2
fi
repo="$(cd "$(dirname "$0")/.." && pwd)"
tool="$repo/build/tools/guide_pictures"
out="$(realpath -m "$1")"

if [ "$(id -u)" -eq 0 ]; then
  namespace=(unshare --mount --propagation private)
else
  namespace=(unshare --user --map-root-user --mount --propagation private)
fi
srv="$(mktemp -d)"
trap 'rm -rf "$srv"' EXIT
# The probe binds too: some containers allow the namespace but not the mount.
if ! "${namespace[@]}" sh -c 'mount --bind "$1" /srv' sh "$srv" 2>/dev/null; then
  echo "guide-pictures.sh: no private mount namespace here; using the machine's own /srv/licensing" >&2
  "$tool" "$out"
  exit
fi
"${namespace[@]}" sh -c 'mount --bind "$1" /srv && shift && exec "$@"' sh "$srv" "$tool" "$out"
