#ifndef MORDIVAL_WEB_FRONTEND_WORK_QUEUE_H
#define MORDIVAL_WEB_FRONTEND_WORK_QUEUE_H

// The threads of the HTTP server (http_kit.h) that run what must not hold
// up its loop: the gate pool and the worker.

#include "common/Log.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace http_kit {

// Threads that run jobs in the order they were posted.
class WorkQueue {
public:
    explicit WorkQueue(int threads) {
        for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { run(); });
    }
    ~WorkQueue() {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            stop_ = true;
        }
        ready_.notify_all();
        for (auto& t : threads_) t.join();
    }
    void post(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            jobs_.push_back(std::move(job));
        }
        ready_.notify_one();
    }

private:
    void run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                ready_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            try {
                job();
            } catch (const std::exception& e) {
                Log::Record(0, true) << "ERROR: web request failed: " << e.what();
            } catch (...) {
                Log::Record(0, true) << "ERROR: web request failed";
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool stop_ = false;
};

}  // namespace http_kit

#endif
