#!/bin/sh
# The web wizard on the demo update source: builds what scripts/demo.sh
# builds, starts the installer's service mode inside tests/sandbox.sh (a
# private copy of this system, so the installation touches nothing here), and
# relays https://localhost:8447/ of this machine into the sandbox. It prints
# the address with the one-time secret: open it in a browser on this machine
# (the certificate is the wizard's own, self-signed: accept it once). Ctrl-C
# ends the wizard and the sandbox with everything it installed.
#
# Usage: sh scripts/web-demo.sh [INSTALLER OPTIONS]
set -eu

cd "$(dirname "$0")/.."
. scripts/demo-build.sh
relay=$dir/web-demo.sock
rm -f "$relay"

python3 scripts/web_relay.py tcp-to-unix 8447 "$relay" &
outside=$!
trap 'kill $outside 2>/dev/null' EXIT INT TERM

inside='installer=$1
source=$2
relay=$3
relayer=$4
shift 4
rm -f /etc/apt/sources.list.d/* /var/lib/apt/lists/* 2>/dev/null
: > /etc/apt/sources.list
cp -R "$source" /srv/quarn-demo
out=$("$installer" --source /srv/quarn-demo/ --service-mode "$@") || { echo "$out"; exit 1; }
secret=$(printf "%s\n" "$out" | sed -n "s/^Secret: //p")
echo
echo "The web wizard runs on the demo update source. Open in a browser on this machine:"
echo
echo "    https://localhost:8447/?secret=$secret"
echo
echo "(Ctrl-C ends it.)"
exec python3 "$relayer" unix-to-tcp "$relay" 8447'
bash tests/sandbox.sh sh -c "$inside" sh "$dir/zorvandel_installer" "$dir/demo/" "$relay" "$PWD/scripts/web_relay.py" "$@"
