// The web wizard's self-signed certificate, read back with the openssl tool.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <sys/stat.h>

#include "common/error.h"
#include "common/fileops.h"
#include "web/backend/SelfSignedCertificate.h"

namespace {

const std::string kHome = "/tmp/certificate_test_home";

std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return output;
    char piece[4096];
    std::size_t n;
    while ((n = std::fread(piece, 1, sizeof piece, pipe)) > 0) output.append(piece, n);
    ::pclose(pipe);
    return output;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CertificateTest : public ::testing::Test {
protected:
    void SetUp() override {
        fileops::remove_all(kHome);
        ::mkdir(kHome.c_str(), 0700);
    }
    void TearDown() override { fileops::remove_all(kHome); }
};

TEST_F(CertificateTest, FirstUseMakesAStrongCertificateForThisHost) {
    SelfSignedCertificate certificate(kHome);
    EXPECT_TRUE(fileops::is_directory(kHome + "/.mordival"));
    const std::string path = ensureCertificate(certificate);
    EXPECT_EQ(path, kHome + "/.mordival/mordival.pem");

    struct stat status;
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const std::string pem = fileText(path);
    EXPECT_EQ(pem.find("-----BEGIN PRIVATE KEY-----"), 0u) << "the key comes first";
    EXPECT_NE(pem.find("-----BEGIN CERTIFICATE-----"), std::string::npos);

    const std::string text = run("openssl x509 -noout -text -in " + path);
    EXPECT_NE(text.find("Signature Algorithm: sha256WithRSAEncryption"), std::string::npos) << text;
    EXPECT_NE(text.find("Public-Key: (2048 bit)"), std::string::npos) << text;
    EXPECT_NE(text.find("Version: 3 (0x2)"), std::string::npos) << text;
    EXPECT_NE(text.find("Subject: C = US, ST = California, L = San Jose, O = Brax, OU = Quarn, CN = Quarn Installer"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Issuer: C = US, ST = California, L = San Jose, O = Brax, OU = Quarn, CN = Quarn Installer"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("X509v3 Subject Alternative Name"), std::string::npos) << text;
    EXPECT_NE(text.find("IP Address:127.0.0.1"), std::string::npos) << text;

    // At least 64 random bits of serial: openssl prints it as hex bytes.
    const std::string serial = run("openssl x509 -noout -serial -in " + path);
    const std::string hex = serial.substr(serial.find('=') + 1);
    EXPECT_GE(hex.find_last_not_of("\n") + 1, 16u) << serial;

    // Valid now and for a year (give or take the seconds the test takes).
    EXPECT_NE(run("openssl x509 -noout -checkend 31535000 -in " + path).find("will not expire"), std::string::npos);
    EXPECT_NE(run("openssl x509 -noout -checkend 31536100 -in " + path).find("will expire"), std::string::npos);
    EXPECT_NE(run("openssl rsa -check -noout -in " + path).find("RSA key ok"), std::string::npos);

    // A usable certificate is kept as it is.
    SelfSignedCertificate again(kHome);
    ensureCertificate(again);
    EXPECT_EQ(fileText(path), pem);
}

TEST_F(CertificateTest, AnExpiredOrUnreadableCertificateIsMadeAgain) {
    SelfSignedCertificate certificate(kHome);
    const std::string path = certificate.path();
    // An expired certificate signed by its own key, made with openssl's CA.
    const std::string made = run(
        "set -e; cd " + kHome + " && printf '[ca]\\ndefault_ca=d\\n[d]\\ndir=.\\ndatabase=index.txt\\n"
        "new_certs_dir=.\\nserial=serial\\npolicy=p\\ndefault_md=sha256\\n[p]\\ncommonName=supplied\\n' > ca.cnf && "
        ": > index.txt && echo 01 > serial && "
        "openssl req -new -newkey rsa:2048 -nodes -keyout k.pem -subj /CN=old -out r.csr && "
        "openssl ca -batch -config ca.cnf -selfsign -keyfile k.pem -in r.csr -startdate 20000101000000Z "
        "-enddate 20010101000000Z -notext -out c.pem && cat k.pem c.pem > " + path + " && echo MADE");
    ASSERT_NE(made.find("MADE"), std::string::npos) << made;
    std::string why;
    EXPECT_FALSE(certificate.usable(&why));
    EXPECT_EQ(why, "the certificate has expired");
    ensureCertificate(certificate);
    EXPECT_TRUE(certificate.usable());
    EXPECT_EQ(run("openssl x509 -noout -subject -in " + path).find("CN = old"), std::string::npos);

    // Garbage, a key without its certificate, and another key's certificate.
    struct Case {
        std::string content;
        std::string why;
    } cases[] = {
        {"garbage\n", "it holds no private key"},
        {fileText(kHome + "/k.pem"), "it holds no certificate"},
        {fileText(kHome + "/k.pem") + fileText(path).substr(fileText(path).find("-----BEGIN CERTIFICATE")),
         "the key does not belong to the certificate"},
    };
    for (const Case& c : cases) {
        fileops::write_file_atomic(path, c.content, 0600);
        EXPECT_FALSE(certificate.usable(&why));
        EXPECT_EQ(why, c.why);
        ensureCertificate(certificate);
        EXPECT_TRUE(certificate.usable()) << c.why;
    }
}

}  // namespace
