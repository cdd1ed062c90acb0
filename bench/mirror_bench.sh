#!/bin/bash
# Mirroring 2,000 small files from a loopback HTTP server: zorvandel_installer
# --mirror-os next to wget -r -np over the same files, on the same server, in
# one run; then what a second mirroring run over the same target costs.
#
# Usage (as root; runs inside tests/sandbox.sh, builds nothing):
#   bash bench/mirror_bench.sh [BUILD_DIRECTORY] [RUNS]
# Prints the median time and the requests of each tool over RUNS runs (at
# least 5, alternating), their ratio, and the requests and bytes of a second
# run of the installer.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ "${1:-}" != --inside ]; then
    build=${1:-$here/build}
    runs=${2:-5}
    [ "$runs" -ge 5 ] || { echo "at least 5 runs" >&2; exit 2; }
    bin=$(cd "$build" && pwd)/zorvandel_installer
    [ -x "$bin" ] || { echo "$bin is not built" >&2; exit 1; }
    command -v wget >/dev/null || { echo "wget is not installed" >&2; exit 1; }
    command -v bc >/dev/null || { echo "bc is not installed" >&2; exit 1; }
    work=$(mktemp -d /var/tmp/mirror-bench.XXXXXX)
    trap 'rm -rf "$work"' EXIT
    src=$work/served/src
    mkdir -p "$src/p/b1/dist"
    # The catalog: one release, one build of 2,000 packages of 1-4 KiB.
    cat > "$src/products.inf3" <<'XML'
<?xml version="1.0"?>
<vendors><vendor name="Bench"><products><product id="b" name="B" reference="p/p.inf3"/></products></vendor></vendors>
XML
    cat > "$src/p/p.inf3" <<'XML'
<?xml version="1.0"?>
<product id="b"><keypackages><keypackage>pkg0000</keypackage></keypackages>
<release id="B_1" name="B 1" version="1.0" upgrade_allowed_from="0.1">
<build os_name="Linux" os_vendor="CentOS" os_version="7" os_arch="x86_64" config="b1/build.inf3"/>
</release></product>
XML
    python3 - "$src/p/b1" <<'PY'
import hashlib, os, sys
root = sys.argv[1]
lines = ['<?xml version="1.0"?>',
         '<build os_name="Linux" os_vendor="CentOS" os_version="7" os_arch="x86_64" environment="" build_dir="dist">',
         '<product id="b"><release id="B_1" version="1.0"/></product>',
         '<component name="base" description=""><keypackages><keypackage name="pkg0000"/></keypackages>']
for i in range(2000):
    name = "pkg%04d-1.0-1.noarch.rpm" % i
    data = os.urandom(1024 + i % 3072)
    with open(os.path.join(root, "dist", name), "wb") as f:
        f.write(data)
    lines.append('<package name="pkg%04d" version="1.0" release="1" arch="noarch" file="%s" md5="%s" '
                 'buildtime="1" size="%d"/>' % (i, name, hashlib.md5(data).hexdigest(), len(data)))
lines.append('</component></build>')
with open(os.path.join(root, "build.inf3"), "w") as f:
    f.write("\n".join(lines) + "\n")
PY
    BENCH_WORK=$work BENCH_BIN=$bin BENCH_RUNS=$runs bash "$here/tests/sandbox.sh" bash "${BASH_SOURCE[0]}" --inside
    exit
fi

work=${BENCH_WORK:?}
bin=${BENCH_BIN:?}
runs=${BENCH_RUNS:?}
served=$work/served
log=/tmp/requests.log

# Python's directory server: listings for wget -r, one request a line on
# standard error, a new connection per request for both clients.
coproc SERVER { exec python3 -u -m http.server --bind 127.0.0.1 0 --directory "$served" 2>"$log"; }
read -r line <&"${SERVER[0]}"
port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' <<< "$line")
[ -n "$port" ] || { echo "server did not start: $line" >&2; exit 1; }
base=http://127.0.0.1:$port

now() { date +%s.%N; }
median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
requests() { grep -c '"GET ' "$log" || true; }
# The bytes the server sent: the sizes of the files asked for.
bytes() {
    sed -n 's/.*"GET \([^ ]*\) HTTP.*" 200 .*/\1/p' "$log" |
        while read -r path; do [ -f "$served$path" ] && stat -c %s "$served$path"; done |
        awk '{s+=$1} END {print s+0}'
}

ours=() peer=() ours_req=0 peer_req=0
for run in $(seq "$runs"); do
    rm -rf /tmp/m-ours /tmp/m-peer
    : > "$log"
    t0=$(now)
    "$bin" --source "$base/src/" --target /tmp/m-ours --select-release-id B_1 --mirror-os build.inf3 \
        > /tmp/ours.out 2>&1 || { echo "installer failed:" >&2; tail -5 /tmp/ours.out >&2; exit 1; }
    t1=$(now)
    ours+=("$(echo "$t1 - $t0" | bc)")
    ours_req=$(requests)

    : > "$log"
    t0=$(now)
    wget -q -r -np -nH -P /tmp/m-peer "$base/src/p/b1/dist/" || true
    t1=$(now)
    peer+=("$(echo "$t1 - $t0" | bc)")
    peer_req=$(requests)
    n=$(find /tmp/m-peer -name '*.rpm' | wc -l)
    [ "$n" = 2000 ] || { echo "wget fetched $n packages" >&2; exit 1; }
done
[ "$(find /tmp/m-ours -name '*.rpm' | wc -l)" = 2000 ] || { echo "the mirror is incomplete" >&2; exit 1; }

# A second run over the complete mirror.
: > "$log"
t0=$(now)
"$bin" --source "$base/src/" --target /tmp/m-ours --select-release-id B_1 --mirror-os build.inf3 > /tmp/ours.out 2>&1
t1=$(now)
again_time=$(echo "$t1 - $t0" | bc)
again_req=$(requests)
again_bytes=$(bytes)
exec {SERVER[1]}>&-

m_ours=$(printf '%s\n' "${ours[@]}" | median)
m_peer=$(printf '%s\n' "${peer[@]}" | median)
printf 'mirroring 2000 files, median of %d runs each\n' "$runs"
printf '  zorvandel_installer --mirror-os  %8.3f s  %5d requests\n' "$m_ours" "$ours_req"
printf '  wget -r -np                       %8.3f s  %5d requests\n' "$m_peer" "$peer_req"
printf '  ratio installer / wget            %8.2f\n' "$(echo "$m_ours / $m_peer" | bc -l)"
printf 'second run over the complete mirror: %.3f s, %d requests, %d bytes\n' "$again_time" "$again_req" \
    "$again_bytes"
