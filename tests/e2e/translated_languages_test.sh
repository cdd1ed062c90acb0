#!/bin/bash
# The translated languages on a real run of zorvandel_installer: inside the
# sandbox each locale of the table below is generated with localedef, and with
# LANG set to it
#   - --help prints the language's help: its first line as the table says, and
#     the option lines (an option indented by at most four blanks) of the
#     English help, all of them and in the same order, and no FreeBSD option;
#   - --show-all-releases on the demo lists the same releases as in English;
#   - --show-releases --tier beta on the demo (no release fits) fails with the
#     language's message, as the table says;
#   - a source without a catalog fails, and none of the lines of the English
#     failure is printed.
# The console and web wizards are not built yet; their pages get a row here
# when they are.
#
# A new language is a new row of the table: the locale, the first line of its
# help and the message of the failing query, separated by "|" (\uXXXX stands
# for a character by its code, as in printf).
set -euo pipefail

src=${MORDIVAL_SOURCE_DIR:?}
bin=${MORDIVAL_BINARY_DIR:?}/zorvandel_installer
[ -x "$bin" ] || { echo "FAIL: $bin is not built" >&2; exit 1; }

languages='
de_DE|Verwendung: zorvandel_installer [OPTIONEN]|Es gibt keine passenden Produktversionen
es_ES|Uso: zorvandel_installer [OPCIONES]|No hay ninguna versión del producto adecuada
fr_FR|Utilisation\u00a0: zorvandel_installer [OPTIONS]|Il n'"'"'y a aucune version du produit appropriée
it_IT|Utilizzo: zorvandel_installer [OPTIONS]|Non ci sono versioni del prodotto adatte
ja_JP|使用方法: zorvandel_installer [OPTIONS]|適した製品バージョンがありません
nl_NL|Gebruik: zorvandel_installer [OPTIONS]|Er zijn geen geschikte productversies
ru_RU|Использование: zorvandel_installer [ПАРАМЕТРЫ]|Подходящих версий продукта нет
zh_CN|用法: zorvandel_installer [OPTIONS]|没有合适的产品版本
zh_TW|用法: zorvandel_installer [OPTIONS]|沒有合適的產品版本
pl_PL|Użycie: zorvandel_installer [OPTIONS]|Brak odpowiednich wersji produktu
pt_BR|Uso: zorvandel_installer [OPÇÕES]|Não há versões do produto adequadas
ko_KR|사용: zorvandel_installer [OPTIONS]|적합한 제품 버전이 없습니다
'

# ---- Inside the sandbox ------------------------------------------------------
if [ "${1:-}" = "--inside" ]; then
    work=$2
    bad=0
    fail() { echo "FAIL: $*" >&2; bad=1; }
    demo=$work/demo/
    options() { grep -oE '^ {0,4}--[a-z][a-z0-9-]*[a-z0-9]' "$1" | sed 's/^ *//'; }

    # English first: what every language is held to.
    LANG=C "$bin" --help > "$work/en-help" 2>/dev/null || fail "English --help failed"
    LANG=C "$bin" --source "$demo" --show-all-releases > "$work/en-all" 2>/dev/null || fail "English --show-all-releases failed"
    rc=0
    LANG=C "$bin" --source "$work/none/" --show-all-releases > "$work/en-none" 2>/dev/null || rc=$?
    [ $rc = 1 ] || fail "English run without a catalog: exit status $rc"
    options "$work/en-help" > "$work/en-options"
    [ "$(wc -l < "$work/en-options")" -gt 50 ] || fail "English help: too few options"

    while IFS='|' read -r locale first message; do
        [ -n "$locale" ] || continue
        first=$(printf '%b' "$first")
        message=$(printf '%b' "$message")
        if ! localedef -i "$locale" -f UTF-8 "$locale.UTF-8" 2> "$work/localedef.err"; then
            fail "$locale: localedef: $(tail -2 "$work/localedef.err")"
            continue
        fi
        export LANG=$locale.UTF-8

        rc=0
        "$bin" --help > "$work/help" 2> "$work/err" || rc=$?
        [ $rc = 0 ] || fail "$locale --help: exit status $rc: $(tail -2 "$work/err")"
        [ "$(head -1 "$work/help")" = "$first" ] || fail "$locale --help begins: $(head -1 "$work/help")"
        options "$work/help" > "$work/options"
        cmp -s "$work/options" "$work/en-options" ||
            fail "$locale --help: the options differ from English: $(diff "$work/en-options" "$work/options" | head -5)"
        ! grep -q -- '--cvsup-host' "$work/help" || fail "$locale --help shows the FreeBSD options"
        ! cmp -s "$work/help" "$work/en-help" || fail "$locale --help is English"

        rc=0
        "$bin" --source "$demo" --show-all-releases > "$work/all" 2> "$work/err" || rc=$?
        [ $rc = 0 ] || fail "$locale --show-all-releases: exit status $rc: $(tail -2 "$work/err")"
        cmp -s "$work/all" "$work/en-all" || fail "$locale --show-all-releases: $(diff "$work/en-all" "$work/all" | head -5)"

        rc=0
        "$bin" --source "$demo" --show-releases --tier beta > "$work/out" 2> "$work/err" || rc=$?
        [ $rc = 1 ] || fail "$locale --show-releases --tier beta: exit status $rc"
        grep -qxF "ERROR: $message" "$work/out" || fail "$locale --show-releases --tier beta: $(cat "$work/out")"

        rc=0
        "$bin" --source "$work/none/" --show-all-releases > "$work/out" 2> "$work/err" || rc=$?
        [ $rc = 1 ] || fail "$locale without a catalog: exit status $rc"
        while read -r line; do
            [ -n "$line" ] || continue
            ! grep -qxF -- "$line" "$work/out" || fail "$locale without a catalog prints English: $line"
        done < "$work/en-none"
        [ -s "$work/out" ] || fail "$locale without a catalog prints nothing"
    done <<< "$languages"
    exit $bad
fi

# ---- Fixtures ------------------------------------------------------------------
# The sandbox's /tmp is private: the work directory is handed in as the
# current directory, which the sandbox keeps visible.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# shellcheck source=demo_support.sh
. "$src/tests/e2e/demo_support.sh"
demo_source "$work/demo"

if bash "$src/tests/sandbox.sh" bash "$src/tests/e2e/translated_languages_test.sh" --inside "$work"; then
    echo "translated languages: all checks passed"
else
    echo "translated languages: checks failed" >&2
    exit 1
fi
