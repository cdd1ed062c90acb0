// Readers of what an update server or a peer sends, each fed input of size n
// and 8n in the shape that costs it most; prints both times and their ratio
// (about 8 for a reader linear in its input, 64 for a quadratic one).
//
//     outside_input_bench [scale]     scale multiplies every n (default 1)
//
// Run on demand; prints one line per reader.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "bench/input_growth.h"
#include "common/html_escape.h"
#include "common/shell_quote.h"
#include "common/ChildProcess.h"
#include "common/tinybind.h"
#include "packages/Package.h"
#include "sources/gunzip.h"
#include "web/backend/WebUiFrame.h"

namespace {

using input_growth::Reader;
using input_growth::repeated;

// `count` attributes of distinct names.
std::string attributes(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=''";
    return text;
}

// A record read from a stream, as the package tools' output and the
// unpacked headers file are read (a file: glibc's memory streams read long
// lines in time that grows faster than their length).
void readRecord(const std::string& record) {
    FILE* in = std::tmpfile();
    std::fwrite(record.data(), 1, record.size(), in);
    std::rewind(in);
    int lines = 0;
    std::unique_ptr<Package> p(Package::createFromCache(in, lines));
    std::fclose(in);
}

// A package record whose name line carries `n` of rpm's "(none)".
std::string noneRecord(std::size_t n) { return "N:a" + repeated("(none)", n) + "b\nV:1\nX:\n"; }

void parseXml(const std::string& text) {
    TiXmlDocument document;
    try {
        tinybind::parseText(document, text);
    } catch (const tinybind::err&) {
    }
}

void readFrame(const std::string& frame) {
    webui_frame::Reader reader(webui_frame::kMaxRequestBytes);
    for (std::size_t at = 0; at < frame.size(); at += 4096)
        if (reader.add(frame.data() + at, std::min<std::size_t>(4096, frame.size() - at)) !=
            webui_frame::State::Incomplete)
            return;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t scale = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1;
    input_growth::keepBuffersOnTheHeap();
    PrivateTempDir temp("outside-input-bench");

    // The headers file: a small gzip download whose one record repeats
    // "(none)", unpacked and read as the package source does.
    auto headersFile = [&](std::size_t n) {
        const std::string plain = temp.file("headers-" + std::to_string(n));
        {
            FILE* f = std::fopen(plain.c_str(), "w");
            const std::string record = noneRecord(n);
            std::fwrite(record.data(), 1, record.size(), f);
            std::fclose(f);
        }
        exec_checked("gzip -f " + shell_quote(plain), false, true);
        return plain + ".gz";
    };
    auto readHeaders = [&](const std::string& compressed) {
        const std::string plain = temp.file("unpacked");
        zcatInto(compressed, plain);
        FILE* in = std::fopen(plain.c_str(), "r");
        int lines = 0;
        std::unique_ptr<Package> p(Package::createFromCache(in, lines));
        std::fclose(in);
    };

    const std::vector<Reader> readers = {
        {"cache record, repeated (none)", 160000, noneRecord, readRecord},
        {"cache record, nested (none)", 160000,
         [](std::size_t n) { return "N:a" + std::string(n, '(') + repeated("none)", n) + "b\nV:1\nX:\n"; },
         readRecord},
        {"headers file (gzip), repeated (none)", 160000, headersFile, readHeaders},
        {"XML, attributes of one element", 5000, [](std::size_t n) { return "<r" + attributes(n) + "/>"; },
         parseXml},
        {"XML, elements of 256 attributes", 20,
         [](std::size_t n) { return "<r>" + repeated("<e" + attributes(256) + "/>", n) + "</r>"; }, parseXml},
        {"status request, attributes (8 / 64 KiB)", 700,
         [](std::size_t n) { return "<progress cookie='x'" + attributes(n) + "/>"; }, parseXml},
        {"script literal, U+2028", 200000, [](std::size_t n) { return repeated("\xE2\x80\xA8", n); },
         [](const std::string& text) { script_literal_escape(text); }},
        {"back-end frame, leading blanks (4 KiB reads)", 500000,
         [](std::size_t n) { return std::string(n, ' ') + "5\nhello"; }, readFrame},
    };
    input_growth::run(readers, scale);
    return 0;
}
