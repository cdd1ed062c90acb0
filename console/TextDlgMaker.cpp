/*
 * Builds the console pages of the wizard: each factory method allocates one TextDlg page, hands
 * its arguments to that page's constructor and returns it as a plain Dialog pointer, so the
 * calling code needs no concrete page header. Nothing here keeps the pointer or deletes the page,
 * so its lifetime is left to the caller.
 */
#include "console/BasicDialogs.h"
#include "console/ComponentsPage.h"
#include "console/Dialog.h"
#include "console/InstTypesPage.h"
#include "console/OptionsPage.h"
#include "console/PackagePages.h"
#include "console/ReleasesPage.h"
#include "console/SourcePages.h"

Dialog* TextDlgMaker::makeHello() { return new TextDlgHello(); }

Dialog* TextDlgMaker::makeSource(const std::string& source, const std::string& targetDir) {
    return new TextDlgSource(source, targetDir);
}

Dialog* TextDlgMaker::makeProxy(const Downloader::Proxy& proxy) { return new TextDlgProxy(proxy); }

Dialog* TextDlgMaker::makeReleases(BuildManager* catalog, Repository* repository) {
    return new TextDlgReleases(catalog, repository);
}

// The unnamed int is not passed on: the console page gets the types alone, whatever number the
// caller gives.
Dialog* TextDlgMaker::makeInstTypes(int, InstTypes* types) { return new TextDlgInstTypes(types); }

Dialog* TextDlgMaker::makeComponents(ComponentManager* components, BuildManager* catalog) {
    return new TextDlgComponents(components, catalog);
}

// The repository is dropped here as well; only the settings manager reaches the page.
Dialog* TextDlgMaker::makeOptions(ParamManager* params, Repository*) { return new TextDlgOptions(params); }

Dialog* TextDlgMaker::makePackages(const std::vector<Package*>* packages, Repository* repository, bool kernelInList) {
    return new TextDlgPackages(packages, repository, kernelInList);
}

Dialog* TextDlgMaker::makeDiskSpace(const SpaceRequirements& requirements) {
    return new TextDlgDiskSpace(requirements);
}

Dialog* TextDlgMaker::makeYesNo(const std::string& question) { return new TextDlgYesNo(question); }

Dialog* TextDlgMaker::makeStrongYesNo(const std::string& question) { return new TextDlgStrongYesNo(question); }

Dialog* TextDlgMaker::makeMessage(const std::string& text) { return new TextDlgMessage(text); }

Dialog* TextDlgMaker::makePrompt(const std::string& prompt, const std::string& defaultValue) {
    return new TextDlgPrompt(prompt, defaultValue);
}
