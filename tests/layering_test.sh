#!/bin/bash
# Which folder's headers each code folder may include (README.md, "Layout").
# The libraries never include the front ends (driver/, console/, web/) except
# the run's options, driver/Options.h, and neither do the wizards (console/,
# web/) include the driver above them; the foundation (common/, messages/) and
# the run's shared services (run/) include nothing above them; and the only
# ways up into the engine and the patches are the calls the design makes.
# A new include that breaks a rule fails here with the file and the line: put
# the service it needs where every user can reach it (common/ or run/), or,
# when the design really has one subsystem call the other, add the header to
# the table below and name it in the README's sentence.
set -euo pipefail

src=${MORDIVAL_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$src"

# folder | headers it may include from the project's folders (extended
# regular expressions over the include path; folders not listed are the
# driver and the tests, which may include anything).
rules='
common         | (common|messages)/
messages       | (common|messages)/
run            | (common|messages|run)/|driver/Options\.h
report-courier | (common|messages|report-courier)/
packages       | (common|messages|run|packages)/|driver/Options\.h
sources        | (common|messages|run|packages|sources|catalog)/|driver/Options\.h|extensions/SourceSysQuarnExt\.h
catalog        | (common|messages|run|packages|sources|catalog|components)/|driver/Options\.h|extensions/ExtCatalogFeed\.h|engine/Bootstrapper\.h|patches/(MicroUpdateManager|SelfUpgrade)\.h
components     | (common|messages|run|packages|sources|catalog|components)/|driver/Options\.h|engine/SystemSpecificConfigurator\.h
engine         | (common|messages|run|packages|sources|catalog|components|engine)/|driver/Options\.h|patches/MicroUpdateManager\.h|extensions/ExtCatalogInstaller\.h
patches        | (common|messages|run|packages|sources|catalog|components|engine|patches)/|driver/Options\.h
extensions     | (common|messages|run|packages|sources|catalog|components|engine|extensions)/|driver/Options\.h
console        | (common|messages|run|packages|sources|catalog|components|engine|patches|extensions|console)/|driver/Options\.h
web            | (common|messages|run|packages|sources|catalog|components|engine|patches|extensions|web)/|driver/Options\.h
'
project='^(common|messages|run|driver|sources|catalog|components|packages|engine|patches|extensions|console|web|report-courier)/'

failures=0
checked=0
while IFS='|' read -r folder allowed; do
    folder=${folder// /}
    allowed=${allowed// /}
    [ -n "$folder" ] || continue
    [ -d "$folder" ] || { echo "FAIL: the table names $folder/, which does not exist" >&2; failures=$((failures + 1)); continue; }
    # file:line:path for every quoted include, then the project's paths that
    # the folder may not include.
    result=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder" \
            --include='*.h' --include='*.cpp' --include='*.c' |
        sed -E 's/^([^:]*):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1:\2:\3/' |
        awk -F: -v project="$project" -v allowed="^($allowed)" -v folder="$folder" '
            { n++ }
            $3 ~ project && $3 !~ allowed {
                printf "FAIL: %s:%s includes \"%s\": %s/ may include only %s\n", $1, $2, $3, folder, substr(allowed, 2) > "/dev/stderr"
                bad++
            }
            END { print n + 0, bad + 0 }')
    checked=$((checked + ${result% *}))
    failures=$((failures + ${result#* }))
done <<< "$rules"

# The check must have seen the tree; an empty walk proves nothing.
[ "$checked" -gt 100 ] || { echo "FAIL: only $checked include lines were read from $src" >&2; exit 1; }
[ "$failures" = 0 ] || { echo "$failures include(s) break the layering" >&2; exit 1; }
echo "layering: $checked include lines checked"
