#ifndef MORDIVAL_TESTS_PACKAGES_REPO_TEST_SUPPORT_H
#define MORDIVAL_TESTS_PACKAGES_REPO_TEST_SUPPORT_H

// Shared pieces of the cache record, repository and system source tests:
// streams over texts, record reading and writing, and error matching.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/Messages.h"
#include "common/error.h"
#include "common/intern_string.h"
#include "packages/Dependency.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "tests/common/capture_support.h"

namespace repo_test {

// A read-only C stream over a copy of the text.
class TextStream {
public:
    explicit TextStream(const std::string& text) : text_(text) {
        file_ = text_.empty() ? std::fopen("/dev/null", "r") : fmemopen(&text_[0], text_.size(), "r");
    }
    ~TextStream() {
        if (file_) std::fclose(file_);
    }
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;
    FILE* get() const { return file_; }

private:
    std::string text_;
    FILE* file_;
};

// What dumpToCache writes for the package.
inline std::string dumped(const Package& p, const char* override = nullptr) {
    char* data = nullptr;
    std::size_t size = 0;
    FILE* out = open_memstream(&data, &size);
    p.dumpToCache(out, override);
    std::fclose(out);
    std::string text(data, size);
    std::free(data);
    return text;
}

inline Package* readRecord(const std::string& text) {
    TextStream in(text);
    int lines = 0;
    return Package::createFromCache(in.get(), lines);
}

inline std::string printed(const DependencyPtr& d) {
    std::ostringstream out;
    d->print(out);
    return out.str();
}

inline std::vector<std::string> printedList(const std::vector<DependencyPtr>& list) {
    std::vector<std::string> texts;
    for (const DependencyPtr& d : list) texts.push_back(printed(d));
    return texts;
}

using test_support::errorText;

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The names of the packages, in order.
template <class Range>
std::vector<std::string> namesOf(const Range& range) {
    std::vector<std::string> names;
    for (const Package* p : range) names.push_back(p->name());
    return names;
}

}  // namespace repo_test

#endif
