#!/bin/bash
# Runs a command as root inside private namespaces, so that the installer can
# write its fixed system paths (/var/log/quarn, /tmp, /var/zorvandel, /etc/apt,
# /var/lib/dpkg, /opt/qsd, /usr/local/qsd, the home directory, ...) and start
# daemons without touching the host:
#   - mount, IPC, network, PID and UTS namespaces (unshare -m -i -n -p -u --fork);
#   - the whole root file system is a copy-on-write overlay of the host's root,
#     so any write lands in a tmpfs that vanishes with the sandbox;
#   - /tmp is a fresh tmpfs; the loopback interface is up;
#   - the installer's own paths start absent, as on a machine where it never
#     ran, whatever the host holds there (/var/log/quarn, /var/zorvandel,
#     /var/cache/zorvandel_installer, /opt/qsd, /usr/local/qsd, the home
#     directory's .mordival and rc files, the APT keyring it imports into);
#   - APT knows no package source: no sources.list entries, no package lists,
#     no pins, no cached index, so `apt-get update` and `apt-cache` work on
#     nothing but the repositories a test adds (--host-apt keeps the host's
#     sources and lists, for the one test that wants a large index);
#   - the command runs as PID 1's child: when the sandbox ends, every process
#     it started (status server, web front end, test servers) is killed.
#
# Usage: tests/sandbox.sh [--bind SRC:DST]... [--host-apt] [--] COMMAND [ARGS...]
#   --bind SRC:DST   bind-mount the host path SRC at DST inside (a fake tool at
#                    its absolute path, a fixture directory); DST is created.
#   --host-apt       keep the host's APT sources, lists and pins.
# The current directory and the project tree stay visible read-write at their
# paths. Exit status: the command's.
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
    if [ "$EUID" != 0 ]; then
        echo "sandbox.sh: must run as root" >&2
        exit 2
    fi
    # Every process this script starts is paid by every test case on a busy
    # machine: what bash can do itself, it does.
    here=${BASH_SOURCE[0]%/*}
    [ "$here" != "${BASH_SOURCE[0]}" ] || here=.
    here=$(cd "$here" && pwd)
    project=${here%/*}
    exec unshare -m -i -n -p -u --propagation private --fork --kill-child=SIGKILL \
        bash "${BASH_SOURCE[0]}" --inside "$project" "$PWD" "$@"
fi

shift
project=$1
origin=$2
shift 2

binds=()
host_apt=no
while [ $# -gt 0 ]; do
    case "$1" in
        --bind) binds+=("$2"); shift 2 ;;
        --host-apt) host_apt=yes; shift ;;
        --) shift; break ;;
        *) break ;;
    esac
done
if [ $# -eq 0 ]; then
    echo "sandbox.sh: no command given" >&2
    exit 2
fi

# unshare --propagation private has made every mount private.
echo mordival-sandbox > /proc/sys/kernel/hostname

scratch=/mnt
mount -t tmpfs -o mode=0755 sandbox "$scratch"
mkdir -p "$scratch/upper" "$scratch/work" "$scratch/root"
upper=$scratch/upper

mount -t overlay overlay \
    -o "lowerdir=/,upperdir=$upper,workdir=$scratch/work" "$scratch/root"
root=$scratch/root

# What the host holds at the installer's paths is removed inside (the
# removal leaves whiteouts in the upper layer; the host keeps its files), and
# APT's sources, pins, lists and cached index come back as empty directories
# with the host's owners and modes. Few processes: on a busy machine each one
# costs dearly, and every test case starts a sandbox.
home=~root
gone=(/var/log/quarn /var/zorvandel /var/cache/zorvandel_installer /opt/qsd /usr/local/qsd /opt/zorvandel
      "$home/.mordival" "$home/.mordivalrc" "$home/.config/.mordivalrc"
      /etc/apt/trusted.gpg /etc/apt/sources.list.qm_back /etc/yum.repos.d/mordival-sources.repo)
empty=()
if [ "$host_apt" = no ]; then
    gone+=(/etc/apt/sources.list.d /etc/apt/preferences.d /etc/apt/preferences /var/lib/apt/lists /var/cache/apt)
    for dir in etc/apt/sources.list.d etc/apt/preferences.d var/lib/apt/lists var/lib/apt/lists/partial \
        var/cache/apt var/cache/apt/archives var/cache/apt/archives/partial; do
        [ ! -d "/$dir" ] || empty+=("$dir")
    done
fi
rm -rf -- "${gone[@]/#/$root}"
if [ ${#empty[@]} -gt 0 ]; then
    tar -C / --no-recursion -cf - "${empty[@]}" | tar -C "$root" -xpf -
fi
[ "$host_apt" = yes ] || [ ! -d /etc/apt ] || : > "$root/etc/apt/sources.list"

mount --rbind /dev "$root/dev"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys" 2>/dev/null || mount --rbind /sys "$root/sys"
mount -t tmpfs -o mode=1777 tmp "$root/tmp"
mount -t tmpfs -o mode=0755 run "$root/run"
[ -d "$root/dev/shm" ] || mkdir -p "$root/dev/shm"
mount -t tmpfs -o mode=1777 shm "$root/dev/shm"

# Trees that live on other file systems than the root are not in the overlay:
# the project and the current directory are shown as they are.
# Under /tmp they are bound into the fresh /tmp at the same path.
for dir in "$project" "$origin"; do
    case "$dir" in /|/tmp) continue ;; esac
    [ -d "$root$dir" ] || mkdir -p "$root$dir"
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
