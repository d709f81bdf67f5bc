#!/usr/bin/env bash
# Takes a picture of the program showing the sample database, under a virtual X server.
# Usage: scripts/screenshot.sh [output.png] [scene]   (default: build-run/screenshot.png, tree)
# Scenes: "tree", the first table opened in the tree; "sql", the first table's definition and
# its rows in two SQL windows side by side.
# The program runs from a copy of the build output in a temporary folder, so its first run there
# has no settings file: it offers the sample database and the connect button is pressed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# The run script's build folder, never the test script's (its cache must keep every option on).
build=$(realpath -m "${BUILD_DIR:-$root/build-run}")
output=$(realpath -m "${1:-$build/screenshot.png}")
scene=${2:-tree}
case "$scene" in tree|sql) ;; *) echo "screenshot: unknown scene $scene" >&2; exit 1 ;; esac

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
mkdir -p "$(dirname "$output")"

# Runs inside the virtual display: start, connect, show the scene, take the picture, quit.
cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
work=$1 output=$2 scene=$3
"$work/tabellon" 2>/dev/null &
program=$!
# Without a window manager nothing activates the window; focusing it is its first activation.
main=$(xdotool search --sync --onlyvisible --name '^SQLite 3$' | head -n1)
xdotool windowfocus --sync "$main"
dialog=$(xdotool search --sync --onlyvisible --name '^Connect to database$' | head -n1)
xdotool windowfocus --sync "$dialog" key Return
sleep 1
if [ "$scene" = tree ]; then
  # The rebuild selects "Tables"; open the first table's fields and indexes, then select it.
  xdotool windowfocus --sync "$main" key Down Right Down Right Down Down Down Down Down Down Down Right
  xdotool key Up Up Up Up Up Up Up Up
else
  # Down selects the first table and Enter shows its definition. The main window takes 90 per
  # cent of the 1280 x 800 screen, centred, so the third tool button, Show data, is at (121, 70).
  xdotool windowfocus --sync "$main" key Down Return
  sleep 1
  xdotool mousemove 121 70 click 1
  sleep 1
  xdotool mousemove 700 780
fi
sleep 1
import -window root "$output"
kill "$program"
wait "$program" || true
SESSION

xvfb-run -a -s "-screen 0 1280x800x24" bash "$work/session.sh" "$work" "$output" "$scene"
echo "screenshot: $output"
