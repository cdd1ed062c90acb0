// The settings read before the command line: the rc file, the environment and
// options.ini, each under a private home directory.

#include "common/Messages.h"
#include "messages/format.h"
#include "options_test_support.h"

using Args = std::vector<std::string>;

TEST_F(OptionsTest, RcFileIsFoundInItsPlaces) {
    EXPECT_EQ(build().findRcFile(), "");

    writeHomeFile(".mordivalrc", "");
    EXPECT_EQ(build().findRcFile(), home + "/.mordivalrc");

    writeHomeFile(".config/.mordivalrc", "");
    EXPECT_EQ(build().findRcFile(), home + "/.config/.mordivalrc");

    // A relative XDG_CONFIG_HOME lies inside the home directory; without a file
    // there the home directory's own file is used.
    environment.variables["XDG_CONFIG_HOME"] = "cfg";
    EXPECT_EQ(build().findRcFile(), home + "/.mordivalrc");
    writeHomeFile("cfg/.mordivalrc", "");
    EXPECT_EQ(build().findRcFile(), home + "/cfg/.mordivalrc");

    environment.variables["XDG_CONFIG_HOME"] = home + "/abs";
    writeHomeFile("abs/.mordivalrc/inside", "");  // a directory is not the rc file
    EXPECT_EQ(build().findRcFile(), home + "/.mordivalrc");
}

TEST_F(OptionsTest, RcLineSyntax) {
    struct Case {
        const char* text;
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"KEY=value", "KEY", "value"},
        {"  KEY \t=  value", "KEY", "value"},
        {"KEY=a b  c   # comment", "KEY", "a b  c"},
        {"KEY=a#b", "KEY", "a"},
        {"KEY=\"a # b\"", "KEY", "a # b"},
        {"KEY=\"a\\\"b\\\\c\"", "KEY", "a\"b\\c"},
        {"KEY=\"q\"tail  more", "KEY", "qtail  more"},
        {"KEY=a\"b\\c", "KEY", "a\"b\\c"},
        {"KEY=\"\"", "KEY", ""},
        {"KEY=x\r", "KEY", "x"},
        {"\n   \n# comment\nk_2=v\nNEXT=w", "k_2", "v"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        std::string name, value;
        ASSERT_TRUE(Options::parseRcLine(in, name, value)) << c.text;
        EXPECT_EQ(name, c.name) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    std::istringstream onlyComments("# a\n\n   # b\n");
    std::string name = "x", value = "y";
    EXPECT_FALSE(Options::parseRcLine(onlyComments, name, value));
    EXPECT_EQ(name + value, "");

    struct Bad {
        const char* text;
        std::string message;
        int cls;
    };
    const Bad bad[] = {
        {"1KEY=x", Messages::get("err_rc_param"), 2},
        {"-KEY=x", Messages::get("err_rc_param"), 2},
        {"KEY", msgf("err_rc_line", "KEY"), 2},
        {"KEY # x", msgf("err_rc_line", "KEY # x"), 2},
        {"KEY-X=1", msgf("err_rc_eqsign", "KEY-X=1"), 2},
        {"KEY=", msgf("err_rc_value", "KEY="), 2},
        {"KEY=   # nothing", msgf("err_rc_value", "KEY=   # nothing"), 2},
        {"KEY=\"open", Messages::get("err_noquote_closed"), 0},
        {"KEY=\"ends in backslash\\", Messages::get("err_noquote_closed"), 0},
    };
    for (const Bad& b : bad) {
        std::istringstream in(b.text);
        try {
            Options::parseRcLine(in, name, value);
            ADD_FAILURE() << "accepted: " << b.text;
        } catch (const error& e) {
            EXPECT_TRUE(contains(e.text(), b.message)) << b.text << "\n" << e.text();
            EXPECT_EQ(e.cls, b.cls) << b.text;
        }
    }
}

TEST_F(OptionsTest, RcFileKeys) {
    writeHomeFile(".mordivalrc",
                  "# settings\n"
                  "SOURCE = http://mirror.example/quarn\n"
                  "TARGET=/srv/downloads\n"
                  "PROXY_HOST=proxy.example\n"
                  "PROXY_PORT=3129\n"
                  "PROXY_USER=joe\n"
                  "PROXY_PASSWORD=\"pa ss\"\n"
                  "USE_QUARN_UPDATES=no\n"
                  "ALLOW_KERNEL_INSTALL=YES\n"
                  "UPGRADE_SYSTEM_PACKAGES=yes\n"
                  "REMOVE_PACKAGES_TREE=yes\n"
                  "SKIP_EXAMINE=yes\n"
                  "NOTIFY_EMAIL=admin@example.com\n"
                  "HOLD_PACKAGES=\"kernel*, \\\"glibc x\\\"\"\n"
                  "HOLD_PACKAGES=openssl\n"
                  "CLEAR_SCREEN=no\n"
                  "TRUNCATE_LOG=yes\n"
                  "SEPARATE_LOGS=yes\n"
                  "SEND_EXECUTION_SUMMARY=whatever\n"
                  "ALLOW_TO_USE_UP2DATE=no\n"
                  "USE_EXISTING_PORTS=no\n"
                  "DEBUG=yes\n"
                  "USE_YUM=no\n"
                  "CHECK_DISK_SPACE=no\n"
                  "OVERRIDE_OS_VENDOR=Debian\n"
                  "OVERRIDE_ENVIRONMENT=vserver\n"
                  "SHOW_HIDDEN_COMPONENTS=yes\n"
                  "DOWNLOAD_RETRY_COUNT=9\n"
                  "SKIP_GPG_CHECK=yes\n"
                  "EXT_CATALOG_URL=http://ext.example/catalog.xml\n"
                  "ADDITIONAL_SOURCE=repomd,5,http://a.example/,joe,literal-pw\n"
                  "ADDITIONAL_SOURCE=directory,6,/mnt/b\n"
                  "DO_CVSUP=yes\n"
                  "SOURCE_TYPE=anything\n"
                  "FREEBSD_PORTS_URL=x\n"
                  "SOME_UNKNOWN_KEY=value\n");
    Options o;
    try {
        o = build();
    } catch (const error& e) {
        FAIL() << e.text();
    }
    EXPECT_EQ(o.source.str(), "http://mirror.example/quarn/");
    EXPECT_EQ(o.targetDirectory, "/srv/downloads");
    EXPECT_EQ(o.proxy.host, "proxy.example");
    EXPECT_EQ(o.proxy.port, 3129u);
    EXPECT_EQ(o.proxy.user, "joe");
    EXPECT_EQ(o.proxy.password, "pa ss");
    EXPECT_FALSE(o.useQuarnUpdates || o.allowUp2date || o.checkDiskSpace);
    EXPECT_TRUE(o.allowKernelInstall && o.upgradeSystemPackages && o.forceRemovePackagesTree &&
                o.skipComponentsCheck && o.truncateLog && o.separateLogs && o.debug && o.showHiddenComponents &&
                o.skipGpgCheck);
    EXPECT_EQ(o.notifyEmail, "admin@example.com");
    EXPECT_EQ(o.holdPackages, (Args{"kernel*", "glibc x", "openssl"}));
    EXPECT_TRUE(TextDialog::noClear);
    EXPECT_EQ(o.useYum, 0);
    EXPECT_EQ(Opsys::override_vendor, "Debian");
    EXPECT_EQ(Opsys::override_environment, "vserver");
    EXPECT_EQ(o.downloadRetryCount, 9);
    EXPECT_EQ(o.extCatalogUrl, "http://ext.example/catalog.xml");
    ASSERT_EQ(o.additionalSources.size(), 2u);
    EXPECT_EQ(o.additionalSources[0].password, "literal-pw");  // the rc file holds the password itself
    EXPECT_EQ(o.additionalSources[1].url, "/mnt/b");
    EXPECT_TRUE(o.releaseTiersDefault);

    // The command line overrides the rc file.
    const Options later = build({"--target", "/other", "--proxy-port", "1"});
    EXPECT_EQ(later.targetDirectory, "/other");
    EXPECT_EQ(later.proxy.port, 1u);
}

TEST_F(OptionsTest, RcFileTiers) {
    struct Case {
        const char* rc;
        Args tiers;
    };
    const Case cases[] = {
        {"SHOW_ALL_RELEASES=no\n", {"stable", "release"}},  // WEB_SECRET narrows the untouched default
        {"SHOW_ALL_RELEASES=yes\n", {}},
        {"SHOW_ALL_VERSIONS=yes\n", {}},
        {"DISABLE_RELEASE_TIERS_FILTER=yes\n", {}},
        {"RELEASE_TIERS_FILTER=stable\n", {"stable"}},
        {"RELEASE_TIERS_FILTER=\"\"\n", {}},
    };
    environment.variables["WEB_SECRET"] = "s";
    for (const Case& c : cases) {
        writeHomeFile(".mordivalrc", c.rc);
        EXPECT_EQ(build().releaseTiers, c.tiers) << c.rc;
    }
}

TEST_F(OptionsTest, RcFileErrorsCarryTheRcSyntaxMessage) {
    struct Case {
        const char* rc;
        std::string message;
    };
    const Case cases[] = {
        {"DEBUG=Yes\n", msgf("err_bool_val", "Yes", "DEBUG")},
        {"USE_EXISTING_PORTS=1\n", msgf("err_bool_val", "1", "USE_EXISTING_PORTS")},
        {"DOWNLOAD_RETRY_COUNT=0\n", Messages::get("err_retry_arg")},
        {"PROXY_PORT=abc\n", "PROXY_PORT"},
        {"HOLD_PACKAGES=a b\n", Messages::get("err_holdpkgs_list")},
        {"ADDITIONAL_SOURCE=directory,1\n", Messages::get("err_bad_src_nargs")},
        {"TARGET=\"open\n", Messages::get("err_noquote_closed")},
        {"1=2\n", Messages::get("err_rc_param")},
    };
    for (const Case& c : cases) {
        writeHomeFile(".mordivalrc", c.rc);
        const error e = buildError({});
        EXPECT_TRUE(contains(e.text(), c.message)) << c.rc << e.text();
        EXPECT_TRUE(contains(e.text(), Messages::get("err_rc_syntax"))) << c.rc;
        expectCodes(e, 2, 1, 1, 2);
    }
}

TEST_F(OptionsTest, EnvironmentVariables) {
    writeHomeFile(".mordivalrc", "DEBUG=no\n");
    environment.variables["QUARN_INSTALLER_DEBUG"] = "";
    environment.variables["QM_WEB_UI_DEFAULT_PAGE_OVERRIDE"] = "components";
    environment.variables["MORDIVAL_STATUS_COOKIE"] = "c00kie";
    const Options o = build();
    EXPECT_TRUE(o.debug);
    EXPECT_EQ(o.webUiDefaultPage, "components");
    EXPECT_EQ(o.statusCookie, "c00kie");

    // The program's own environment is the process's.
    ::setenv("MORDIVAL_OPTIONS_TEST_VARIABLE", "", 1);
    const Options::Environment process = Options::Environment::ofProcess();
    ASSERT_NE(process.find("MORDIVAL_OPTIONS_TEST_VARIABLE"), nullptr);
    EXPECT_EQ(*process.find("MORDIVAL_OPTIONS_TEST_VARIABLE"), "");
    EXPECT_EQ(process.find("MORDIVAL_OPTIONS_TEST_UNSET"), nullptr);
    ::unsetenv("MORDIVAL_OPTIONS_TEST_VARIABLE");
}

TEST_F(OptionsTest, ComponentSettingsFile) {
    writeHomeFile(".mordival/options.ini",
                  "[ quarn ]\n"
                  "admin_email=\"root@example.com\"\n"
                  "greeting=\"say \\\"hi\\\"\"\n"
                  "\n"
                  "   \n"
                  "# a comment in front of a section\n"
                  "[ext product]  trailing words\n"
                  "  mode=\"fast\"\n"
                  "[quarn]\n"
                  "port=\"8443\"\n");
    Options o = build();
    EXPECT_EQ(o.componentSettings["quarn"]["admin_email"], "root@example.com");
    EXPECT_EQ(o.componentSettings["quarn"]["greeting"], "say \"hi\"");
    EXPECT_EQ(o.componentSettings["quarn"]["port"], "8443");
    EXPECT_EQ(o.componentSettings["extproduct"]["mode"], "fast");
    EXPECT_EQ(o.componentSettings.size(), 2u);

    // --set-option beats the file.
    o = build({"--set-option", "port=9000"});
    EXPECT_EQ(o.componentSettings["quarn"]["port"], "9000");
    EXPECT_EQ(o.componentSettings["quarn"]["admin_email"], "root@example.com");

    // A header whose ']' never comes ends with the file.
    writeHomeFile(".mordival/options.ini", "[quarn]\nx=\"1\"\n[unfinished");
    EXPECT_EQ(build().componentSettings["quarn"]["x"], "1");

    writeHomeFile(".mordival/options.ini", "\n  x=\"1\"\n[quarn]\n");
    error e = buildError({});
    EXPECT_TRUE(contains(e.text(), "broken component options.ini file: [prod_id] must precede any name=val lines"));
    expectCodes(e, 3, 1, 1, 2);
    EXPECT_FALSE(contains(e.text(), Messages::get("err_rc_syntax")));

    writeHomeFile(".mordival/options.ini", "[quarn]\nx=\"1\n");
    e = buildError({});
    expectCodes(e, 0, 1, 1, 0);
}

TEST_F(OptionsTest, SecretsOfTheSettingsAreNotLogged) {
    writeHomeFile(".mordivalrc",
                  "PROXY_PASSWORD=pw-one\n"
                  "ADDITIONAL_SOURCE=repomd,5,http://a.example/,joe,pw-two\n"
                  "SOURCE=http://joe:pw-three@mirror.example/\n"
                  "MY_PASSWD=pw-four\n");
    writeHomeFile(".mordival/options.ini", "[quarn]\nadmin_password=\"pw-five\"\n");
    LogCapture log;
    const Options o = build();
    EXPECT_EQ(o.proxy.password, "pw-one");
    EXPECT_EQ(o.source.str(), "http://joe:pw-three@mirror.example/");
    EXPECT_EQ(o.componentSettings.at("quarn").at("admin_password"), "pw-five");
    const std::string text = log.text();
    EXPECT_TRUE(contains(text, "Option from rc file:: 'PROXY_PASSWORD' = '***'")) << text;
    EXPECT_TRUE(contains(text, "read options.ini: 'admin_password' = '***'")) << text;
    for (const char* secret : {"pw-one", "pw-two", "pw-three", "pw-four", "pw-five"})
        EXPECT_FALSE(contains(text, secret)) << secret;

    // A broken password line is not quoted back with its secret either.
    writeHomeFile(".mordivalrc", "PROXY_PASSWORD pw-six\n");
    const error e = buildError({});
    EXPECT_FALSE(contains(e.text(), "pw-six")) << e.text();
}
