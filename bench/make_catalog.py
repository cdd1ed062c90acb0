#!/usr/bin/env python3
"""Writes a generated update source for the catalog benchmark: a vendor list
(products.inf3) naming one product whose catalog (product.inf3) holds RELEASES
releases of BUILDS builds each.

    make_catalog.py DIRECTORY RELEASES BUILDS
"""
import os
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: make_catalog.py DIRECTORY RELEASES BUILDS")
    directory, releases, builds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, "products.inf3"), "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<vendors>\n    <vendor name="Bench">\n'
                  '        <products>\n'
                  '            <product id="bench" name="Bench" reference="product.inf3"/>\n'
                  '        </products>\n    </vendor>\n</vendors>\n')
    systems = [("Debian", v) for v in ("10", "11", "12")] + [("Ubuntu", v) for v in ("20.04", "22.04", "24.04")] + \
              [("CentOS", v) for v in ("7", "8")] + [("RedHat", v) for v in ("8", "9")]
    arches = ["x86_64", "aarch64", "i386", "ppc64le"]
    with open(os.path.join(directory, "product.inf3"), "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<product id="bench">\n'
                  '    <keypackages>\n        <keypackage>bench-core</keypackage>\n    </keypackages>\n')
        for r in range(releases):
            major, minor, patch = 1 + r // 100, (r // 10) % 10, r % 10
            version = "%d.%d.%d" % (major, minor, patch)
            tags = "stable,release" if r % 3 else "beta"
            out.write('    <release id="BENCH_%d_%d_%d" name="Bench %s" version="%s" upgrade_allowed_from="1.0" '
                      'tags="%s">\n' % (major, minor, patch, version, version, tags))
            for b in range(builds):
                vendor, osver = systems[b % len(systems)]
                arch = arches[(b // len(systems)) % len(arches)]
                out.write('        <build os_name="Linux" os_vendor="%s" os_version="%s" os_arch="%s" '
                          'config="%s/build%d.inf3"/>\n' % (vendor, osver, arch, version, b))
            out.write('    </release>\n')
        out.write('</product>\n')


if __name__ == "__main__":
    main()
