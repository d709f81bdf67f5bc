#!/usr/bin/env bash
# Takes a picture of a builder window holding three joined tables of the sample database,
# under a virtual X server. Usage: scripts/builder_screenshot.sh [output.png]
# (default: build-dev/builder.png; BUILD_DIR chooses the build folder). SCREEN sets the screen
# size (default 1280x800); a window manager (openbox) frames the windows when it is installed,
# WM=none leaves it out. The boxes stand where the builder places new ones.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${BUILD_DIR:-$root/build-dev}")
output=$(realpath -m "${1:-$build/builder.png}")
screen=${SCREEN:-1280x800}
[[ "$screen" =~ ^[0-9]+x[0-9]+$ ]] || { echo "builder_screenshot: SCREEN must read WIDTHxHEIGHT" >&2; exit 1; }
wm=${WM:-openbox}
[ "$wm" = none ] || command -v "$wm" >/dev/null || wm=none

for tool in xvfb-run import; do
  command -v "$tool" >/dev/null || { echo "builder_screenshot: $tool is missing (scripts/setup.sh)" >&2; exit 1; }
done
cmake --build "$build" -j2 --target builder_picture sample_db

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/bin/sample.db3" "$work/"
mkdir -p "$(dirname "$output")"

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
program=$1 work=$2 output=$3 wm=$4
if [ "$wm" != none ]; then
  "$wm" >/dev/null 2>&1 &
  sleep 1
fi
coproc picture { "$program" "$work/sample.db3" "$work" 2>/dev/null; }
read -r -t 30 line <&"${picture[0]}"
[ "$line" = ready ] || { echo "builder_screenshot: the picture program did not start" >&2; exit 1; }
import -window root "$output"
kill "$picture_PID"
SESSION

xvfb-run -a -s "-screen 0 ${screen}x24" bash "$work/session.sh" "$build/bin/builder_picture" "$work" "$output" "$wm"
echo "builder_screenshot: $output"
