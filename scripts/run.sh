#!/usr/bin/env bash
# Sets up the machine, builds Tabellon and starts it. Without a display (a server, CI) the
# program runs inside a virtual X server so that it can still be started and looked at.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DTABELLON_BENCH=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target tabellon sample_db

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$root/build/bin/tabellon"
fi
echo "run: no display found; starting Tabellon inside Xvfb (stop it with Ctrl+C)"
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$root/build/bin/tabellon"
