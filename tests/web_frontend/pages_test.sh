#!/bin/bash
# The wizard's pages with curl against the stand-in back end: a walk over every
# page, the inline scripts of every page in all 13 languages checked by node,
# texts of the catalog and the back end escaped where they enter the page, the
# form token on every form and on /clear.html and /cancel.html, and the
# requests the forms make of what was posted.
set -euo pipefail

# shellcheck source=frontend_support.sh
. "${SRC:-${MORDIVAL_SOURCE_DIR:?}}/tests/web_frontend/frontend_support.sh"
cd "$WORK"
U=http://127.0.0.1:8447
cp "$SRC/tests/web_frontend/stub_replies.json" "$REPLIES"
start_stub
WEB_SECRET=pagesecret start_frontend 8447
curl -s -D h -o /dev/null "$U/?secret=pagesecret"
sid=$(cookie_of h)
get() { curl -s -b "sessionID=$sid" "$@"; }
pages="summary.html iup.html select_components.html update_components.html add_components.html cp.html examine.html
       install_progress.html preferences.html"

# ---- Every page in every language: its scripts parse ---------------------------
languages=$(python3 -c '
import re, sys
text = open(sys.argv[1]).read()
print(" ".join([l for l in re.findall(r"MORDIVAL_LANGUAGE\((\w+),", text) if l != "code"] + ["en_US"]))' "$SRC/messages/languages.cpp")
[ "$(echo $languages | wc -w)" = 13 ] || fail "languages: $languages"
# The language changes by the preferences form, with the form token.
get -o page.html "$U/preferences.html"
form_token=$(token_of page.html)
set_language() { get -o /dev/null --data-urlencode "csrf_token=$form_token" --data-urlencode "login_locale=$1" "$U/preferences.html"; }
# One curl a language: starting a process costs more than serving a page.
for lang in $languages; do
    set_language "$lang"
    fetch=()
    kept=()
    for page in $pages; do
        keep_page "$page in $lang"
        fetch+=(-o "$REPLY" "$U/$page")
        kept+=("$REPLY")
    done
    get "${fetch[@]}"
    i=0
    for page in $pages; do
        text=
        IFS= read -r -d '' text < "${kept[$i]}" || true
        [[ $text == *'</html>'* ]] || fail "$page in $lang is cut or missing"
        [ "$page" = summary.html ] && printf '%s' "$text" > "summary-$lang.html"
        i=$((i + 1))
    done
done
check_collected_scripts
cmp -s summary-de_DE.html summary-en_US.html && fail "the preferences form did not change the language"
get -o /dev/null "$U/summary.html?locale=de_DE"
get -o page.html "$U/summary.html"
cmp -s page.html summary-en_US.html || fail "a GET with locale= changed the language"

# ---- What the back end sends is text in the page -----------------------------
get -o summary.html "$U/summary.html"
grep -q 'Quarn &lt;Panel&gt; &quot;it&#39;s&quot;' summary.html || fail "summary: the product name is not escaped"
grep -q 'javascript:' summary.html && fail "summary: a javascript: address became a link"
grep -q '<a href="http://example.com/notes?a=1&amp;b=&#39;x&#39;"' summary.html || fail "summary: the details link"
get -o cp.html "$U/cp.html"
grep -q 'plain-secret' cp.html && fail "settings: a stored password reached the page"
grep -q '<script>x' cp.html && fail "settings: a value is not escaped"
grep -q 'Bad &lt;dir&gt;' cp.html || fail "settings: the error text is not escaped"
grep -q 'read &lt;me&gt;' cp.html || fail "settings: the static text is not escaped"
grep -qF "confirm('Product installation was not finished.\nCancel anyway?')" cp.html ||
    fail "settings: the cancel question: $(grep -o "confirm('[^)]*)" cp.html)"
get -o progress.html "$U/install_progress.html"
grep -q '&lt;script&gt;alert(1)&lt;/script&gt;' progress.html || fail "progress: the console text is not escaped"
for img in $(grep -o 'images/gauge/[a-z-]*\.gif' progress.html | sort -u); do
    [ "$(curl -s -o /dev/null -w '%{http_code}' "$U/$img")" = 200 ] || fail "progress: $img is not served"
done
get -o examine.html "$U/examine.html"
grep -q 'Disk &lt;space&gt;' examine.html || fail "examine: the warning name is not escaped"
grep -q '<a href="http://example.com/disk"' examine.html || fail "examine: the address is not a link"
get -o add.html "$U/add_components.html"
grep -qF "'extras': {" add.html && grep -qF "type: 'radiogroup', id: 'theme', name: 'Theme', selected: false" add.html ||
    fail "add components: the product that cannot uninstall and its alternatives: $(grep -A3 "'extras'" add.html)"
get -D h -o log.txt "$U/log.html"
grep -qi '^Content-Disposition: attachment; filename=zorvandel-installation-log.txt' h || fail "log: $(cat h)"
[ "$(cat log.txt)" = "$(printf 'line 1\nline 2 <b>')" ] || fail "log: $(od -c log.txt | head -3)"

# ---- Forms: the token, and what they send --------------------------------------
token=$(token_of cp.html)
[[ $token =~ ^[0-9a-f]{32}$ ]] || fail "token '$token'"
for page in iup.html select_components.html cp.html examine.html preferences.html clear.html cancel.html; do
    code=$(get -o /dev/null -w '%{http_code}' --data "csrf_token=wrong" "$U/$page")
    [ "$code" = 403 ] || fail "$page: a POST with a wrong token answered $code"
    code=$(curl -s -o /dev/null -w '%{http_code}' --data "csrf_token=$token" "$U/$page")
    [ "$code" = 200 ] || fail "$page: a POST without a session answered $code"
done
: > "$REQUESTS"
for page in clear.html cancel.html; do
    get -D h -o /dev/null "$U/$page"
    grep -q '^HTTP/1.1 303' h || fail "GET $page: $(head -1 h)"
done
grep -qx 'clear\|cancel' <<< "$(sent_commands)" && fail "a GET of clear.html or cancel.html reached the back end"
for page in clear.html cancel.html; do
    get -o page.html --data "csrf_token=$token" "$U/$page"
    grep -q 'url=/summary.html' page.html || fail "POST $page: $(cat page.html)"
done
[ "$(sent_commands | grep -cx 'clear\|cancel')" = 2 ] || fail "clear and cancel were not sent: $(sent_commands)"

post() {  # post PAGE FIELDS... : the request the form sent
    : > "$REQUESTS"
    local page=$1
    shift
    local args=(--data-urlencode "csrf_token=$token")
    for f in "$@"; do args+=(--data-urlencode "$f"); done
    get -D h -o page.html "${args[@]}" "$U/$page"
    # the form's own command: the last one that only reads nothing
    python3 -c '
import json, sys
t = [json.loads(l) for l in open(sys.argv[1])]
t = [r["text"] for r in t if r["command"] not in ("get_current_page", "get_preferences")]
print(t[-1] if t else "")' "$REQUESTS"
}
sent=$(post cp.html 'product_list=quarn' 'quarn_parameters=ssl admin_pass' 'quarn_booleans=ssl ' 'quarn_admin_pass=p"w')
echo "$sent" | grep -q '<setting id="ssl" value="false" />' || fail "an unticked check box was not sent as false: $sent"
echo "$sent" | grep -qF "<setting id=\"admin_pass\" value='p&quot;w' />" || fail "the password: $sent"
grep -q '^HTTP/1.1 303' h || fail "settings accepted: $(head -1 h)"
sent=$(post cp.html 'product_list=quarn' 'quarn_parameters=path' "quarn_path=$(head -c 3000 /dev/zero | tr '\0' a)")
[ -z "$sent" ] || fail "a value over 2045 characters was sent: ${sent:0:100}"
grep -q 'is too long' page.html || fail "a too long value: no clear message"
sent=$(post iup.html 'selected_products=quarn extras' 'rel_quarn=r12' 'itypes_quarn=full' 'preview_quarn=true' 'rel_extras=r12')
echo "$sent" | grep -q '<product id="quarn" release_id="r12" installation_type="full" customize="true" /><product id="extras" release_id="r12" customize="false" />' ||
    fail "product selection: $sent"
sent=$(post select_components.html 'product_list=quarn' 'quarn_components=core webmail' 'quarn_core=install' 'quarn_webmail=remove' \
    'quarn_mta=mail-full')
echo "$sent" | grep -q '<component id="core" state="install" /><component id="webmail" state="remove" /></components>' ||
    fail "components (the alternatives' radio field is the page's own): $sent"
sent=$(post examine.html 'strong_yes=on')
echo "$sent" | grep -q 'ignore="false"' || fail "examine 'on': $sent"
sent=$(post examine.html 'strong_yes=true')
echo "$sent" | grep -q 'ignore="true"' || fail "examine 'true': $sent"
sent=$(post preferences.html 'srctype=mirror' 'mirror_url= http://m.example/ ' 'target_path=/t')
grep -q set_locale <<< "$(sent_commands)" && fail "preferences without a language sent set_locale"
echo "$sent" | grep -q '<source type="mirror"><mirror src="http://m.example/" />' || fail "preferences: $sent"
# A locked source stays as the back end holds it, whatever is posted.
python3 - "$REPLIES" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
r['get_preferences'] = r['get_preferences'].replace('locked="false"', 'locked="true"')
json.dump(r, open(sys.argv[1], 'w'))
PY
get -o page.html "$U/preferences.html"
grep -q '<select id="srctype" name="srctype" onchange="doSrcType(this)" disabled>' page.html || fail "a locked source is not disabled"
sent=$(post preferences.html 'srctype=local' 'source_path=/evil' 'target_path=/t')
echo "$sent" | grep -qF "<source type=\"quarn\"><mirror src='http://mirror.example/&quot;x' /><source path=\"/srv\" />" ||
    fail "a locked source was changed: $sent"

[ $failures = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo PASS
