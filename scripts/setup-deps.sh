#!/bin/sh
# Installs every Debian package that the build and the tests need.
# Safe to run again: packages already present are left alone.
# libcurl4 is named on its own: the programs open libcurl.so.4 when they
# first transfer something instead of linking it.
set -eu

PACKAGES="
build-essential cmake ninja-build pkg-config lld
libboost-dev libboost-regex-dev libboost-date-time-dev libboost-system-dev
libboost-filesystem-dev libboost-thread-dev libboost-random-dev
libcurl4-openssl-dev libtinyxml-dev libssl-dev libpam0g-dev
libcurl4
libgtest-dev libgmock-dev googletest
util-linux iproute2 coreutils procps
python3 dpkg-dev apt gnupg locales rpm
tinyproxy python3-pyftpdlib python3-cryptography openssl createrepo-c
libjs-prototype chromium nodejs curl
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
        missing="$missing $p"
    fi
done

if [ -n "$missing" ]; then
    export DEBIAN_FRONTEND=noninteractive
    # Two checkouts set up at once (two suites side by side) take turns:
    # apt-get refuses at once when another holds its lock, it does not wait.
    # The second finds what the first installed and installs the rest.
    # The lock lives in /run, which only root writes: nobody else can put a
    # file or a link there under its name, or hold it to stall a set-up. It
    # is there too in a container whose /run is a fresh tmpfs, where
    # /var/lock leads to a /run/lock that nothing made.
    lock=/run/mordival-setup-deps.lock
    exec 9> "$lock"
    # A first set-up on a bare machine fetches and unpacks some hundreds of
    # megabytes (the compilers, boost, chromium): half an hour leaves that
    # room on a slow mirror. A holder that takes longer is stuck.
    if ! flock -w 1800 9; then
        echo "setup-deps.sh: waited 30 minutes for $lock, which another set-up still holds; giving up" >&2
        exit 1
    fi
    # apt-get, dpkg and the maintainer scripts never get the locked
    # descriptor: a daemon that a postinst starts would hold the lock for its
    # whole life. A failed step stops the set-up with apt's own words (lists
    # that failed to update are not installed from).
    apt-get update 9>&-
    # shellcheck disable=SC2086
    apt-get install -y --no-install-recommends $missing 9>&-
    exec 9>&-
fi

# The browser test of the web wizard drives Debian's chromium through npm's
# playwright-core, at the version its lock file pins (never a browser
# download of its own).
browser_test=$(cd "$(dirname "$0")/.." && pwd)/tests/web_frontend/browser
wanted=$(node -p "require('$browser_test/package-lock.json').packages['node_modules/playwright-core'].version")
have=$(node -p "try { require('$browser_test/node_modules/playwright-core/package.json').version } catch (e) { '' }")
if [ "$wanted" != "$have" ]; then
    (cd "$browser_test" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts)
fi
