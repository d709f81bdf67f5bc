#!/usr/bin/env bash
# Sets up the machine, builds Tabellon and starts it. Without a display (a server, CI) the
# program runs inside a virtual X server so that it can still be started and looked at.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# A folder of its own: what this build leaves out (tests, benchmarks) must not be left out of
# the test script's build through a shared cache.
build="$root/build-run"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DTABELLON_BENCH=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target tabellon sample_db

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/bin/tabellon" "$@"
fi
echo "run: no display found; starting Tabellon inside Xvfb (stop it with Ctrl+C)"
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/tabellon" "$@"
