#ifndef MORDIVAL_WEB_FRONTEND_REFUSAL_LOG_H
#define MORDIVAL_WEB_FRONTEND_REFUSAL_LOG_H

// What the web front end refuses its visitors, written to the installer's
// log without letting them fill it. Refusals are counted by site (visitor.h)
// and kind: each kind of refusal to one site is written at most once a
// minute, and the line after such a minute says how many refusals of that
// kind the site had meanwhile. Any visitor can make the front end refuse as
// often as it can open connections, from as many sites as it has, so the
// log also has a budget: at most `linesAMinute` such lines in any minute.
// What the budget leaves out is summed up, one line per kind a minute with
// the number of refusals and of sites left out. The table behind it stays
// bounded: beyond `sites` entries, refusals from further sites are summed
// up the same way.
//
// Safe to call from every thread of the front end.

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace http_kit {

// Kinds of refusal: the HTTP status the visitor was answered (400, 408, 413,
// 421, 429, 431, 501, 503), or one of these, which have no status of their
// own.
constexpr int refusal_given_up = 1;        // a connection given up for room in a full table
constexpr int refusal_plain_password = 2;  // a password posted over plain HTTP from another machine
constexpr int refusal_handshake_late = 3;  // a TLS handshake not finished by its deadline
constexpr int refusal_shed = 4;            // a newcomer over its site's share, closed at the accept

class RefusalLog {
public:
    using Clock = std::chrono::steady_clock;
    using Writer = std::function<void(const std::string& line)>;

    static constexpr std::size_t defaultSites = 2048;
    static constexpr std::size_t defaultLinesAMinute = 60;

    // Lines go to `writer`; by default a warning in the process's log.
    explicit RefusalLog(std::size_t sites = defaultSites, Writer writer = Writer(),
                        std::size_t linesAMinute = defaultLinesAMinute);

    // A refusal of `kind` to `peer` (an address, counted by its site);
    // written now, counted for the line of the next minute, or summed up
    // with the others the budget leaves out. Kinds not listed above are not
    // refusals and are ignored (404, 405: a wrong address is no attack on
    // the log). `refusals` of the same kind to the same peer at once are
    // noted as that many calls would note them.
    void note(const std::string& peer, int kind, Clock::time_point now = Clock::now(),
              unsigned long refusals = 1);

    // Writes the counts whose minute is over; the server's loop calls it, so
    // that a count is written even when the refusals stop.
    void flush(Clock::time_point now = Clock::now());

    // Entries held (one per site and kind), for the test of its bound.
    std::size_t entries() const;

private:
    using Key = std::pair<std::string, int>;  // site, kind
    struct Entry {
        Key key;
        Clock::time_point written;  // when its last line was due
        unsigned long leftOut = 0;  // refusals since then
    };
    // Per kind, what the budget or the table's bound left out since
    // `leftOutSince_`.
    struct LeftOut {
        unsigned long refusals = 0;
        unsigned long sites = 0;
        bool moreSites = false;  // sites beyond those told apart
    };

    // Takes the entries whose minute is over off the front of `order_`:
    // a count is written, an entry without one is forgotten; and writes
    // what was left out once its minute is over. `now` becomes no earlier
    // than any time seen before.
    void expire(Clock::time_point& now, std::vector<std::string>& lines);
    // Adds `line` when the budget allows; otherwise sums its refusals up
    // with what was left out. Whether it was added.
    bool spend(const Key& key, unsigned long refusals, const std::string& line, Clock::time_point now,
               std::vector<std::string>& lines);
    // Sums `refusals` of `key` up with what was left out.
    void leave(const Key& key, unsigned long refusals, Clock::time_point now);
    void write(const std::vector<std::string>& lines) const;

    std::size_t sites_;
    Writer writer_;
    std::size_t linesAMinute_;
    mutable std::mutex mutex_;
    Clock::time_point latest_;
    std::list<Entry> order_;  // by the time of their last line, oldest first
    std::map<Key, std::list<Entry>::iterator> table_;
    std::deque<Clock::time_point> spent_;  // when the lines of the last minute were written
    std::map<int, LeftOut> leftOut_;
    std::set<Key> leftOutSites_;  // at most `sites_` a kind, to count each site once
    Clock::time_point leftOutSince_;
};

// The front end's refusal log.
RefusalLog& refusal_log();

}  // namespace http_kit

#endif
