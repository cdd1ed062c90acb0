// The command line against the Options record: run modes, actions, selections,
// refused combinations, unknown options and words, abbreviations, values.

#include <set>

#include "common/Messages.h"
#include "messages/format.h"
#include "options_test_support.h"
#include "web/backend/SelfSignedCertificate.h"

using Args = std::vector<std::string>;

TEST_F(OptionsTest, NoArgumentsGiveTheDefaults) {
    const Options o = build();
    EXPECT_EQ(o.mode, Options::Console);
    EXPECT_EQ(o.action, Options::NoAction);
    EXPECT_TRUE(o.releaseSelections.empty());
    EXPECT_TRUE(o.componentSelections.empty());
    EXPECT_EQ(o.releaseTiers, (Args{"stable", "release", "current"}));
    // Tells tiers nobody set from tiers given on the command line. The WEB_SECRET rule in the
    // ReleaseTiers test depends on that difference.
    EXPECT_TRUE(o.releaseTiersDefault);
    EXPECT_EQ(o.proxy.port, 3128u);
    EXPECT_TRUE(o.proxy.host.empty());
    EXPECT_EQ(o.downloadRetryCount, 3);
    EXPECT_EQ(o.targetDirectory, home + "/zorvandel");
    EXPECT_EQ(o.source.str(), Options::defaultSourceUrl);
    EXPECT_EQ(o.useYum, 2);
    // The flags are joined into one condition, so a failure says only that one of them is wrong,
    // not which.
    EXPECT_TRUE(o.useQuarnUpdates && o.checkDiskSpace && o.selfUpgrade && o.allowUp2date && o.browserEnabled);
    EXPECT_FALSE(o.debug || o.truncateLog || o.separateLogs || o.noDaemon || o.skipCleanup || o.withoutSsl ||
                 o.interactionModeSet || o.skipGpgCheck || o.showOptions || o.removeEverything);
    EXPECT_FALSE(o.isProdIDSelected("quarn"));
    EXPECT_FALSE(xmlOutput);
}

// The count is fixed on purpose of the check: an option added or removed must change it here too.
// The set then finds duplicates, since a name used twice would leave it smaller than the table.
TEST_F(OptionsTest, TheTableHas86LongOptions) {
    const auto& table = Options::longOptions();
    EXPECT_EQ(table.size(), 86u);
    std::set<std::string> names;
    for (const auto& option : table) names.insert(option.name);
    EXPECT_EQ(names.size(), table.size());
}

// Console is also the default and does not block a later mode: two console options followed by
// --help give Usage, while --help twice is refused in RefusedCombinationsNameBothOptions. The web
// rows add --without-ssl so that no certificate is needed, and the mirror row names its release
// first because --mirror-os depends on it.
TEST_F(OptionsTest, RunModes) {
    struct Case {
        Args args;
        int mode;
    };
    const Case cases[] = {
        {{"--help"}, Options::Usage},
        {{"-h"}, Options::Usage},
        {{"--usage"}, Options::Usage},
        {{"--version"}, Options::ShowVersion},
        {{"-v"}, Options::ShowVersion},
        {{"--print-version-of-this-binary"}, Options::ShowBinaryVersion},
        {{"--query-status"}, Options::QueryStatus},
        {{"--show-additional-source-types"}, Options::ShowSourceTypes},
        {{"--show-additional-sources"}, Options::ShowSources},
        {{"--service-mode"}, Options::Service},
        {{"--web-interface", "--without-ssl"}, Options::Web},
        {{"--console-interface"}, Options::Console},
        {{"--console-interface", "--console-interface", "--help"}, Options::Usage},
        {{"--set-user-interaction-mode", "webUI", "--without-ssl"}, Options::Web},
        // --set-user-interaction-mode replaces a mode set before it.
        {{"--help", "--set-user-interaction-mode=textUI"}, Options::Console},
        // An action after a mode option wins.
        {{"--web-interface", "--show-releases"}, Options::Unattended},
        {{"--select-release-id", "r1", "--mirror-os", "a", "--mirror-os", "b"}, Options::Mirroring},
    };
    for (const Case& c : cases) {
        const Options o = build(c.args);
        // The joined words identify the failing row, as the loop has no trace of its own.
        EXPECT_EQ(o.mode, c.mode) << join(c.args);
    }
}

// Each action also switches the mode to Unattended without a mode option. Repeating the same
// action is accepted, as with --show-releases twice. --show-packages keeps its action when it is
// combined with a selection, whichever of the two comes first.
TEST_F(OptionsTest, ActionsSetTheUnattendedMode) {
    struct Case {
        Args args;
        int action;
    };
    const Case cases[] = {
        {{"--check-updates"}, Options::CheckUpdates},
        {{"--show-all-releases"}, Options::ShowAllReleases},
        {{"--show-os-list"}, Options::ShowOsList},
        {{"--show-releases"}, Options::ShowReleases},
        {{"--show-installation-types"}, Options::ShowInstallationTypes},
        {{"--show-components"}, Options::ShowComponents},
        {{"--show-packages"}, Options::ShowPackages},
        {{"--install-component", "c"}, Options::ChangeComponents},
        {{"--install-everything"}, Options::ChangeComponents},
        {{"--upgrade-installed-components"}, Options::ChangeComponents},
        {{"--include-components-from-class", "k"}, Options::ChangeComponents},
        {{"--installation-type", "t"}, Options::ChangeComponents},
        {{"--remove-component", "c"}, Options::ChangeComponents},
        {{"--remove-everything"}, Options::ChangeComponents},
        {{"--remove-package", "p"}, Options::ChangeComponents},
        {{"--enable-feedback"}, Options::EnableFeedback},
        {{"--disable-feedback"}, Options::DisableFeedback},
        {{"--set-feedback-product", "x"}, Options::SetFeedbackProduct},
        {{"--set-feedback-group-id", "g"}, Options::SetFeedbackGroupId},
        {{"--show-releases", "--show-releases"}, Options::ShowReleases},
        // The package report of a selection, in either order.
        {{"--install-component", "c", "--show-packages"}, Options::ShowPackages},
        {{"--show-packages", "--install-component", "c"}, Options::ShowPackages},
        {{"--show-packages", "--remove-everything"}, Options::ShowPackages},
    };
    for (const Case& c : cases) {
        const Options o = build(c.args);
        EXPECT_EQ(o.mode, Options::Unattended) << join(c.args);
        EXPECT_EQ(o.action, c.action) << join(c.args);
    }
}

// The message names the later option first and the one it clashes with second. Long options appear
// without their dashes and short ones with theirs, so "-h -v" expects "-v" and "-h". The order
// matters for the interaction mode: --help after it is refused, but RunModes accepts it after
// --help.
TEST_F(OptionsTest, RefusedCombinationsNameBothOptions) {
    struct Case {
        Args args;
        const char* given;
        const char* earlier;
    };
    const Case cases[] = {
        {{"--help", "--version"}, "version", "help"},
        {{"--help", "--help"}, "help", "help"},
        {{"--help", "--usage"}, "usage", "help"},
        {{"-h", "-v"}, "-v", "-h"},
        {{"--query-status", "--service-mode"}, "service-mode", "query-status"},
        {{"--show-releases", "--show-components"}, "show-components", "show-releases"},
        {{"--show-releases", "--web-interface"}, "web-interface", "show-releases"},
        {{"--show-releases", "--console-interface"}, "console-interface", "show-releases"},
        {{"--set-user-interaction-mode=webUI", "--help"}, "help", "set-user-interaction-mode"},
        {{"--enable-feedback", "--disable-feedback"}, "disable-feedback", "enable-feedback"},
        {{"--install-component", "c", "--install-everything"}, "install-everything", "install-component"},
        {{"--remove-everything", "--remove-component", "c"}, "remove-component", "remove-everything"},
        {{"--mirror-os", "x"}, nullptr, nullptr},  // refused for its order, below
    };
    for (const Case& c : cases) {
        // The last row has no names to compare. Its own message is checked in
        // ReleaseSelectionsAndMirrorTargets.
        if (!c.given) continue;
        const error e = buildError(c.args);
        EXPECT_TRUE(contains(e.text(), msgf("err_cmd_override", c.given, c.earlier))) << join(c.args) << e.text();
        expectCodes(e, 2, 1, 1, 2);
    }
}

// Ambiguous prefixes, a missing value and a value that is not wanted are all reported with the
// same message as an unknown option. The second half shows the spellings that are accepted.
TEST_F(OptionsTest, UnknownOptionsAbbreviationsAndMissingValues) {
    const Args unknown[] = {
        {"--no-such-option"},
        {"-x"},
        {"--proxy-p", "1"},                // proxy-port or proxy-password
        {"--show-additional-source"},      // two options begin so
        {"--target"},                      // its value is missing
        {"--debug=yes"},                   // it takes no value
        {"-vx"},                           // no short option x
    };
    for (const Args& args : unknown) {
        const error e = buildError(args);
        EXPECT_TRUE(contains(e.text(), Messages::get("err_unkn_option"))) << join(args);
        expectCodes(e, 2, 1, 1, 2);
    }
    // A value word is taken even when it looks like an option.
    EXPECT_EQ(build({"--target", "--debug"}).targetDirectory, "--debug");

    // Unambiguous abbreviations and the exact name of an option that begins another.
    EXPECT_TRUE(build({"--deb"}).debug);
    // A shortened name takes its value in both forms, as the next word or after '='.
    EXPECT_EQ(build({"--targ", "/x"}).targetDirectory, "/x");
    EXPECT_EQ(build({"--targ=/y"}).targetDirectory, "/y");
    // --source is also the beginning of --source-type, yet it is not ambiguous, because a complete
    // name wins over longer ones. The address gets a closing slash when it has none.
    EXPECT_EQ(build({"--source", "http://mirror.example/base"}).source.str(), "http://mirror.example/base/");
    // One letter less and the name would also fit --show-additional-source-types, which the list
    // above expects to fail.
    EXPECT_EQ(build({"--show-additional-sources"}).mode, Options::ShowSources);
}

TEST_F(OptionsTest, StrayWordsAreListed) {
    // The stray word is found alone, between valid options, and after "--", which ends the
    // options. Only the word itself is listed, not the options around it.
    for (const Args& args : {Args{"stray"}, Args{"--debug", "stray", "--truncate-log"}, Args{"--", "stray"}}) {
        const error e = buildError(args);
        EXPECT_TRUE(contains(e.text(), Messages::get("err_unkn_arg") + "stray\n")) << join(args) << e.text();
        expectCodes(e, 0, 0, 0, 0);
    }
    // The optional value of --service-mode only follows '='.
    const error e = buildError({"--service-mode", "update"});
    // "update" is therefore a stray word here, while --service-mode=update sets a page in the
    // ServiceMode test.
    EXPECT_TRUE(contains(e.text(), "update\n"));
}

// --select-product-id applies to the component options after it, until the next one. P therefore
// gets everything, and Q gets the named list C, D.
TEST_F(OptionsTest, ComponentSelectionsPerProduct) {
    Options o = build({"--select-product-id", "P", "--install-everything", "--select-product-id", "Q", "--install-component",
                       "C", "--install-component", "D"});
    // The count is checked before the lookups by key, since a lookup in a standard map adds a
    // missing entry and would hide the error.
    ASSERT_EQ(o.componentSelections.size(), 2u);
    EXPECT_EQ(o.componentSelections["P"].mode, Options::ComponentSelection::Everything);
    EXPECT_EQ(o.componentSelections["Q"].mode, Options::ComponentSelection::Named);
    EXPECT_EQ(o.componentSelections["Q"].install, (Args{"C", "D"}));
    EXPECT_EQ(xmlStatusTaskPrefix, "install_");

    o = build({"--install-component", "C"});
    EXPECT_EQ(o.componentSelections[""].install, (Args{"C"}));
    // Installing a component chooses no release by itself. Removing one, in the next build, does:
    // it adds the current release of quarn.
    EXPECT_TRUE(o.releaseSelections.empty());

    o = build({"--remove-component", "C"});
    EXPECT_EQ(o.componentSelections[""].remove, (Args{"C"}));
    // An ASSERT, because the next lines read the first element.
    ASSERT_EQ(o.releaseSelections.size(), 1u);
    EXPECT_EQ(o.releaseSelections[0].productId, "quarn");
    EXPECT_EQ(o.releaseSelections[0].kind, Options::ReleaseSelection::Current);
    EXPECT_TRUE(o.isProdIDSelected("quarn"));

    o = build({"--include-components-from-class", "a", "--upgrade-installed-components", "--include-components-from-class",
               "b"});
    EXPECT_EQ(o.componentSelections[""].mode, Options::ComponentSelection::UpgradeInstalled);
    // Classes are collected over the whole command line. The upgrade option between them sets the
    // mode but does not drop the class given before it.
    EXPECT_EQ(o.componentSelections[""].classes, (Args{"a", "b"}));

    o = build({"--installation-type", "typical"});
    EXPECT_EQ(o.componentSelections[""].installationType, "typical");

    o = build({"--remove-everything", "--interactive-uninstall"});
    // --interactive-uninstall is valid only together with --remove-everything. ConsistencyChecks
    // covers it alone.
    EXPECT_TRUE(o.removeEverything && o.interactiveUninstall);
    EXPECT_EQ(o.componentSelections[""].mode, Options::ComponentSelection::RemoveEverything);
    EXPECT_EQ(xmlStatusTaskPrefix, "install_");  // left from the test's earlier builds

    o = build({"--remove-package", "a", "--remove-package", "b"});
    // The option can be repeated, and the names keep the order in which they were given.
    EXPECT_EQ(o.packagesToRemove, (Args{"a", "b"}));
}

// The first two selections come before any product option, and the last two belong to "ext". Each
// --mirror-os is paired with the release id given last before it, so both systems go with r2 and
// none with r1.
TEST_F(OptionsTest, ReleaseSelectionsAndMirrorTargets) {
    Options o = build({"--select-release-latest", "--select-release-id", "r1", "--select-product-id", "ext",
                       "--select-release-current", "--select-release-id", "r2", "--mirror-os", "deb12", "--mirror-os",
                       "el9"});
    // The lines below read up to the fourth element, so a shorter list must end the test here.
    ASSERT_EQ(o.releaseSelections.size(), 4u);
    EXPECT_EQ(o.releaseSelections[0].productId, "quarn");
    // Without a product option the latest release is taken for quarn, whereas the selection by id
    // that follows does not get that name.
    EXPECT_EQ(o.releaseSelections[0].kind, Options::ReleaseSelection::Latest);
    EXPECT_EQ(o.releaseSelections[1].productId, "");
    EXPECT_EQ(o.releaseSelections[1].releaseId, "r1");
    EXPECT_EQ(o.releaseSelections[2].productId, "ext");
    EXPECT_EQ(o.releaseSelections[3].productId, "ext");
    EXPECT_EQ(o.releaseSelections[3].kind, Options::ReleaseSelection::ById);
    // Only selections by id are listed here. The latest and the current one have no id yet.
    EXPECT_EQ(o.selectedReleaseIds, (Args{"r1", "r2"}));
    EXPECT_EQ(o.mirrorTargets,
              (std::vector<std::pair<std::string, std::string>>{{"r2", "deb12"}, {"r2", "el9"}}));
    EXPECT_TRUE(o.isProdIDSelected("ext"));
    // Product names compare with case.
    EXPECT_FALSE(o.isProdIDSelected("EXT"));

    // With no release id before it, --mirror-os has nothing to be paired with, so the order itself
    // is the error.
    error e = buildError({"--mirror-os", "deb12"});
    EXPECT_TRUE(contains(e.text(), Messages::get("err_mirror_order")));
    expectCodes(e, 2, 1, 1, 2);

    // An id left empty after '=' is refused rather than taken as no selection.
    e = buildError({"--select-release-id="});
    EXPECT_EQ(e.cls, 3);
    EXPECT_TRUE(contains(e.text(), "Options.h, line 105"));
}

TEST_F(OptionsTest, ReleaseTiers) {
    // The value is split at each comma and nothing is tidied: "a,,b" gives three entries with an
    // empty one in the middle, and the leading space in the next line stays.
    EXPECT_EQ(build({"--tier", "a,,b"}).releaseTiers, (Args{"a", "", "b"}));
    EXPECT_EQ(build({"--branch", " x"}).releaseTiers, (Args{" x"}));
    // An empty list here means that no tier filter applies, which is not the same as tiers nobody
    // set.
    EXPECT_TRUE(build({"--all-versions"}).releaseTiers.empty());
    EXPECT_TRUE(build({"--skip-branch-filter"}).releaseTiers.empty());
    // This flag keeps the two apart: the list is empty because an option emptied it.
    EXPECT_FALSE(build({"--skip-branch-filter"}).releaseTiersDefault);
    // A second --tier replaces the first one instead of adding to it.
    EXPECT_EQ(build({"--tier", "a", "--tier", "b"}).releaseTiers, (Args{"b"}));

    // WEB_SECRET narrows only tiers that were never set.
    environment.variables["WEB_SECRET"] = "abc";
    // "current" is the tier that drops out of the default three. The two builds after this one set
    // their tiers themselves and keep them.
    EXPECT_EQ(build().releaseTiers, (Args{"stable", "release"}));
    EXPECT_EQ(build({"--tier", "stable"}).releaseTiers, (Args{"stable"}));
    EXPECT_TRUE(build({"--all-versions"}).releaseTiers.empty());
    environment.variables["WEB_SECRET"] = "";
    EXPECT_EQ(build().releaseTiers.size(), 3u);
}

// One command line carries all these options at once, which also shows that none of them refuses
// another. --reinstall-patch needs a build of its own below, as it cannot go with --skip-patch.
TEST_F(OptionsTest, ValuesOfOptions) {
    const Options o =
        build({"--proxy-host", "proxy.example", "--proxy-port", "8080", "--proxy-user", "u", "--proxy-password", "p",
               "--target", "/srv/t", "--notify-email", "a@b.example", "--ext-catalog-url", "http://c.example/x.xml",
               "--ssl-cert", "/x.pem", "--download-retry-count", "5", "--disable-quarn-sys-updates", "--debug",
               "--truncate-log", "--separate-logs", "--no-daemon", "--skip-cleanup", "--disable-self-upgrade",
               "--no-space-check", "--show-hidden-components", "--skip-gpg-check", "--skip-components-check",
               "--install-system-only", "--allow-kernel-install", "--disable-major-updates",
               "--upgrade-system-packages", "--force-remove-packages-tree", "--disable-browser", "--without-ssl",
               "--use-existing-ports", "--source-type", "x", "--cvsup-host", "h", "--no-cvsup", "--supfile-or-url", "s",
               "--skip-patch"});
    EXPECT_EQ(o.proxy.host, "proxy.example");
    EXPECT_EQ(o.proxy.port, 8080u);
    EXPECT_EQ(o.proxy.user, "u");
    EXPECT_EQ(o.proxy.password, "p");
    EXPECT_EQ(o.targetDirectory, "/srv/t");
    EXPECT_EQ(o.notifyEmail, "a@b.example");
    EXPECT_EQ(o.extCatalogUrl, "http://c.example/x.xml");
    EXPECT_EQ(o.sslCertificate, "/x.pem");
    EXPECT_EQ(o.downloadRetryCount, 5);
    // These four are on by default and are switched off by their options. The condition after it
    // covers the ones that start off.
    EXPECT_FALSE(o.useQuarnUpdates || o.selfUpgrade || o.checkDiskSpace || o.browserEnabled);
    EXPECT_TRUE(o.debug && o.truncateLog && o.separateLogs && o.noDaemon && o.skipCleanup && o.showHiddenComponents &&
                o.skipGpgCheck && o.skipComponentsCheck && o.installSystemOnly && o.allowKernelInstall &&
                o.disableMajorUpdates && o.upgradeSystemPackages && o.forceRemovePackagesTree && o.withoutSsl &&
                o.skipPatch);
    // None of the options above chooses a mode, so the default remains.
    EXPECT_EQ(o.mode, Options::Console);

    // The later of the two options wins.
    EXPECT_FALSE(build({"--without-ssl", "--with-ssl"}).withoutSsl);
    EXPECT_TRUE(build({"--reinstall-patch"}).reinstallPatch);
    EXPECT_EQ(build({"--set-feedback-product", "quarn"}).feedbackProduct, "quarn");
    EXPECT_EQ(build({"--set-feedback-group-id", "g1"}).feedbackGroupId, "g1");
}

// A number must fill the whole value: text after it, a space before it, zero, a minus sign and a
// value too large for an int are all refused, but a leading plus is allowed. "-1" looks like an
// option, yet it is taken as the value, so the error is about the number and not about an unknown
// option.
TEST_F(OptionsTest, NumbersAreReadStrictly) {
    for (const char* bad : {"0", "-1", "2x", "", " 5", "99999999999"}) {
        const error e = buildError({"--download-retry-count", bad});
        EXPECT_TRUE(contains(e.text(), Messages::get("err_retry_arg"))) << bad;
        expectCodes(e, 2, 1, 1, 2);
    }
    EXPECT_EQ(build({"--download-retry-count=+7"}).downloadRetryCount, 7);

    // Ports run from 1 to 65535, so 65536 is the first one too high and 65535, tested below, the
    // last one accepted.
    for (const char* bad : {"abc", "0", "65536", "80x", "", "-1"}) {
        const error e = buildError({"--proxy-port", bad});
        EXPECT_TRUE(contains(e.text(), "--proxy-port")) << bad;
        expectCodes(e, 2, 1, 1, 2);
    }
    EXPECT_EQ(build({"--proxy-port", "65535"}).proxy.port, 65535u);

    // The caller passes the error to throw, so each option can report a bad number in its own
    // words.
    const error template_ = error(2, 1, 1, 2) << "bad";
    EXPECT_EQ(Options::parseNumber("2147483647", template_), 2147483647);
    // One more than the largest 32-bit int. It must throw and not wrap round to a negative number.
    EXPECT_THROW(Options::parseNumber("2147483648", template_), error);
}

// These options write to globals and not to the record, so the result of build is not kept. The
// values stay set after the build, which matters to whatever reads them later in the same process.
TEST_F(OptionsTest, ProcessWideSwitches) {
    build({"--enable-xml-output", "--no-clear", "--override-os-name", "Linux", "--override-os-vendor", "Debian",
           "--override-os-version", "12", "--override-os-arch", "x86_64", "--override-environment", "hx"});
    EXPECT_TRUE(xmlOutput);
    EXPECT_TRUE(TextDialog::noClear);
    EXPECT_EQ(Opsys::override_name, "Linux");
    EXPECT_EQ(Opsys::override_vendor, "Debian");
    EXPECT_EQ(Opsys::override_version, "12");
    EXPECT_EQ(Opsys::override_arch, "x86_64");
    EXPECT_EQ(Opsys::override_environment, "hx");

    build({"--query-status"});
    EXPECT_EQ(xmlStatusTaskPrefix, "query_");
    // The last prefix wins; an action replaces the mode set before it.
    EXPECT_EQ(build({"--query-status", "--install-everything"}).mode, Options::Unattended);
    // The query prefix is overwritten by the action that follows, just as the mode is.
    EXPECT_EQ(xmlStatusTaskPrefix, "install_");
}

// The two names compare with case: webUI is accepted in RunModes, while "webui" is refused below.
TEST_F(OptionsTest, UserInteractionMode) {
    Options o = build({"--set-user-interaction-mode=textUI"});
    EXPECT_EQ(o.mode, Options::Console);
    EXPECT_TRUE(o.interactionModeSet);

    const error e = buildError({"--set-user-interaction-mode", "webui"});
    // The message shows the option and its value joined by '=', although they were given as two
    // words.
    EXPECT_TRUE(contains(e.text(), "Invalid argument for option --set-user-interaction-mode=webui"));
    expectCodes(e, 3, 1, 1, 2);
}

// The word after '=' chooses the start page, which is also put into the environment, where child
// processes inherit it. The variable is cleared first, so the check below can only see what this
// build wrote.
TEST_F(OptionsTest, ServiceMode) {
    ::unsetenv("QM_WEB_UI_DEFAULT_PAGE_OVERRIDE");
    Options o = build({"--service-mode=update"});
    EXPECT_EQ(o.mode, Options::Service);
    // "update" is translated to a longer page name, while "components" further down is used as it
    // is.
    EXPECT_EQ(o.webUiDefaultPage, "update_components");
    EXPECT_STREQ(std::getenv("QM_WEB_UI_DEFAULT_PAGE_OVERRIDE"), "update_components");

    // The detached instance has the secret: the mode stays, the page is still set.
    environment.variables["WEB_SECRET"] = "secret";
    o = build({"--service-mode=components", "--web-interface", "--without-ssl"});
    // --web-interface after --service-mode is accepted here, with WEB_SECRET set, and gives the
    // web mode.
    EXPECT_EQ(o.mode, Options::Web);
    EXPECT_EQ(o.webUiDefaultPage, "components");
    EXPECT_STREQ(std::getenv("QM_WEB_UI_DEFAULT_PAGE_OVERRIDE"), "components");

    // An unknown word after '=' is not an error, unlike a bad word for
    // --set-user-interaction-mode.
    o = build({"--service-mode=other"});
    EXPECT_EQ(o.webUiDefaultPage, "");
}

// The words hold what a shell would treat specially: spaces, both kinds of quotes, a command
// substitution in both spellings, a backslash, a control character and a byte that is not valid
// UTF-8.
TEST_F(OptionsTest, ServiceModeCommandKeepsEveryWordForTheShell) {
    const Args args{"--service-mode", "--target", "/tmp/a b", "--notify-email", "x'y\"z$(echo no)`id`\\",
                    "--tier", "\x01\xff"};
    const Options o = build(args);
    const std::string command = o.serviceModeCommand();
    EXPECT_EQ(command, o.quotedCommandLine() + " --web-interface --with-ssl --disable-browser");
    // The suffix is 46 characters long and starts with two spaces, one that ends the quoted
    // command line and one from the added options. The exact spacing is therefore part of the
    // check.
    EXPECT_EQ(command.substr(command.size() - 46), "  --web-interface --with-ssl --disable-browser");

    // /bin/sh gets back exactly our words, none expanded.
    const std::string script = "printf '%s\\n' " + o.quotedCommandLine() + " > " + shell_quote(home + "/out");
    ASSERT_EQ(std::system(script.c_str()), 0);
    std::ifstream in(home + "/out");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // A word that was split, expanded or lost would change the number of lines or their text.
    EXPECT_EQ(lines, words(args));
}

TEST_F(OptionsTest, SetOption) {
    Options o = build({"--set-option", "admin_email = \"root@example.com\" # comment", "--select-product-id", "P",
                       "--set-option", "port=8443", "--set-option", "port=8444"});
    EXPECT_EQ(o.componentSettings["quarn"]["admin_email"], "root@example.com");
    EXPECT_EQ(o.componentSettings["P"]["port"], "8444");

    error e = buildError({"--set-option", "bad-name=1"});
    // A dash is not allowed in a name. The whole text is reported with the message about the
    // equals sign, even though it has one.
    EXPECT_TRUE(contains(e.text(), msgf("err_rc_eqsign", "bad-name=1")));

    e = buildError({"--set-option", "name=\"open"});
    EXPECT_TRUE(contains(e.text(), Messages::get("err_noquote_closed")));
    expectCodes(e, 0, 1, 1, 0);  // no rc-file codes on the command line
}

TEST_F(OptionsTest, AdditionalSources) {
    // The fields are type, priority and address. User and password may be left out for a
    // directory.
    Options o = build({"--add-source", "directory,500,/mnt/updates"});
    ASSERT_EQ(o.additionalSources.size(), 1u);
    EXPECT_EQ(o.additionalSources[0].type, "directory");
    EXPECT_EQ(o.additionalSources[0].priority, 500);
    EXPECT_EQ(o.additionalSources[0].url, "/mnt/updates");
    EXPECT_EQ(o.additionalSources[0].user, "");

    // The third source has the type and address of the first, so it counts as the same one with a
    // new priority. Two entries remain, in their first order.
    o = build({"--add-source", "directory,500,/mnt/a", "--add-source", "repodata,10,http://r.example/",
               "--add-source", "directory,7,/mnt/a"});
    ASSERT_EQ(o.additionalSources.size(), 2u);
    EXPECT_EQ(o.additionalSources[0].priority, 7);  // replaced in place
    EXPECT_EQ(o.additionalSources[1].type, "repodata");

    // A directory may have priority 0, while the first bad row below shows that repomd may not.
    EXPECT_EQ(build({"--add-source", "directory,0,/mnt/a"}).additionalSources[0].priority, 0);

    environment.variables["REPO_PW"] = "s3cret";
    // Spaces around the fields are dropped, and the quotes keep the comma inside the address from
    // splitting it. The last field is the name of an environment variable, so the password itself
    // does not stand on the command line.
    o = build({"--add-source", "repomd, 20, \"http://r.example/a,b\", joe, REPO_PW"});
    ASSERT_EQ(o.additionalSources.size(), 1u);
    EXPECT_EQ(o.additionalSources[0].url, "http://r.example/a,b");
    EXPECT_EQ(o.additionalSources[0].user, "joe");
    EXPECT_EQ(o.additionalSources[0].password, "s3cret");

    struct Bad {
        const char* spec;
        std::string message;
    };
    // For repomd, 0 and 1000 are both outside the range, and 20 above is inside it. The last row
    // names a variable that is not set, which is an error and not an empty password.
    const Bad bad[] = {
        {"repomd,0,http://r.example/,joe,REPO_PW", Messages::get("err_src_priority")},
        {"repomd,1000,http://r.example/,joe,REPO_PW", Messages::get("err_src_priority")},
        {"directory,1,/mnt/a,joe", Messages::get("err_bad_src_nargs")},
        {"directory,5x,/mnt/a", Messages::get("err_non_digit")},
        {"repomd,5,http://r.example/,joe,NO_SUCH_VARIABLE",
         "Can't get password from environment variable NO_SUCH_VARIABLE - variable is not defined"},
    };
    for (const Bad& b : bad) {
        const error e = buildError({"--add-source", b.spec});
        EXPECT_TRUE(contains(e.text(), b.message)) << b.spec << "\n" << e.text();
        // The general message comes together with the particular one, so the user sees both the
        // reason and the specification at fault.
        EXPECT_TRUE(contains(e.text(), "Incorrect specification of an additional source: '")) << b.spec;
        expectCodes(e, 2, 1, 1, 2);
    }
}

// These rules concern pairs of options, so each option in the rows is valid by itself and only the
// combination, or the lack of a partner, is refused.
TEST_F(OptionsTest, ConsistencyChecks) {
    struct Case {
        Args args;
        const char* message;
    };
    const Case cases[] = {
        {{"--show-options", "--show-releases"}, "Option --show-options have effect only with --show-components\n"},
        {{"--show-options"}, "Option --show-options have effect only with --show-components\n"},
        {{"--reinstall-patch", "--skip-patch"}, "Options --reinstall-patch and --skip-patch are mutually exclusive\n"},
        {{"--interactive-uninstall"}, "Option --interactive-uninstall has effect only with --remove-everything\n"},
    };
    for (const Case& c : cases) {
        const error e = buildError(c.args);
        EXPECT_TRUE(contains(e.text(), c.message)) << join(c.args);
        expectCodes(e, 3, 1, 1, 2);
    }
    // With its partner the option that was refused twice above is accepted.
    EXPECT_TRUE(build({"--show-options", "--show-components"}).showOptions);
}

TEST_F(OptionsTest, WebModeCertificate) {
    // A certificate that the user names must exist. It is not replaced by one the program makes.
    error e = buildError({"--web-interface", "--ssl-cert", home + "/missing.pem"});
    EXPECT_TRUE(contains(e.text(), msgf("err_misfile", home + "/missing.pem")));
    expectCodes(e, 2, 2, 1, 2);

    writeHomeFile("given.pem", "x");
    // The file holds just "x", so a named certificate is checked for being there and not for its
    // content.
    EXPECT_EQ(build({"--web-interface", "--ssl-cert", home + "/given.pem"}).sslCertificate, home + "/given.pem");
    EXPECT_EQ(build({"--web-interface", "--without-ssl"}).sslCertificate, "");
    // Outside web mode the path is not checked.
    EXPECT_EQ(build({"--ssl-cert", home + "/missing.pem"}).sslCertificate, home + "/missing.pem");

    // Without a certificate option the wizard's own certificate is used,
    // made when it is missing or unreadable.
    EXPECT_EQ(build({"--web-interface"}).sslCertificate, home + "/.mordival/mordival.pem");
    // The build above has already made this file. It is overwritten with text that is no
    // certificate, so that the next build has to notice it and make a new one.
    writeHomeFile(".mordival/mordival.pem", "x");
    EXPECT_EQ(build({"--web-interface"}).sslCertificate, home + "/.mordival/mordival.pem");
    // The path alone would be the same with the broken file still there, so this check proves that
    // it was made again.
    EXPECT_TRUE(SelfSignedCertificate(home).usable());
}

// Runs in a child process: the record is process-wide.
void buildTheInstanceFromABadCommandLine() {
    char program[] = "zorvandel_installer";
    char bad[] = "--no-such-option";
    // The list ends with a null pointer, as the argv of main does.
    char* argv[] = {program, bad, nullptr};
    // Must come before the first call of instance, which builds the record from the saved words.
    Options::saveCommandLine(2, argv);
    bool threw = false;
    try {
        // The first call has to report the bad option. The second one, below, must return the
        // defaults and not throw again.
        Options::instance();
    } catch (const error&) {
        threw = true;
    }
    const Options& fallback = Options::instance();
    // Also checks that later calls return the same object and that both words of the command line,
    // program name included, are still saved after the failure.
    const bool ok = threw && &fallback == &Options::instance() && fallback.mode == Options::Console &&
                    fallback.releaseTiers.size() == 3 && Options::savedCommandLine().size() == 2;
    // The result goes back as the exit code, since a failed EXPECT in the child would not be
    // counted by the parent.
    std::exit(ok ? 0 : 1);
}

TEST_F(OptionsTest, InstanceFallsBackToTheDefaultsAfterAFailedBuild) {
    // EXPECT_EXIT runs the function in a process of its own, so the record it builds and the
    // command line it saves do not reach the other tests.
    EXPECT_EXIT(buildTheInstanceFromABadCommandLine(), ::testing::ExitedWithCode(0), "");
}
