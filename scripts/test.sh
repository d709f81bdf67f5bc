#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test twice: first under AddressSanitizer and
# UndefinedBehaviorSanitizer with clang (plus the libFuzzer target of the dialect conversions),
# then with the default compiler. Between them the tests of the code that runs on more than one
# thread are built alone under ThreadSanitizer. Last, that build is installed into a temporary
# folder, started from there, and packaged, installed and removed as a Debian package
# (scripts/test_install.sh). The output ends with the summary of the installation checks.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"

"$root/scripts/setup.sh"

echo "== sanitizer build (clang, ASan + UBSan, fuzzing) =="
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug \
  -DTABELLON_SANITIZE=ON -DTABELLON_FUZZ=ON -DTABELLON_BENCH=OFF >/dev/null
cmake --build "$root/build-sanitize" -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 QT_QPA_PLATFORM=offscreen \
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j"$jobs"

echo "== thread sanitizer build (threaded code's tests only) =="
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-tsan" -DCMAKE_BUILD_TYPE=Debug \
  -DTABELLON_TSAN=ON -DTABELLON_UI=OFF -DTABELLON_BENCH=OFF >/dev/null
cmake --build "$root/build-tsan" -j"$jobs" --target runner_tests diagram_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir "$root/build-tsan" -R '^(CommandRunner|DiagramLayoutJob|TablePages|TableLines)' \
  --no-tests=error --output-on-failure -j"$jobs"

echo "== release build (all tests) =="
# Options spelled out: a cache left by an older script must not switch anything off.
cmake -S "$root" -B "$root/build" -DTABELLON_BENCH=ON -DBUILD_TESTING=ON >/dev/null
cmake --build "$root/build" -j"$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

echo "== installed program and Debian package =="
"$root/scripts/test_install.sh" "$root/build"
