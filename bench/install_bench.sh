#!/bin/bash
# Time and peak memory of a whole unattended installation of the demo product
# (zorvandel_installer --install-everything on the demo's current release)
# next to `apt-get update && apt-get install` of the same package list from the
# same repositories, each run in a fresh tests/sandbox.sh (a private copy of
# the system), RUNS times (default 5); prints the medians and their ratio.
#
# The installer's own overhead is its wall time minus the time spent in the
# package tools it starts (apt-get, apt-cache, dpkg, dpkg-query,
# gpg); each tool is wrapped inside the sandbox by a timer that counts only
# the outermost calls (dpkg under apt-get is apt-get's time). Peak memory is
# the high-water mark of the measured process itself (VmHWM), not of its
# children.
#
# Usage (root, after building): bash bench/install_bench.sh [RUNS]
#   MORDIVAL_BUILD_DIR: the build directory, "build" by default
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
build=${MORDIVAL_BUILD_DIR:-build}
case $build in /*) ;; *) build=$src/$build ;; esac
runs=${1:-5}
bin=$build/zorvandel_installer
[ -x "$bin" ] || { echo "build $bin first" >&2; exit 1; }

# Inside the project tree, which the sandbox shows (its /tmp is a fresh one).
work=$(mktemp -d "$build/install-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
sh demo/make-packages.sh "$work/demo" >/dev/null
packages="quarn-backup quarn-core quarn-extras quarn-firewall quarn-lang-de quarn-lang-fr quarn-mail-lite quarn-stats quarn-web"

# Runs one measured command and prints "wall_seconds peak_kib"; the peak is
# the command's own VmHWM, sampled until it exits.
cat > "$work/measure.py" <<'PY'
import os, subprocess, sys, time
start = time.monotonic()
child = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
peak = 0
while child.poll() is None:
    try:
        with open("/proc/%d/status" % child.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    peak = max(peak, int(line.split()[1]))
    except OSError:
        pass
    time.sleep(0.005)
wall = time.monotonic() - start
if child.returncode != 0:
    sys.exit("measured command failed with status %d" % child.returncode)
print("%.3f %d" % (wall, peak))
PY

# Inside a sandbox: the tools timed, then one measured run.
cat > "$work/inside.sh" <<'SH'
set -eu
work=$1 mode=$2 bin=$3
shift 3
rm -f /etc/apt/sources.list.d/* /var/lib/apt/lists/* 2>/dev/null || true
: > /etc/apt/sources.list
cp -R "$work/demo" /srv/quarn-demo
: > /tmp/tool-times
for tool in apt-get apt-cache dpkg dpkg-query gpg; do
    real=$(command -v $tool)
    mv "$real" "$real.bench-real"
    # bash's clock needs no process of its own: the timer itself adds as
    # little as it can to the time counted as the installer's.
    cat > "$real" <<WRAP
#!/bin/bash
if [ -n "\${BENCH_IN_TOOL:-}" ]; then exec "$real.bench-real" "\$@"; fi
export BENCH_IN_TOOL=1
s=\$EPOCHREALTIME
rc=0
"$real.bench-real" "\$@" || rc=\$?
e=\$EPOCHREALTIME
echo "\$s \$e" >> /tmp/tool-times
exit \$rc
WRAP
    chmod 755 "$real"
done
if [ "$mode" = installer ]; then
    result=$(python3 "$work/measure.py" "$bin" --source /srv/quarn-demo/ --select-release-latest --install-everything)
else
    for repo in quarn/debian12 addons/debian12 addons/firewall-debian12; do
        echo "deb [signed-by=/srv/quarn-demo/$repo/quarn-demo.asc] file:///srv/quarn-demo/$repo bookworm main"
    done > /etc/apt/sources.list.d/bench.list
    result=$(python3 "$work/measure.py" sh -c "apt-get update -q >/dev/null && apt-get install -y -q $* >/dev/null")
fi
tools=$(awk '{ t += $2 - $1 } END { printf "%.3f", t }' /tmp/tool-times)
echo "$result $tools"
SH

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: > "$work/installer.txt"
: > "$work/apt.txt"
for i in $(seq "$runs"); do
    # Side by side in time: one of each per round, on the same data.
    bash tests/sandbox.sh bash "$work/inside.sh" "$work" installer "$bin" >> "$work/installer.txt"
    bash tests/sandbox.sh bash "$work/inside.sh" "$work" apt "$bin" $packages >> "$work/apt.txt"
    echo "round $i: installer $(tail -1 "$work/installer.txt"), apt-get $(tail -1 "$work/apt.txt")" >&2
done

i_wall=$(cut -d' ' -f1 "$work/installer.txt" | median)
i_peak=$(cut -d' ' -f2 "$work/installer.txt" | median)
i_tools=$(cut -d' ' -f3 "$work/installer.txt" | median)
i_own=$(awk '{ print $1 - $3 }' "$work/installer.txt" | median)
a_wall=$(cut -d' ' -f1 "$work/apt.txt" | median)
a_peak=$(cut -d' ' -f2 "$work/apt.txt" | median)
echo "medians of $runs runs (seconds, KiB):"
echo "  zorvandel_installer --install-everything: wall $i_wall s, in package tools $i_tools s, own $i_own s, peak $i_peak KiB"
echo "  apt-get update + install (same packages):  wall $a_wall s, peak $a_peak KiB"
awk -v iw="$i_wall" -v aw="$a_wall" -v ip="$i_peak" -v ap="$a_peak" \
    'BEGIN { printf "  ratio installer / apt-get: wall %.2f, peak memory %.2f\n", iw / aw, ip / ap }'
