#!/usr/bin/env bash
# Takes a picture of the schema diagram of a twenty-table schema (composite and foreign keys, a
# self-reference, views) under a virtual X server with a window manager.
# Usage: scripts/diagram_screenshot.sh [output.png] (default: build-dev/diagram.png; BUILD_DIR
# chooses the build folder).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${BUILD_DIR:-$root/build-dev}")
output=$(realpath -m "${1:-$build/diagram.png}")

for tool in xvfb-run import openbox; do
  command -v "$tool" >/dev/null || { echo "diagram_screenshot: $tool is missing (scripts/setup.sh)" >&2; exit 1; }
done
cmake --build "$build" -j2 --target diagram_picture

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$(dirname "$output")"

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
program=$1 work=$2 output=$3
openbox >/dev/null 2>&1 &
coproc picture { "$program" "$work/schema.db3" "$work" 2>/dev/null; }
read -r -t 60 line <&"${picture[0]}"
[ "$line" = ready ] || { echo "diagram_screenshot: the picture program did not start" >&2; exit 1; }
import -window root "$output"
kill "$picture_PID"
SESSION

xvfb-run -a -s "-screen 0 1400x900x24" bash "$work/session.sh" "$build/bin/diagram_picture" "$work" "$output"
echo "diagram_screenshot: $output"
