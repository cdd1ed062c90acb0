# Shared by the end-to-end tests that run the installer on the demo update
# source; sourced, not run.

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
# side by side (each group is a sandbox of its own), waits for all of them and
# ends the test: exit 1 naming the failed groups when any failed or FAILURES
# (the caller's own count) is not 0, otherwise "LABEL: all checks passed".
run_groups() {
    local label=$1 failures=$2 start=$3
    shift 3
    local groups=("$@") pids=() i
    for i in "${!groups[@]}"; do
        "$start" "${groups[$i]}" &
        pids+=($!)
    done
    for i in "${!pids[@]}"; do
        if ! wait "${pids[$i]}"; then
            echo "FAIL: group ${groups[$i]} failed" >&2
            failures=$((failures + 1))
        fi
    done
    if [ "$failures" != 0 ]; then
        echo "$label: $failures group(s) failed" >&2
        exit 1
    fi
    echo "$label: all checks passed"
}
