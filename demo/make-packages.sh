#!/bin/sh
# Builds the demo update source into a directory: the catalog files of demo/,
# the Debian packages of demo/packages/ and, for each Debian 12 build, a signed
# APT repository (a throwaway key made here and thrown away at the end; its
# public half goes into the build descriptions and next to each repository).
#
# Usage: demo/make-packages.sh OUTPUT_DIRECTORY
# Then:  zorvandel_installer --source OUTPUT_DIRECTORY/ --show-all-releases
#
# Needs dpkg-deb and dpkg-scanpackages (dpkg-dev), gpg (gnupg), gzip and the
# coreutils; downloads nothing.
set -eu

if [ $# -ne 1 ] || [ -z "$1" ]; then
    echo "usage: $0 OUTPUT_DIRECTORY" >&2
    exit 2
fi
src=$(cd "$(dirname "$0")" && pwd)
. "$src/apt-release.sh"
mkdir -p "$1"
out=$(cd "$1" && pwd)
# Packages built twice from the same sources are the same bytes.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-1700000000}
export SOURCE_DATE_EPOCH

work=$(mktemp -d /tmp/quarn-demo.XXXXXX)
GNUPGHOME="$work/gnupg"
export GNUPGHOME
cleanup() {
    gpgconf --kill gpg-agent >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

# The catalog: every .inf3 file, the patch lists and the extension feeds with
# their extension packages, at their places.
(cd "$src" && find . -path ./packages -prune -o \( -name '*.inf3' -o -name 'patches.xml' -o -path '*/extensions/*' \) \
    -type f -print) |
    while read -r file; do
        mkdir -p "$out/$(dirname "$file")"
        cp "$src/$file" "$out/$file"
    done

# Which repository (relative to the output) publishes which package.
repo_of() {
    case "$1" in
        quarn-extras) echo addons/debian12 ;;
        quarn-firewall) echo addons/firewall-debian12 ;;
        quarn-*) echo quarn/debian12 ;;
        *) echo "no repository for package $1" >&2; exit 1 ;;
    esac
}

mkdir -m 700 "$GNUPGHOME"
gpg --batch --quiet --passphrase '' --quick-generate-key "Quarn Demo Repository <demo@example.invalid>" \
    rsa2048 sign never
gpg --batch --quiet --armor --export > "$work/key.asc"

for dir in "$src"/packages/*/; do
    name=$(basename "$dir")
    repo="$out/$(repo_of "$name")"
    version=$(sed -n 's/^Version: //p' "$dir/DEBIAN/control")
    arch=$(sed -n 's/^Architecture: //p' "$dir/DEBIAN/control")
    deb="$repo/pool/main/${name}_${version}_${arch}.deb"
    mkdir -p "$repo/pool/main"
    # A private copy, so that the package's file modes do not depend on the
    # checkout's umask.
    cp -R "$dir" "$work/$name"
    find "$work/$name" -type d -exec chmod 0755 {} +
    find "$work/$name" -type f -exec chmod 0644 {} +
    # Maintainer scripts run: dpkg-deb wants them executable.
    find "$work/$name/DEBIAN" -type f \( -name preinst -o -name postinst -o -name prerm -o -name postrm \) \
        -exec chmod 0755 {} +
    find "$work/$name" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
    dpkg-deb --root-owner-group -Zxz --build "$work/$name" "$deb" >/dev/null
    # The build's package directory (build_dir beside the build description)
    # publishes the package too, at the path the description gives: that is
    # where a mirror takes it from.
    mkdir -p "$repo/$(basename "$repo")/pool/main"
    ln -f "$deb" "$repo/$(basename "$repo")/pool/main/"
    md5=$(md5sum "$deb" | cut -d' ' -f1)
    size=$(stat -c %s "$deb")
    sed -i -e "s/@md5:$name@/$md5/g" -e "s/@size:$name@/$size/g" \
        -e "s/@buildtime:$name@/$SOURCE_DATE_EPOCH/g" "$repo"/*.inf3
done

for repo in quarn/debian12 addons/debian12 addons/firewall-debian12; do
    root="$out/$repo"
    dist="$root/dists/bookworm"
    mkdir -p "$dist/main/binary-amd64"
    (cd "$root" && dpkg-scanpackages -m -a amd64 pool /dev/null 2>/dev/null) > "$dist/main/binary-amd64/Packages"
    gzip -9nkf "$dist/main/binary-amd64/Packages"
    (
        cd "$dist"
        write_release "Quarn Demo" bookworm 12 "amd64 all" main \
            main/binary-amd64/Packages main/binary-amd64/Packages.gz
        sign_release
    )
    cp "$work/key.asc" "$root/quarn-demo.asc"
    # The key in each build description beside the repository, in place of
    # its marker line.
    for description in "$root"/*.inf3; do
        awk -v keyfile="$work/key.asc" '
            /<!-- @gpg_public_key@ -->/ {
                print "    <gpg_public_key>"
                while ((getline line < keyfile) > 0) print line
                print "    </gpg_public_key>"
                next
            }
            { print }' "$description" > "$work/description.inf3"
        cat "$work/description.inf3" > "$description"
    done
done
