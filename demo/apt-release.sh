# Shell functions that write the Release file of a local APT repository and
# sign it; sourced by demo/make-packages.sh and tests/fixtures/make-apt-repo.sh.
# Release dates come from SOURCE_DATE_EPOCH, so that a repository built twice
# from the same packages is the same bytes.

# sum_lines HASH_PROGRAM FILE...: the " hash size name" lines of a Release file.
sum_lines() {
    program=$1
    shift
    for f in "$@"; do
        printf ' %s %s %s\n' "$($program "$f" | cut -d' ' -f1)" "$(stat -c %s "$f")" "$f"
    done
}

# write_release ORIGIN SUITE VERSION ARCHITECTURES COMPONENTS INDEX...: the
# Release file of the current directory (a dists/SUITE directory) for the
# index files named relative to it; no "Version:" line when VERSION is empty.
write_release() {
    rel_origin=$1 rel_suite=$2 rel_version=$3 rel_architectures=$4 rel_components=$5
    shift 5
    {
        echo "Origin: $rel_origin"
        echo "Label: $rel_origin"
        echo "Suite: $rel_suite"
        echo "Codename: $rel_suite"
        [ -z "$rel_version" ] || echo "Version: $rel_version"
        echo "Date: $(LC_ALL=C date -u -d "@$SOURCE_DATE_EPOCH" '+%a, %d %b %Y %H:%M:%S UTC')"
        echo "Architectures: $rel_architectures"
        echo "Components: $rel_components"
        echo "MD5Sum:"
        sum_lines md5sum "$@"
        echo "SHA256:"
        sum_lines sha256sum "$@"
    } > Release
    rm -f InRelease Release.gpg
}

# sign_release: InRelease and Release.gpg of the current directory's Release,
# with the default key of GNUPGHOME.
sign_release() {
    gpg --batch --quiet --clearsign --output InRelease Release
    gpg --batch --quiet --armor --detach-sign --output Release.gpg Release
}
