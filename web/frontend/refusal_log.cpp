#include "web/frontend/refusal_log.h"

#include "common/Log.h"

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
};

const Kind* kindOf(int kind) {
    for (const auto& k : kinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

// Stands for every address that finds the table full.
const char* const furtherAddresses = "*";

const std::chrono::minutes minute(1);

std::string lineFor(const std::pair<std::string, int>& key, unsigned long leftOut, std::size_t addresses) {
    std::string line = key.first == furtherAddresses
                           ? "Warning: web visitors at addresses beyond the " + std::to_string(addresses) +
                                 " logged one by one"
                           : "Warning: web visitor " + key.first;
    if (leftOut > 0) line += ", " + std::to_string(leftOut) + " more times since the last such line";
    return line + ": " + kindOf(key.second)->text;
}

}  // namespace

RefusalLog::RefusalLog(std::size_t addresses, Writer writer)
    : addresses_(std::max<std::size_t>(1, addresses)), writer_(std::move(writer)) {}

void RefusalLog::note(const std::string& peer, int kind, Clock::time_point now) {
    if (!kindOf(kind)) return;
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        expire(now, lines);
        auto key = std::make_pair(peer, kind);
        auto found = table_.find(key);
        if (found == table_.end() && table_.size() >= addresses_) {
            key.first = furtherAddresses;
            found = table_.find(key);
        }
        if (found != table_.end()) {
            ++found->second->leftOut;
        } else {
            order_.push_back(Entry{key, now, 0});
            table_[key] = std::prev(order_.end());
            lines.push_back(lineFor(key, 0, addresses_));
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
    while (!order_.empty() && order_.front().written + minute <= now) {
        Entry& e = order_.front();
        if (e.leftOut == 0) {
            table_.erase(e.key);
            order_.pop_front();
            continue;
        }
        // The count is this minute's line; the entry stays a minute more.
        lines.push_back(lineFor(e.key, e.leftOut, addresses_));
        e.leftOut = 0;
        e.written = now;
        order_.splice(order_.end(), order_, order_.begin());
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
    static auto* log = new RefusalLog;
    return *log;
}

}  // namespace http_kit
