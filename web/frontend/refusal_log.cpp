/*
 * Counts refusals under a lock and turns them into log lines, collected in a local vector and
 * written after the lock is released. A refusal enters at note, which first lets expire settle
 * what has fallen due, then joins an existing entry, opens a new one if spend finds room in the
 * budget, or goes to the summary through leave. The list of entries and the map of iterators into
 * it must change together.
 */
#include "web/frontend/refusal_log.h"

#include "common/Log.h"
#include "web/frontend/visitor.h"

#include <algorithm>

namespace http_kit {

namespace {

struct Kind {
    int kind;
    const char* text;
};

const Kind kinds[] = {
    {400, "answered 400, a malformed request"},
    {408, "answered 408, no complete request in time"},
    {413, "answered 413, a request body over the limit"},
    {421, "answered 421, a Host naming another machine"},
    {429, "answered 429, too many wrong passwords"},
    {431, "answered 431, a request header over the limit"},
    {501, "answered 501, a transfer coding other than chunked"},
    {503, "answered 503, the server is busy"},
    {refusal_given_up, "its connection given up, the connection table being full"},
    {refusal_plain_password, "a password login refused, a password over plain HTTP being taken from this machine only"},
    {refusal_handshake_late, "its TLS handshake not finished in time"},
    {refusal_shed, "its connection closed at the accept, its site opening connections faster than its share"},
};

// Null for an unlisted kind. note turns such kinds away at its start, which is why lineFor and
// expire use the result without a test.
const Kind* kindOf(int kind) {
    for (const auto& k : kinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

const std::chrono::minutes minute(1);

std::string counted(unsigned long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string lineFor(const std::pair<std::string, int>& key, unsigned long leftOut) {
    std::string line = "Warning: web visitor " + key.first;
    if (leftOut > 0) line += ", " + std::to_string(leftOut) + " more times since the last such line";
    return line + ": " + kindOf(key.second)->text;
}

}  // namespace

RefusalLog::RefusalLog(std::size_t sites, Writer writer, std::size_t linesAMinute)
    : sites_(std::max<std::size_t>(1, sites)), writer_(std::move(writer)), linesAMinute_(linesAMinute) {}

void RefusalLog::note(const std::string& peer, int kind, Clock::time_point now, unsigned long refusals) {
    if (!kindOf(kind) || refusals == 0) return;
    Key key(visitor_site(peer), kind);
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // Comes before the lookup: an entry whose minute is over gets its line first, and this
        // refusal counts for the next one; an entry without a count is removed, and this refusal
        // opens a new one.
        expire(now, lines);
        auto found = table_.find(key);
        if (found != table_.end()) {
            found->second->leftOut += refusals;
        } else if (table_.size() >= sites_) {
            // No place to count this site's next refusals: one line now
            // could turn into a line for each of them.
            leave(key, refusals, now);
        } else if (spend(key, 1, lineFor(key, 0), now, lines)) {
            // The first is this line; the others count for the next.
            order_.push_back(Entry{key, now, refusals - 1});
            table_[key] = std::prev(order_.end());
        } else if (refusals > 1) {
            // spend has already passed one refusal to leave, so only the rest go here: of 5
            // refusals, 1 there and 4 here.
            leave(key, refusals - 1, now);
        }
    }
    write(lines);
}

void RefusalLog::flush(Clock::time_point now) {
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        expire(now, lines);
    }
    write(lines);
}

std::size_t RefusalLog::entries() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return table_.size();
}

void RefusalLog::expire(Clock::time_point& now, std::vector<std::string>& lines) {
    // Threads take their time before they get the lock: the order of the
    // entries follows the lock's.
    now = std::max(now, latest_);
    latest_ = now;
    while (!spent_.empty() && spent_.front() + minute <= now) spent_.pop_front();
    while (!order_.empty() && order_.front().written + minute <= now) {
        Entry& e = order_.front();
        if (e.leftOut == 0) {
            table_.erase(e.key);
            order_.pop_front();
            continue;
        }
        // The count is this minute's line; the entry stays a minute more.
        spend(e.key, e.leftOut, lineFor(e.key, e.leftOut), now, lines);
        // Reset even when the budget had no room, since spend then handed the count to leave. With
        // refusals at 0, 10 and 20 seconds, the line at 60 reports 2 more; with none after that,
        // the entry is removed at 120.
        e.leftOut = 0;
        e.written = now;
        // No entry is later than now, so moving this one to the end keeps the list sorted, and a
        // splice leaves its iterator in table_ valid.
        order_.splice(order_.end(), order_, order_.begin());
    }
    if (leftOut_.empty() || leftOutSince_ + minute > now) return;
    for (const auto& k : leftOut_) {
        const LeftOut& l = k.second;
        // Added without spend, so the summary appears even when the budget is used up, and takes
        // nothing from it.
        lines.push_back("Warning: web visitors left out of this log in the last minute, " +
                        counted(l.refusals, "refusal", "refusals") + " from " + (l.moreSites ? "more than " : "") +
                        counted(l.sites, "site", "sites") + ": " + kindOf(k.first)->text);
    }
    leftOut_.clear();
    leftOutSites_.clear();
}

bool RefusalLog::spend(const Key& key, unsigned long refusals, const std::string& line, Clock::time_point now,
                       std::vector<std::string>& lines) {
    if (spent_.size() < linesAMinute_) {
        spent_.push_back(now);
        lines.push_back(line);
        return true;
    }
    leave(key, refusals, now);
    return false;
}

void RefusalLog::leave(const Key& key, unsigned long refusals, Clock::time_point now) {
    if (leftOut_.empty()) leftOutSince_ = now;
    LeftOut& l = leftOut_[key.second];
    l.refusals += refusals;
    if (leftOutSites_.count(key)) return;
    if (l.sites < sites_) {
        leftOutSites_.insert(key);
        ++l.sites;
    } else {
        // Refusals are still added in full; only the count of sites stops. With sites_ at 2, a
        // third site gives "more than 2 sites".
        l.moreSites = true;
    }
}

void RefusalLog::write(const std::vector<std::string>& lines) const {
    for (const auto& line : lines) {
        if (writer_)
            writer_(line);
        else
            Log::Record(1, true) << line;
    }
}

RefusalLog& refusal_log() {
    // Never deleted, so threads still running at process exit can go on using it.
    static auto* log = new RefusalLog;
    return *log;
}

}  // namespace http_kit
