// What of the command line and the setting lines may reach the log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/SecretMask.h"
#include "run/CommandLineMask.h"

using Words = std::vector<std::string>;

TEST(CommandLineMask, MasksTheSecretsOfTheCommandLine) {
    struct Case {
        Words given;
        Words shown;
    };
    const Case cases[] = {
        {{"zi", "--proxy-password", "pw"}, {"zi", "--proxy-password", "***"}},
        {{"zi", "--proxy-password=pw", "--debug"}, {"zi", "--proxy-password=***", "--debug"}},
        // Abbreviations count as every option they may stand for.
        {{"zi", "--proxy-pass", "pw"}, {"zi", "--proxy-pass", "***"}},
        {{"zi", "--proxy-p=pw"}, {"zi", "--proxy-p=***"}},
        {{"zi", "--proxy-port", "8080", "--proxy-user", "joe"}, {"zi", "--proxy-port", "8080", "--proxy-user", "joe"}},
        {{"zi", "--add-source", "repomd,5,http://r.example/,joe,PW_VAR"},
         {"zi", "--add-source", "repomd,5,http://r.example/,joe,***"}},
        {{"zi", "--add-source=repomd, 5, \"http://r.example/a,b\" ,joe, \"p,w\""},
         {"zi", "--add-source=repomd, 5, \"http://r.example/a,b\" ,joe,***"}},
        {{"zi", "--add-source", "directory,500,/mnt/updates"}, {"zi", "--add-source", "directory,500,/mnt/updates"}},
        {{"zi", "--set-option", "admin_password=\"x y\""}, {"zi", "--set-option", "admin_password=***"}},
        {{"zi", "--set-option=db_pwd=x"}, {"zi", "--set-option=db_pwd=***"}},
        // A setting's type is not known when the command line is logged: a
        // password setting whose name says nothing ("db_pw") is masked with
        // every other --set-option value.
        {{"zi", "--set-option", "db_pw=s3cret"}, {"zi", "--set-option", "db_pw=***"}},
        {{"zi", "--set-opt=db_pw=s3cret"}, {"zi", "--set-opt=db_pw=***"}},
        {{"zi", "--set-option", "port=8443"}, {"zi", "--set-option", "port=***"}},
        {{"zi", "--set-option", "db_pw s3cret"}, {"zi", "--set-option", "db_pw ***"}},
        // URL credentials, wherever they are.
        {{"zi", "--source", "http://joe:pw@mirror.example/q/"}, {"zi", "--source", "http://***@mirror.example/q/"}},
        {{"zi", "--source=ftp://joe@mirror.example"}, {"zi", "--source=ftp://***@mirror.example"}},
        {{"zi", "--add-source", "repomd,5,https://u:p@r.example/x"}, {"zi", "--add-source", "repomd,5,https://***@r.example/x"}},
        {{"zi", "stray", "http://u:p@h/"}, {"zi", "stray", "http://***@h/"}},
        // After "--" nothing is an option any more.
        {{"zi", "--", "--proxy-password", "kept"}, {"zi", "--", "--proxy-password", "kept"}},
        // A secret option at the end has nothing to mask.
        {{"zi", "--proxy-password"}, {"zi", "--proxy-password"}},
    };
    for (const Case& c : cases) EXPECT_EQ(maskedArguments(c.given), c.shown) << c.given.back();

    const char* argv[] = {"/usr/bin/zi", "--proxy-password", "pw", "--debug", nullptr};
    EXPECT_EQ(maskedCommandLine(4, argv), "/usr/bin/zi --proxy-password *** --debug ");
}

TEST(CommandLineMask, SettingLinesAndValues) {
    EXPECT_TRUE(looksLikeSecretName("PROXY_PASSWORD"));
    EXPECT_TRUE(looksLikeSecretName("dbPwd"));
    EXPECT_TRUE(looksLikeSecretName("api_Secret"));
    EXPECT_TRUE(looksLikeSecretName("TOKEN"));
    EXPECT_FALSE(looksLikeSecretName("PROXY_USER"));

    EXPECT_EQ(maskSettingValue("PROXY_PASSWORD", "x"), "***");
    EXPECT_EQ(maskSettingValue("ADDITIONAL_SOURCE", "a,1,/b,u,pw"), "a,1,/b,u,***");
    EXPECT_EQ(maskSettingValue("SOURCE", "http://u:p@h/"), "http://***@h/");
    EXPECT_EQ(maskSettingValue("TARGET", "/srv/x"), "/srv/x");

    EXPECT_EQ(maskSettingLine("PROXY_PASSWORD pw"), "PROXY_PASSWORD ***");
    EXPECT_EQ(maskSettingLine("  PROXY_PASSWORD = pw"), "  PROXY_PASSWORD =***");
    EXPECT_EQ(maskSettingLine("ADDITIONAL_SOURCE=a,1,/b,u,pw"), "ADDITIONAL_SOURCE=a,1,/b,u,***");
    EXPECT_EQ(maskSettingLine("SOURCE http://u:p@h/"), "SOURCE http://***@h/");
    EXPECT_EQ(maskSettingLine("TARGET-X=1"), "TARGET-X=1");

    // An unquoted field with a quote inside does not open a quoted field.
    EXPECT_EQ(maskAddSourceDefinition("a,1,b\"c,u,pw"), "a,1,b\"c,u,***");
    // Empty fields between commas still leave the fifth field behind the fourth comma.
    EXPECT_EQ(maskAddSourceDefinition("a,1,/b,,,pw"), "a,1,/b,,***");
    EXPECT_EQ(maskAddSourceDefinition("a,1,\"/b\\\",x\",u,pw"), "a,1,\"/b\\\",x\",u,***");
}
