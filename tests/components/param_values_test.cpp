// Setting values: from the options, into ~/.mordival/options.ini (read back
// by the real start-up reader), and into the products' parameters files.

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/fileops.h"
#include "driver/Options.h"
#include "messages/format.h"
#include "tests/components/param_test_support.h"

namespace {

// Builds settings XML from small pieces, loads it into a ParamManager, gives the settings values
// and then checks the files that result. The manager saves options.ini and removes its parameters
// files when it is destroyed, so many tests keep it in an inner block and look at the disk after
// the block ends. Settings are reached by their index in manager.params, which follows loading
// order; nested ones are reached through their parent's branch. This helper pastes its arguments
// in unescaped, so they must already be valid XML.
std::string setting(const std::string& id, const std::string& type, const std::string& extra = "",
                    const std::string& body = "") {
    return "<setting id=\"" + id + "\" type=\"" + type + "\" " + extra + "><name>" + id + "</name>" + body +
           "</setting>";
}

// Tells whether a file was replaced: a save that puts a new file in place changes the inode
// number. Returns 0 if there is no file.
ino_t inodeOf(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Uses lstat, so a symbolic link counts as existing even when its target is gone.
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

class ParamValuesTest : public ParamTest {
protected:
    std::string settingsFile() const { return home + "/.mordival/options.ini"; }

    // What the program reads at start-up from the settings file of `home`.
    ParamManager::settings_map readBack() const {
        // The home directory is set to the test's own, so the reader does not pick up the settings
        // of the user who runs the tests.
        Options::Environment environment;
        environment.homeDir = home;
        Options options(environment);
        options.readComponentSettings();
        return options.componentSettings;
    }

    // Creates the directory itself and fails if it is already there, so call it once and before
    // any manager has saved.
    void writeSettingsFile(const std::string& content) {
        ASSERT_EQ(::mkdir((home + "/.mordival").c_str(), 0700), 0);
        writeFile(settingsFile(), content);
    }
};

// ---- From the options ----

TEST_F(ParamValuesTest, OptionsGiveValuesAndEveryRefusalIsReported) {
    ParamManager manager(home);
    loadXml(manager, component("prod"),
            "<settings>" + setting("port", "integer") + setting("mail", "email") + setting("name", "string") +
                setting("pw", "password", "min-length=\"8\" behaviour=\"secure\"") + setting("notice", "static-text") +
                "</settings>");
    loadXml(manager, component("installed", QmComponent::UP2DATE),
            "<settings>" + setting("x", "string") + "</settings>");
    // The options name settings of all kinds: three with refused texts, one good, one static text,
    // one of an installed product, and one of a product with no component at all. That last one is
    // passed over without an error.
    const ParamManager::settings_map options = {
        {"prod",
         {{"port", "eighty"}, {"mail", "no-at-sign"}, {"name", "Ann"}, {"pw", "hunter2"}, {"notice", "ignored"}}},
        {"installed", {{"x", "kept out"}}},
        {"elsewhere", {{"name", "Bob"}}},
    };
    try {
        // All settings are gone through before the error is thrown, so the user sees each refusal
        // at once and the good values are already stored.
        manager.loadFromSettings(options);
        FAIL() << "refused values were not reported";
    } catch (const error& e) {
        EXPECT_EQ(e.cls, 2);
        EXPECT_EQ(e.repeat, 1);
        EXPECT_EQ(e.sysState, 1);
        EXPECT_EQ(e.support, 1);
        // Three refusals share one message, one line each.
        ASSERT_EQ(e.messages.size(), 1u);
        // The settings have no error message of their own; a password adds its reason.
        const std::string expected =
            msgf("err_param_invalid", "port", "eighty") + " : \n" + msgf("err_param_invalid", "mail", "no-at-sign") +
            " : \n" + msgf("err_param_invalid", "pw", "***") + " :  - " + msgf("param_password_too_short", "8") + "\n";
        EXPECT_EQ(e.messages.front(), expected);
    }
    EXPECT_EQ(manager.params[2]->value, "Ann");
    // Indexes follow loading: 0 is port, 2 name, 4 notice, and 5 the setting of the second
    // component.
    EXPECT_FALSE(manager.params[0]->valueSet);
    // A static text takes no value from the options.
    EXPECT_FALSE(manager.params[4]->valueSet);
    // For an installed product the value is skipped and logged, not reported as an error; calling
    // setValue would have thrown.
    EXPECT_FALSE(manager.params[5]->valueSet);
    EXPECT_NE(logText().find("DEBUG: ParamLoader: skip of set read-only option: [installed][x]=kept out"),
              std::string::npos);
    EXPECT_EQ(logText().find("hunter2"), std::string::npos) << "a secret reached the log";
    EXPECT_NE(logText().find("DEBUG: ParamLoader: set component from option: [prod][pw]=***"), std::string::npos);
}

TEST_F(ParamValuesTest, ABooleanDecidesWhetherItsSettingsAreLoaded) {
    ParamManager manager(home);
    loadXml(manager, component("prod"),
            "<settings>" + setting("ssl", "boolean", "", setting("cert", "string")) +
                setting("log", "boolean", "", setting("file", "string")) + "</settings>");
    // ssl is "false", so the given value for cert is dropped. log is "YES", stored as "true", and
    // its branch is loaded.
    manager.loadFromSettings({{"prod", {{"ssl", "false"}, {"cert", "c"}, {"log", "YES"}, {"file", "f"}}}});
    // Nested settings are not in manager.params: index 1 is log, not cert. The cast is unchecked
    // and holds only because both entries were declared as boolean.
    const ParamList ssl = static_cast<SubParams&>(*manager.params[0]).getBranch("true");
    const ParamList log = static_cast<SubParams&>(*manager.params[1]).getBranch("true");
    EXPECT_FALSE(ssl[0]->valueSet);
    EXPECT_EQ(log[0]->value, "f");
    EXPECT_EQ(manager.params[1]->value, "true");
}

// ---- The settings file ----

TEST_F(ParamValuesTest, SettingsFileReadsBackWithOtherProductsKept) {
    // The section of another product must survive, while "stale" in prod's own section must go,
    // since that section is written anew. The unquoted value and its comment check that hand-made
    // lines are understood: "blue" comes back quoted and without the comment.
    writeSettingsFile(
        "# written by hand\n"
        "[other]\n"
        "colour = blue   # a comment\n"
        "motto=\"two  words\"\n"
        "[prod]\n"
        "stale=\"gone\"\n");

    // Collects characters that could upset the file format: quotes, a backslash, a tab, "#", "=",
    // a carriage return and bytes outside ASCII.
    const std::string odd = std::string("say \"hi\" \\ back\t#not a comment ") + "caf\xc3\xa9 =x= \r end";
    {
        ParamManager manager(home);
        // zeta is loaded before prod, yet its section has to come after it in the file.
        loadXml(manager, component("zeta"), "<settings>" + setting("z", "string") + "</settings>");
        loadXml(manager, component("prod"),
                "<settings>" + setting("odd", "string") + setting("empty", "string") + setting("blanks", "string") +
                    setting("pw", "password", "behaviour=\"secure\"") +
                    setting("probe", "string", "behaviour=\"detectable\"", "<read-setting-value/>") +
                    setting("dflt", "string", "default-value=\"d\"") + setting("a-b", "string") +
                    setting("multi", "string") + setting("shown", "static-text") + "</settings>");
        loadXml(manager, component("idle", QmComponent::INSTALL, QmComponent::UNSELECTED),
                "<settings>" + setting("i", "string") + "</settings>");
        // Index 6, dflt, is left out: it has just a default, and defaults are not saved. All the
        // values here are accepted by setValue, so what is missing later was left out by the save.
        const std::vector<std::pair<int, std::string>> values = {
            {0, "last"},  {1, odd},    {2, ""},           {3, "  padded  "}, {4, "secret"},
            {5, "found"}, {7, "dash"}, {8, "two\nlines"}, {9, "static"},     {10, "unselected"}};
        for (const auto& v : values) ASSERT_TRUE(manager.params[v.first]->setValue(v.second)) << v.first;
    }

    const std::string content = readFile(settingsFile());
    // Missing on purpose are the secure password, the detectable probe, the default, the id "a-b",
    // the value with two lines, the static text and the unselected product. The whole map is
    // compared, so an extra entry fails as well.
    const ParamManager::settings_map expected = {
        {"other", {{"colour", "blue"}, {"motto", "two  words"}}},
        {"prod", {{"odd", odd}, {"empty", ""}, {"blanks", "  padded  "}}},
        {"zeta", {{"z", "last"}}},
    };
    EXPECT_EQ(readBack(), expected) << content;
    // Sections in product order, values in walk order, three empty lines after each.
    EXPECT_EQ(content.substr(0, content.find("[prod]")), "[other]\ncolour=\"blue\"\nmotto=\"two  words\"\n\n\n\n");
    // Quotes and backslashes get a backslash in front; the tab and "#" stand as they are inside
    // the quotes.
    EXPECT_NE(content.find("[prod]\nodd=\"say \\\"hi\\\" \\\\ back\t#not"), std::string::npos) << content;
    // An empty value that was set is saved as "", which differs from a setting without a value.
    // Nothing follows blanks, so no later prod setting slipped in.
    EXPECT_NE(content.find("\nempty=\"\"\nblanks=\"  padded  \"\n\n\n\n[zeta]\nz=\"last\"\n\n\n\n"), std::string::npos)
        << content;
    // One line end closes the last value and three more make the empty lines.
    EXPECT_EQ(content.substr(content.size() - 4), "\n\n\n\n");
    EXPECT_EQ(modeOf(settingsFile()), 0600u);
    EXPECT_EQ(modeOf(home + "/.mordival"), 0700u);
    EXPECT_NE(logText().find("the setting \"a-b\" of product prod can't be kept"), std::string::npos);
    EXPECT_NE(logText().find("the setting multi of product prod can't be kept"), std::string::npos);
}

TEST_F(ParamValuesTest, SettingsFileIsOnlyWrittenWhenSomethingChanged) {
    // Each call stands for one run of the program: load, perhaps set a value, then save as the
    // manager goes.
    auto run = [&](const std::string& value) {
        ParamManager manager(home);
        loadXml(manager, component("prod"), "<settings>" + setting("a", "string") + "</settings>");
        // An empty argument means that nothing is set; it does not set an empty value.
        if (!value.empty()) {
            ASSERT_TRUE(manager.params[0]->setValue(value));
        }
    };
    run("one");
    const ino_t first = inodeOf(settingsFile());
    // Without this check a missing file would compare as 0 with 0 below and pass as unchanged.
    ASSERT_NE(first, 0u);
    run("one");
    EXPECT_EQ(inodeOf(settingsFile()), first) << "an unchanged file was written again";
    run("");  // nothing to save: the file stays as it is
    EXPECT_EQ(inodeOf(settingsFile()), first);
    // The run without a value did not erase the saved one.
    EXPECT_EQ(readBack()["prod"]["a"], "one");
    run("two");
    // The new number shows that a changed value puts a new file in place instead of writing into
    // the old one.
    EXPECT_NE(inodeOf(settingsFile()), first);
    EXPECT_EQ(readBack()["prod"]["a"], "two");
}

TEST_F(ParamValuesTest, ASettingsFileThatCannotBeReadIsNotReplaced) {
    // The first line belongs to no section, which makes the whole file unreadable, including the
    // good prod section below it.
    const std::string broken = "value=\"before any section\"\n[prod]\na=\"old\"\n";
    writeSettingsFile(broken);
    {
        ParamManager manager(home);
        loadXml(manager, component("prod"), "<settings>" + setting("a", "string") + "</settings>");
        ASSERT_TRUE(manager.params[0]->setValue("new"));
    }
    // The file is kept byte for byte, since replacing it would lose entries that could not be
    // read. The problem only reaches the log.
    EXPECT_EQ(readFile(settingsFile()), broken);
    EXPECT_NE(logText().find("the component settings are not saved"), std::string::npos);
}

TEST_F(ParamValuesTest, AFileInPlaceOfTheDirectoryStopsTheSave) {
    // The path where the settings directory belongs is taken by a plain file, so nothing can be
    // saved below it and the file must not be removed to make room.
    writeFile(home + "/.mordival", "not a directory");
    {
        ParamManager manager(home);
        loadXml(manager, component("prod"), "<settings>" + setting("a", "string") + "</settings>");
        ASSERT_TRUE(manager.params[0]->setValue("new"));
    }
    EXPECT_EQ(readFile(home + "/.mordival"), "not a directory");
    EXPECT_NE(logText().find("ERROR: path " + home + "/.mordival exists, but it is not directory"), std::string::npos);
}

// ---- The parameters files ----

class ParamExportTest : public ParamValuesTest {
protected:
    // The base SetUp has to run first because it makes the home directory that the tests use.
    void SetUp() override {
        ParamValuesTest::SetUp();
        // The files are written as root: only inside the product's trees
        // (the sandbox gives each test an empty /opt/qsd).
        ASSERT_EQ(std::system(("mkdir -p " + tree).c_str()), 0);
    }

    const std::string tree = "/opt/qsd/etc";

    // A manager with product "prod" whose build names `path`, holding a
    // regular, a secure, a default-only, an installed and a nested setting.
    void fill(ParamManager& manager, const std::string& path) {
        // Index 0 is greeting, 1 pw, 2 dflt and 3 ssl, with cert inside ssl. dflt gets no value,
        // so it must be absent from the export.
        QmComponent* owner = component("prod");
        manager.setParametersFile(owner->build, path);
        loadXml(manager, owner,
                "<settings>" + setting("greeting", "string") + setting("pw", "password", "behaviour=\"secure\"") +
                    setting("dflt", "string", "default-value=\"d\"") +
                    setting("ssl", "boolean", "", setting("cert", "string")) + "</settings>");
        ASSERT_TRUE(manager.params[0]->setValue("say \"hi\"\tcaf\xc3\xa9"));
        ASSERT_TRUE(manager.params[1]->setValue("hunter2"));
        ASSERT_TRUE(manager.params[3]->setValue("yes"));
        // cert is set after its parent has become "true", the branch it belongs to.
        ASSERT_TRUE(static_cast<SubParams&>(*manager.params[3]).getBranch("true")[0]->setValue("/etc/c.pem"));
        QmComponent* installed = component("old", QmComponent::UP2DATE);
        // This file lies outside the permitted trees, so any attempt to export the installed
        // product would be reported as an error as well as leave a file.
        manager.setParametersFile(installed->build, home + "/old.params");
        loadXml(manager, installed, "<settings>" + setting("o", "string", "default-value=\"x\"") + "</settings>");
    }

    static std::string expectedContent() {
        // Control and non-ASCII bytes become hex escapes here, the tab "\x09", while options.ini
        // keeps them raw. The password is in plain text because the installed product needs it,
        // and cert follows its parent ssl.
        return "greeting=\"say \\\"hi\\\"\\x09caf\\xc3\\xa9\"\npw=\"hunter2\"\nssl=\"true\"\ncert=\"/etc/c.pem\"\n";
    }
};

TEST_F(ParamExportTest, ValuesGoToTheProductsFileUntilTheManagerGoes) {
    const std::string path = tree + "/prod.params";
    {
        ParamManager manager(home);
        fill(manager, path);
        manager.exportToFiles();
        EXPECT_EQ(readFile(path), expectedContent());
        // The file holds secrets, so only its owner may read it.
        EXPECT_EQ(modeOf(path), 0600u);
        EXPECT_EQ(manager.exportedFiles, std::vector<std::string>{path});
        EXPECT_FALSE(exists(home + "/old.params"));
        // Secrets never reach the log; the export's log line shows the mask.
        EXPECT_EQ(logText().find("hunter2"), std::string::npos);
        EXPECT_NE(logText().find("DEBUG: export to file param pw=***"), std::string::npos);
    }
    // The parameters file lasts only as long as the manager.
    EXPECT_FALSE(exists(path));
    // The secure value went to the parameters file but not to the settings file.
    EXPECT_EQ(readFile(settingsFile()).find("hunter2"), std::string::npos);
    // The ordinary value outlives the manager in options.ini, with its tab and accented letter
    // intact.
    EXPECT_EQ(readBack()["prod"]["greeting"], "say \"hi\"\tcaf\xc3\xa9");
}

TEST_F(ParamExportTest, RefusedPathsAreReportedAndOthersStillWritten) {
    const std::string target = tree + "/target";
    // The link points to a file inside the permitted tree, so it is refused for being a link and
    // not for where it leads.
    writeFile(target, "untouched");
    const std::string link = tree + "/link.params";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const std::string directory = tree + "/dir.params";
    ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);

    struct Case {
        const char* what;
        std::string path;
        std::string reason;  // what the log says after the path
    };
    const std::string outside = "it is not a path inside the product's directories /opt/qsd and /usr/local/qsd";
    // The dot-dot path begins with /opt/qsd as text, but two steps up lead to the root and from
    // there into the test's home directory. Comparing prefixes alone would let it through.
    const std::vector<Case> cases = {
        {"symbolic link", link, "it is a symbolic link"},
        {"directory", directory, "it is not a regular file"},
        {"relative path", "prod.params", "it is not an absolute path"},
        // Outside the product's trees, or climbing out of them.
        {"outside the trees", home + "/prod.params", outside},
        {"dot-dot components", "/opt/qsd/../../" + home.substr(1) + "/escape.params", outside},
        {"the tree itself", "/opt/qsd", outside},
        {"below a symbolic link", tree + "/linked/prod.params", "it lies below the symbolic link " + tree + "/linked"},
    };
    // Must exist before the loop starts; it makes the last row's path pass through a link that
    // leaves the tree.
    ASSERT_EQ(::symlink(home.c_str(), (tree + "/linked").c_str()), 0);
    // Stands where the dot-dot path really leads, so a write through it would show.
    writeFile(home + "/escape.params", "untouched");
    for (const Case& c : cases) {
        // Each round has its own manager, whose end removes other.params, so the next round starts
        // without it.
        ParamManager manager(home);
        fill(manager, c.path);
        // Loaded after prod, so its file is written only if the export goes on past the refusal.
        QmComponent* other = component("other");
        const std::string otherPath = tree + "/other.params";
        manager.setParametersFile(other->build, otherPath);
        loadXml(manager, other, "<settings>" + setting("v", "string") + "</settings>");
        // back() is the setting v just loaded, as it is the last in loading order.
        ASSERT_TRUE(manager.params.back()->setValue("1"));
        try {
            manager.exportToFiles();
            ADD_FAILURE() << c.what << ": the refusal was not reported";
        } catch (const error& e) {
            EXPECT_EQ(e.cls, 4) << c.what;
            EXPECT_NE(e.text().find(c.path), std::string::npos) << c.what << ": " << e.text();
        }
        // The log gives the real reason, not a file type the path may not have.
        EXPECT_NE(logText().find("ERROR: refusing to write the parameters file " + c.path + ": " + c.reason),
                  std::string::npos)
            << c.what << ": " << logText();
        EXPECT_EQ(logText().find("non-regular"), std::string::npos) << c.what;
        EXPECT_EQ(readFile(otherPath), "v=\"1\"\n") << c.what;
        // A refused path must not be listed as exported, since it was not written by this run.
        EXPECT_EQ(manager.exportedFiles, std::vector<std::string>{otherPath}) << c.what;
        EXPECT_EQ(readFile(target), "untouched") << c.what;
    }
    // The product's directory may not exist before its packages are
    // installed: the export makes it.
    {
        ParamManager manager(home);
        // Three levels of directories are missing here, not just the last one.
        const std::string path = tree + "/no/such/dir/prod.params";
        fill(manager, path);
        manager.exportToFiles();
        EXPECT_EQ(manager.exportedFiles, std::vector<std::string>{path});
        EXPECT_TRUE(fileops::is_file(path));
    }
    // Nothing of what was refused was written, or removed at the end.
    EXPECT_EQ(readFile(target), "untouched");
    EXPECT_EQ(readFile(home + "/escape.params"), "untouched");
    EXPECT_FALSE(exists(home + "/prod.params"));
    struct stat st;
    // lstat looks at the link itself, so this shows that the link was neither followed, replaced
    // nor removed.
    EXPECT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_TRUE(exists(directory));
}

TEST_F(ParamExportTest, ABuildWithoutParametersFileExportsNothing) {
    ParamManager manager(home);
    // An empty path means that the build has no parameters file. That is a normal case: no error
    // and no file.
    fill(manager, "");
    EXPECT_NO_THROW(manager.exportToFiles());
    EXPECT_TRUE(manager.exportedFiles.empty());
}

TEST_F(ParamExportTest, OnlyFilesThisRunWroteAreRemoved) {
    const std::string first = tree + "/first.params";
    const std::string second = tree + "/second.params";
    const std::string replaced = tree + "/replaced.params";
    {
        ParamManager manager(home);
        fill(manager, first);
        manager.exportToFiles();
        // A second export to another path: the first file holds secrets too and
        // is removed as well at the end.
        manager.setParametersFile(manager.params[0]->getComponents().front()->build, second);
        manager.exportToFiles();
        // The list holds just the latest export, although the first file is still remembered for
        // removal. Do not take exportedFiles as the full list of what will be deleted.
        EXPECT_EQ(manager.exportedFiles, std::vector<std::string>{second});
        EXPECT_EQ(readFile(second), expectedContent());

        manager.setParametersFile(manager.params[0]->getComponents().front()->build, replaced);
        manager.exportToFiles();
        // Someone else puts a file of their own at the path.
        ASSERT_EQ(::unlink(replaced.c_str()), 0);
        // The new file is completed under another name and then moved to the path, so what stands
        // there is no longer the file the manager wrote.
        writeFile(replaced + ".new", "theirs");
        ASSERT_EQ(::rename((replaced + ".new").c_str(), replaced.c_str()), 0);
    }
    EXPECT_FALSE(exists(first));
    EXPECT_FALSE(exists(second));
    // Removal goes by the file that was written and not by its path alone, so a stranger's file
    // under the same name stays.
    EXPECT_EQ(readFile(replaced), "theirs");
}
