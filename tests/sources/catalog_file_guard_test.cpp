/*
 * Checks how a ProductInf3FileGuard fetches a build description when it is made and, if it is
 * released while an exception propagates, fetches it again to see whether the content changed. The
 * tests make guards, alter the served file, then release them through failWith() or by a normal
 * scope end. The outcome shows in the server's request count, the newBuildAvailable flag and the
 * log. Flag and termination state outlive a guard, so the fixture resets them around each test.
 */
#include "sources/ProductInf3FileGuard.h"

#include "tests/sources/download_test_support.h"

#include "common/Messages.h"
#include "common/md5rep.h"
#include "common/strutil.h"
#include "common/termination.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace download_test;

namespace {

// A type of its own, so that failWith() swallows just the exception it throws and anything else
// still reaches the test.
struct RunFailed {};

// Releases the guards the way a failing driver does: while its failure
// propagates.
void failWith(std::vector<std::shared_ptr<ProductInf3FileGuard>>& guards) {
    // The guards must die during unwinding, so they move into a vector inside the try block, which
    // is destroyed before the handler runs. Left in the caller's vector they would be released
    // later, on a normal path. The caller gets its vector back empty.
    try {
        std::vector<std::shared_ptr<ProductInf3FileGuard>> held;
        held.swap(guards);
        throw RunFailed();
    } catch (const RunFailed&) {
    }
}

}  // namespace

class CatalogFileGuardTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        // Without retries a failed download is one request, which keeps the request counts exact.
        setRetryCount(0);
        newBuildAvailable = false;
        root = dir + "/root";
        ASSERT_EQ(std::system(("mkdir -p '" + root + "/builds'").c_str()), 0);
        writeFile(root + "/builds/a.inf3", "<build id=\"a\" revision=\"1\"/>\n");
        writeFile(root + "/builds/b.inf3", "<build id=\"b\" revision=\"1\"/>\n");
        ASSERT_TRUE(http.start(root, dir + "/requests.log"));
    }
    // The cancelled test leaves a termination request behind, which would otherwise carry over
    // into later tests.
    void TearDown() override {
        http.stop();
        newBuildAvailable = false;
        reset_termination();
        DownloadTest::TearDown();
    }

    // Guards name files relative to the directory of this URL; products.inf3 itself is not created
    // by SetUp().
    FileFetcher networkFetcher() { return FileFetcher(http.url() + "products.inf3", dir + "/target"); }

    static int newBuildLines() { return countOf(logged(), Messages::get("new_build_avail")); }

    // The tree the server publishes; rewriting a file under it plays the part of a new build.
    std::string root;
    HttpServer http;
};

TEST_F(CatalogFileGuardTest, TheFileIsFetchedEveryTimeAndItsDigestKept) {
    FileFetcher fetcher = networkFetcher();
    auto first = std::make_shared<ProductInf3FileGuard>(fetcher, "builds/a.inf3");
    EXPECT_EQ(first->localPath, dir + "/target/builds/a.inf3");
    EXPECT_EQ(first->md5, md5_of_file(root + "/builds/a.inf3"));
    EXPECT_EQ(first->fileName, "builds/a.inf3");
    // A present copy is no reason to skip the download.
    auto second = std::make_shared<ProductInf3FileGuard>(fetcher, "builds/a.inf3");
    EXPECT_EQ(http.count("/builds/a.inf3"), 2);

    // The guard works on its own copy of the fetcher.
    fetcher.mirrors.front() = "http://127.0.0.1:9/";
    std::vector<std::shared_ptr<ProductInf3FileGuard>> guards{first};
    // Drops the test's own reference, so that failWith() holds the last one and really destroys
    // the guard. The second guard stays alive, hence three requests and not four.
    first.reset();
    writeFile(root + "/builds/a.inf3", "<build id=\"a\" revision=\"2\"/>\n");
    failWith(guards);
    EXPECT_EQ(http.count("/builds/a.inf3"), 3);
    EXPECT_TRUE(newBuildAvailable);

    // A missing file: the fetcher's error, no guard.
    EXPECT_THROW(ProductInf3FileGuard(networkFetcher(), "builds/missing.inf3"), error);
}

TEST_F(CatalogFileGuardTest, ANormalEndChecksNothing) {
    {
        std::vector<std::shared_ptr<ProductInf3FileGuard>> guards{
            std::make_shared<ProductInf3FileGuard>(networkFetcher(), "builds/a.inf3")};
        // The changed file would be noticed if the guard looked; one request in total shows that
        // it does not.
        writeFile(root + "/builds/a.inf3", "changed\n");
    }
    EXPECT_EQ(http.count("/builds/a.inf3"), 1);
    EXPECT_FALSE(newBuildAvailable);
    EXPECT_EQ(newBuildLines(), 0);
}

TEST_F(CatalogFileGuardTest, AFailedRunFindsChangedDescriptions) {
    std::vector<std::shared_ptr<ProductInf3FileGuard>> guards{
        std::make_shared<ProductInf3FileGuard>(networkFetcher(), "builds/a.inf3"),
        std::make_shared<ProductInf3FileGuard>(networkFetcher(), "builds/b.inf3")};
    failWith(guards);
    EXPECT_EQ(http.count("/builds/a.inf3"), 2);
    EXPECT_FALSE(newBuildAvailable);  // the same files: nothing new
    EXPECT_EQ(newBuildLines(), 0);

    // failWith() left the vector empty, so this assignment releases no older guard.
    guards = {std::make_shared<ProductInf3FileGuard>(networkFetcher(), "builds/a.inf3"),
              std::make_shared<ProductInf3FileGuard>(networkFetcher(), "builds/b.inf3")};
    writeFile(root + "/builds/a.inf3", "<build id=\"a\" revision=\"2\"/>\n");
    writeFile(root + "/builds/b.inf3", "<build id=\"b\" revision=\"2\"/>\n");
    // Discards the lines logged while the guards were made, which would otherwise spoil the check
    // for download lines below.
    Log::pendingStream.str(std::string());
    failWith(guards);
    EXPECT_TRUE(newBuildAvailable);
    EXPECT_EQ(newBuildLines(), 2);  // once per guard
    // The second fetch is quiet: no download line on the console.
    EXPECT_EQ(countOf(logged(), Messages::get("download_file")), 0);
}

TEST_F(CatalogFileGuardTest, ACancelledRunFetchesNothingMore) {
    std::vector<std::shared_ptr<ProductInf3FileGuard>> guards{
        std::make_shared<ProductInf3FileGuard>(networkFetcher(), "builds/a.inf3")};
    writeFile(root + "/builds/a.inf3", "changed\n");
    request_termination(2);
    EXPECT_THROW(check_canceled(), error);  // the run is now terminating
    ASSERT_TRUE(termination_requested());
    // The description has changed and the release happens during a failure, so only the
    // termination request holds back the second fetch.
    failWith(guards);
    EXPECT_EQ(http.count("/builds/a.inf3"), 1);
    EXPECT_FALSE(newBuildAvailable);
}

TEST_F(CatalogFileGuardTest, AFailedRecheckIsLoggedAndGoesNoFurther) {
    std::vector<std::shared_ptr<ProductInf3FileGuard>> guards{
        std::make_shared<ProductInf3FileGuard>(networkFetcher(), "builds/a.inf3")};
    ASSERT_EQ(std::remove((root + "/builds/a.inf3").c_str()), 0);  // the server now answers 404
    // The guard has to keep the download error to itself: an exception leaving a destructor during
    // unwinding would end the process through std::terminate.
    failWith(guards);
    EXPECT_EQ(http.count("/builds/a.inf3"), 2);
    EXPECT_FALSE(newBuildAvailable);
    EXPECT_TRUE(logged().find("Can't check builds/a.inf3 for a new build: ") != std::string::npos) << logged();
}

TEST_F(CatalogFileGuardTest, ALocalSourceIsReadInPlaceAgain) {
    FileFetcher local(root + "/products.inf3", dir + "/target");
    std::vector<std::shared_ptr<ProductInf3FileGuard>> guards{
        std::make_shared<ProductInf3FileGuard>(local, "builds/b.inf3")};
    // A local source is not copied to the target directory, so the write below overwrites the very
    // file the guard points to. The change can only be seen against the digest taken when the
    // guard was made.
    EXPECT_EQ(guards[0]->localPath, root + "/builds/b.inf3");
    writeFile(root + "/builds/b.inf3", "<build id=\"b\" revision=\"3\"/>\n");
    failWith(guards);
    EXPECT_TRUE(newBuildAvailable);
    EXPECT_EQ(newBuildLines(), 1);
}
