#!/bin/bash
# The wizard's pages in a real browser: Debian's chromium, driven headless
# through npm's playwright-core (tests/web_frontend/browser, installed by
# scripts/setup-deps.sh), against the front end and the stand-in back end.
# A screenshot of each page is kept in the build tree (web_frontend_shots/).
set -euo pipefail

if [ "${1:-}" != --inside ]; then
    [ -x /usr/bin/chromium ] || { echo "FAIL: /usr/bin/chromium is missing (scripts/setup-deps.sh)" >&2; exit 1; }
    [ -d "${MORDIVAL_SOURCE_DIR:?}/tests/web_frontend/browser/node_modules/playwright-core" ] ||
        { echo "FAIL: playwright-core is missing (scripts/setup-deps.sh)" >&2; exit 1; }
fi
# shellcheck source=frontend_support.sh
. "${SRC:-${MORDIVAL_SOURCE_DIR:?}}/tests/web_frontend/frontend_support.sh"
cp "$SRC/tests/web_frontend/stub_replies.json" "$REPLIES"
start_stub
WEB_SECRET=browsersecret start_frontend 8447
shots=$BIN/web_frontend_shots/pages
rm -rf "$shots" && mkdir -p "$shots"
export HOME=$WORK
timeout 300 node "$SRC/tests/web_frontend/browser/pages_walk.js" http://127.0.0.1:8447 browsersecret "$shots" "$REPLIES" ||
    fail "the page walk in chromium"
[ $failures = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo PASS
