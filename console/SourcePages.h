/*
 * Declares the two pages in two layers: DlgSource and DlgProxy hold the values, and the TextDlg
 * classes add the terminal loop and the methods that change them. A page is built from the present
 * settings, run() edits the object's public fields, and the result is read from there.
 */
#ifndef MORDIVAL_CONSOLE_SOURCEPAGES_H
#define MORDIVAL_CONSOLE_SOURCEPAGES_H

// The source page (where the packages come from, where downloads go) and the
// proxy page (the HTTP proxy of every download).

#include <string>

#include "console/Dialog.h"
#include "console/TextDialog.h"
#include "sources/Downloader.h"
#include "sources/SourceUrl.h"

class DlgSource : public Dialog {
public:
    DlgSource(const std::string& sourceText, const std::string& targetDir)
        : source(sourceText), targetDir(targetDir) {}
    SourceUrl source;
    std::string targetDir;
};

bool operator==(const Downloader::Proxy& a, const Downloader::Proxy& b);
inline bool operator!=(const Downloader::Proxy& a, const Downloader::Proxy& b) { return !(a == b); }

class DlgProxy : public Dialog {
public:
    // The page works on a copy, so edits reach the caller's proxy only if the caller takes them
    // back.
    explicit DlgProxy(const Downloader::Proxy& proxy) : proxy(proxy) {}
    Downloader::Proxy proxy;
};

class TextDlgSource : public DlgSource, public TextDialog {
public:
    using DlgSource::DlgSource;
    int run() override;
    void draw();
    void changeSource();
    void changeTargetDir();
};

class TextDlgProxy : public DlgProxy, public TextDialog {
public:
    using DlgProxy::DlgProxy;
    int run() override;
    void draw();
    void changeServer();
    void changeAuthentication();
};

#endif
