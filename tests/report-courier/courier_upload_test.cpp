// The upload: report-courier posting to a loopback HTTPS endpoint whose
// certificate comes from the tests' own authority (built into the loopback
// image), and refusing every peer it cannot trust.

#include <string>
#include <vector>

#include "tests/report-courier/courier_test_support.h"

namespace courier_test {
namespace {

class CourierUploadTest : public CourierTest {
protected:
    // A server certificate for `host`, signed by the authority in caDir.
    std::string serverCertificate(const std::string& caDir, const std::string& host) {
        const std::string out = dir + "/" + host + "-" + std::to_string(++certificates_);
        const std::string command = "bash " + shell_quote(download_test::fixture("make-test-ca.sh")) + " server " +
                                    shell_quote(caDir) + " " + shell_quote(out) + " " + shell_quote(host);
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return out;
    }
    std::string otherAuthority() {
        const std::string ca = dir + "/other-ca";
        const std::string command =
            "bash " + shell_quote(download_test::fixture("make-test-ca.sh")) + " ca " + shell_quote(ca);
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return ca;
    }

    // Starts the endpoint on the loopback image's port with the certificate in certDir.
    bool startEndpoint(const std::string& certDir, int status) {
        server_.stop();
        ::unlink(record().c_str());
        return download_test::startPythonServer(
                   server_, {download_test::fixture("feedback_server.py"), record(), std::to_string(status),
                             "--port", std::to_string(COURIER_LOOPBACK_PORT), "--cert", certDir + "/server.pem",
                             "--key", certDir + "/server.key"}) == COURIER_LOOPBACK_PORT;
    }
    std::string record() const { return dir + "/request"; }
    bool requested() const { return download_test::pathExists(record()); }

    void TearDown() override {
        server_.stop();
        CourierTest::TearDown();
    }

private:
    download_test::Child server_;
    int certificates_ = 0;
};

// What the installer hands over arrives as the dry run shows it, posted as a
// form to "/".
TEST_F(CourierUploadTest, ReportArrivesWithItsFacts) {
    ASSERT_TRUE(startEndpoint(serverCertificate(COURIER_TEST_CA, "localhost"), 200));
    facts({{"/var/zorvandel/feedback-product", "kvt-mn"},
           {"/var/zorvandel/feedback-group-id", "group 7"},
           {"/opt/qsd/version", "18.0.1 181"}});
    const std::vector<std::string> words = {"install", "--version", "18.0.2"};
    const std::string report = "Download failed\n\nCommand line: /usr/local/bin/zorvandel_installer "
                               "--proxy-password *** --source http://***@updates.example.com/ \n";

    const Outcome run = runCourier(loopbackCourier(), words, report);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "endpoint says hello\nError report was sent successfully\n");
    EXPECT_EQ(run.err, "");

    std::vector<std::string> dryWords = words;
    dryWords.insert(dryWords.begin(), "-n");
    const Outcome dry = runCourier(loopbackCourier(), dryWords, report);
    const std::string form = dry.out.substr(std::string("Will send request: ").size());
    EXPECT_EQ(readFile(record()), "POST / HTTP/1.1\napplication/x-www-form-urlencoded\n" +
                                      form.substr(0, form.size() - 1));
    EXPECT_NE(form.find("product_id=2&product_version=18%2E0%2E2&product_build=181&"), std::string::npos) << form;
    EXPECT_NE(form.find("content_type_id=2&group_id=group%207&content=Download%20failed"), std::string::npos) << form;
    EXPECT_NE(form.find("%2D%2Dproxy%2Dpassword%20%2A%2A%2A%20"), std::string::npos) << form;
}

// Any answer is an answer: the status is told, nothing is tried again, and
// the exit status stays 0.
TEST_F(CourierUploadTest, OtherAnswersAreToldNotRetried) {
    const std::string cert = serverCertificate(COURIER_TEST_CA, "localhost");
    for (int status : {500, 301, 404}) {
        SCOPED_TRACE(status);
        ASSERT_TRUE(startEndpoint(cert, status));
        const Outcome run = runCourier(loopbackCourier(), {"install"}, "report");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "endpoint says hello\n");
        EXPECT_EQ(run.err,
                  "Error occured while sending feedback. HTTP code returned: " + std::to_string(status) + "\n");
        // One request, and to "/" (a redirect is not followed).
        EXPECT_EQ(readFile(record()).substr(0, 16), "POST / HTTP/1.1\n");
    }
}

// A peer that is not vouched for gets nothing; the caller learns of it.
TEST_F(CourierUploadTest, UntrustedPeersAreRefused) {
    struct Peer {
        const char* name;
        std::string certDir;
    } peers[] = {
        {"another authority", serverCertificate(otherAuthority(), "localhost")},
        {"another host name", serverCertificate(COURIER_TEST_CA, "elsewhere.example.com")},
    };
    for (const Peer& peer : peers) {
        SCOPED_TRACE(peer.name);
        ASSERT_TRUE(startEndpoint(peer.certDir, 200));
        const Outcome run = runCourier(loopbackCourier(), {"install"}, "report");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.compare(0, 13, "Curl failed: "), 0) << run.err;
        EXPECT_FALSE(requested());
    }
}

TEST_F(CourierUploadTest, NoEndpointMeansNotSent) {
    const Outcome run = runCourier(loopbackCourier(), {"install"}, "report");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Curl failed: Couldn't connect to server\n");
}

// A failure before anything could be sent is no success.
TEST_F(CourierUploadTest, FailureBeforeTheUploadExitsWithOne) {
    // The operating system cannot be examined: a release file that loops.
    ASSERT_EQ(std::system("ln -sfn /etc/lsb-release /etc/lsb-release"), 0);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-n"}, std::vector<std::string>{}}) {
        const Outcome run = runCourier(loopbackCourier(), args, "report");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "Unknown error occured\n");
    }
}

// libcurl is opened only for the upload: without it the dry run still
// answers, and the upload fails naming the library and the loader's reason.
TEST_F(CourierUploadTest, WithoutLibcurlNothingIsSent) {
    ASSERT_TRUE(startEndpoint(serverCertificate(COURIER_TEST_CA, "localhost"), 200));
    ASSERT_EQ(std::system("rm -f /usr/lib/*/libcurl.so.4*"), 0);

    const Outcome dry = runCourier(loopbackCourier(), {"-n", "install"}, "report");
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out.compare(0, 19, "Will send request: "), 0) << dry.out;

    const Outcome run = runCourier(loopbackCourier(), {"install"}, "report");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "Unable to initialize CURL. Cannot load libcurl.so.4: "
              "libcurl.so.4: cannot open shared object file: No such file or directory\n");
    EXPECT_FALSE(requested());
}

}  // namespace
}  // namespace courier_test
