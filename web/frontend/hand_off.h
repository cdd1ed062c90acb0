#ifndef MORDIVAL_WEB_FRONTEND_HAND_OFF_H
#define MORDIVAL_WEB_FRONTEND_HAND_OFF_H

// How a request handed off by the gate (http_kit.h, Deferred) comes back to
// the server from whichever thread finishes it: through an outlet that
// holds the server while it lives and nothing after.

#include "web/frontend/http_kit.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace http_kit {

// Set by the loop once nobody waits for the answer of a request being
// handled (answered, 503 at its deadline, its client left); shared with
// whoever holds the request (Deferred::abandoned).
using AbandonedFlag = std::shared_ptr<std::atomic<bool>>;

// What a finished request is handed back to: the server.
class HandOffServer {
public:
    // On to the worker, which drops it if nobody waits for it by then.
    virtual void toWorker(std::uint64_t id, const std::shared_ptr<Request>& request,
                          const AbandonedFlag& abandoned) = 0;
    // Answered with what its output area holds.
    virtual void report(std::uint64_t id, const Request& request) = 0;
    // Runs `job` on the gate pool.
    virtual void toGatePool(std::function<void()> job) = 0;

protected:
    ~HandOffServer() = default;
};

// Where a Deferred finishes its request: the server while it lives.
struct Outlet {
    std::mutex mutex;
    HandOffServer* server = nullptr;
};

// Runs `step` for `request`: false when it threw, which is logged as the
// request's failure (it is then answered 500).
bool ran_whole(const Request& request, const std::function<void()>& step);

// Gives a request the gate handed off (Request::handOff) to its taker; one
// whose taker threw before finishing it is answered 500.
void hand_off(std::function<void(Deferred)> taker, const std::shared_ptr<Request>& request,
              const std::shared_ptr<Outlet>& outlet, std::uint64_t id, const AbandonedFlag& abandoned);

}  // namespace http_kit

#endif
