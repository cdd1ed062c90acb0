/*
 * Reads one package directory of a loaded build and fetches package files from it. The constructor
 * picks the directory and headers file by kind and points its own copy of the fetcher there, so
 * later file names are relative to that directory. doGetFull unpacks the headers file and adds
 * each record to the repository with this source as origin; downloadPackage then uses the file
 * name and MD5 of a record.
 */
#include "sources/SourceQuarn.h"

#include <cstdio>
#include <ostream>

#include "catalog/BuildInfFile.h"
#include "common/Log.h"
#include "common/SecretMask.h"
#include "common/error.h"
#include "common/fileops.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "sources/gunzip.h"

namespace {

// Lets a unique_ptr close the headers file on every way out of doGetFull, a throw while reading a
// record included.
struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};

}  // namespace

SourceQuarn::SourceQuarn(Repository* repository_, const FileFetcher& fetcher_, const BuildPtr& build_, char kind_)
    : Source(repository_), fetcher(fetcher_), build(build_), kind(kind_) {
    // The parameter is checked and used here, since the member is a weak reference and would have
    // to be locked first.
    if (!build_ || !build_->inf) throw internalError("SourceQuarn", __LINE__);
    const BuildInfFile& inf = *build_->inf;
    std::string directory;
    switch (kind_) {
    case 'b':
        directory = inf.build_dir;
        headersFile = inf.headers_file;
        break;
    case 'u':
        directory = inf.updates_dir;
        headersFile = inf.updates_headers_file;
        break;
    case 't':
        directory = inf.thirdparty_dir;
        headersFile = inf.thirdparty_headers_file;
        break;
    default: throw internalError("SourceQuarn", 56);
    }
    if (directory.empty()) throw internalError("SourceQuarn", 60);

    // The package directory lies beside the build description.
    const std::string::size_type slash = build_->config.rfind('/');
    // With config "a/b/x.inf3" and directory "pkgs" the offset is "a/b/pkgs"; with config "x.inf3"
    // there is no base and it is "pkgs".
    const std::string base = slash == std::string::npos ? std::string() : build_->config.substr(0, slash);
    fetcher.setSubdirOffset(base.empty() ? directory : base + "/" + directory);
    releaseId = inf.release_id;
    // The source's URL may carry a user and a password.
    Log::Record(2, true) << "Use package source "
                         << maskUrlUserInfo(fetcher.mirrors.empty() ? fetcher.mainUrl : fetcher.mirrors[0])
                         << fetcher.subdirOffset;
}

SourceQuarn::~SourceQuarn() = default;

void SourceQuarn::setGpgCheck(bool check, const std::string& key) {
    gpgCheck = check;
    gpgKey = key;
}

std::ostream& SourceQuarn::name(std::ostream& out) const {
    // kind is stored as an integer; without the cast 'u' would be printed as 117.
    return out << "QuarnSource_" << static_cast<char>(kind) << '_' << releaseId;
}

void SourceQuarn::doGetBrief() {}

void SourceQuarn::doGetFull() {
    Log::Record(2, true) << "Get full packages info from headers.";
    if (headersFile.empty()) return;
    const std::string compressed = fetcher.getFile(headersFile, "");

    // The server's file goes to zcat as one quoted word, and its text into a
    // directory only we can reach.
    PrivateTempDir temp("headers");
    const std::string plain = temp.file("headers");
    zcatInto(compressed, plain);
    // Opened after temp is declared, so the file is closed before the directory goes. The "e" mode
    // keeps the descriptor from being inherited by programs started meanwhile.
    std::unique_ptr<FILE, FileCloser> in(std::fopen(plain.c_str(), "re"));
    if (!in) throw error(4, 2, 2, 2) << "Mordival: Error in execution of gunzip";

    int lineCounter = 0;
    for (;;) {
        // Blank space between records is skipped here so that trailing blank lines end the loop
        // instead of starting an empty record. c is an int so that EOF differs from every byte
        // value.
        int c = std::fgetc(in.get());
        while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') c = std::fgetc(in.get());
        if (c == EOF) break;
        // The first character of the record has been consumed and must go back, or the record
        // reader would miss it.
        std::ungetc(c, in.get());
        Package* p = Package::createFromCache(in.get(), lineCounter);
        p->setType(static_cast<Package::type_t>(kind));
        repository->addPackage(p, this);
    }
}

void SourceQuarn::downloadPackage(Package* p) {
    if (!p || !dynamic_cast<RPMPackage*>(p)) return;
    if (p->fileSize() == 0) {
        Log::Record(3, true) << "Warning: SourceQuarn::downloadPackage: getFileSize is 0 for " << p->name()
                             << ", skip from downloading!";
        return;
    }
    Log::Record(3, true) << "Download";
    const std::string local = fetcher.getFile(p->fileName(), p->md5Text());
    // From here on the package's file name is the local path, no longer the one relative to the
    // package directory.
    p->setFileName(local);
}

SourceDistQuarn::SourceDistQuarn(Repository* repository_, const FileFetcher& fetcher_, const BuildPtr& build_)
    : SourceQuarn(repository_, fetcher_, build_, 'b') {}

SourceDistQuarn::~SourceDistQuarn() = default;
