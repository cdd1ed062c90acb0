# Shared by the end-to-end tests that run the installer on the demo update
# source; sourced, not run.

# installer_test_paths: what every test of the installer starts with: src
# (the source tree), bin (the installer), sandbox (tests/sandbox.sh); a clear
# failure when the installer is not built.
installer_test_paths() {
    src=${MORDIVAL_SOURCE_DIR:?}
    bin=${MORDIVAL_BINARY_DIR:?}/zorvandel_installer
    sandbox=$src/tests/sandbox.sh
    [ -x "$bin" ] || { echo "FAIL: $bin is not built" >&2; exit 1; }
}

# demo_source DIRECTORY: the demo update source (what demo/make-packages.sh
# builds from demo/) as DIRECTORY, a copy of the caller's own to change at
# will. Under CTest the fixture "demo_source" has made it once for the run
# (MORDIVAL_DEMO_SOURCE); a script run by hand builds it here.
demo_source() {
    if [ -n "${MORDIVAL_DEMO_SOURCE:-}" ] && [ -d "$MORDIVAL_DEMO_SOURCE" ]; then
        cp -R "$MORDIVAL_DEMO_SOURCE" "$1"
    else
        sh "${MORDIVAL_SOURCE_DIR:?}/demo/make-packages.sh" "$1" >/dev/null
    fi
}

# The console wizard's steps from the welcome page through the source page
# (the default source taken), and on to the release page's heading, for
# terminal walks (tests/console/terminal.py).
walk_past_source='
expect Welcome to the Quarn Installation and Upgrade Wizard!
expect Select an action [N]: 
type
expect Select product software source
expect Select an action and press ENTER [N]: 
type
'
walk_to_releases="$walk_past_source
expect Select the desired products and their versions
"

# demo_work: a fresh working directory $work, made current and removed when
# the test ends, with a copy of the demo source in $work/demo.
demo_work() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cd "$work"
    demo_source "$work/demo"
}

# make_core_deb SRC WORK VERSION: the demo's key package quarn-core at another
# version, as WORK/quarn-core_VERSION_all.deb (an older installation, an
# earlier build of a release).
make_core_deb() {
    local src=$1 work=$2 version=$3
    cp -R "$src/demo/packages/quarn-core" "$work/core-$version"
    sed -i "s/^Version: .*/Version: $version/" "$work/core-$version/DEBIAN/control"
    chmod -R u+rwX,go+rX,go-w "$work/core-$version"
    dpkg-deb --root-owner-group --build "$work/core-$version" "$work/quarn-core_${version}_all.deb" >/dev/null
}

# expect_output ACTUAL EXPECTED WHAT [UPDATE]: the output must equal the
# expected file byte for byte; calls `fail` (the caller's) with the
# difference. With MORDIVAL_UPDATE_EXPECTED set and UPDATE not "no", the
# output is written over the expected file instead.
expect_output() {
    local actual=$1 expected=$2 what=$3 update=${4:-yes}
    if [ -n "${MORDIVAL_UPDATE_EXPECTED:-}" ] && [ "$update" != no ]; then
        cp "$actual" "$expected"
    elif ! cmp -s "$actual" "$expected"; then
        fail "$what: output differs from $(basename "$expected"):
$(diff "$expected" "$actual" | head -20)"
    fi
}

# run_groups LABEL FAILURES START GROUP...: runs `START GROUP` for every group
# (each group is a sandbox of its own), as many side by side as the machine
# has cores for this test (nproc; MORDIVAL_TEST_GROUPS overrides), waits for
# all of them and ends the test: exit 1 naming the failed groups when any
# failed or FAILURES (the caller's own count) is not 0, otherwise "LABEL: all
# checks passed". More groups at once than cores only make each slower, and a
# group that waits for the installer's answer may then run into its limit.
run_groups() {
    local label=$1 failures=$2 start=$3
    shift 3
    local groups=("$@") limit lane lanes=() queue name
    limit=${MORDIVAL_TEST_GROUPS:-$(nproc 2>/dev/null || echo 2)}
    [ "$limit" -ge 1 ] 2>/dev/null || limit=1
    # Each lane takes the next group from a shared counter until none is left.
    queue=$(mktemp -d)
    echo 0 > "$queue/next"
    for ((lane = 0; lane < limit && lane < ${#groups[@]}; lane++)); do
        (
            while :; do
                i=$(flock "$queue/next" sh -c 'n=$(cat "$1"); echo $((n + 1)) > "$1"; echo "$n"' sh "$queue/next")
                [ "$i" -lt ${#groups[@]} ] || exit 0
                "$start" "${groups[$i]}" || echo "${groups[$i]}" >> "$queue/failed"
            done
        ) &
        lanes+=($!)
    done
    wait "${lanes[@]}"
    if [ -s "$queue/failed" ]; then
        while read -r name; do
            echo "FAIL: group $name failed" >&2
            failures=$((failures + 1))
        done < "$queue/failed"
    fi
    rm -rf "$queue"
    if [ "$failures" != 0 ]; then
        echo "$label: $failures group(s) failed" >&2
        exit 1
    fi
    echo "$label: all checks passed"
}
