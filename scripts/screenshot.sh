#!/usr/bin/env bash
# Takes a picture of the main window showing the sample database's tree, under a virtual X
# server. Usage: scripts/screenshot.sh [output.png]   (default: build-run/screenshot.png)
# The program runs from a copy of the build output in a temporary folder, so its first run there
# has no settings file: it offers the sample database, the connect button is pressed, and the
# first table is opened in the tree.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# The run script's build folder, never the test script's (its cache must keep every option on).
build=$(realpath -m "${BUILD_DIR:-$root/build-run}")
output=$(realpath -m "${1:-$build/screenshot.png}")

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

# Runs inside the virtual display: start, connect, open a table, take the picture, quit.
cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
work=$1 output=$2
"$work/tabellon" 2>/dev/null &
program=$!
# Without a window manager nothing activates the window; focusing it is its first activation.
main=$(xdotool search --sync --onlyvisible --name '^SQLite 3$' | head -n1)
xdotool windowfocus --sync "$main"
dialog=$(xdotool search --sync --onlyvisible --name '^Connect to database$' | head -n1)
xdotool windowfocus --sync "$dialog" key Return
sleep 1
# The rebuild selects "Tables"; open the first table's fields and indexes, then select the table.
xdotool windowfocus --sync "$main" key Down Right Down Right Down Down Down Down Down Down Down Right
xdotool key Up Up Up Up Up Up Up Up
sleep 1
import -window root "$output"
kill "$program"
wait "$program" || true
SESSION

xvfb-run -a -s "-screen 0 1280x800x24" bash "$work/session.sh" "$work" "$output"
echo "screenshot: $output"
