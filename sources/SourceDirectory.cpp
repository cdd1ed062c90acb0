#include "sources/SourceDirectory.h"

#include <cstdio>
#include <cstring>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/shell_quote.h"
#include "messages/format.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "packages/tools.h"
#include "run/Progress.h"

namespace {

// The .rpm files below `path`, in the order find prints them. The names are
// read NUL-separated: a file name may hold a line break (or blanks at its
// ends), and must still come out whole.
std::vector<std::string> findRpmFiles(const std::string& path) {
    const std::string command = "find " + shell_quote(path) + " -type f -name '*.rpm' -print0";
    Log::Record(3, true) << "Get output from command '" << command << "'";
    SystemCmd find(command, SystemCmd::read_output, false);
    std::vector<std::string> files;
    std::string name;
    for (int c; (c = std::fgetc(find.file)) != EOF;) {
        if (c != '\0') {
            name += static_cast<char>(c);
            continue;
        }
        if (!name.empty()) files.push_back(name);
        name.clear();
    }
    if (!name.empty()) files.push_back(name);
    if (find.wait() != 0) throw error(4, 2, 2, 2) << "Error in execution of 'find'";
    return files;
}

}  // namespace

SourceDirectory::SourceDirectory(Repository* repository_, const std::string& path_)
    : Source(repository_), path(path_) {}

SourceDirectory::~SourceDirectory() = default;

void SourceDirectory::doGetBrief() {
    const std::string step = Messages::get("read_dir_pkglist") + path;
    Progress::step("read_dir_pkglist", step);
    Log::Record(0, true) << step;

    if (!fileops::exists(path)) throw error(4, 1, 1, 2) << msgf("err_open_missingdir", path);

    for (const std::string& file : findRpmFiles(path)) {
        // rpm expands globs and removes quotes in the file names it is
        // given, and reads a file that is no package as a list of further
        // file names; a package on standard input is taken as it is.
        SystemCmd rpm(pkgtools::rpmFileRecord("-") + " < " + shell_quote(file), SystemCmd::read_output, true);
        int lineCounter = 0;
        Package* p = Package::createFromCache(rpm.file, lineCounter);
        p->setFileName(file);
        p->setType('u');
        repository->addPackage(p, this);
        rpm.close();
    }
}

void SourceDirectory::doGetFull() {
    const std::string step = msgf("read_dir_pkginfo", path);
    Progress::step("read_dir_pkginfo", step);
    Log::Record(0, true) << step;

    // By index: a package's read may not change the list, but an iterator
    // would not survive it if it did.
    for (std::size_t i = 0; i < repository->pkgList.size(); ++i) {
        Package* p = repository->pkgList[i];
        if (p->source() == this) p->readInfo();
    }
}
