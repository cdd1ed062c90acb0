#ifndef MORDIVAL_WEB_FRONTEND_REFUSAL_LOG_H
#define MORDIVAL_WEB_FRONTEND_REFUSAL_LOG_H

// What the web front end refuses its visitors, written to the installer's
// log without letting them fill it: each kind of refusal to one address is
// written at most once a minute, and the line after such a minute says how
// many refusals of that kind the address had meanwhile. Any visitor can make
// the front end refuse as often as it can open connections; the log must
// stay readable, and the table behind it stays bounded, however many
// addresses a visitor has: beyond `addresses` entries, new addresses are
// counted together, per kind.
//
// Safe to call from every thread of the front end.

#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace http_kit {

// Kinds of refusal: the HTTP status the visitor was answered (400, 408, 413,
// 421, 429, 431, 501, 503), or one of these, which have no status of their
// own.
constexpr int refusal_given_up = 1;        // a connection given up for room in a full table
constexpr int refusal_plain_password = 2;  // a password posted over plain HTTP from another machine

class RefusalLog {
public:
    using Clock = std::chrono::steady_clock;
    using Writer = std::function<void(const std::string& line)>;

    static constexpr std::size_t defaultAddresses = 2048;

    // Lines go to `writer`; by default a warning in the process's log.
    explicit RefusalLog(std::size_t addresses = defaultAddresses, Writer writer = Writer());

    // A refusal of `kind` to `peer`; written now, or counted for the line of
    // the next minute. Kinds not listed above are not refusals and are
    // ignored (404, 405: a wrong address is no attack on the log).
    void note(const std::string& peer, int kind, Clock::time_point now = Clock::now());

    // Writes the counts whose minute is over; the server's loop calls it, so
    // that a count is written even when the refusals stop.
    void flush(Clock::time_point now = Clock::now());

    // Entries held (one per address and kind), for the test of its bound.
    std::size_t entries() const;

private:
    struct Entry {
        std::pair<std::string, int> key;
        Clock::time_point written;  // when its last line was written
        unsigned long leftOut = 0;  // refusals since then
    };

    // Takes the entries whose minute is over off the front of `order_`:
    // a count is written, an entry without one is forgotten. `now` becomes
    // no earlier than any time seen before.
    void expire(Clock::time_point& now, std::vector<std::string>& lines);
    void write(const std::vector<std::string>& lines) const;

    std::size_t addresses_;
    Writer writer_;
    mutable std::mutex mutex_;
    Clock::time_point latest_;
    std::list<Entry> order_;  // by the time of their last line, oldest first
    std::map<std::pair<std::string, int>, std::list<Entry>::iterator> table_;
};

// The front end's refusal log.
RefusalLog& refusal_log();

}  // namespace http_kit

#endif
