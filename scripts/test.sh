#!/bin/sh
# Sets up the build dependencies, builds everything and runs every test.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
cd build
jobs=$(nproc); [ "$jobs" -ge 4 ] || jobs=4
ctest --output-on-failure -j"$jobs"
cd ..
# The hostile files once more, with AddressSanitizer watching the readers.
cmake --build build --target test_hostile_asan
bash tests/sandbox.sh build/tests/test_hostile_asan
