#!/usr/bin/env bash
# Takes a picture of the sample database with a Show data window and a Show object definition
# window tiled side by side, under a virtual X server.
# Usage: scripts/screenshot-sql.sh [output.png]   (default: build/sqlwindows.png)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${BUILD_DIR:-$root/build}")
output=$(realpath -m "${1:-$build/sqlwindows.png}")

for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshot: $tool is missing (scripts/setup.sh)" >&2; exit 1; }
done

if [ ! -x "$build/bin/tabellon" ] || [ ! -f "$build/bin/sample.db3" ]; then
  cmake -S "$root" -B "$build" -DTABELLON_BENCH=OFF >/dev/null
  cmake --build "$build" -j2 --target tabellon sample_db
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/bin/tabellon" "$build/bin/sample.db3" "$work/"
mkdir -p "$(dirname "$output")"

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
work=$1 output=$2
"$work/tabellon" 2>/dev/null &
program=$!
main=$(xdotool search --sync --onlyvisible --name '^SQLite 3$' | head -n1)
xdotool windowfocus --sync "$main"
dialog=$(xdotool search --sync --onlyvisible --name '^Connect to database$' | head -n1)
xdotool windowfocus --sync "$dialog" key Return
sleep 1
# "Tables" is selected after the rebuild: the first table is one step down. The tree has the
# focus: a double click's twin, Show data from the SQL menu, then Enter for the definition.
xdotool windowfocus --sync "$main" key Down
sleep 0.3
xdotool key alt+s Down Down Return
sleep 1
xdotool windowfocus --sync "$main"
xdotool key ctrl+Tab 2>/dev/null || true
sleep 0.3
SESSION
cat >>"$work/session.sh" <<SESSION
# Back to the tree: a click on the first table's row, then Enter.
SESSION
cat >>"$work/session.sh" <<'SESSION'
xdotool key alt+s Down Down Down Return
sleep 1
# Window > Tile puts them side by side... Tile stacks; Cascade would overlap. Use Tile.
xdotool key alt+w Down Return
sleep 1
import -window root "$output"
kill "$program"
wait "$program" || true
SESSION

xvfb-run -a -s "-screen 0 1280x800x24" bash "$work/session.sh" "$work" "$output"
echo "screenshot: $output"
