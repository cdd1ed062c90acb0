#include "common/termination.h"

#include <atomic>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"

namespace {

enum { state_none = 0, state_requested = 1, state_handled = 2, state_terminating = 3 };

// State and signal number live in one word, so that every transition
// (including "record the number only if nobody was first") is a single
// compare-and-exchange, whichever thread or signal handler makes it. The low
// byte holds the state, the rest the signal number.
std::atomic<int> termination{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler must never take a lock");

constexpr int stateOf(int word) { return word & 0xff; }
constexpr int signalOf(int word) { return word >> 8; }
constexpr int pack(int state, int signalNumber) { return (signalNumber << 8) | state; }

}  // namespace

void request_termination(int signalNumber) {
    int expected = pack(state_none, 0);
    // Anything other than a clean "none" means an earlier request is kept.
    termination.compare_exchange_strong(expected, pack(state_requested, signalNumber & 0x7fffff));
}

bool take_pending_termination() {
    int current = termination.load();
    while (stateOf(current) == state_requested) {
        if (termination.compare_exchange_weak(current, pack(state_handled, signalOf(current)))) return true;
    }
    return false;
}

bool termination_requested() { return stateOf(termination.load()) == state_terminating; }

int termination_signal() { return signalOf(termination.load()); }

bool termination_seen() { return stateOf(termination.load()) != state_none; }

error canceled_error() { return error(2, 2, 2, 1) << Messages::get("user_canceled"); }

void reset_termination() { termination.store(pack(state_none, 0)); }

void check_canceled() {
    int current = termination.load();
    for (;;) {
        const int state = stateOf(current);
        if (state != state_requested && state != state_handled) return;
        if (termination.compare_exchange_weak(current, pack(state_terminating, signalOf(current)))) break;
    }
    const int signalNumber = signalOf(current);
    {
        Log::Record record(2, true);
        record << "\n" << Messages::get("Mordival");
        if (signalNumber != 0)
            record << " process has received termination signal and stopped working (signal number " << signalNumber
                   << ").";
        else
            record << " process has received termination signal and stopped working.";
    }
    throw canceled_error();
}

void prefer_cancel(error& e) {
    if (!termination_seen()) return;
    const error stop = canceled_error();
    if (e.text() == stop.text()) return;
    Log::Record(2, true) << "The stopped run ended with: " << e.text();
    try {
        check_canceled();
    } catch (const error&) {
        // Only for its log line and its state.
    }
    e = stop;
}
