#!/usr/bin/env bash
# Checks Tabellon as an installed desktop program, from an existing build folder:
#   1. installs it with DESTDIR into a temporary folder and checks every installed file, the
#      menu entry (desktop-file-validate), the metainfo (appstreamcli) and the icon sizes;
#   2. starts the installed program under Xvfb as a user whose home is a temporary folder and
#      who cannot write to the installation, connects a database named on the command line,
#      closes it, and finds the settings under that home and nothing new in the installation;
#   3. (as root) builds the Debian package, installs it with apt-get, starts the program the way
#      its menu entry does, checks `tabellon --version`, and removes the package again.
# Usage: scripts/test_install.sh [build folder]   (default: build)
# Run as root, the program runs as a user made for the test; otherwise as the calling user,
# with the installation made read-only, and the package part is skipped.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "${1:-$root/build}")"
app_id=example.tabellon.Tabellon
tester=tabellon-install-test
failures=0

say() { echo "install-test: [${SECONDS}s] $*"; }
pass() { echo "install-test: ok   $*"; }
fail() {
  echo "install-test: FAIL $*" >&2
  failures=$((failures + 1))
}
check() {  # check <description> <command...>
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

for tool in cmake desktop-file-validate appstreamcli xvfb-run xdotool file sqlite3; do
  command -v "$tool" >/dev/null || { say "$tool is missing (scripts/setup.sh)" >&2; exit 1; }
done
[ -x "$build/bin/tabellon" ] || { say "no program in $build/bin; build first" >&2; exit 1; }
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"

work="$(mktemp -d /tmp/tabellon-install-XXXXXX)"
chmod 755 "$work"
made_user=0
package_installed=0
cleanup() {
  if ((package_installed)); then apt-get remove -y -qq tabellon >/dev/null 2>&1 || true; fi
  # The virtual display may still be going down; the account goes once nothing uses it.
  if ((made_user)); then
    for _ in $(seq 25); do userdel "$tester" >/dev/null 2>&1 && break; sleep 0.2; done
  fi
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# --- 1. Installed files -------------------------------------------------------------------------
say "installing $build into $work/dest (prefix /usr)"
DESTDIR="$work/dest" cmake --install "$build" --prefix /usr >"$work/install.log"
prefix="$work/dest/usr"
expected=(
  bin/tabellon
  share/tabellon/sample.db3
  "share/applications/$app_id.desktop"
  "share/metainfo/$app_id.metainfo.xml"
  share/man/man1/tabellon.1.gz
  "share/icons/hicolor/scalable/apps/$app_id.svg"
)
sizes=(16 32 48 64 128 256)
for size in "${sizes[@]}"; do expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png"); done
# The SQL help is installed once the program has it.
if [ -f "$root/data/sql_help.html" ]; then expected+=(share/tabellon/sql_help.html); fi
for file in "${expected[@]}"; do check "installed $file" test -s "$prefix/$file"; done
check "the program is executable" test -x "$prefix/bin/tabellon"
for size in "${sizes[@]}"; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  check "icon ${size}x${size} has that size" grep -q "PNG image data, $size x $size," \
    <(file -b "$png" 2>/dev/null)
done
check "desktop-file-validate accepts the menu entry" \
  desktop-file-validate "$prefix/share/applications/$app_id.desktop"
check "the menu entry passes a file to the program" \
  grep -qx 'Exec=tabellon %f' "$prefix/share/applications/$app_id.desktop"
icon="$(sed -n 's/^Icon=//p' "$prefix/share/applications/$app_id.desktop")"
check "the menu entry's icon is installed in the theme" \
  test -s "$prefix/share/icons/hicolor/scalable/apps/$icon.svg"
check "appstreamcli validate accepts the metainfo" \
  appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml"
check "the manual page names the program and its version" \
  grep -q "^\.TH TABELLON 1 .*Tabellon $version" <(zcat "$prefix/share/man/man1/tabellon.1.gz")
check "tabellon --version prints the version without a display" \
  grep -qx "Tabellon $version" <(env -u DISPLAY "$prefix/bin/tabellon" --version)

# --- 2. A run of the installed program ----------------------------------------------------------
# Who runs it: a user of its own when we are root (the installation stays root's), otherwise
# the caller, with the installation made read-only.
home="$work/home"
if [ "$(id -u)" -eq 0 ]; then
  # Left over from an interrupted run, the account is taken over and removed at the end.
  if id "$tester" >/dev/null 2>&1; then usermod --home "$home" "$tester"; else
    useradd --system --no-create-home --home-dir "$home" --shell /bin/sh "$tester"
  fi
  made_user=1
  as_user=(runuser -u "$tester" --)
  run_user=$tester
  say "the program runs as the unprivileged user $tester"
else
  chmod -R a-w "$work/dest"
  as_user=()
  run_user="$(id -un)"
  say "the program runs as $(id -un) on a read-only installation"
fi
mkdir -p "$home"
database="$home/shop records.db3"
sqlite3 "$database" "CREATE TABLE customer (id INTEGER PRIMARY KEY, name TEXT);"
if ((${#as_user[@]})); then chown -R "$tester" "$home"; fi
snapshot() { (cd "$work/dest" && find . -printf '%p %s %T@ %m\n' | sort); }
before="$(snapshot)"

# Runs inside the virtual display as the user: start the program with the database, wait until
# the connect has recorded the database among the recent ones, then ask it to close.
cat >"$work/session.sh" <<'SESSION'
set -u
settings="$HOME/.config/tabellon/tabellon.ini"
"$@" 2>"$HOME/program.log" &
program=$!
# The title names the database once it is connected: "shop records.db3 - SQLite 3".
main="$(timeout 30 xdotool search --sync --onlyvisible --name 'SQLite 3$' | head -n1)"
[ -n "$main" ] || { echo "session: the main window did not appear"; kill -9 "$program"; exit 1; }
xdotool windowfocus --sync "$main" 2>/dev/null || true
for _ in $(seq 100); do
  grep -qF "[RECENT]" "$settings" 2>/dev/null && break
  sleep 0.2
done
# "Tabellon" is the title of the application's own error box.
for title in '^DB error$' '^Connect to database$' '^Tabellon$'; do
  if xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; then
    echo "session: a window \"$title\" is open"
  fi
done
kill -TERM "$program"
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$program" 2>/dev/null; then
  echo "session: the program did not close"
  kill -9 "$program"
fi
wait "$program"
echo "session: exit status $?"
SESSION
chmod 644 "$work/session.sh"

run_session() {  # run_session <log> <program and arguments...>
  local log=$1
  shift
  "${as_user[@]}" env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 USER="$run_user" \
    TMPDIR="$home" xvfb-run -a -s "-screen 0 1280x800x24" bash "$work/session.sh" "$@" \
    >"$log" 2>&1 || true
}

say "starting the installed program with \"$database\""
run_session "$work/session.log" "$prefix/bin/tabellon" "$database"
sed 's/^/  | /' "$work/session.log"
settings="$home/.config/tabellon/tabellon.ini"
check "the program closed normally" grep -qx "session: exit status 0" "$work/session.log"
check "no error box and no connect dialog were open" \
  bash -c '! grep -q "is open" "$1"' _ "$work/session.log"
check "the settings were written under the home" test -s "$settings"
check "the given database is the last one used" grep -qxF "DATABASE=$database" "$settings"
check "the given database is in the recent list" \
  bash -c 'sed -n "/^\[RECENT\]/,/^\[/p" "$1" | grep -qF "$2="' _ "$settings" "$database"
check "the window's sizes were written at close" grep -q '^WIDTH=[0-9]' "$settings"
check "the first run copied the sample database" test -s "$home/.local/share/tabellon/sample.db3"
check "nothing was written into the installation" test "$before" = "$(snapshot)"
if [ -s "$home/program.log" ]; then
  say "the program said on standard error:"
  sed 's/^/  | /' "$home/program.log"
fi

# --- 3. The Debian package ----------------------------------------------------------------------
if [ "$(id -u)" -ne 0 ]; then
  say "skipped the Debian package: installing it needs root"
elif dpkg-query -W -f='${Status}' tabellon 2>/dev/null | grep -q 'install ok installed'; then
  say "skipped the Debian package: a tabellon package is already installed here; left alone"
else
  say "building the Debian package"
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" \
    >"$work/cpack.log" 2>&1) || { sed 's/^/  | /' "$work/cpack.log"; fail "cpack -G DEB"; }
  deb="$(find "$work/package" -maxdepth 1 -name 'tabellon_*.deb' | head -n1)"
  check "cpack built tabellon_*.deb" test -n "$deb"
  if [ -n "$deb" ]; then
    depends="$(dpkg-deb -f "$deb" Depends)"
    say "Depends: $depends"
    for needed in libqt6widgets6 libqt6svg6 libqscintilla2-qt6 libsqlite3-0; do
      check "the package depends on $needed" grep -q "$needed" <<<"$depends"
    done
    chmod 644 "$deb"
    package_installed=1
    if DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1; then
      pass "apt-get install $(basename "$deb")"
      check "the installed tabellon --version prints $version" \
        grep -qx "Tabellon $version" <(env -u DISPLAY tabellon --version)
      check "the installed menu entry is valid" \
        desktop-file-validate "/usr/share/applications/$app_id.desktop"
      # Started the way the menu starts it, with the file that "Open with" would pass.
      exec_line="$(sed -n 's/^Exec=//p' "/usr/share/applications/$app_id.desktop")"
      rm -rf "$home/.config" "$home/.local"
      read -r -a command <<<"${exec_line//%f/}"
      run_session "$work/package-session.log" "${command[@]}" "$database"
      sed 's/^/  | /' "$work/package-session.log"
      check "the packaged program starts from its menu entry and closes normally" \
        grep -qx "session: exit status 0" "$work/package-session.log"
      check "the packaged program wrote its settings under the home" \
        grep -qxF "DATABASE=$database" "$settings"
    else
      sed 's/^/  | /' "$work/apt.log"
      fail "apt-get install $(basename "$deb")"
    fi
    if apt-get remove -y -qq tabellon >"$work/apt-remove.log" 2>&1; then
      package_installed=0
      pass "apt-get remove tabellon"
    else
      sed 's/^/  | /' "$work/apt-remove.log"
      fail "apt-get remove tabellon"
    fi
    check "the package and its program are gone" bash -c \
      '! dpkg-query -W -f="\${Status}" tabellon 2>/dev/null | grep -q "ok installed" &&
       ! test -e /usr/bin/tabellon'
  fi
fi

if ((failures)); then
  say "$failures check(s) failed"
  exit 1
fi
say "all checks passed"
