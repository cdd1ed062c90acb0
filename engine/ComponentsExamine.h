#ifndef MORDIVAL_ENGINE_COMPONENTSEXAMINE_H
#define MORDIVAL_ENGINE_COMPONENTSEXAMINE_H

// Examination scripts: small programs kept on the update source next to a
// build description that check the server before (or, by their scope, after)
// the selected components are installed or upgraded. A script passes with
// exit status 0, fails with any other status and reports a critical issue
// with 2; what it writes to standard error is the explanation shown.
//
//     ComponentsExamine examine(&components, &fetcher);   // collects
//     if (!examine.doPreExamineAndCheckForCriticalIssues())
//         throw error(6, 1, 1, 3) << ... << ExamineResultFormatter().format(examine.preResults());

#include <set>
#include <string>
#include <vector>

#include "common/checked_pointer.h"

class Build;
class ComponentManager;
class FileFetcher;

// One declared examination.
struct Examination {
    std::string scope;     // pre_upgrade, pre_install, pre_any, post_upgrade, post_install, post_any
    std::string name;
    std::string script;    // relative to baseDirectory
    std::string launcher;  // relative to baseDirectory; "" when the script runs by itself
    std::string options;   // the arguments, split into words as a shell would and each quoted
    std::string md5;       // of the script, "" when not given
    std::string launcherMd5;
    std::string baseDirectory;  // of the build description, ends in '/'
    std::string context;        // the release or component that brought it in (log only)

    bool sameAs(const Examination& other) const;
};

// One failed examination.
struct ExamineResult {
    std::string name;
    std::string output;
    std::string error;
    bool critical = false;  // exit status 2
};

class ComponentsExamine {
public:
    // Modes of an examination request.
    enum : int { mode_install = 1, mode_upgrade = 2, mode_up2date = 3, mode_none = 4 };

    // Collects the examinations of the selected components and their builds.
    // The fetcher is not owned.
    ComponentsExamine(ComponentManager* components, FileFetcher* fetcher);

    // Run the pre- (post-) installation examinations; true when none failed.
    bool doPreExamine();
    bool doPostExamine();
    // Runs the pre-installation examinations; true when none failed critically.
    bool doPreExamineAndCheckForCriticalIssues();

    const std::vector<Examination>& preList() const { return preList_; }
    const std::vector<Examination>& postList() const { return postList_; }
    const std::vector<ExamineResult>& preResults() const { return preResults_; }
    const std::vector<ExamineResult>& postResults() const { return postResults_; }

    // Files the examination into the list its scope and the mode choose
    // (none for a scope that does not apply), once per list.
    void addExamination(const Examination& examination, int mode, const std::string& context);

private:
    // Fetches and runs every examination of the list into the results.
    void runList(const std::vector<Examination>& list, std::vector<ExamineResult>& results);
    // Whether a file of the source is the source's own without a digest: a
    // local directory, or HTTPS (verified) on every mirror.
    bool sourceIsTrusted() const;
    // Refuses a script without a digest from any other source.
    void refuseUncheckedOverPlainTransfer(const std::string& name, const std::string& md5) const;
    bool begin(const std::vector<Examination>& list, const char* caller, const char* stepId);

    std::vector<Examination> preList_;
    std::vector<Examination> postList_;
    checked_pointer<FileFetcher> fetcher;
    std::vector<ExamineResult> preResults_;
    std::vector<ExamineResult> postResults_;
};

// The text the drivers show for failed examinations: each name on its line,
// then its error lines, trimmed and indented by two blanks.
class ExamineResultFormatter {
public:
    virtual ~ExamineResultFormatter();
    std::string format(const std::vector<ExamineResult>& results);
    virtual std::string formatLine(const std::string& line);
};

#endif
