/*
 * Brings a handed-off request back to the server at most once, from whichever thread finishes it.
 * Copies of a Deferred share one State, whose atomic flag lets the first answer, pass or failure
 * through and makes later ones do nothing. Delivery goes through the outlet's mutex, where a
 * server that has gone is found as null.
 */
#include "web/frontend/hand_off.h"

#include "common/Log.h"

#include <exception>
#include <utility>

namespace http_kit {

bool ran_whole(const Request& request, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        Log::Record(0, true) << "ERROR: web request " << request.path << " failed: " << e.what();
    } catch (...) {
        Log::Record(0, true) << "ERROR: web request " << request.path << " failed";
    }
    return false;
}

struct Deferred::State {
    State(std::shared_ptr<Request> r, std::shared_ptr<Outlet> o, std::uint64_t i, AbandonedFlag a)
        : request(std::move(r)), outlet(std::move(o)), id(i), abandoned(std::move(a)) {}
    // The last copy went unfinished: answered 500.
    ~State() { failed(); }
    // True for the first caller only: it finishes the request.
    bool claim() { return !finished.exchange(true); }
    // The mutex stays locked during the call: the server clears its pointer under it, so it cannot
    // go away halfway.
    void deliver(bool toWorker) {
        std::lock_guard<std::mutex> guard(outlet->mutex);
        if (!outlet->server) return;
        if (toWorker)
            outlet->server->toWorker(id, request, abandoned);
        else
            outlet->server->report(id, *request);
    }
    // Answered 500, unless it was finished before.
    void failed() {
        // Claimed before the request is wiped, since one passed on earlier may be in the worker's
        // hands; the blank one has no output, which the server answers with 500.
        if (!claim()) return;
        *request = Request();
        deliver(false);
    }

    std::shared_ptr<Request> request;
    std::shared_ptr<Outlet> outlet;
    std::uint64_t id;
    AbandonedFlag abandoned;
    std::atomic<bool> finished{false};
};

Request& Deferred::request() const { return *state_->request; }

bool Deferred::abandoned() const {
    if (state_->finished || state_->abandoned->load()) return true;
    std::lock_guard<std::mutex> guard(state_->outlet->mutex);
    return !state_->outlet->server;
}

void Deferred::answer() {
    if (state_->claim()) state_->deliver(false);
}

void Deferred::pass() {
    if (state_->claim()) state_->deliver(true);
}

void Deferred::resume(std::function<void(Deferred)> step) {
    // Declared before the guard, so released after unlocking: ~State may lock the same mutex.
    std::shared_ptr<State> state = state_;
    std::lock_guard<std::mutex> guard(state->outlet->mutex);
    if (!state->outlet->server) return;
    state->outlet->server->toGatePool([state, step = std::move(step)] {
        if (!ran_whole(*state->request, [&] { step(Deferred(state)); })) state->failed();
    });
}

void hand_off(std::function<void(Deferred)> taker, const std::shared_ptr<Request>& request,
              const std::shared_ptr<Outlet>& outlet, std::uint64_t id, const AbandonedFlag& abandoned) {
    auto state = std::make_shared<Deferred::State>(request, outlet, id, abandoned);
    // A taker may have stored a copy before throwing; once failed() has claimed the request, that
    // copy's answer does nothing.
    if (!ran_whole(*request, [&] { taker(Deferred(state)); })) state->failed();
}

}  // namespace http_kit
