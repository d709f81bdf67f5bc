#!/usr/bin/env bash
# Takes a picture of the sample database with a Show object definition window and a Show data
# window of its first table side by side, under a virtual X server.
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

# Runs inside the virtual display. The main window takes 90 per cent of the 1280 x 800 screen,
# centred, so its tool buttons stand at fixed places: Show data is the third, at (121, 70).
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
# "Tables" is selected after the rebuild; Down selects the first table, Enter shows its
# definition, the tool button its rows.
xdotool windowfocus --sync "$main" key Down Return
sleep 1
xdotool mousemove 121 70 click 1
sleep 1
xdotool mousemove 700 780
sleep 0.5
import -window root "$output"
kill "$program"
wait "$program" || true
SESSION

xvfb-run -a -s "-screen 0 1280x800x24" bash "$work/session.sh" "$work" "$output"
echo "screenshot: $output"
