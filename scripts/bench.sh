#!/bin/bash
# The installer's own cost next to the tools it drives, one row a line: each
# row runs ours and its peer side by side on the same data, in pairs whose
# order alternates (so that load from other work hits both sides alike), and
# prints the median of the runs of each side and their ratio.
#
# Usage: scripts/bench.sh [RUNS]        RUNS per side and row, 5 at least (default 5)
#   MORDIVAL_BUILD_DIR: the build directory, "build" by default
#   BENCH_ROWS: the rows to run (default "installed demo versions resolver debian catalog web crowd tlsturn
#   hellocost shedcost growth install")
#
# The data is made at run time: the demo source, the Debian index from
# `apt-cache dumpavail`, version pairs from it, generated catalogs. Everything
# runs inside tests/sandbox.sh (with the host's APT lists), so nothing on this
# machine changes. Not part of the tests.
set -euo pipefail

if [ "${1:-}" = "--rows" ]; then
    shift
    build=$1 work=$2 runs=$3 source=$4
    shift 4
else
    cd "$(dirname "$0")/.."
    build=${MORDIVAL_BUILD_DIR:-build}
    runs=${1:-5}
    if [ "$runs" -lt 5 ]; then
        echo "bench.sh: at least 5 runs a side" >&2
        exit 2
    fi
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j3 --target zorvandel_installer installed_bench version_bench resolver_bench \
        web_latency_bench web_frontend_server outside_input_bench catalog_input_bench package_input_bench \
        web_input_bench expansion_bench tls_turn_bench tls_hello_cost_bench accept_shed_bench
    case $build in /*) ;; *) build=$PWD/$build ;; esac

    # The peer of the version row links libapt-pkg; its headers come from
    # the Debian package when they are not installed.
    peer=$build/bench-peer
    mkdir -p "$peer"
    include=/usr/include
    if [ ! -f /usr/include/apt-pkg/debversion.h ]; then
        if [ ! -f "$peer/x/usr/include/apt-pkg/debversion.h" ]; then
            (cd "$peer" && apt-get download libapt-pkg-dev >/dev/null 2>&1 && dpkg-deb -x libapt-pkg-dev_*.deb x)
        fi
        include=$peer/x/usr/include
    fi
    if [ ! -x "$peer/apt_version_peer" ] || [ bench/peer/apt_version_peer.cpp -nt "$peer/apt_version_peer" ]; then
        g++ -O2 -std=c++17 -I"$include" bench/peer/apt_version_peer.cpp -o "$peer/apt_version_peer" \
            "$(ls /usr/lib/*/libapt-pkg.so.6.0 | head -n 1)"
    fi

    # The demo source, as scripts/demo.sh makes it.
    stamp=$build/demo/.made
    if [ ! -f "$stamp" ] || [ -n "$(find demo -newer "$stamp" -print -quit)" ]; then
        rm -rf "$build/demo"
        sh demo/make-packages.sh "$build/demo" >/dev/null
        touch "$stamp"
    fi

    work=$(mktemp -d "$build/bench.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    rows=${BENCH_ROWS:-installed demo versions resolver debian catalog web crowd tlsturn hellocost shedcost growth install}
    inside=$(tr ' ' '\n' <<< "$rows" | grep -vx install | tr '\n' ' ' || true)
    exec_status=0
    if [ -n "${inside// /}" ]; then
        BENCH_ROWS=$inside bash tests/sandbox.sh --host-apt bash "$PWD/scripts/bench.sh" --rows "$build" "$work" \
            "$runs" "$PWD" || exec_status=$?
    fi
    # The whole installation needs a fresh sandbox for every run, on each
    # side: bench/install_bench.sh makes them and pairs the runs.
    if grep -qx install <<< "$(tr ' ' '\n' <<< "$rows")"; then
        MORDIVAL_BUILD_DIR=$build bash bench/install_bench.sh "$runs" >"$work/install.txt" 2>&1 || exec_status=$?
        awk -v n="$runs" '
            /--install-everything: wall/ { ours = $4; own = $12 }
            /apt-get update \+ install/ { peer = $8 }
            END {
                if (ours == "" || peer == "") { print "bench.sh: the installation row failed"; exit 1 }
                printf "%-46s ours %8.3f s  peer %8.3f s  ratio %5.2fx  own %4.1f%%  (target <= 1.5x, own <= 5%%; median of %d)\n",
                       "demo installation, apt-get update + install", ours, peer, ours / peer, 100 * own / ours, n
            }' "$work/install.txt" || { cat "$work/install.txt" >&2; exec_status=1; }
    fi
    exit $exec_status
fi

# ---- inside the sandbox ----

cd "$work"
rows=${BENCH_ROWS:-installed demo versions resolver debian catalog web crowd tlsturn hellocost shedcost growth}
export LC_ALL=C

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Seconds of wall time of one command, its output dropped.
wall() {
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || { echo "bench.sh: failed: $*" >&2; return 1; }
    local end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", e - s }'
}

# row LABEL TARGET -- OURS... -- PEER...: paired wall times, ratio ours/peer.
row() {
    local label=$1 target=$2
    shift 3
    local ours=() peer=()
    while [ "$1" != "--" ]; do ours+=("$1"); shift; done
    shift
    peer=("$@")
    "${ours[@]}" >/dev/null 2>&1; "${peer[@]}" >/dev/null 2>&1  # warm the caches
    : >ours.t; : >peer.t
    for ((i = 0; i < runs; i++)); do
        if ((i % 2)); then
            wall "${peer[@]}" >>peer.t; wall "${ours[@]}" >>ours.t
        else
            wall "${ours[@]}" >>ours.t; wall "${peer[@]}" >>peer.t
        fi
    done
    local o p
    o=$(median <ours.t) p=$(median <peer.t)
    awk -v l="$label" -v o="$o" -v p="$p" -v t="$target" -v n="$runs" \
        'BEGIN { printf "%-46s ours %8.3f s  peer %8.3f s  ratio %5.2fx  (target %s; median of %d)\n", l, o, p, o / p, t, n }'
}

# The web front end over TLS on PORT with the stand-in back end behind it,
# whose replies are FORMAT with the XML head for each %s; sets sid to a
# logged-in browser's session. For a row's subshell: it sources the tests'
# helpers.
web_frontend() {
    local port=$1 format=$2
    SRC=$source BIN=$build
    . "$source/tests/web_frontend/frontend_support.sh" --inside
    printf "$format" "$XMLHEAD" "$XMLHEAD" >"$REPLIES"
    start_stub
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$WORK/key.pem" -out "$WORK/cert.pem" -days 2 \
        -subj /CN=localhost -addext subjectAltName=DNS:localhost 2>/dev/null
    cat "$WORK/key.pem" "$WORK/cert.pem" >"$WORK/web.pem"
    WEB_SECRET=benchsecret start_frontend "$port" "$WORK/web.pem"
    sid=$(curl -sk -D - -o /dev/null "https://127.0.0.1:$port/?secret=benchsecret" |
        sed -n 's/^Set-Cookie: sessionID=\([^;]*\);.*/\1/p')
}

installer=$build/zorvandel_installer
failed=0  # set by a row that misses its bound but lets the rows after it run

for r in $rows; do
    case $r in
    growth)
        # Readers of what others write, fed n and 8n bytes (or items) in the
        # shapes that cost them most: each prints t(8n) / t(n), which is
        # about 8 for a reader linear in its input and 64 for a quadratic
        # one. The peer is the input's own size; the row gives the median
        # ratio of the runs for each reader.
        : >growth.r
        for ((i = 0; i < runs; i++)); do
            for program in outside_input_bench catalog_input_bench package_input_bench web_input_bench \
                expansion_bench; do
                # *_input_bench: "LABEL n t(n) t(8n) RATIO"; expansion_bench:
                # "READER n=… … ratio RATIO".
                "$build/$program" | awk '$NF ~ /^[0-9.]+$/ && $1 != "reader" {
                    if ($(NF - 1) == "ratio") { print "expanded references, " $1 "\t" $NF; next }
                    if (NF < 5) next
                    label = $1; for (f = 2; f <= NF - 4; f++) label = label " " $f
                    print label "\t" $NF }' >>growth.r
            done
        done
        cut -f1 growth.r | awk '!seen[$0]++' | while IFS= read -r label; do
            m=$(awk -F'\t' -v l="$label" '$1 == l { print $2 }' growth.r | median)
            awk -v l="$label" -v m="$m" -v n="$runs" \
                'BEGIN { printf "%-58s t(8n)/t(n) %6.1f  (linear about 8; median of %d)\n", l, m, n }'
        done
        ;;
    installed)
        n=$(dpkg-query -W | wc -l)
        row "installed-package read, $n packages" "<= 1.3x" -- \
            "$build/installed_bench" "$work/installed.log" -- dpkg-query -W
        ;;
    demo)
        # The files --show-all-releases reads: the vendor list and the product's and add-ons' catalogs.
        demo=$build/demo
        row "--show-all-releases, demo source" "<= 2x" -- \
            "$installer" --source "$demo/" --show-all-releases -- \
            xmllint --noout "$demo/products.inf3" "$demo/quarn/quarn.inf3" "$demo/addons/extras.inf3" \
            "$demo/addons/firewall.inf3"
        ;;
    versions)
        apt-cache dumpavail | sed -n 's/^Version: //p' >versions.txt
        paste versions.txt <(tail -n +2 versions.txt) | grep -P '^\S+\t\S+$' >pairs.txt
        rounds=40
        : >ours.r; : >peer.r
        for ((i = 0; i < runs; i++)); do
            if ((i % 2)); then
                "$build/bench-peer/apt_version_peer" pairs.txt $rounds >>peer.r
                "$build/version_bench" pairs pairs.txt $rounds >>ours.r
            else
                "$build/version_bench" pairs pairs.txt $rounds >>ours.r
                "$build/bench-peer/apt_version_peer" pairs.txt $rounds >>peer.r
            fi
        done
        if [ "$(awk '{ print $6 }' ours.r | sort -u)" != "$(awk '{ print $6 }' peer.r | sort -u)" ]; then
            echo "bench.sh: the version rules disagree on the pairs" >&2
        fi
        o=$(awk '{ print $2 }' ours.r | median) p=$(awk '{ print $2 }' peer.r | median)
        awk -v o="$o" -v p="$p" -v n="$runs" -v c="$(wc -l <pairs.txt)" \
            'BEGIN { printf "%-46s ours %6.2f M/s  peer %6.2f M/s  rate %5.2fx  (target >= 1.0x; median of %d)\n",
                     "Debian version comparison, " c " real pairs", o / 1e6, p / 1e6, o / p, n }'
        ;;
    resolver)
        for size in 1000 4000 10000; do
            : >res.t
            for ((i = 0; i < runs; i++)); do
                RESOLVER_BENCH_LOG=$work/resolver.log RESOLVER_BENCH_ONLY=broken "$build/resolver_bench" $size |
                    sed -n 's/.*resolver *\([0-9.]*\) ms.*/\1/p' >>res.t
            done
            awk -v s=$size -v m="$(median <res.t)" -v n="$runs" \
                'BEGIN { printf "%-46s ours %8.3f s  (no peer; target 10^4 <= 1 s; median of %d)\n",
                         "resolver, broken providers, " s " packages", m / 1e3, n }'
        done
        ;;
    debian)
        apt-cache dumpavail >dumpavail.txt
        RESOLVER_BENCH_LOG=$work/resolver.log "$build/resolver_bench" debian dumpavail.txt 50 2>selection.txt >/dev/null
        names=$(sed -n 's/^selection: //p' selection.txt)
        apt-get -s install $names >/dev/null 2>&1  # apt's own cache, made once
        : >ours.t; : >peer.t; : >ours.m; : >peer.m
        for ((i = 0; i < runs; i++)); do
            for side in $( ((i % 2)) && echo "peer ours" || echo "ours peer"); do
                if [ $side = ours ]; then
                    /usr/bin/time -f '%e %M' -o time.txt env RESOLVER_BENCH_LOG=$work/resolver.log \
                        "$build/resolver_bench" debian dumpavail.txt --names $names >line.txt 2>/dev/null
                    grep -q ' ok ' line.txt || echo "bench.sh: our resolution failed: $(cat line.txt)" >&2
                else
                    /usr/bin/time -f '%e %M' -o time.txt apt-get -s install $names >/dev/null 2>&1
                fi
                awk '{ print $1 }' time.txt >>$side.t
                awk '{ print $2 }' time.txt >>$side.m
            done
        done
        awk -v ot="$(median <ours.t)" -v pt="$(median <peer.t)" -v om="$(median <ours.m)" -v pm="$(median <peer.m)" \
            -v n="$runs" -v c="$(grep -c '^Package:' dumpavail.txt)" \
            'BEGIN { printf "%-46s ours %8.3f s %6.0f MiB  peer %8.3f s %6.0f MiB  ratio %5.2fx time %5.2fx memory  (target <= 0.5x, <= 1.0x; median of %d)\n",
                     "resolver on Debian index, " c " packages, 50 names", ot, om / 1024, pt, pm / 1024, ot / pt, om / pm, n }'
        ;;
    catalog)
        for releases in 500 2000; do
            python3 "$source/bench/make_catalog.py" "catalog$releases" "$releases" 40
            row "catalog load, $releases releases x 40 builds" "<= 1.5x" -- \
                "$installer" --source "$work/catalog$releases/" --show-all-releases -- \
                xmllint --noout "catalog$releases/products.inf3" "catalog$releases/product.inf3"
        done
        ;;
    web)
        # The web front end over TLS on loopback, the stand-in back end behind
        # it: the login page (no back end), the progress feed (one exchange),
        # and, as the peer of the latter, the back end's own answer to the
        # feed's command on its socket.
        (
            web_frontend 8460 '{"get_progress_delta": "%s<mordival status=\\"ok\\"><products/></mordival>", "*": "%s<mordival status=\\"ok\\"/>"}'
            lat=$build/web_latency_bench
            for clients in 1 10 100; do
                each=$((clients == 1 ? 200 : 2000 / clients))
                : >login.r; : >feed.r; : >backend.r
                for ((i = 0; i < runs; i++)); do
                    "$lat" https 8460 / $clients $each >>login.r
                    "$lat" https 8460 /percentage.html $clients $each "$sid" >>feed.r
                    "$lat" backend - get_progress_delta $clients $each >>backend.r
                done
                for kind in login feed backend; do
                    printf '%s %s %s\n' "$kind" "$(awk '{ print $2 }' $kind.r | median)" "$(awk '{ print $5 }' $kind.r | median)"
                done >medians.txt
                awk -v c=$clients -v n="$runs" '
                    { p50[$1] = $2; p99[$1] = $3 }
                    END {
                        printf "%-46s p50 %7.2f ms  p99 %7.2f ms  (target p99 <= 50 ms at 100; median of %d)\n",
                               "web login page (no back end), " c " clients", p50["login"], p99["login"], n
                        printf "%-46s p50 %7.2f ms  p99 %7.2f ms  back end %6.2f / %6.2f ms  p99 over it %6.2f ms  (target <= 50 ms; median of %d)\n",
                               "web progress feed (back end), " c " clients", p50["feed"], p99["feed"], p50["backend"],
                               p99["backend"], p99["feed"] - p99["backend"], n
                    }' medians.txt
            done
            kill $(jobs -p) 2>/dev/null || true
        )
        ;;
    crowd)
        # A logged-in page over TLS while 800 connections from 100 addresses
        # hold the table (tests/web_frontend/crowd_clients.py: half of them a
        # finished handshake, half a ClientHello only, reopened as they are
        # dropped), next to the same page without them. Each run of ours
        # lasts past the crowd's header deadline, so that it meets the crowd
        # being turned over as well as sitting.
        (
            web_frontend 8461 '{"get_current_page": "%s<mordival status=\\"ok\\"><page id=\\"releases\\"/></mordival>", "*": "%s<mordival status=\\"ok\\"/>"}'
            ulimit -n 4096
            lat=$build/web_latency_bench
            crowded() {
                rm -f crowd.ready
                python3 "$source/tests/web_frontend/crowd_clients.py" crowd 8461 crowd.ready >crowd.out 2>&1 &
                local crowd=$! begin=$SECONDS
                while [ ! -e crowd.ready ] && [ $((SECONDS - begin)) -lt 60 ]; do sleep 0.1; done
                [ -e crowd.ready ] || echo "bench.sh: the crowd did not build up" >&2
                "$lat" https 8461 /summary.html 1 5000 "$sid"
                kill -TERM $crowd
                wait $crowd || true
            }
            : >ours.r; : >peer.r
            for ((i = 0; i < runs; i++)); do
                if ((i % 2)); then
                    "$lat" https 8461 /summary.html 1 5000 "$sid" >>peer.r; crowded >>ours.r
                else
                    crowded >>ours.r; "$lat" https 8461 /summary.html 1 5000 "$sid" >>peer.r
                fi
            done
            awk -v o50="$(awk '{ print $2 }' ours.r | median)" -v o99="$(awk '{ print $5 }' ours.r | median)" \
                -v p50="$(awk '{ print $2 }' peer.r | median)" -v p99="$(awk '{ print $5 }' peer.r | median)" -v n="$runs" \
                'BEGIN { printf "%-46s p50 %7.2f ms  p99 %7.2f ms  peer %6.2f / %6.2f ms  ratio %5.2fx / %5.2fx  (target p99 <= 2 s; median of %d)\n",
                         "web logged-in page under a crowd of 800", o50, o99, p50, p99, o50 / p50, o99 / p99, n }'
            kill $(jobs -p) 2>/dev/null || true
        )
        ;;
    tlsturn)
        # One connection's TLS turn in the front end's loop: a ClientHello of
        # 128 KiB in one-byte records against the same in full records, the
        # loop's thread time a cycle (the peer is the full records).
        "$build/tls_turn_bench" "$runs" | awk -v n="$runs" '
            / one-byte records / { ours = $3 }
            / full records / { peer = $3 }
            END { printf "%-46s ours %8.2f us  peer %8.2f us  ratio %5.2fx  (target <= 2x; median of %d)\n",
                         "web TLS turn, one-byte / full records", ours, peer, ours / peer, n }'
        ;;
    hellocost)
        # What one ClientHello costs the front end's loop, by what it offers
        # (each group's share alone, TLS 1.2 curves, a share of every group,
        # the longest lists, every suite, PSK identities, padding, the names
        # of certificate_authorities and status_request, each list at its
        # bound and past it, every list at its bound at once with an x25519
        # share and with a P-384 one, the second hello after a
        # HelloRetryRequest), one server answering them all in the front
        # end's own state: the table of medians and ratios to an x25519
        # hello. The program fails, naming them, when hellos cost more than
        # 6x the x25519 one (10x for every list at its bound with P-384,
        # about 8x, whose key exchange alone costs 4.5x).
        "$build/tls_hello_cost_bench" "$runs" || failed=1
        ;;
    shedcost)
        # A newcomer of a site over its share, closed at the accept, against
        # one admitted: batches of 3,000 connections reset by their clients
        # before the loop looks, the loop's thread time a connection (the
        # peer is the admitted one).
        "$build/accept_shed_bench" "$runs" | awk -v n="$runs" '
            / the rest shed / { ours = $(NF - 1) }
            / all admitted / { peer = $(NF - 1) }
            END { printf "%-46s ours %8.2f us  peer %8.2f us  ratio %5.2fx  (target <= 0.5x; median of %d)\n",
                         "web newcomer shed at the accept / admitted", ours, peer, ours / peer, n }'
        ;;
    *)
        echo "bench.sh: no row $r" >&2
        exit 2
        ;;
    esac
done
exit $failed
