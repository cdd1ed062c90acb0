#!/bin/bash
# Forms whose lists name one thing many times, or very many things: the
# settings, component and product forms send the back end each name once, and
# never more than the back end takes in one request; a post that would make
# more gets a clear message and sends nothing. A few kilobytes of repeated
# names used to make a request of hundreds of megabytes, built whole before
# the back end refused it. Each post's time and the front end's peak memory
# are printed for the record; only the sizes and the answers are checked.
set -euo pipefail

# shellcheck source=frontend_support.sh
. "${SRC:-${MORDIVAL_SOURCE_DIR:?}}/tests/web_frontend/frontend_support.sh"
cd "$WORK"
U=http://127.0.0.1:8458
cp "$SRC/tests/web_frontend/stub_replies.json" "$REPLIES"
start_stub
WEB_SECRET=postsecret start_frontend 8458
curl -s -D h -o /dev/null "$U/?secret=postsecret"
sid=$(cookie_of h)
curl -s -b "sessionID=$sid" -o cp.html "$U/cp.html"
token=$(token_of cp.html)
[[ $token =~ ^[0-9a-f]{32}$ ]] || fail "no form token: '$token'"

# The posted bodies, NAME.body. "P P P ..." fills product_list (at most 1,023
# characters), "S S S ..." a product's list of settings or components (2,045).
python3 - "$token" <<'PY'
import itertools, string, sys
token = sys.argv[1]
def body(name, *fields):
    with open(name + '.body', 'w') as f:
        f.write('&'.join(['csrf_token=' + token] + list(fields)))
value = 'v' * 2045
products = 'P+' * 511
settings = 'S+' * 1022
body('params-once', 'product_list=P', 'P_parameters=S', 'P_S=' + value)
body('params-products-repeated', 'product_list=' + products, 'P_parameters=S', 'P_S=' + value)
body('params-settings-repeated', 'product_list=P', 'P_parameters=' + settings, 'P_S=' + value)
body('params-both-repeated', 'product_list=' + products, 'P_parameters=' + settings, 'P_S=' + value)
# Distinct names: 300 products of 681 settings each, about 5.7 MB of request
# from a post of 620 KB.
pairs = [a + b for a, b in itertools.product(string.ascii_lowercase, string.digits + string.ascii_lowercase)]
many = '+'.join(pairs[:681])
body('params-distinct-over-the-bound', 'product_list=' + '+'.join(pairs[:300]),
     *[p + '_parameters=' + many for p in pairs[:300]])
body('components-once', 'product_list=P', 'P_components=C', 'P_C=install')
body('components-both-repeated', 'product_list=' + products, 'P_components=' + 'C+' * 1022, 'P_C=install')
body('products-once', 'selected_products=quarn', 'rel_quarn=r12')
body('products-repeated', 'selected_products=' + 'quarn+' * 170, 'rel_quarn=r12')
PY

# name, page, the posted form whose request this one must equal ("-" for
# none; nothing for a refusal: no request, and the clear message).
cases=(
    "params-once                    cp.html                -"
    "params-products-repeated       cp.html                params-once"
    "params-settings-repeated       cp.html                params-once"
    "params-both-repeated           cp.html                params-once"
    "params-distinct-over-the-bound cp.html                "
    "components-once                select_components.html -"
    "components-both-repeated       select_components.html components-once"
    "products-once                  iup.html               -"
    "products-repeated              iup.html               products-once"
)
for c in "${cases[@]}"; do
    read -r name page same <<< "$c"
    : > "$REQUESTS"
    took=$(curl -s -b "sessionID=$sid" -D "$name.head" -o "$name.html" -w '%{time_total}' --data-binary "@$name.body" "$U/$page")
    echo "$name: $(stat -c %s "$name.body")-byte post, answered in $took s" >&2
    cp "$REQUESTS" "$name.log"
done

# A line a case: NAME SIZE ANSWER. SIZE is the byte count of the form's
# request to the back end ("none" when none came, "refused:N" when its frame
# announced N bytes, over the back end's cap), its text left in NAME.request;
# ANSWER is the page's: "303" or the page's error text.
python3 - "${cases[@]}" > results <<'PY'
import html, json, re, sys
for case in sys.argv[1:]:
    name = case.split()[0]
    size = 'none'
    for line in open(name + '.log'):
        r = json.loads(line)
        if 'refused' in r:
            size = 'refused:%d' % r['refused']
        elif r['command'] in ('set_component_params', 'component_selection', 'product_selection'):
            size = str(len(r['text'].encode()))
            open(name + '.request', 'w').write(r['text'])
    answer = open(name + '.head').readline().split()[1]
    if answer != '303':
        m = re.search(r'class="msg-error"[^>]*>(.*?)</div>', open(name + '.html').read(), re.S)
        answer = re.sub(r'\s+', ' ', html.unescape(re.sub('<[^>]*>', '', m.group(1)))).strip() if m else 'page ' + answer
    print(name, size, answer)
PY
for c in "${cases[@]}"; do
    read -r name page same <<< "$c"
    read -r _ size answer < <(grep "^$name " results)
    echo "$name: request $size, answer $answer" >&2
    if [ -z "${same:-}" ]; then
        [ "$size" = none ] || fail "$name: a request was sent ($size)"
        [[ $answer == *"larger than the back end takes"* ]] || fail "$name: no clear message: $answer"
    else
        [ "$answer" = 303 ] || fail "$name: answered $answer"
        [[ $size =~ ^[0-9]+$ ]] || { fail "$name: request $size"; continue; }
        [ "$same" = - ] || cmp -s "$name.request" "$same.request" ||
            fail "$name: the request is not that of each name once: $(head -c 300 "$name.request")"
    fi
done

# Every shape above made at most one request's worth of memory.
peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/${FRONTEND_PIDS[8458]}/status")
echo "front end's peak memory: $peak kB" >&2
[ "$peak" -lt $((256 * 1024)) ] || fail "the front end's peak memory reached $peak kB"

[ $failures = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo PASS
