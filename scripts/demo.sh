#!/bin/sh
# The demo: sets up the build dependencies, builds the installer, makes the
# demo update source (catalog files, packages and signed repositories) from
# demo/ when it is missing or older than its sources, and asks the installer
# what the source offers. The installer runs inside tests/sandbox.sh, so it
# never touches this machine's settings.
#
# Usage: sh scripts/demo.sh [INSTALLER OPTIONS]
#   default options: --show-all-releases
#   MORDIVAL_BUILD_DIR: the build directory, "build" by default
set -eu
cd "$(dirname "$0")/.."
build=${MORDIVAL_BUILD_DIR:-build}
sh scripts/setup-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target zorvandel_installer

stamp=$build/demo/.made
if [ ! -f "$stamp" ] || [ -n "$(find demo -newer "$stamp" -print -quit)" ]; then
    rm -rf "$build/demo"
    sh demo/make-packages.sh "$build/demo"
    touch "$stamp"
fi

[ $# -gt 0 ] || set -- --show-all-releases
case $build in
    /*) source=$build/demo/ ;;
    *) source=$PWD/$build/demo/ ;;
esac
exec bash tests/sandbox.sh "$build/zorvandel_installer" --source "$source" "$@"
