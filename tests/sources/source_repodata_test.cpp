#include "sources/SourceRepodata.h"

#include "tests/sources/package_sources_test_support.h"

#include "common/Messages.h"
#include "common/Opsys.h"
#include "common/md5rep.h"
#include "common/strutil.h"
#include "common/tinybind.h"
#include "messages/format.h"
#include "packages/Dependency.h"
#include "sources/http_error.h"
#include "sources/xml_helpers.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace download_test;
using namespace package_sources_test;

namespace {

// What a failing body threw: the program's error or the XML layer's.
struct Thrown {
    std::string kind;  // "error", "xml" or "" when nothing was thrown
    std::vector<int> codes;
    std::string text;
};

template <class F>
Thrown thrownBy(F body) {
    Thrown t;
    try {
        body();
    } catch (const error& e) {
        t.kind = "error";
        t.codes = {e.cls, e.repeat, e.sysState, e.support};
        t.text = e.text();
    } catch (const tinybind::err& e) {
        t.kind = "xml";
        t.codes = {e.code};
        t.text = e.text;
    }
    return t;
}

// One package element of a hand-written primary list, one child element a
// line: the package element stands on line 3 of the document, its children
// on lines 4 to 11 in this order.
struct PackageXml {
    std::string name = "<name>mdvhand</name>";
    std::string arch = "<arch>x86_64</arch>";
    std::string version = R"(<version epoch="0" ver="5.5" rel="1"/>)";
    std::string checksum = R"(<checksum type="sha256" pkgid="YES">c1</checksum>)";
    std::string time = R"(<time file="100" build="200"/>)";
    std::string size = R"(<size package="300" installed="1" archive="2"/>)";
    std::string location = R"(<location href="p/mdvhand-5.5-1.x86_64.rpm"/>)";
    std::string format =
        R"(<format><rpm:provides><rpm:entry name="mdvhand" flags="EQ" epoch="0" ver="5.5" rel="1"/></rpm:provides></format>)";

    std::string text() const {
        std::string xml = "<package type=\"rpm\">\n";
        for (const std::string* child : {&name, &arch, &version, &checksum, &time, &size, &location, &format})
            if (!child->empty()) xml += "  " + *child + "\n";
        return xml + "</package>\n";
    }
};

std::string primaryXml(const std::vector<PackageXml>& packages) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<metadata xmlns=\"http://linux.duke.edu/metadata/common\" xmlns:rpm=\"http://linux.duke.edu/metadata/rpm\">\n";
    for (const PackageXml& p : packages) xml += p.text();
    return xml + "</metadata>\n";
}

std::string repomdXml(const std::string& primaryHref, const std::string& filelistsHref,
                      const std::string& extra = std::string()) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<repomd xmlns=\"http://linux.duke.edu/metadata/repo\">\n" +
           extra + "  <data type=\"primary\"><location href=\"" + primaryHref + "\"/></data>\n" +
           "  <data type=\"filelists\"><location href=\"" + filelistsHref + "\"/></data>\n</repomd>\n";
}

std::string filelistsXml(const std::string& packages) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<filelists xmlns=\"http://linux.duke.edu/metadata/filelists\">\n" +
           packages + "</filelists>\n";
}

// The element of a small XML text, for the helpers that take one.
class Parsed {
public:
    explicit Parsed(const std::string& xml) { document_.Parse(xml.c_str()); }
    tinybind::ElementRef root() { return tinybind::ElementRef(document_.RootElement()); }

private:
    TiXmlDocument document_;
};

}  // namespace

class SourceRepodataTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        setRetryCount(0);
        repo = dir + "/repo";
        target = dir + "/target";
    }

    // A hand-written repository in `repo`: repomd.xml naming the two lists,
    // which are written as given (gzipped when their name ends in ".gz").
    void writeHandRepository(const std::vector<PackageXml>& packages, const std::string& filelists = std::string(),
                             const std::string& primaryHref = "repodata/primary.xml",
                             const std::string& filelistsHref = "repodata/filelists.xml") {
        ASSERT_TRUE(run("mkdir -p " + shell_quote(repo + "/repodata")));
        writeFile(repo + "/repodata/repomd.xml", repomdXml(primaryHref, filelistsHref));
        writeList(primaryHref, primaryXml(packages));
        writeList(filelistsHref, filelistsXml(filelists));
    }

    void writeList(const std::string& href, const std::string& content) {
        const std::string path = repo + "/" + href;
        const std::string::size_type gz = path.size() >= 3 ? path.size() - 3 : 0;
        if (path.compare(gz, 3, ".gz") == 0) {
            writeFile(path.substr(0, gz), content);
            ASSERT_TRUE(run("gzip -f -- " + shell_quote(path.substr(0, gz))));
        } else {
            writeFile(path, content);
        }
    }

    std::string repo;
    std::string target;
};

// ---- the XML helpers ----

TEST_F(SourceRepodataTest, XmlHelpersNameTheElementAndItsPosition) {
    Parsed doc("<a x=\"1\">\n  <b>text</b>\n  <c>one<!-- note -->two</c>\n  <d/>\n  <e><f/></e>\n</a>");
    tinybind::ElementRef root = doc.root();
    EXPECT_EQ(tinybind::attributeValue(root, "x"), "1");
    EXPECT_EQ(tinybind::elementText(tinybind::firstChildElement(root, "b"), false), "text");
    EXPECT_EQ(tinybind::elementText(tinybind::firstChildElement(root, "d"), true), "");
    EXPECT_EQ(tinybind::elementText(tinybind::firstChildElement(root, "e"), true), "");  // a child element is no text
    EXPECT_EQ(tinybind::positionText(tinybind::firstChildElement(root, "c").element), " (line 3 column 3)");

    struct {
        const char* what;
        std::function<void()> body;
        int code;
        const char* text;
    } failures[] = {
        {"missing child", [&] { tinybind::firstChildElement(root, "z"); }, 1,
         "There is no child element 'z' in tag 'a'"},
        {"missing attribute", [&] { tinybind::attributeValue(root, "y"); }, 1,
         "There is no attribute 'y' in element a (row:1 col:1)"},
        {"empty handle", [&] { tinybind::attributeValue(tinybind::ElementRef(), "y"); }, 0, "no element pointer"},
        {"text split by a comment",
         [&] { tinybind::elementText(tinybind::firstChildElement(root, "c"), false); }, 1,
         "There is not only text node in element 'c' (row:3 col:3)"},
        {"no text", [&] { tinybind::elementText(tinybind::firstChildElement(root, "d"), false); }, 1,
         "Text node not found in element 'd' (row:4 col:3)"},
    };
    for (const auto& f : failures) {
        const Thrown t = thrownBy(f.body);
        EXPECT_EQ(t.kind, "xml") << f.what;
        EXPECT_EQ(t.codes, std::vector<int>{f.code}) << f.what;
        EXPECT_EQ(t.text, f.text) << f.what;
    }
}

// ---- dependency texts and versions ----

TEST_F(SourceRepodataTest, DependencyTextsFromEntries) {
    const std::string url = "http://repo.example/os/";
    struct {
        const char* entry;
        const char* text;
    } cases[] = {
        {R"(<rpm:entry name="libc"/>)", "libc"},
        {R"(<rpm:entry name="libc" flags="GE" ver="2.4"/>)", "libc >= 2.4-"},
        {R"(<rpm:entry name="libc" flags="LE" epoch="0" ver="2.4" rel="1"/>)", "libc <= 0:2.4-1"},
        {R"(<rpm:entry name="libc" flags="LT" epoch="3" ver="2" rel="x" pre="1"/>)", "libc < 3:2-x"},
        {R"(<rpm:entry name="libc" flags="GT" ver="1"/>)", "libc > 1-"},
        {R"(<rpm:entry name="libc" flags="EQ" ver="1" rel="2"/>)", "libc = 1-2"},
    };
    for (const auto& c : cases) {
        Parsed doc(c.entry);
        EXPECT_EQ(dependencyText(doc.root(), url), c.text) << c.entry;
    }

    struct {
        const char* entry;
        std::string text;
    } failures[] = {
        {R"(<rpm:entry flags="EQ" ver="1"/>)", msgf("err_repodata_depname", url)},
        {R"(<rpm:entry name="libc" flags="le" ver="1"/>)", msgf("err_repodata_badcond", url, "le")},
        {R"(<rpm:entry name="libc" flags="NE" ver="1"/>)", msgf("err_repodata_badcond", url, "NE")},
    };
    for (const auto& f : failures) {
        Parsed doc(f.entry);
        const Thrown t = thrownBy([&] { dependencyText(doc.root(), url); });
        EXPECT_EQ(t.kind, "error") << f.entry;
        EXPECT_EQ(t.codes, (std::vector<int>{1, 1, 1, 2})) << f.entry;
        EXPECT_EQ(t.text, f.text + "\n") << f.entry;
    }
}

TEST_F(SourceRepodataTest, OldCentosPackagesKeepTheirZeroEpoch) {
    struct {
        const char* vendor;
        const char* version;
        const char* package;
        bool keeps;
    } cases[] = {
        {"CentOS", "5.11", "tomcat5", true},       {"CentOS", "5", "samba-swat", true},
        {"CentOS", "4.9", "tomcat5", false},       {"CentOS", "4.9", "firefox", true},
        {"CentOS", "3.9", "samba", true},          {"CentOS", "3.9", "thunderbird", false},
        {"CentOS", "5.11", "tomcat", false},       {"CentOS", "5.11", "Tomcat5", false},
        {"CentOS", "6.10", "samba", false},        {"RedHat", "5.11", "tomcat5", false},
        {"CentOS", "", "samba", false},
    };
    for (const auto& c : cases) {
        const Opsys system("Linux", c.vendor, c.version, "x86_64", "");
        EXPECT_EQ(repodataKeepsZeroEpoch(system, c.package), c.keeps) << c.vendor << " " << c.version << " " << c.package;
    }
}

// ---- repositories made by createrepo_c ----

TEST_F(SourceRepodataTest, ALocalRepositoryMadeByCreaterepo) {
    ASSERT_TRUE(makeRepository(repo));
    const std::vector<std::string> tempsBefore = tmpEntries("mordival-repodata.");
    const bool fixedNameBefore = pathExists("/tmp/mordival_tmp_primary");

    Repository repository;
    SourceRepodata source(&repository, repo, "", "", target);
    EXPECT_EQ(repository.sources.count(&source), 1u);
    EXPECT_TRUE(ends_with(source.primaryHref, "-primary.xml.gz")) << source.primaryHref;
    EXPECT_TRUE(ends_with(source.filelistsHref, "-filelists.xml.gz")) << source.filelistsHref;
    EXPECT_TRUE(source.downloadable());

    repository.readBrief();
    ASSERT_EQ(repository.pkgList.size(), 4u);
    EXPECT_EQ(source.packagesByChecksum.size(), 4u);
    for (Package* p : repository.pkgList) {
        EXPECT_EQ(p->source(), &source);
        EXPECT_EQ(p->type(), 'u');
        EXPECT_NE(dynamic_cast<RPMPackage*>(p), nullptr);
    }
    // The decompressed list went to a private directory that is gone again.
    EXPECT_EQ(tmpEntries("mordival-repodata."), tempsBefore);
    EXPECT_EQ(pathExists("/tmp/mordival_tmp_primary"), fixedNameBefore);

    const std::vector<Package*> foo = named(repository, "mdvfoo");
    ASSERT_EQ(foo.size(), 1u);
    Package* p = foo[0];
    const std::string file = repo + "/mdvfoo-1.2-3.noarch.rpm";
    EXPECT_EQ(p->version().toString(), "2:1.2-3");
    EXPECT_EQ(std::string(p->arch()), "noarch");
    EXPECT_EQ(p->fileName(), "mdvfoo-1.2-3.noarch.rpm");
    EXPECT_EQ(std::to_string(p->fileSize()), firstLine("stat -c %s " + shell_quote(file)));
    EXPECT_EQ(std::to_string(p->getBuildTime()), firstLine("rpm -qp --qf '%{BUILDTIME}' " + shell_quote(file)));
    EXPECT_EQ(std::to_string(p->fileTime()), firstLine("stat -c %Y " + shell_quote(file)));
    EXPECT_EQ(p->requiresList().size(), 2u);
    EXPECT_EQ(std::string(p->getRequire(0)->name()), "mdvbar");
    EXPECT_EQ(std::string(p->getRequire(1)->name()), "mdvbaz");
    EXPECT_EQ(std::string(p->getConflict(0)->name()), "mdvqux");
    EXPECT_EQ(std::string(p->getObsolete(0)->name()), "mdvold");
    EXPECT_EQ(repository.findNewestProvider("libmdvfoo"), p);

    std::vector<std::string> twinArches;
    for (Package* twin : named(repository, "mdvtwin")) {
        twinArches.push_back(twin->arch());
        EXPECT_EQ(twin->version().toString(), "1.0-1");  // createrepo's epoch 0 is no epoch
        EXPECT_FALSE(twin->version().hasEpoch);
    }
    EXPECT_EQ(twinArches, (std::vector<std::string>{"i686", "x86_64"}));

    repository.readFull();
    std::map<std::string, int> files;
    for (const DependencyPtr& d : p->providesList())
        if (auto* f = dynamic_cast<const DependencyFile*>(d.get())) files[f->name()] = f->mode();
    EXPECT_EQ(files, (std::map<std::string, int>{
                         {"/usr/share/mdvfoo", 0x4000}, {"/usr/share/mdvfoo/a.txt", 0}, {"/usr/share/mdvfoo/link", 0}}));
    EXPECT_EQ(tmpEntries("mordival-repodata."), tempsBefore);

    // A local repository's package is used where it lies.
    source.downloadPackage(p);
    EXPECT_EQ(p->fileName(), file);
    EXPECT_FALSE(pathExists(target + "/mdvfoo-1.2-3.noarch.rpm"));
}

TEST_F(SourceRepodataTest, ARepositoryOverHttpWithItsDownloads) {
    ASSERT_TRUE(makeRepository(repo));
    HttpServer http;
    ASSERT_TRUE(http.start(repo, dir + "/requests.log"));

    Repository repository;
    SourceRepodata source(&repository, http.url(), "", "", target);
    EXPECT_EQ(http.count("/repodata/repomd.xml"), 1);
    repository.readFull();
    EXPECT_EQ(http.count("/" + source.primaryHref), 1);
    EXPECT_EQ(http.count("/" + source.filelistsHref), 1);
    ASSERT_EQ(repository.pkgList.size(), 4u);

    Package* twin = nullptr;
    for (Package* p : named(repository, "mdvtwin"))
        if (std::string(p->arch()) == "i686") twin = p;
    ASSERT_NE(twin, nullptr);
    source.downloadPackage(twin);
    EXPECT_EQ(twin->fileName(), target + "/mdvtwin-1.0-1.i686.rpm");
    EXPECT_EQ(readFile(twin->fileName()), readFile(repo + "/mdvtwin-1.0-1.i686.rpm"));
    EXPECT_EQ(http.count("/mdvtwin-1.0-1.i686.rpm"), 1);
    EXPECT_FALSE(pathExists(twin->fileName() + ".tmp"));
}

TEST_F(SourceRepodataTest, CredentialsGoWithEveryTransferAndStayOutOfTheLog) {
    // The loopback server asks for "mordival:s3cret" below /auth/.
    ASSERT_TRUE(makeRepository(repo));
    HttpServer http;
    ASSERT_TRUE(http.start(repo, dir + "/requests.log"));

    Repository repository;
    SourceRepodata source(&repository, http.url() + "auth/", "mordival", "s3cret", target);
    repository.readBrief();
    EXPECT_EQ(repository.pkgList.size(), 4u);
    Package* p = named(repository, "mdvfoo-libs").at(0);
    source.downloadPackage(p);
    EXPECT_EQ(readFile(p->fileName()), readFile(repo + "/mdvfoo-libs-1.2-3.noarch.rpm"));
    EXPECT_EQ(logged().find("s3cret"), std::string::npos);

    // Without them the server refuses, and the source never joins the repository.
    Repository other;
    const Thrown t = thrownBy([&] { SourceRepodata refused(&other, http.url() + "auth/", "", "", dir + "/t2"); });
    EXPECT_EQ(t.kind, "error");
    EXPECT_TRUE(contains(t.text, "401")) << t.text;
    EXPECT_TRUE(other.sources.empty());
}

TEST_F(SourceRepodataTest, TheLocationIsLoggedWithoutItsUserInformation) {
    ASSERT_TRUE(makeRepository(repo));
    HttpServer http;
    ASSERT_TRUE(http.start(repo, dir + "/requests.log"));
    const std::string url = "http://mordival:s3cret@127.0.0.1:" + std::to_string(http.port()) + "/auth/";
    Repository repository;
    SourceRepodata source(&repository, url, "", "", target);
    repository.readBrief();
    EXPECT_EQ(repository.pkgList.size(), 4u);
    EXPECT_TRUE(contains(logged(), "Use additional source: http://***@127.0.0.1:")) << logged();
    EXPECT_EQ(logged().find("s3cret"), std::string::npos);
}

// ---- hand-written metadata ----

TEST_F(SourceRepodataTest, VersionsSizesAndListsOfHandWrittenMetadata) {
    PackageXml plain;  // epoch 0: no epoch in the version
    PackageXml epoch;
    epoch.name = "<name>mdvepoch</name>";
    epoch.version = R"(<version epoch="2" ver="5.5" rel="1"/>)";
    epoch.checksum = "<checksum>c2</checksum>";
    epoch.size = R"(<size package=""/>)";  // empty: 0
    epoch.time = R"(<time file="" build=""/>)";
    epoch.arch = "<arch></arch>";
    epoch.location = "<location/>";
    epoch.format = "<format/>";  // no list at all
    PackageXml norel;
    norel.name = "<name>mdvnorel</name>";
    norel.version = R"(<version ver="5.5"/>)";
    norel.checksum = "<checksum>c3</checksum>";
    norel.size = R"(<size package="+5000000000"/>)";  // beyond 32 bits
    norel.time = R"(<time file="4102444800" build="4294967295"/>)";
    norel.format =
        "<format><rpm:requires><rpm:entry name=\"rpmlib(PayloadIsXz)\" flags=\"LE\" ver=\"5.2\"/>"
        "<rpm:entry name=\"mdvdep\" flags=\"GE\" ver=\"2.4\"/></rpm:requires>"
        "<rpm:conflicts><rpm:entry name=\"mdvc\"/></rpm:conflicts></format>";
    writeHandRepository({plain, epoch, norel},
                        "<package pkgid=\"c1\" name=\"mdvhand\"><file type=\"dir\">/opt/h</file>"
                        "<file type=\"ghost\">/opt/h/g</file><file>/opt/h/f</file><file type=\"x\">/opt/h/x</file>"
                        "</package>\n"
                        "<package pkgid=\"c3\" name=\"mdvnorel\"/>\n");

    Repository repository;
    SourceRepodata source(&repository, repo, "", "", target);
    EXPECT_EQ(source.primaryHref, "repodata/primary.xml");
    repository.readBrief();
    ASSERT_EQ(repository.pkgList.size(), 3u);

    Package* hand = repository.pkgList[0];
    EXPECT_EQ(hand->version().toString(), "5.5-1");
    EXPECT_EQ(hand->fileSize(), 300);
    EXPECT_EQ(hand->getBuildTime(), 200u);
    EXPECT_EQ(hand->fileTime(), 100);
    EXPECT_EQ(hand->fileName(), "p/mdvhand-5.5-1.x86_64.rpm");
    EXPECT_EQ(std::string(hand->getProvide(0)->name()), "mdvhand");

    Package* withEpoch = repository.pkgList[1];
    EXPECT_EQ(withEpoch->version().toString(), "2:5.5-1");
    EXPECT_EQ(withEpoch->fileSize(), 0);
    EXPECT_EQ(withEpoch->getBuildTime(), 0u);
    EXPECT_EQ(std::string(withEpoch->arch()), "noarch");
    EXPECT_EQ(withEpoch->fileName(), "");
    EXPECT_TRUE(withEpoch->providesList().empty());

    Package* noRelease = repository.pkgList[2];
    EXPECT_EQ(noRelease->fileSize(), 5000000000LL);
    EXPECT_EQ(noRelease->fileTime(), 4102444800LL);
    EXPECT_EQ(noRelease->getBuildTime(), 4294967295u);
    ASSERT_EQ(noRelease->requiresList().size(), 1u);  // rpmlib( is the rpm tool's own
    EXPECT_EQ(std::string(noRelease->getRequire(0)->name()), "mdvdep");
    EXPECT_EQ(std::string(noRelease->getConflict(0)->name()), "mdvc");

    repository.readFull();
    std::map<std::string, int> modes;
    for (const DependencyPtr& d : hand->providesList())
        if (auto* f = dynamic_cast<const DependencyFile*>(d.get())) modes[f->name()] = f->mode();
    EXPECT_EQ(modes, (std::map<std::string, int>{
                         {"/opt/h", 0x4000}, {"/opt/h/g", 0xA000}, {"/opt/h/f", 0}, {"/opt/h/x", 0}}));
}

TEST_F(SourceRepodataTest, TheLastEntryOfATypeCountsAndOtherTypesAreSkipped) {
    writeHandRepository({PackageXml()});
    writeFile(repo + "/repodata/repomd.xml",
              repomdXml("repodata/primary.xml", "repodata/filelists.xml",
                        "  <data type=\"primary\"><location href=\"repodata/old-primary.xml\"/></data>\n"
                        "  <data type=\"other\"><location href=\"../../never/read.xml\"/></data>\n"
                        "  <data><location href=\"x\"/></data>\n"));
    Repository repository;
    SourceRepodata source(&repository, repo, "", "", target);
    EXPECT_EQ(source.primaryHref, "repodata/primary.xml");
    EXPECT_EQ(source.filelistsHref, "repodata/filelists.xml");
}

TEST_F(SourceRepodataTest, MalformedPrimaryListsAreRefused) {
    const std::string primary = repo + "/repodata/primary.xml";
    struct Case {
        const char* what;
        std::function<void(PackageXml&)> change;
        const char* kind;
        std::vector<int> codes;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"letter in the size", [](PackageXml& p) { p.size = R"(<size package="12a"/>)"; }, "error", {1, 1, 1, 2},
         msgf("err_repodata_badnumber", primary, " (line 3 column 1)") + "\n" + Messages::get("err_non_digit") + "\n"},
        {"negative build time", [](PackageXml& p) { p.time = R"(<time file="1" build="-1"/>)"; }, "error",
         {1, 1, 1, 2},
         msgf("err_repodata_badnumber", primary, " (line 8 column 3)") + "\n" + Messages::get("err_non_digit") + "\n"},
        {"build time beyond 32 bits", [](PackageXml& p) { p.time = R"(<time file="1" build="4294967296"/>)"; },
         "error", {1, 1, 1, 2},
         msgf("err_repodata_badnumber", primary, " (line 8 column 3)") + "\n" + Messages::get("err_non_digit") + "\n"},
        {"blank in the file time", [](PackageXml& p) { p.time = R"(<time file=" 1" build="1"/>)"; }, "error",
         {1, 1, 1, 2},
         msgf("err_repodata_badnumber", primary, " (line 8 column 3)") + "\n" + Messages::get("err_non_digit") + "\n"},
        {"no arch", [](PackageXml& p) { p.arch.clear(); }, "xml", {1},
         "There is no child element 'arch' in tag 'package'"},
        {"no format", [](PackageXml& p) { p.format.clear(); }, "xml", {1},
         "There is no child element 'format' in tag 'package'"},
        {"empty name", [](PackageXml& p) { p.name = "<name></name>"; }, "xml", {1},
         "Text node not found in element 'name' (row:4 col:3)"},
        {"unknown dependency flags",
         [](PackageXml& p) { p.format = R"(<format><rpm:obsoletes><rpm:entry name="a" flags="le"/></rpm:obsoletes></format>)"; },
         "error", {1, 1, 1, 2}, ""},
    };
    for (const Case& c : cases) {
        PackageXml first;
        PackageXml broken;
        broken.checksum = "<checksum>c9</checksum>";
        c.change(broken);
        // The broken package comes first, so its lines are those named above.
        removeTree(repo);
        writeHandRepository({broken, first});
        Repository repository;
        SourceRepodata source(&repository, repo, "", "", target);
        const Thrown t = thrownBy([&] { repository.readBrief(); });
        EXPECT_EQ(t.kind, c.kind) << c.what;
        EXPECT_EQ(t.codes, c.codes) << c.what;
        if (!c.text.empty()) {
            EXPECT_EQ(t.text, c.text) << c.what;
        }
        EXPECT_TRUE(repository.pkgList.empty()) << c.what;
    }
}

TEST_F(SourceRepodataTest, FileListsThatDoNotMatchThePrimaryList) {
    const std::string sync = msgf("err_repodata_sync", "repodata/primary.xml", "repodata/filelists.xml") + "\n";
    struct {
        const char* filelists;
        std::string text;
    } cases[] = {
        {"<package pkgid=\"c404\" name=\"mdvhand\"/>", sync},
        {"<package pkgid=\"c1\" name=\"mdvother\"/>",
         msgf("err_repodata_sync2", "repodata/primary.xml", "repodata/filelists.xml") + "\n"},
    };
    for (const auto& c : cases) {
        removeTree(repo);
        writeHandRepository({PackageXml()}, c.filelists);
        Repository repository;
        SourceRepodata source(&repository, repo, "", "", target);
        repository.readBrief();
        const Thrown t = thrownBy([&] { repository.readFull(); });
        EXPECT_EQ(t.kind, "error") << c.filelists;
        EXPECT_EQ(t.codes, (std::vector<int>{1, 1, 1, 2})) << c.filelists;
        EXPECT_EQ(t.text, c.text) << c.filelists;
    }
}

TEST_F(SourceRepodataTest, HostilePathsInTheMetadataAreRefused) {
    struct {
        const char* what;
        std::string primaryHref;
        std::string location;
        bool atConstruction;
    } cases[] = {
        {"absolute list", "/etc/passwd", "p/a.rpm", true},
        {"list above the repository", "../outside/primary.xml", "p/a.rpm", true},
        {"list climbing out midway", "repodata/../../outside/primary.xml", "p/a.rpm", true},
        {"absolute package", "repodata/primary.xml", "/etc/shadow", false},
        {"package above the repository", "repodata/primary.xml", "../../../root/.ssh/id_rsa", false},
        {"package climbing out at the end", "repodata/primary.xml", "p/..", false},
    };
    for (const auto& c : cases) {
        removeTree(repo);
        PackageXml p;
        p.location = "<location href=\"" + c.location + "\"/>";
        writeHandRepository({PackageXml(), p});
        writeFile(repo + "/repodata/repomd.xml", repomdXml(c.primaryHref, "repodata/filelists.xml"));
        Repository repository;
        std::unique_ptr<SourceRepodata> source;
        const Thrown t = thrownBy([&] {
            source.reset(new SourceRepodata(&repository, repo, "", "", target));
            repository.readBrief();
        });
        EXPECT_EQ(t.kind, "error") << c.what;
        EXPECT_TRUE(contains(t.text, "leaves the directory it belongs to")) << c.what << ": " << t.text;
        EXPECT_EQ(source == nullptr, c.atConstruction) << c.what;
        EXPECT_EQ(repository.sources.empty(), c.atConstruction) << c.what;
        // The entries before the refused one stay registered.
        EXPECT_EQ(repository.pkgList.size(), c.atConstruction ? 0u : 1u) << c.what;
    }
}

TEST_F(SourceRepodataTest, ListNamesReachZcatAsOneWord) {
    // A local repository whose list names are shell text: zcat must get them
    // whole, and nothing of them may run.
    const std::string marker = "mdv-sources2-pwned";
    ::unlink(marker.c_str());
    const std::string href = "repodata/a;touch " + marker + ";b $(touch " + marker + ") 'q'.xml.gz";
    writeHandRepository({PackageXml()}, "<package pkgid=\"c1\" name=\"mdvhand\"><file>/f</file></package>", href,
                        "repodata/files `touch " + marker + "`.xml.gz");
    Repository repository;
    SourceRepodata source(&repository, repo, "", "", target);
    repository.readFull();
    EXPECT_EQ(repository.pkgList.size(), 1u);
    EXPECT_FALSE(pathExists(marker));
    EXPECT_FALSE(pathExists(repo + "/repodata/" + marker));
}

TEST_F(SourceRepodataTest, AListThatIsNoGzipFileFailsWithItsName) {
    struct {
        const char* list;
        std::vector<int> codes;
        const char* key;
    } cases[] = {
        {"primary", {4, 1, 1, 2}, "err_ungzip_repodata_primary"},
        {"filelists", {1, 1, 1, 2}, "err_ungzip_repodata_filelist"},
    };
    for (const auto& c : cases) {
        removeTree(repo);
        writeHandRepository({PackageXml()}, "", "repodata/primary.xml.gz", "repodata/filelists.xml.gz");
        const std::string broken = repo + "/repodata/" + c.list + ".xml.gz";
        writeFile(broken, "not gzip at all\n");
        Repository repository;
        SourceRepodata source(&repository, repo, "", "", target);
        const Thrown t = thrownBy([&] {
            repository.readBrief();
            repository.readFull();
        });
        EXPECT_EQ(t.kind, "error") << c.list;
        EXPECT_EQ(t.codes, c.codes) << c.list;
        EXPECT_EQ(t.text.compare(0, msgf(c.key, broken).size() + 1, msgf(c.key, broken) + "\n"), 0)
            << c.list << ": " << t.text;
    }
}

TEST_F(SourceRepodataTest, ASecondBriefReadStartsAfresh) {
    writeHandRepository({PackageXml()}, "<package pkgid=\"c1\" name=\"mdvhand\"><file>/f</file></package>");
    Repository repository;
    SourceRepodata source(&repository, repo, "", "", target);
    repository.readBrief();
    source.reloadBrief();
    ASSERT_EQ(repository.pkgList.size(), 1u);
    EXPECT_EQ(source.packagesByChecksum.size(), 1u);
    EXPECT_EQ(source.packagesByChecksum["c1"], repository.pkgList[0]);
    repository.readFull();
    EXPECT_EQ(repository.pkgList[0]->providesList().size(), 2u);  // its own and /f
}
