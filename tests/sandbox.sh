#!/bin/bash
# Runs a command as root inside private namespaces, so that the installer can
# write its fixed system paths (/var/log/quarn, /tmp, /var/zorvandel, /etc/apt,
# /var/lib/dpkg, /opt/qsd, /usr/local/qsd, the home directory, ...) and start
# daemons without touching the host:
#   - mount, IPC, network, PID and UTS namespaces (unshare -m -i -n -p -u --fork);
#   - the whole root file system is a copy-on-write overlay of the host's root,
#     so any write lands in a tmpfs that vanishes with the sandbox;
#   - /tmp is a fresh tmpfs; the loopback interface is up;
#   - the command runs as PID 1's child: when the sandbox ends, every process
#     it started (status server, web front end, test servers) is killed.
#
# Usage: tests/sandbox.sh [--bind SRC:DST]... [--] COMMAND [ARGS...]
#   --bind SRC:DST   bind-mount the host path SRC at DST inside (a fake tool at
#                    its absolute path, a fixture directory); DST is created.
# The current directory and the project tree stay visible read-write at their
# paths. Exit status: the command's.
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
    if [ "$(id -u)" != 0 ]; then
        echo "sandbox.sh: must run as root" >&2
        exit 2
    fi
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    project=$(dirname "$here")
    exec unshare -m -i -n -p -u --fork --kill-child=SIGKILL \
        bash "${BASH_SOURCE[0]}" --inside "$project" "$PWD" "$@"
fi

shift
project=$1
origin=$2
shift 2

binds=()
while [ $# -gt 0 ]; do
    case "$1" in
        --bind) binds+=("$2"); shift 2 ;;
        --) shift; break ;;
        *) break ;;
    esac
done
if [ $# -eq 0 ]; then
    echo "sandbox.sh: no command given" >&2
    exit 2
fi

mount --make-rprivate /
hostname mordival-sandbox

scratch=/mnt
mount -t tmpfs -o mode=0755 sandbox "$scratch"
mkdir -p "$scratch/upper" "$scratch/work" "$scratch/root"
mount -t overlay overlay \
    -o "lowerdir=/,upperdir=$scratch/upper,workdir=$scratch/work" "$scratch/root"
root=$scratch/root

mount --rbind /dev "$root/dev"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys" 2>/dev/null || mount --rbind /sys "$root/sys"
mount -t tmpfs -o mode=1777 tmp "$root/tmp"
mount -t tmpfs -o mode=0755 run "$root/run"
mkdir -p "$root/dev/shm"
mount -t tmpfs -o mode=1777 shm "$root/dev/shm"

# Trees that live on other file systems than the root are not in the overlay:
# the project and the current directory are shown as they are.
# Under /tmp they are bound into the fresh /tmp at the same path.
for dir in "$project" "$origin"; do
    case "$dir" in /|/tmp) continue ;; esac
    mkdir -p "$root$dir"
    mount --bind "$dir" "$root$dir"
done
for b in "${binds[@]+"${binds[@]}"}"; do
    src=${b%%:*}
    dst=${b#*:}
    if [ -d "$src" ]; then mkdir -p "$root$dst"; else mkdir -p "$(dirname "$root$dst")"; touch "$root$dst"; fi
    mount --bind "$src" "$root$dst"
done

ip link set lo up
printf '127.0.1.1\tmordival-sandbox\n' >> "$root/etc/hosts"

# This shell stays PID 1: it reaps the orphans that daemons leave behind and
# passes the command's exit status on. Leaving kills everything inside.
cd /
status=0
chroot "$root" /bin/sh -c 'cd "$1" 2>/dev/null || cd /; shift; exec "$@"' sandbox "$origin" "$@" || status=$?
exit "$status"
