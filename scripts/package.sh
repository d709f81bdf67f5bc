#!/usr/bin/env bash
# Sets up the machine, builds Tabellon for installation and makes its Debian package,
# tabellon_<version>_<architecture>.deb, in the repository's folder. Install it with
#   apt-get install ./tabellon_*.deb
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# A folder of its own, built without tests and benchmarks, with the project's default build type
# (optimised, with debugging information, which the package leaves out).
build="$root/build-package"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DTABELLON_BENCH=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build/package" >/dev/null)
for deb in "$build"/package/tabellon_*.deb; do
  cp "$deb" "$root/"
  echo "package: $root/$(basename "$deb")"
done
