#ifndef MORDIVAL_CONSOLE_DIALOG_H
#define MORDIVAL_CONSOLE_DIALOG_H

// The wizard's dialogs: the base every page and question derives from, with
// the result codes the driver acts on, and the factory that makes them. The
// driver asks the factory for each dialog and never names a console class,
// so the pages' models (the Dlg classes) stay apart from how they are drawn.

#include <map>
#include <string>
#include <vector>

#include "common/diskspace.h"
#include "sources/Downloader.h"

class BuildManager;
class ComponentManager;
class InstTypes;
class Package;
class ParamManager;
class Repository;

class Dialog {
public:
    enum : int {
        NEXT = 200,
        PREVIOUS = 201,
        QUIT = 202,
        YES = 203,
        NO = 204,
        DONE = 205,
    };
    virtual ~Dialog();
    virtual int run() = 0;
};

class DlgMaker {
public:
    virtual ~DlgMaker();
    virtual Dialog* makeHello() = 0;
    virtual Dialog* makeSource(const std::string& source, const std::string& targetDir) = 0;
    virtual Dialog* makeProxy(const Downloader::Proxy& proxy) = 0;
    virtual Dialog* makeReleases(BuildManager* catalog, Repository* repository) = 0;
    virtual Dialog* makeInstTypes(int unused, InstTypes* types) = 0;
    virtual Dialog* makeComponents(ComponentManager* components, BuildManager* catalog) = 0;
    virtual Dialog* makeOptions(ParamManager* params, Repository* repository) = 0;
    virtual Dialog* makePackages(const std::vector<Package*>* packages, Repository* repository,
                                 bool kernelInList) = 0;
    virtual Dialog* makeDiskSpace(const SpaceRequirements& requirements) = 0;
    virtual Dialog* makeYesNo(const std::string& question) = 0;
    virtual Dialog* makeStrongYesNo(const std::string& question) = 0;
    virtual Dialog* makeMessage(const std::string& text) = 0;
    virtual Dialog* makePrompt(const std::string& prompt, const std::string& defaultValue) = 0;
};

// The console's factory: each make allocates the console form of the page.
class TextDlgMaker : public DlgMaker {
public:
    Dialog* makeHello() override;
    Dialog* makeSource(const std::string& source, const std::string& targetDir) override;
    Dialog* makeProxy(const Downloader::Proxy& proxy) override;
    Dialog* makeReleases(BuildManager* catalog, Repository* repository) override;
    Dialog* makeInstTypes(int unused, InstTypes* types) override;
    Dialog* makeComponents(ComponentManager* components, BuildManager* catalog) override;
    Dialog* makeOptions(ParamManager* params, Repository* repository) override;
    Dialog* makePackages(const std::vector<Package*>* packages, Repository* repository, bool kernelInList) override;
    Dialog* makeDiskSpace(const SpaceRequirements& requirements) override;
    Dialog* makeYesNo(const std::string& question) override;
    Dialog* makeStrongYesNo(const std::string& question) override;
    Dialog* makeMessage(const std::string& text) override;
    Dialog* makePrompt(const std::string& prompt, const std::string& defaultValue) override;
};

// Makes the dialog with the console factory, runs it and frees it (also when
// the run throws); the answer is the dialog's result.
int askYesNo(const std::string& question);
int askStrongYesNo(const std::string& question);
void showMessageDialog(const std::string& text);

#endif
