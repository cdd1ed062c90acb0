// The password checks through their checking thread: one at a time, ranked,
// each told its result: a verdict, a refusal when it made room for a
// better-ranked one, or no verdict when PAM could not be used.

#include "web/frontend/password_check.h"

#include "common/error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// How long a wait lasts before the test reports a hang.
const auto hangGuard = std::chrono::seconds(20);

// A check that waits until the test opens it, and records who it checked.
class HeldCheck {
public:
    web::PasswordVerdict operator()(const std::string& login, const std::string& password, const std::string& peer) {
        std::unique_lock<std::mutex> lock(mutex_);
        ++started_;
        changed_.notify_all();
        changed_.wait_for(lock, hangGuard, [&] { return open_; });
        most_ = std::max(most_, ++running_);
        order_.push_back(peer);
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.lock();
        --running_;
        web::PasswordVerdict verdict;
        verdict.accepted = login == "root" && password == "right";
        verdict.delay = std::chrono::microseconds(verdict.accepted ? 0 : 2000000);
        return verdict;
    }
    void open() {
        std::lock_guard<std::mutex> guard(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool waitStarted(int n) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, hangGuard, [&] { return started_ >= n; });
    }
    int most() {
        std::lock_guard<std::mutex> guard(mutex_);
        return most_;
    }
    std::vector<std::string> order() {
        std::lock_guard<std::mutex> guard(mutex_);
        return order_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int started_ = 0, running_ = 0, most_ = 0;
    std::vector<std::string> order_;
};

bool wait_for(const std::atomic<int>& count, int n) {
    const auto until = std::chrono::steady_clock::now() + hangGuard;
    while (count < n && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return count >= n;
}

// The checks of many addresses at once: one at a time, each told its
// verdict, in turn by address.
TEST(PasswordChecks, OneAtATimeInTurnAndEachOneAnswered) {
    HeldCheck held;
    web::PasswordChecks checks(std::ref(held));
    std::atomic<int> told{0}, accepted{0}, refused{0};
    std::vector<std::thread> posters;
    for (int a = 0; a < 8; ++a)
        posters.emplace_back([&, a] {
            for (int i = 0; i < 6; ++i) {
                std::string password = a == 0 && i == 5 ? "right" : "wrong";
                auto refusal = checks.submit(
                    "10.0.0." + std::to_string(a), "root", password, [&](const web::PasswordChecks::Result& result) {
                        EXPECT_EQ(result.refusal.status, 0);
                        if (result.verdict.accepted) ++accepted;
                        EXPECT_EQ(result.verdict.delay.count(), result.verdict.accepted ? 0 : 2000000);
                        ++told;
                    });
                if (refusal.status == 429) ++refused;
            }
        });
    for (auto& t : posters) t.join();
    // Each address got five in; the sixth was refused, address 0's right
    // password among them.
    EXPECT_EQ(refused, 8);
    held.open();
    EXPECT_TRUE(wait_for(told, 40));
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(held.most(), 1);
    std::vector<std::string> order = held.order();
    ASSERT_EQ(order.size(), 40u);
    // After the first check, which may have begun before the others came,
    // every eight checks in a row are of eight different addresses: a wrong
    // password sends its address behind the others.
    for (std::size_t i = 1; i + 8 <= order.size(); i += 8)
        EXPECT_EQ(std::set<std::string>(order.begin() + i, order.begin() + i + 8).size(), 8u) << i;
}

// A full queue: a post from a site that ranks better takes the place of the
// worst-ranked waiting check, which is told it was refused with 503.
TEST(PasswordChecks, ACheckRefusedToMakeRoomIsAnswered503) {
    HeldCheck held;
    web::PasswordChecks checks(std::ref(held), web::LoginThrottle({5, 30, std::chrono::seconds(60), 1}));
    std::mutex mutex;
    std::vector<std::pair<std::string, web::PasswordChecks::Result>> told;
    std::atomic<int> count{0};
    auto tell = [&](const std::string& who) {
        return [&, who](const web::PasswordChecks::Result& result) {
            std::lock_guard<std::mutex> guard(mutex);
            told.emplace_back(who, result);
            ++count;
        };
    };
    // The guesser's first check is under way, its second waits and fills
    // the queue; the administrator's site has nothing pending.
    ASSERT_EQ(checks.submit("192.0.2.1", "root", "wrong", tell("first guess")).status, 0);
    ASSERT_TRUE(held.waitStarted(1));
    ASSERT_EQ(checks.submit("192.0.2.1", "root", "wrong", tell("second guess")).status, 0);
    ASSERT_EQ(checks.submit("198.51.100.1", "root", "right", tell("root")).status, 0);
    // Told at once, on the posting thread.
    ASSERT_EQ(count, 1);
    {
        std::lock_guard<std::mutex> guard(mutex);
        EXPECT_EQ(told[0].first, "second guess");
        EXPECT_EQ(told[0].second.refusal.status, 503);
        EXPECT_GE(told[0].second.refusal.retryAfter, 1);
    }
    // Nothing waiting ranks below a fresh site's post.
    EXPECT_EQ(checks.submit("198.51.100.2", "root", "wrong", tell("refused")).status, 503);
    held.open();
    ASSERT_TRUE(wait_for(count, 3));
    std::lock_guard<std::mutex> guard(mutex);
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[1].first, "first guess");
    EXPECT_FALSE(told[1].second.verdict.accepted);
    EXPECT_EQ(told[2].first, "root");
    EXPECT_TRUE(told[2].second.verdict.accepted);
    EXPECT_EQ(told[2].second.refusal.status, 0);
    EXPECT_EQ(held.order(), std::vector<std::string>({"192.0.2.1", "198.51.100.1"}));
}

// A check nobody waits for any more (its request was answered at its
// deadline, or its client has gone) while an earlier one is under way: at
// its turn PAM is not asked, nobody is told, and its host may post again at
// once, as if it had never come.
TEST(PasswordChecks, ACheckNobodyWaitsForIsNotRunAndCountsAgainstNobody) {
    HeldCheck held;
    std::atomic<int> told{0}, toldAbandoned{0};
    std::atomic<bool> abandoned{false};
    web::PasswordChecks checks(std::ref(held), web::LoginThrottle({1, 30, std::chrono::seconds(60), 128}));
    auto tell = [&](const web::PasswordChecks::Result&) { ++told; };
    ASSERT_EQ(checks.submit("192.0.2.1", "root", "right", tell).status, 0);
    ASSERT_TRUE(held.waitStarted(1));
    auto tellAbandoned = [&](const web::PasswordChecks::Result&) { ++toldAbandoned; };
    auto stillWanted = [&] { return !abandoned; };
    ASSERT_EQ(checks.submit("198.51.100.1", "root", "wrong", tellAbandoned, stillWanted).status, 0);
    // Behind it, a check still waited for: it runs.
    ASSERT_EQ(checks.submit("203.0.113.1", "root", "right", tell, [] { return true; }).status, 0);
    abandoned = true;
    held.open();
    ASSERT_TRUE(wait_for(told, 2));
    EXPECT_EQ(held.order(), std::vector<std::string>({"192.0.2.1", "203.0.113.1"}));
    EXPECT_EQ(toldAbandoned, 0);
    // One check a host: had the dropped one been counted, it would be refused.
    EXPECT_EQ(checks.submit("198.51.100.1", "root", "right", tell).status, 0);
}

// PAM could not be used: no verdict, and nothing counted against the host,
// however often it happens.
TEST(PasswordChecks, WhenPamCannotBeUsedEachCheckHasNoVerdictAndCountsAgainstNobody) {
    std::atomic<int> asked{0};
    web::PasswordChecks checks([&](const std::string&, const std::string&, const std::string&) -> web::PasswordVerdict {
        ++asked;
        throw error(4, 1, 1, 3) << "unable to start PAM facility: libpam.so.0: cannot open shared object file";
    });
    for (int i = 0; i < 12; ++i) {
        std::atomic<int> told{0};
        web::PasswordChecks::Result seen;
        auto refusal = checks.submit("10.0.0.1", "root", "right", [&](const web::PasswordChecks::Result& result) {
            seen = result;
            ++told;
        });
        ASSERT_EQ(refusal.status, 0) << i;
        ASSERT_TRUE(wait_for(told, 1));
        EXPECT_TRUE(seen.verdict.failed);
        EXPECT_FALSE(seen.verdict.accepted);
        EXPECT_EQ(seen.refusal.status, 0);
    }
    EXPECT_EQ(asked, 12);
}

// What PAM says through the service the front end asks (here a system-auth
// of the row's own, which the sandbox keeps from the host): a refusal is a
// verdict, and so is a yes; PAM that could not decide gives none, so that
// the check is unavailable instead of a wrong password. A module that fails
// says what PAM says when its files cannot be opened for want of
// descriptors (PAM_SYSTEM_ERR).
struct PamCase {
    const char* name;
    const char* stack;
    enum { accepted, refused, undecided } outcome;
};

void PrintTo(const PamCase& c, std::ostream* out) { *out << c.name; }

class PamVerdicts : public ::testing::TestWithParam<PamCase> {};
INSTANTIATE_TEST_SUITE_P(
    , PamVerdicts,
    ::testing::Values(PamCase{"Permitted", "auth required pam_permit.so\naccount required pam_permit.so\n",
                              PamCase::accepted},
                      PamCase{"Denied", "auth required pam_deny.so\n", PamCase::refused},
                      PamCase{"AModuleFails", "auth required pam_exec.so quiet /bin/false\n", PamCase::undecided},
                      PamCase{"AModuleIsMissing", "auth required pam_not_installed_here.so\n", PamCase::undecided}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(PamVerdicts, OnlyAnAnswerIsAVerdict) {
    char host[64] = "";
    if (gethostname(host, sizeof host - 1) != 0 || std::string(host) != "mordival-sandbox")
        GTEST_SKIP() << "writes /etc/pam.d: only in tests/sandbox.sh";
    {
        std::ofstream service("/etc/pam.d/system-auth");
        service << GetParam().stack;
    }
    ASSERT_EQ(web::pam_service_name(), "system-auth");
    switch (GetParam().outcome) {
    case PamCase::accepted:
        EXPECT_TRUE(web::check_password("root", "any", "").accepted);
        break;
    case PamCase::refused:
        EXPECT_FALSE(web::check_password("root", "any", "").accepted);
        break;
    case PamCase::undecided:
        EXPECT_THROW(web::check_password("root", "any", ""), error) << "PAM's failure was taken for a verdict";
        break;
    }
    std::remove("/etc/pam.d/system-auth");
}

}  // namespace
