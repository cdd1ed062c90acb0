# Sourced by scripts/demo.sh and scripts/web-demo.sh, from the project's top
# directory: sets up the build dependencies, builds the installer into
# $build (MORDIVAL_BUILD_DIR, "build" by default), makes the demo update
# source in $build/demo when it is missing or older than demo/, and sets $dir
# to the build directory's absolute path.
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

case $build in
    /*) dir=$build ;;
    *) dir=$PWD/$build ;;
esac
