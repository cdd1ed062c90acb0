#include "common/Regexp.h"

#include <atomic>
#include <memory>

#include <boost/cregex.hpp>
#include <boost/format.hpp>

#include "common/Messages.h"
#include "common/error.h"

// The compiled form shared by all copies of one Regexp. The last copy to go
// frees it.
struct Regexp::pattern_rep {
    // Atomic so that two threads may copy one list of patterns at once.
    std::atomic<int> refs{1};
    bool subexpr = false;
    boost::regex_tA compiled{};
};

namespace {

const int kCompileFlags = boost::REG_EXTENDED | boost::REG_NEWLINE;
const std::size_t kErrorBufferSize = 4096;

// The catalog text of key with its placeholders filled in order. A translation
// with a placeholder too many or too few must not turn one error into another.
std::string message(const char* key, const std::string& first = std::string(),
                    const std::string& second = std::string()) {
    boost::format fmt;
    fmt.exceptions(boost::io::no_error_bits);
    fmt.parse(Messages::get(key));
    fmt % first % second;
    return fmt.str();
}

error failure(int cls, int repeat, int sysState, int support, const std::string& text) {
    error e(cls, repeat, sysState, support);
    e << text;
    return e;
}

}  // namespace

Regexp::Regexp(const std::string& pattern, bool subexpr) : rep_(new pattern_rep) {
    try {
        compile(pattern, subexpr);
    } catch (...) {
        // A pattern that failed to compile holds nothing to regfree.
        delete rep_;
        throw;
    }
}

Regexp::Regexp(const Regexp& other) : rep_(other.rep_) { ++rep_->refs; }

Regexp& Regexp::operator=(const Regexp& other) {
    if (rep_ != other.rep_) {
        ++other.rep_->refs;
        release();
        rep_ = other.rep_;
    }
    matches_.clear();
    return *this;
}

Regexp::~Regexp() { release(); }

void Regexp::release() {
    if (--rep_->refs == 0) {
        boost::regfreeA(&rep_->compiled);
        delete rep_;
    }
    rep_ = nullptr;
}

void Regexp::compile(const std::string& pattern, bool subexpr) {
    rep_->refs = 1;
    rep_->subexpr = subexpr;
    const int flags = subexpr ? kCompileFlags : (kCompileFlags | boost::REG_NOSUB);
    const int result = boost::regcompA(&rep_->compiled, pattern.c_str(), flags);
    if (result != 0) {
        std::unique_ptr<char[]> buffer(new char[kErrorBufferSize]());
        boost::regerrorA(result, &rep_->compiled, buffer.get(), kErrorBufferSize);
        throw failure(0, 1, 1, 2, message("err_bad_regexp", pattern, buffer.get()));
    }
}

bool Regexp::match(const char* text) const {
    if (!text) throw failure(3, 1, 1, 3, message("err_bad_match_arg"));
    const int result = boost::regexecA(&rep_->compiled, text, 0, nullptr, 0);
    if (result == 0) return true;
    if (result == boost::REG_NOMATCH) return false;
    // Any other answer means the search gave up (memory, or the matcher's own
    // bound on work, which the library reports as an unknown error); taking it
    // for "no match" would let a hold pattern silently stop holding.
    throw failure(0, 1, 1, 2, message("err_regexp_nomem"));
}

bool Regexp::matchAny(const std::vector<Regexp>& patterns, const char* text) {
    for (const Regexp& pattern : patterns)
        if (pattern.match(text)) return true;
    return false;
}

int Regexp::getNumSubexpr() const {
    if (!rep_->subexpr) throw failure(3, 1, 1, 3, message("err_bad_subexpr"));
    return static_cast<int>(rep_->compiled.re_nsub) + 1;
}

bool Regexp::matchSub(const std::string& text) {
    if (!rep_->subexpr) throw failure(3, 1, 1, 3, message("err_bad_subexpr2"));
    matches_.clear();

    std::vector<boost::regmatch_t> slots(rep_->compiled.re_nsub + 1);
    const int result = boost::regexecA(&rep_->compiled, text.c_str(), slots.size(), slots.data(), 0);
    if (result == boost::REG_NOMATCH) return false;
    if (result != 0) throw failure(0, 1, 1, 3, message("err_regexp_nomem2"));

    matches_.reserve(slots.size());
    for (const boost::regmatch_t& slot : slots) {
        if (slot.rm_so < 0)
            matches_.emplace_back();
        else
            matches_.push_back(text.substr(slot.rm_so, slot.rm_eo - slot.rm_so));
    }
    return true;
}

std::string Regexp::getMatch(std::size_t index) const {
    if (!rep_->subexpr) throw failure(3, 1, 1, 3, message("err_bad_submatch"));
    if (matches_.empty()) throw failure(3, 1, 1, 3, message("err_badmatch"));
    return matches_.at(index);
}
