#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tabellon needs.
# Packages already present are skipped, so a second run costs only the dpkg query.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev libqt6svg6 qt6-svg-dev libqscintilla2-qt6-dev
  # The schema diagram's layout.
  libgraphviz-dev
  libsqlite3-0 sqlite3
  # Judges of the exports and drivers: Firebird's isql with its embedded engine loads the
  # Firebird 3 script; SQLCipher is a driver the program must handle.
  firebird3.0-utils firebird3.0-server-core libsqlcipher0
  # The data exports' tests read the files back with Python's csv and json modules.
  python3
  libgtest-dev libgmock-dev libbenchmark-dev
  # The sanitizer runtime of whichever clang is the default one.
  clang libclang-rt-dev
  # The screenshot scripts: a virtual display, a window manager to frame the windows, input.
  xvfb xauth imagemagick xdotool openbox
  locales
  # Installing and packaging: icons, checks of the menu entry and metainfo, the Debian package.
  librsvg2-bin desktop-file-utils appstream dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests switch the numeric locale to one with a decimal comma; generate it once.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: generating the locale de_DE.UTF-8 needs root" >&2
    exit 1
  fi
  if grep -q '^[# ]*de_DE\.UTF-8 UTF-8' /etc/locale.gen; then
    sed -i 's/^[# ]*\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  else
    echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
  fi
  locale-gen
fi
