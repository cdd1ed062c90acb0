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
    # shellcheck disable=SC2086
    flock /var/lock/mordival-setup-deps.lock sh -c '
        apt-get update
        apt-get install -y --no-install-recommends "$@"' sh $missing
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
