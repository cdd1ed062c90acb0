// More readers of what an update server, a mirror or the extension catalog
// sends, and of what is done with it once read: package records resolved in
// the repository, extension descriptions, property references, the extension
// feed. Each is fed input of size n and 8n in the shape that costs it most;
// prints both times and their ratio (about 8 for a reader linear in its
// input, 64 for a quadratic one).
//
//     package_input_bench [scale]     scale multiplies every n (default 1)
//
// Run on demand; prints one line per reader. The log goes to
// /tmp/package_input_bench.log.

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "bench/input_growth.h"
#include "common/Log.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "extensions/Action.h"
#include "extensions/ExtCatalogFeed.h"
#include "extensions/PropertyText.h"
#include "packages/Package.h"
#include "packages/Repository.h"

namespace {

using input_growth::Reader;
using input_growth::repeated;

// Reads the records into the repository, as the package source reads them.
void readRecords(Repository& repo, const std::string& records) {
    std::string text = records;
    FILE* in = fmemopen(&text[0], text.size(), "r");
    repo.addFromCache(in, 'u', Repository::dups_append, nullptr);
    std::fclose(in);
}

// Reads the records into a repository of their own and resolves its requires.
void resolveRecords(const std::string& records) {
    Repository repo;
    readRecords(repo, records);
    repo.resolve();
}

// One package whose `n` requires its own provide meets.
std::string selfMetRequires(std::size_t n) { return "N:p\nV:1\nA:x86_64\n" + repeated("R:x\n", n) + "P:x\nX:\n"; }

// `n` packages that provide "x" in versions of their own, and `n` that
// require a version none of them has.
std::string unmetVersionedRequires(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += "N:p" + std::to_string(i) + "\nV:1\nP:x = " + std::to_string(i + 1) + "\nX:\n";
    for (std::size_t i = 0; i < n; ++i) text += "N:r" + std::to_string(i) + "\nV:1\nR:x = 0\nX:\n";
    return text;
}

// An extension description whose action sequences nest `depth` deep, each
// level with one program step carrying `payload` bytes.
std::string nestedActions(std::size_t depth, std::size_t payload) {
    const std::string step = "<execute program='p' command-line='" + std::string(payload, 'a') + "'/>";
    return "<package name='e' file='' version='1' release='1' arch='noarch'>" +
           repeated("<actions sequence='s'>" + step, depth) + repeated("</actions>", depth) + "</package>";
}

void parseActions(const std::string& description) {
    TiXmlDocument document;
    tinybind::parseText(document, description);
    std::unique_ptr<Package> p(Package::createFromXml(document.RootElement(), 'e'));
    const TiXmlElement* actions = p->xmlElement()->FirstChildElement("actions");
    std::unique_ptr<Action> sequence(Action::create(actions, *p));
}

// A command of `n` '[' before one ']', for a package with a property named
// by `n` '[' (so that no '[' can be passed over unread).
void bracketCommand(std::size_t n) {
    static std::unique_ptr<Package> p;
    p.reset(new ExtCatalogPackage("e", "1"));
    p->setProperty(std::string(n, '['), "v");
    evaluateForShell(*p, std::string(n, '[') + "]");
}

// `n` references to a property whose value is `n` bytes long (refused once
// the values put in pass their bound).
void referencesToLongValue(std::size_t n) {
    ExtCatalogPackage p("e", "1");
    p.setProperty("P", std::string(n, 'v'));
    try {
        p.evaluateString(repeated("[P]", n));
    } catch (const error&) {
    }
}

// `n` packages that provide "x" in versions of their own, and `n` that
// conflict with a version none of them has.
std::string unmetVersionedConflicts(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += "N:p" + std::to_string(i) + "\nV:1\nP:x = " + std::to_string(i + 1) + "\nX:\n";
    for (std::size_t i = 0; i < n; ++i) text += "N:c" + std::to_string(i) + "\nV:1\nC:x = 0\nX:\n";
    return text;
}

void conflictRecords(const std::string& records) {
    Repository repo;
    readRecords(repo, records);
    repo.isConflicting(repo.pkgList.front(), repo.pkgList.back());
}

// The installed list read brief, then full with every record replacing the
// brief one: `records` is "brief|full".
void replacingRead(const std::string& records) {
    const std::string::size_type bar = records.find('|');
    std::string brief = records.substr(0, bar), full = records.substr(bar + 1);
    Repository repo;
    FILE* in = fmemopen(&brief[0], brief.size(), "r");
    repo.addFromCache(in, 's', Repository::dups_append, nullptr);
    std::fclose(in);
    in = fmemopen(&full[0], full.size(), "r");
    repo.addFromCache(in, 's', Repository::dups_replace, nullptr);
    std::fclose(in);
}

// One package listed once brief and `n` times in full.
std::string repeatedFullRecord(std::size_t n) {
    const std::string record = "N:a\nV:1\nA:x86_64\nX:\n";
    return record + "|" + repeated(record, n);
}

// `n` versions of one name, brief and full.
std::string versionsOfOneName(std::size_t n) {
    std::string list;
    for (std::size_t i = 0; i < n; ++i) list += "N:a\nV:" + std::to_string(i) + "\nA:x86_64\nX:\n";
    return list + "|" + list;
}

std::string feed(std::size_t n) {
    std::string text = "[";
    for (std::size_t i = 0; i < n; ++i) {
        if (i) text += ",";
        const std::string code = std::to_string(i);
        text += "{\"code\":\"c" + code + "\",\"name\":\"n" + code +
                "\",\"version\":\"1\",\"release\":\"1\",\"download_url\":\"http://x/" + code + "\"}";
    }
    return text + "]";
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t scale = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1;
    input_growth::keepBuffersOnTheHeap();
    Log::open("/tmp/package_input_bench.log", true);

    const std::vector<Reader> readers = {
        {"requires met by their own package", 20000, selfMetRequires, resolveRecords},
        {"versioned requires, one name, unmet", 1000, unmetVersionedRequires, resolveRecords},
        {"versioned conflicts, one name, unmet", 1000, unmetVersionedConflicts, conflictRecords},
        {"installed list, one record n times (replacing)", 2000, repeatedFullRecord, replacingRead},
        {"installed list, n versions of a name (replacing)", 1000, versionsOfOneName, replacingRead},
        {"extension actions nested n deep (1 KiB each)", 30,
         [](std::size_t n) { return nestedActions(n, 1024); }, parseActions},
        {"command, n '[' before ']' and such a name", 100000, [](std::size_t n) { return std::to_string(n); },
         [](const std::string& n) { bracketCommand(std::stoul(n)); }},
        {"expression, n references to n bytes", 2000, [](std::size_t n) { return std::to_string(n); },
         [](const std::string& n) { referencesToLongValue(std::stoul(n)); }},
        {"extension feed, n items", 10000, feed, [](const std::string& text) { ExtCatalogFeed::parse(text); }},
    };
    input_growth::run(readers, scale);
    return 0;
}
