// The installer requirement of catalogs and build descriptions.

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "common/error.h"
#include "common/md5rep.h"
#include "common/strutil.h"
#include "driver/Options.h"
#include "patches/SelfUpgrade.h"
#include "run/Identity.h"
#include "sources/SourceUrl.h"
#include "tests/patches/patches_test_support.h"
#include "tests/sources/download_test_support.h"

namespace {

// Feeds short XML texts to the requirement check and observes both of its results: the
// NeedSelfUpgrade exception and the static strings of SelfUpgrade that it fills. Those strings and
// the options are shared by the whole process, so the fixture resets them around each test.
class RequiredVersion : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Options::instance().selfUpgrade;
        // A requirement recorded by an earlier test would otherwise still be there, since the
        // check can leave parts of it untouched.
        SelfUpgrade::requiredVersion.clear();
        SelfUpgrade::binaryDirectory.clear();
        SelfUpgrade::requiredBinaryName.clear();
        SelfUpgrade::requiredMd5.clear();
    }
    void TearDown() override { Options::instance().selfUpgrade = saved_; }

    // Checks the root element of the text; true when a newer installer is needed.
    static bool needsUpgrade(const std::string& xml) {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        try {
            // The check answers by throwing, and this helper turns that into a bool. Another type
            // of exception is not caught here and fails the test.
            SelfUpgrade::check_required_QM_version(document.RootElement());
        } catch (const SelfUpgrade::NeedSelfUpgrade&) {
            return true;
        }
        return false;
    }

private:
    bool saved_ = true;
};

TEST_F(RequiredVersion, ComparedWithThisInstaller) {
    Options::instance().selfUpgrade = true;
    // Rows built from the installer's own version stay valid when that version changes: the same
    // version needs no upgrade, while the own version with ".1" appended is newer and does. In the
    // last row required_mordival with 1.0 takes precedence over required_installer with 999.
    const std::string own = driver::installerVersion();
    const struct {
        std::string xml;
        bool upgrade;
    } cases[] = {
        {"<vendors/>", false},
        {"<vendors><required_mordival version=\"\"/></vendors>", false},
        {"<vendors><required_mordival version=\"" + own + "\"/></vendors>", false},
        {"<vendors><required_mordival version=\"0.9\"/></vendors>", false},
        {"<vendors><required_installer version=\"" + own + ".1\"/></vendors>", true},
        {"<product><required_mordival version=\"1.0\"/><required_installer version=\"999\"/></product>", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.upgrade, needsUpgrade(c.xml)) << c.xml;
}

TEST_F(RequiredVersion, RecordsTheRequirement) {
    // With the option off even 999.1 raises no exception, but the requirement must still be
    // recorded.
    Options::instance().selfUpgrade = false;
    EXPECT_FALSE(needsUpgrade("<build><required_mordival version=\"999.1\" binary_directory=\"bin\" "
                              "binary_name=\"zi\" md5=\"0123\"/></build>"));
    // Joining the four strings lets one comparison show all of them when it fails.
    EXPECT_EQ("999.1|bin|zi|0123", SelfUpgrade::requiredVersion + "|" + SelfUpgrade::binaryDirectory + "|" +
                                       SelfUpgrade::requiredBinaryName + "|" + SelfUpgrade::requiredMd5);
    // An element with just a version replaces the whole record: directory and name go back to
    // their defaults, and the earlier digest 0123 is dropped so that it cannot be applied to a
    // different binary.
    EXPECT_FALSE(needsUpgrade("<build><required_mordival version=\"999.2\"/></build>"));
    EXPECT_EQ("Zorvandel_Installer", SelfUpgrade::binaryDirectory);
    // Position 0 means the name begins with this prefix; what follows it is left open.
    EXPECT_EQ(0u, SelfUpgrade::requiredBinaryName.find("zorvandel_installer_"));
    EXPECT_EQ("", SelfUpgrade::requiredMd5);
    // An empty version empties the requirement and keeps the rest.
    EXPECT_FALSE(needsUpgrade("<build><required_mordival version=\"\" binary_directory=\"other\"/></build>"));
    EXPECT_EQ("", SelfUpgrade::requiredVersion);
    // The directory "other" from the element with the empty version is not taken over.
    EXPECT_EQ("Zorvandel_Installer", SelfUpgrade::binaryDirectory);
}

// A newer installer offered by an update source: a small script that
// answers --print-version-of-this-binary and otherwise writes the words it
// was started with to /tmp/new-installer.args. Each test case runs in a
// sandbox of its own, so the cache under /var/cache is the case's.
class SelfUpgradeTest : public patches_test::PatchSourceTest {
protected:
    // The base class comes first because publish() writes below the source directory that it
    // creates. publish() in turn has to run before requiredMd5 is set, as it computes md5_.
    void SetUp() override {
        PatchSourceTest::SetUp();
        ASSERT_EQ(0, std::system("rm -rf /var/cache/zorvandel_installer /tmp/new-installer.args"));
        publish("999.1");
        SelfUpgrade::requiredVersion = "999.1";
        SelfUpgrade::binaryDirectory = "Zorvandel_Installer";
        SelfUpgrade::requiredBinaryName = "new_installer";
        SelfUpgrade::requiredMd5 = md5_;
        cached_ = std::string(SelfUpgrade::cacheDirectory) + "/" + SelfUpgrade::binaryName();
    }
    void TearDown() override {
        server_.stop();
        PatchSourceTest::TearDown();
    }

    static std::string script(const std::string& version) {
        return "#!/bin/sh\n"
               "if [ \"$1\" = --print-version-of-this-binary ]; then echo " + version + "; exit 0; fi\n"
               "printf '%s\\n' \"$0\" \"$@\" > /tmp/new-installer.args\n";
    }
    // Replaces the offered binary and refreshes md5_, but not SelfUpgrade::requiredMd5. A test
    // that publishes again must copy the new digest itself if the binary is meant to pass the
    // digest check.
    void publish(const std::string& version) {
        put("Zorvandel_Installer/new_installer", script(version));
        md5_ = md5Of(source + "/Zorvandel_Installer/new_installer");
    }
    static std::string md5Of(const std::string& path) {
        char text[md5_text_length];
        // A file that cannot be read gives an empty text, so a missing file shows up as a mismatch
        // in the comparisons.
        return md5_file(path.c_str(), text) ? text : "";
    }
    static mode_t modeOf(const std::string& path) {
        struct stat st;
        // lstat reports a symbolic link as a link instead of following it, so the type bits in the
        // result are those of the path itself. A missing path gives 0.
        return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
    }
    // Runs the call in a child process (it may replace the process) and
    // returns the words the new installer got, one per line.
    static std::string inChild(const std::function<void()>& call) {
        // A successful exec never returns, so it has to happen in a child for the test to go on.
        // Changes the call makes to static state stay in the child too.
        const pid_t pid = ::fork();
        if (pid == 0) {
            try {
                call();
            } catch (...) {
                std::_Exit(3);
            }
            // _Exit leaves without running destructors or exit handlers, so the copied test
            // program does not clean up or report a second time.
            std::_Exit(0);
        }
        // An exec keeps the process id, so this wait also covers the script that replaced the
        // child, and its output file is complete before it is read.
        int status = 0;
        ::waitpid(pid, &status, 0);
        return readFile("/tmp/new-installer.args");
    }
    // Puts an installer of that version into the cache by hand.
    void cache(const std::string& version, const std::string& digest = "") {
        // The modes 0700 here and 0500 below are the ones download() leaves behind, so this
        // hand-made cache passes the permission checks unless a test changes it.
        ASSERT_EQ(0, std::system("mkdir -p -m 0700 /var/cache/zorvandel_installer"));
        download_test::writeFile(cached_, script(version));
        ASSERT_EQ(0, ::chmod(cached_.c_str(), 0500));
        // Without an argument the stored digest matches the script; passing another one makes a
        // cache whose binary and digest disagree.
        download_test::writeFile(cached_ + ".md5sum", digest.empty() ? md5Of(cached_) : digest);
    }

    std::string md5_;
    std::string cached_;
    download_test::HttpServer server_;
};

TEST_F(SelfUpgradeTest, DownloadsChecksAndCaches) {
    // The server publishes the same directory that the local row reads, so the rows differ in
    // transport and in where the digest comes from, not in content.
    ASSERT_TRUE(server_.start(source, dir + "/http.log"));
    // The published file has the digest followed by the file name, whereas the cached one is
    // expected to hold the digest alone.
    put("Zorvandel_Installer/new_installer.md5sum", md5_ + "  new_installer\n");
    const struct {
        const char* what;
        std::string source;
        bool md5InRequirement;
    } cases[] = {
        {"local directory", source + "/products.inf3", true},
        {"HTTP", server_.url() + "products.inf3", true},
        {"HTTP, digest published beside the binary", server_.url() + "products.inf3", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts without a cache, so a binary left by the previous row cannot make it
        // pass.
        ASSERT_EQ(0, std::system("rm -rf /var/cache/zorvandel_installer"));
        SelfUpgrade::requiredMd5 = c.md5InRequirement ? md5_ : "";
        // The URL names products.inf3, and the installer's directory is looked up beside it. That
        // catalog is not created in this test, so the download must not depend on it.
        SelfUpgrade::download(SourceUrl(c.source));
        EXPECT_EQ(md5_, md5Of(cached_));
        // The whole mode is compared: a regular file that its owner may read and execute and
        // nobody may write.
        EXPECT_EQ(static_cast<mode_t>(S_IFREG | 0500), modeOf(cached_));
        EXPECT_EQ(md5_, readFile(cached_ + ".md5sum"));
        EXPECT_EQ(static_cast<mode_t>(S_IFDIR | 0700), modeOf(SelfUpgrade::cacheDirectory));
    }
    // The local source keeps its file.
    EXPECT_EQ(md5_, md5Of(source + "/Zorvandel_Installer/new_installer"));

    // The cached installer is started with the same words, its path first.
    const std::string words = inChild([] {
        // The first word is the path of the running installer. It is replaced by the cached path,
        // and the remaining words must arrive unchanged and in order.
        SelfUpgrade::restart(std::vector<std::string>{"/usr/sbin/zorvandel_installer", "--source", "/srv/q/",
                                                      "--proxy-password", "pw1", "--install-everything"});
    });
    EXPECT_EQ(cached_ + "\n--source\n/srv/q/\n--proxy-password\npw1\n--install-everything\n", words);
    // The password reaches the new process as given, but the log record must show asterisks in its
    // place.
    EXPECT_TRUE(logged("DEBUG: try to do execv with following args: '" + cached_ +
                       "' '--source' '/srv/q/' '--proxy-password' '***' '--install-everything'"));
    EXPECT_FALSE(logged("pw1"));
}

TEST_F(SelfUpgradeTest, RefusesWhatWasNotChecked) {
    // Each row spoils one condition of an otherwise good download and names a text that the error
    // must contain besides the general message.
    const struct {
        const char* what;
        std::function<void()> arrange;
        const char* text;
    } cases[] = {
        {"wrong digest", [] { SelfUpgrade::requiredMd5 = "0123456789abcdef0123456789abcdef"; }, ""},
        {"no digest anywhere", [] { SelfUpgrade::requiredMd5.clear(); }, ""},
        {"not a digest", [] { SelfUpgrade::requiredMd5 = "zz"; }, "is not an MD5 digest"},
        {"a name with a directory", [] { SelfUpgrade::requiredBinaryName = "../new_installer"; },
         "is not a plain file name"},
        {"a directory outside the source", [] { SelfUpgrade::binaryDirectory = "../elsewhere"; }, ""},
        {"an unsafe cache",
         [] { ASSERT_EQ(0, std::system("mkdir -p /var/cache/zorvandel_installer && "
                                       "chmod 0777 /var/cache/zorvandel_installer")); },
         "is not root's alone"},
        {"a cache that is a link",
         [] { ASSERT_EQ(0, std::system("mkdir -p /tmp/elsewhere && ln -s /tmp/elsewhere "
                                       "/var/cache/zorvandel_installer")); },
         "is not root's alone"},
        {"still too old", [this] {
             // The requirement has to follow the new digest. Otherwise the digest check would
             // reject the file first, and the test would never reach the version 1.0 that the
             // script reports against the required 999.1.
             publish("1.0");
             SelfUpgrade::requiredMd5 = md5_;
         },
         "1.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, std::system("rm -rf /var/cache/zorvandel_installer /tmp/elsewhere"));
        // The settings are static and keep what the previous row changed, so they are restored
        // before arrange() spoils the next one.
        SelfUpgrade::requiredMd5 = md5_;
        SelfUpgrade::requiredBinaryName = "new_installer";
        SelfUpgrade::binaryDirectory = "Zorvandel_Installer";
        c.arrange();
        try {
            SelfUpgrade::download(SourceUrl(source + "/products.inf3"));
            ADD_FAILURE() << "downloaded";
        } catch (const error& e) {
            EXPECT_NE(std::string::npos, e.text().find("The required version '999.1' was not found on the server."))
                << e.text();
            EXPECT_NE(std::string::npos, e.text().find(c.text)) << e.text();
        }
        // A refused binary must not remain under its final name, where a later start could pick it
        // up.
        EXPECT_NE(0, ::access(cached_.c_str(), F_OK));
        // Nothing that did not pass is ever started.
        EXPECT_EQ("", inChild([] { SelfUpgrade::restart(std::vector<std::string>{"zorvandel_installer"}); }));
    }
}

TEST_F(SelfUpgradeTest, StartUpSwitchesToANewerCachedInstaller) {
    // This is an argv-style array: the count of 2 leaves out the closing null pointer.
    Options::saveCommandLine(2, std::vector<char*>{const_cast<char*>("/usr/sbin/zorvandel_installer"),
                                                   const_cast<char*>("--show-releases"), nullptr}
                                    .data());
    // This is the positive case: the cached version is newer and its digest and modes are right,
    // so run() hands the saved words over to it.
    cache("999.1");
    EXPECT_EQ(cached_ + "\n--show-releases\n", inChild(SelfUpgrade::run));

    const struct {
        const char* what;
        std::function<void()> arrange;
        // Tells whether the cached binary must be gone afterwards. One that is no newer than the
        // running installer is deleted, while those failing a check are left in place and just not
        // started.
        bool removed;
    } kept[] = {
        {"no newer", [this] { cache(driver::installerVersion()); }, true},
        {"wrong digest", [this] { cache("999.1", "0123456789abcdef0123456789abcdef"); }, false},
        {"group-writable cache",
         [this] {
             cache("999.1");
             ASSERT_EQ(0, ::chmod(SelfUpgrade::cacheDirectory, 0770));
         },
         false},
        {"group-writable binary",
         [this] {
             // Mode 0570 keeps the owner's rights and gives the group write access, which is
             // enough to reject the binary even though its digest matches.
             cache("999.1");
             ASSERT_EQ(0, ::chmod(cached_.c_str(), 0570));
         },
         false},
        {"no digest file",
         [this] {
             cache("999.1");
             ::unlink((cached_ + ".md5sum").c_str());
         },
         false},
    };
    for (const auto& c : kept) {
        SCOPED_TRACE(c.what);
        // The words file from the successful start above must go as well, or inChild() would
        // return the old words and a refusal would look like a start.
        ASSERT_EQ(0, std::system("rm -rf /var/cache/zorvandel_installer /tmp/new-installer.args"));
        c.arrange();
        EXPECT_EQ("", inChild(SelfUpgrade::run));
        EXPECT_EQ(c.removed, ::access(cached_.c_str(), F_OK) != 0);
    }
    // run() is called only in the children, so these records come from them, written to the log
    // they inherited.
    EXPECT_TRUE(logged("SelfUpgrade: md5 missmatch, do not execute this file."));
    EXPECT_TRUE(logged("DEBUG: SelfUpgrade: cache directory is unsecure, avoid to using it."));
}

TEST_F(SelfUpgradeTest, TheNewInstallerGetsTheStateButNoPassword) {
    Options::saveCommandLine(1, std::vector<char*>{const_cast<char*>("zorvandel_installer"), nullptr}.data());
    ProxySettings proxy;
    // The password is the same in both rows and must not appear among the words. Only the row for
    // bob adds --proxy-user and hands the password over.
    const struct {
        const char* user;
        std::string expected;
    } cases[] = {
        {"", "zorvandel_installer --source http://u/ --target /tmp/t --proxy-host px --proxy-port 8080 "
             "--disable-browser --set-user-interaction-mode webUI "},
        {"bob", "zorvandel_installer --source http://u/ --target /tmp/t --proxy-host px --proxy-port 8080 "
                "--proxy-user bob --disable-browser --set-user-interaction-mode webUI "},
    };
    for (const auto& c : cases) {
        // Clears the variable so that a value from the environment or from the previous row cannot
        // pass for one set by this call.
        unset_env(SelfUpgrade::proxyPasswordVariable);
        proxy = ProxySettings{"px", 8080, c.user, "s3cret"};
        std::string line;
        // Every word is followed by a space, hence the one at the end of the expected texts.
        for (const std::string& word :
             SelfUpgrade::get_arguments_with_state("webUI", SourceUrl("http://u/"), "/tmp/t", proxy, nullptr))
            line += word + " ";
        EXPECT_EQ(c.expected, line);
        // The password travels in this environment variable instead of the argument list, which
        // other processes can usually read.
        const char* handed = std::getenv(SelfUpgrade::proxyPasswordVariable);
        EXPECT_EQ(std::string(*c.user ? "s3cret" : ""), handed ? handed : "");
    }
}

}  // namespace
