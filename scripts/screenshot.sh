#!/usr/bin/env bash
# Takes a picture of the program showing the sample database, under a virtual X server.
# Usage: scripts/screenshot.sh [output.png] [scene]   (default: build-run/screenshot.png, tree)
# Scenes: "tree", the first table opened in the tree; "sql", the first table's definition and
# its rows in two SQL windows; "tile", three SQL windows tiled.
# SCREEN sets the screen size (default 1280x800). A window manager (openbox) frames the windows
# when it is installed, as on a desktop; WM=none leaves it out.
# The program runs from a copy of the build output in a temporary folder, so its first run there
# offers the sample database and the connect button is pressed. Its settings hold a window as
# large as the screen, which must still show its title bar and status bar whole.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# The run script's build folder, never the test script's (its cache must keep every option on).
build=$(realpath -m "${BUILD_DIR:-$root/build-run}")
output=$(realpath -m "${1:-$build/screenshot.png}")
scene=${2:-tree}
screen=${SCREEN:-1280x800}
case "$scene" in tree|sql|tile) ;; *) echo "screenshot: unknown scene $scene" >&2; exit 1 ;; esac
[[ "$screen" =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "screenshot: SCREEN must read WIDTHxHEIGHT" >&2; exit 1; }
wm=${WM:-openbox}
[ "$wm" = none ] || command -v "$wm" >/dev/null || wm=none

for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshot: $tool is missing (scripts/setup.sh)" >&2; exit 1; }
done

if [ ! -x "$build/bin/tabellon" ] || [ ! -f "$build/bin/sample.db3" ]; then
  cmake -S "$root" -B "$build" -DTABELLON_BENCH=OFF -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$build" -j2 --target tabellon sample_db
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/bin/tabellon" "$build/bin/sample.db3" "$work/"
printf '[SIZE]\r\nWIDTH=%s\r\nHEIGHT=%s\r\n' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" >"$work/tabellon.ini"
mkdir -p "$(dirname "$output")"

# Runs inside the virtual display: start, connect, show the scene, take the picture, quit.
cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
work=$1 output=$2 scene=$3 wm=$4
if [ "$wm" != none ]; then
  "$wm" >/dev/null 2>&1 &
  sleep 1
fi
"$work/tabellon" 2>/dev/null &
program=$!
# Without a window manager nothing activates the window; focusing it is its first activation.
main=$(xdotool search --sync --onlyvisible --name 'SQLite 3$' | head -n1)
xdotool windowfocus --sync "$main"
dialog=$(xdotool search --sync --onlyvisible --name '^Connect to database$' | head -n1)
xdotool windowfocus --sync "$dialog" key Return
sleep 1
xdotool windowfocus --sync "$main"
case "$scene" in
tree)
  # The rebuild selects "Tables"; open the first table's fields and indexes, then select it.
  xdotool key Down Right Down Right Down Down Down Down Down Down Down Right
  xdotool key Up Up Up Up Up Up Up Up
  ;;
sql)
  # Down selects the first table, Enter shows its definition, SQL > Show data its rows.
  xdotool key Down Return
  sleep 1
  xdotool key alt+s d
  ;;
tile)
  # SQL > Show data three times from the first table, then Window > Tile.
  xdotool key Down
  for _ in 1 2 3; do
    xdotool key alt+s d
    sleep 1
  done
  xdotool key alt+w t
  ;;
esac
sleep 1
xdotool mousemove 0 0
import -window root "$output"
kill "$program"
wait "$program" || true
SESSION

xvfb-run -a -s "-screen 0 ${screen}x24" bash "$work/session.sh" "$work" "$output" "$scene" "$wm"
echo "screenshot: $output"
