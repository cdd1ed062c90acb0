#ifndef MORDIVAL_SOURCES_DOWNLOADER_H
#define MORDIVAL_SOURCES_DOWNLOADER_H

// Moving one remote file into one local file.
//
//     std::unique_ptr<Downloader> d(Downloader::create(localFile, "dir/file.rpm"));
//     d->addMirror("http://updates.example/base/");
//     d->download();   // throws `error` or `http_error` (sources/http_error.h)
//
// The URL is the first base followed by the remote path; the other bases are
// kept but not tried. A failed try is repeated after a pause as often as the
// run's retry count says, unless the server's answer makes a repetition
// pointless (401 to 404, 418) or the local disk refused the bytes.
//
// The proxy is a setting of the process: the program body and the wizards'
// proxy pages apply it with setProxy/setProxyAuth, and every later transfer of
// any thread uses it.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/curl_library.h"

// The largest file a download may bring: far above the largest package, while
// a server that sends without end cannot fill the disk.
constexpr std::uint64_t kMaxDownloadBytes = std::uint64_t(4) << 30;

// Limits of one transfer. A stalled server or a dead link must not hang a run:
// a connection that is not up within connectTimeout seconds fails, and so does
// a transfer whose speed stays below lowSpeedLimit bytes per second for
// lowSpeedTime seconds (a server that accepts and never answers included).
// A transfer that someone waits for in person may also be given a total time.
// A transfer of more than maxBytes fails at once, without a retry: announced
// by the server, before any byte is written; otherwise as the bytes pass it.
struct TransferLimits {
    long connectTimeout = 120;  // seconds
    long lowSpeedLimit = 1;     // bytes per second
    long lowSpeedTime = 60;     // seconds
    long totalTime = 0;         // seconds for the whole transfer; 0: no limit
    std::uint64_t maxBytes = kMaxDownloadBytes;
};

class Downloader {
public:
    // Total bytes to fetch and bytes fetched so far; the result is ignored.
    typedef int (*ProgressCallback)(std::int32_t total, std::int32_t received);

    // The proxy of every transfer: an empty host means none, an empty user
    // means no proxy authentication.
    struct Proxy {
        std::string host;
        std::int32_t port = 3128;
        std::string user;
        std::string password;
    };

    std::string localFile;
    std::string remotePath;            // appended to the base as it is
    std::vector<std::string> mirrors;  // base URLs, each ending in '/'
    ProgressCallback progressCallback = nullptr;
    std::string user;  // empty: no credentials
    std::string password;

    // A try that runs into a limit fails and is repeated like any other.
    TransferLimits limits;
    // The pause between two tries.
    unsigned retryPause = 15;  // seconds

    // Creates the directory of localFile with its missing parents; a failure
    // comes back as the directory creation's `error` with "err_download_mkdir".
    Downloader(const std::string& localFile, const std::string& remotePath);
    virtual ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    // One transfer with its retries; at most once per object.
    virtual void download() = 0;

    // A new libcurl downloader; the caller owns it.
    static Downloader* create(const std::string& localFile, const std::string& remotePath);

    // Appends the base with a '/' at its end.
    void addMirror(const std::string& base);
    void setAuth(const std::string& user, const std::string& password);
    // Shows the console progress marks (onProgress) from the next transfer on.
    void setProgressCallback();

    // The process-wide proxy. Safe to call while another thread downloads: a
    // transfer reads the settings once, when it starts.
    static void setProxy(const std::string& host, std::int32_t port);
    // Two empty texts switch proxy authentication off.
    static void setProxyAuth(const std::string& user, const std::string& password);
    static Proxy proxy();

    // The console progress display: a mark "N%.." whenever the tens digit of
    // the percentage grows, and a closing "100% " line.
    static int onProgress(std::int32_t total, std::int32_t received);
    // The last percentage onProgress printed. A transfer runs on one thread, so
    // each thread keeps its own and two threads' transfers never mix marks.
    static thread_local std::int32_t lastPercent;
};

// The only implementation: one libcurl easy handle per object.
class CurlDownloader : public Downloader {
public:
    enum State { NoHandle = 0, Ready = 1, Done = 2, Failed = 3 };

    std::int32_t state;
    CURL* handle;  // released by the destructor

    // Throws "err_curl_init" when libcurl cannot be loaded or gives no handle.
    CurlDownloader(const std::string& localFile, const std::string& remotePath);
    ~CurlDownloader() override;

    void download() override;

    // The first libcurl result that is not 0, or 0 when every option was taken.
    int setupOptions(FILE* stream, const std::string& url);

    // libcurl's write function: the bytes into the file while the transfer
    // stays within limits.maxBytes, 0 (a write error) past it.
    static std::size_t write(char* data, std::size_t size, std::size_t count, void* self);

    // The libcurl progress function: forwards the counts to progressCallback
    // and asks libcurl to abort when a termination request is pending.
    static int progress(void* clientData, curl_off_t totalToDownload, curl_off_t downloaded,
                        curl_off_t totalToUpload, curl_off_t uploaded);

private:
    // libcurl's text of the last failure (CURL_ERROR_SIZE bytes), and the
    // "user:password" texts handed to it: per transfer, so that transfers of
    // two threads never share them.
    char errorText_[CURL_ERROR_SIZE];
    const CurlFunctions* curl_ = nullptr;
    std::string credentials_;
    std::string proxyCredentials_;
    FILE* stream_ = nullptr;
    std::uint64_t written_ = 0;  // by the current try
    bool tooLarge_ = false;
};

#endif
