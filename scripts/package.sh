#!/usr/bin/env bash
# Builds the Debian package from build/ and checks what it holds, without
# installing it: both programs, their man pages, the icon and the copyright
# file, and nothing else; its dependencies, recommendations and suggestions.
set -euo pipefail
cd "$(dirname "$0")/../build"

rm -f corvane-knowledge_*.deb
cpack -G DEB >/dev/null
shopt -s nullglob
debs=(corvane-knowledge_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
  echo "package.sh: expected one corvane-knowledge .deb, found ${#debs[@]}" >&2
  exit 1
fi
deb="${debs[0]}"

dpkg-deb -c "$deb"
expected="./usr/bin/corvane-admin
./usr/bin/corvane-install
./usr/bin/corvane-knowledge
./usr/share/doc/corvane-knowledge/copyright
./usr/share/icons/hicolor/scalable/apps/corvane-knowledge.svg
./usr/share/man/man1/corvane-admin.1.gz
./usr/share/man/man1/corvane-install.1.gz
./usr/share/man/man1/corvane-knowledge.1.gz"
# Every entry that is not a folder, by its path (the sixth column).
actual="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)"
if [ "$actual" != "$expected" ]; then
  echo "package.sh: $deb holds other files than expected" >&2
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  exit 1
fi

depends="$(dpkg-deb -f "$deb" Depends)"
# The last three come from shlibdeps, whose names may carry a suffix (t64).
for p in fonts-liberation fonts-dejavu-core libqt6sql6-sqlite libqt6sql6-psql qt6-qpa-plugins libqt6widgets6 libsodium \
         libqt6texttospeech6; do
  if ! grep -Eq "(^|, )$p[a-z0-9]*( |,|$)" <<<"$depends"; then
    echo "package.sh: $deb does not depend on $p (Depends: $depends)" >&2
    exit 1
  fi
done
recommends="$(dpkg-deb -f "$deb" Recommends)"
for p in postgresql-client xdg-utils qt6-speech-flite-plugin; do
  if ! grep -Eq "(^|, )$p( |,|$)" <<<"$recommends"; then
    echo "package.sh: $deb does not recommend $p (Recommends: $recommends)" >&2
    exit 1
  fi
done

suggests="$(dpkg-deb -f "$deb" Suggests)"
if ! grep -Eq "(^|, )qt6-speech-speechd-plugin( |,|$)" <<<"$suggests"; then
  echo "package.sh: $deb does not suggest qt6-speech-speechd-plugin (Suggests: $suggests)" >&2
  exit 1
fi

# The copyright file in the machine-readable format, naming the holder and terms.
copyright="$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/corvane-knowledge/copyright)"
for field in '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' '^Files: \*' \
             '^Copyright: .*[0-9]{4} .+' '^License: .+'; do
  if ! grep -Eq "$field" <<<"$copyright"; then
    echo "package.sh: the copyright file of $deb has no line matching $field" >&2
    exit 1
  fi
done
if grep -Eqi '^License: *unknown' <<<"$copyright"; then
  echo "package.sh: the copyright file of $deb gives no licence" >&2
  exit 1
fi
echo "package.sh: $deb is complete"
