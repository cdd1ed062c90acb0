#!/bin/sh
# The demo: sets up the build dependencies, builds the installer, makes the
# demo update source (catalog files, packages and signed repositories) from
# demo/ when it is missing or older than its sources, and installs the demo
# product's current release with every component (its answer is the XML
# status document; what apt-get says goes to /tmp/install.log inside), then
# lists the product's packages as dpkg knows them. The installer runs inside tests/sandbox.sh, so
# it never touches this machine's packages or settings, and the demo's
# repository is the only package source APT sees there.
#
# Usage: sh scripts/demo.sh [INSTALLER OPTIONS]
#   without options: --select-release-latest --install-everything
#   --enable-xml-output --no-daemon, then dpkg-query -W 'quarn-*'; with
#   options: the installer with those options
#   MORDIVAL_BUILD_DIR: the build directory, "build" by default
set -eu
cd "$(dirname "$0")/.."
. scripts/demo-build.sh
# Inside the sandbox (a private copy of the system): the demo's repository is
# APT's only source, so that nothing is fetched from the network. Without
# options the update source is copied to /srv/quarn-demo/ first, so that the
# answer does not depend on where this checkout lives.
inside='installer=$1
source=$2
shift 2
rm -f /etc/apt/sources.list.d/* /var/lib/apt/lists/* 2>/dev/null
: > /etc/apt/sources.list
if [ $# -gt 0 ]; then exec "$installer" --source "$source" "$@"; fi
cp -R "$source" /srv/quarn-demo
"$installer" --source /srv/quarn-demo/ --select-release-latest --install-everything --enable-xml-output \
    --no-daemon 2>/tmp/install.log &&
    dpkg-query -W -f "\${Package} \${Version} \${db:Status-Status}\n" "quarn-*"'
exec bash tests/sandbox.sh sh -c "$inside" sh "$dir/zorvandel_installer" "$dir/demo/" "$@"
