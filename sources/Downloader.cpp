/*
 * Saves one remote file to disk through libcurl, with retries, a size limit and cancellation. The
 * base class holds the paths, bases, credentials and limits, which have to be set before
 * download() because that is when setupOptions hands them to the handle. During the transfer
 * libcurl calls back into write(), which fills the open file, and progress(), which feeds the
 * console marks and reports a pending cancel. download() then reads the result, together with what
 * the callbacks noted, to choose between finishing, another try and an exception. The proxy is
 * shared by all threads behind a mutex.
 */
#include "sources/Downloader.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/SecretMask.h"
#include "common/StdioFile.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/strutil.h"
#include "common/termination.h"
#include "driver/Options.h"
#include "messages/format.h"
#include "sources/curl_support.h"
#include "sources/http_error.h"

namespace {

// The proxy is written by the main thread (start-up, the wizards' proxy
// pages) while the web wizard's installation thread may be downloading.
std::mutex proxyMutex;
Downloader::Proxy& proxySettings() {
    static Downloader::Proxy settings;  // guarded by proxyMutex
    return settings;
}

// Answers that another try would only repeat: the file is not there or not
// ours to have.
bool isFinalResponse(long code) { return (code >= 401 && code <= 404) || code == 418; }

// Throws the writer's error when the file cannot be emptied for the next try:
// bytes of a failed try must never be taken for the start of the file.
void restartOutput(StdioFile& out) {
    // The flush has to come first: bytes still in the stdio buffer would otherwise reach the file
    // after it was cut. The seek then puts the next try at offset 0, since truncating does not
    // move the position.
    if (std::fflush(out.file) != 0 || ::ftruncate(fileno(out.file), 0) != 0 || std::fseek(out.file, 0, SEEK_SET) != 0) {
        const int err = errno;
        char buf[256];
        throw error(4, 1, 1, 2) << msgf("err_filewrite2", out.path, strerror_r(err, buf, sizeof buf));
    }
}

}  // namespace

thread_local std::int32_t Downloader::lastPercent = 0;

Downloader::Downloader(const std::string& localFile_, const std::string& remotePath_)
    : localFile(localFile_), remotePath(remotePath_) {
    const std::string directory = dirname_of(localFile);
    // A bare file name lands in the working directory, so there is nothing to create.
    if (directory.empty()) return;
    try {
        fileops::create_directory(directory);
    } catch (error& e) {
        // The exception is caught by reference, so the codes and text added here travel on with
        // the rethrown object.
        e.setCodes(4, 1, 1, 2) << msgf("err_download_mkdir", directory);
        throw;
    }
}

Downloader::~Downloader() = default;

Downloader* Downloader::create(const std::string& localFile, const std::string& remotePath) {
    return new CurlDownloader(localFile, remotePath);
}

void Downloader::addMirror(const std::string& base) {
    std::string url = base;
    append_slash(url, '/');
    mirrors.push_back(url);
}

void Downloader::setAuth(const std::string& user_, const std::string& password_) {
    user = user_;
    password = password_;
}

void Downloader::setProgressCallback() {
    progressCallback = &Downloader::onProgress;
    // Resets the mark of the calling thread only, so call this on the thread that will run
    // download().
    lastPercent = 0;
}

void Downloader::setProxy(const std::string& host, std::int32_t port) {
    std::lock_guard<std::mutex> lock(proxyMutex);
    proxySettings().host = host;
    proxySettings().port = port;
}

void Downloader::setProxyAuth(const std::string& user, const std::string& password) {
    std::lock_guard<std::mutex> lock(proxyMutex);
    proxySettings().user = user;
    proxySettings().password = password;
}

// Returns a copy made under the lock, so the caller can go on reading it while another thread
// changes the settings.
Downloader::Proxy Downloader::proxy() {
    std::lock_guard<std::mutex> lock(proxyMutex);
    return proxySettings();
}

int Downloader::onProgress(std::int32_t total, std::int32_t received) {
    // A total of 0 means the size is not known; leaving here also avoids a division by zero.
    if (total == 0 || received == 0) return 0;
    const int percent = static_cast<int>(static_cast<double>(static_cast<std::uint32_t>(received)) * 100.0 /
                                         static_cast<double>(static_cast<std::uint32_t>(total)));
    // Compares tens digits: after a mark at 25, 29 prints nothing (2 against 2) and 31 prints
    // "31%..". Once 100 has been printed, repeated calls at 100 stay silent.
    if (percent / 10 <= lastPercent / 10) return 0;
    if (percent == 100)
        Log::Record(0, true) << "100% " << Messages::get("download_done");
    else
        Log::Record(0, false) << percent << "%..";
    lastPercent = percent;
    return 0;
}

// ---- CurlDownloader ----

CurlDownloader::CurlDownloader(const std::string& localFile_, const std::string& remotePath_)
    : Downloader(localFile_, remotePath_), state(NoHandle), handle(nullptr) {
    errorText_[0] = '\0';
    std::string loadFailure;
    curl_ = curl_library::get(loadFailure);
    if (!curl_) throw error(4, 1, 1, 2) << Messages::get("err_curl_init") << "\n" << loadFailure;
    handle = curl_->easy_init();
    if (!handle) throw error(4, 1, 1, 2) << Messages::get("err_curl_init");
    state = Ready;
}

CurlDownloader::~CurlDownloader() {
    if (handle) curl_->easy_cleanup(handle);
}

int CurlDownloader::progress(void* clientData, curl_off_t totalToDownload, curl_off_t downloaded, curl_off_t,
                             curl_off_t) {
    CurlDownloader* self = static_cast<CurlDownloader*>(clientData);
    if (self->progressCallback) {
        // Files beyond 2 GiB are scaled down together so that the 32-bit
        // counts keep their ratio.
        while (totalToDownload > INT32_MAX || downloaded > INT32_MAX) {
            // A total of 6 GiB is halved twice to 1610612736; 3 GiB received becomes 805306368,
            // which is still 50 percent.
            totalToDownload >>= 1;
            downloaded >>= 1;
        }
        self->progressCallback(static_cast<std::int32_t>(totalToDownload), static_cast<std::int32_t>(downloaded));
    }
    // libcurl calls this about once a second even while nothing arrives, so a
    // cancel reaches a stalled transfer too; the checkpoint after the transfer
    // then ends the run.
    return take_pending_termination() ? 1 : 0;
}

std::size_t CurlDownloader::write(char* data, std::size_t size, std::size_t count, void* self) {
    CurlDownloader* d = static_cast<CurlDownloader*>(self);
    const std::size_t bytes = size * count;
    // written_ never exceeds maxBytes, so the subtraction cannot wrap. With 10 bytes left, a piece
    // of 11 is refused whole. libcurl reports this and a short fwrite as the same write error;
    // tooLarge_ lets download() tell them apart.
    if (bytes > d->limits.maxBytes - d->written_) {
        d->tooLarge_ = true;
        return 0;
    }
    const std::size_t done = std::fwrite(data, 1, bytes, d->stream_);
    d->written_ += done;
    return done;
}

// Stops at the first option libcurl refuses. The callbacks, the error buffer and both credential
// texts refer to members of this object, so it must stay in place until the transfer is over.
int CurlDownloader::setupOptions(FILE* stream, const std::string& url) {
    CURLcode rc;
#define MORDIVAL_SETOPT(option, value) \
    if ((rc = curl_->easy_setopt(handle, option, value)) != CURLE_OK) return rc
    stream_ = stream;
    MORDIVAL_SETOPT(CURLOPT_URL, url.c_str());
    MORDIVAL_SETOPT(CURLOPT_WRITEFUNCTION, &CurlDownloader::write);
    MORDIVAL_SETOPT(CURLOPT_WRITEDATA, static_cast<void*>(this));
    MORDIVAL_SETOPT(CURLOPT_ERRORBUFFER, errorText_);
    // libcurl keeps its progress function switched off by default. It is needed even without a
    // progressCallback, because a cancel is noticed there.
    MORDIVAL_SETOPT(CURLOPT_NOPROGRESS, 0L);
    MORDIVAL_SETOPT(CURLOPT_XFERINFODATA, static_cast<void*>(this));
    MORDIVAL_SETOPT(CURLOPT_XFERINFOFUNCTION, &CurlDownloader::progress);
    MORDIVAL_SETOPT(CURLOPT_FOLLOWLOCATION, 1L);
    // One redirect is followed; a second one makes the try fail.
    MORDIVAL_SETOPT(CURLOPT_MAXREDIRS, 1L);
    // Makes an HTTP answer of 400 or above a failed try, so that an error page is not taken for
    // the file.
    MORDIVAL_SETOPT(CURLOPT_FAILONERROR, 1L);
    if ((rc = curl_support::setSafetyOptions(*curl_, handle, limits)) != CURLE_OK) return rc;
    if (!user.empty()) {
        credentials_ = user + ":" + password;
        MORDIVAL_SETOPT(CURLOPT_USERPWD, credentials_.c_str());
        // Lets libcurl pick the authentication method from those the server offers.
        MORDIVAL_SETOPT(CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_ANY));
    }
    const Proxy proxySetting = proxy();
    if (!proxySetting.host.empty()) {
        MORDIVAL_SETOPT(CURLOPT_PROXY, proxySetting.host.c_str());
        MORDIVAL_SETOPT(CURLOPT_PROXYPORT, static_cast<long>(proxySetting.port));
        if (!proxySetting.user.empty()) {
            proxyCredentials_ = proxySetting.user + ":" + proxySetting.password;
            MORDIVAL_SETOPT(CURLOPT_PROXYUSERPWD, proxyCredentials_.c_str());
        }
    }
#undef MORDIVAL_SETOPT
    return CURLE_OK;
}

void CurlDownloader::download() {
    // The state leaves Ready after the first try, so a second call returns without doing anything.
    if (state != Ready) return;
    if (mirrors.empty()) throw error(3, 1, 1, 3) << Messages::get("err_srcs_empty");

    const std::string url = mirrors.front() + remotePath;
    // The base may carry user information; the log never shows it.
    const std::string shownUrl = maskUrlUserInfo(url);
    Log::Record(3, true) << "CurlDownloader: save url '" << shownUrl << "' to file '" << localFile << "'";

    StdioFile out(localFile, "wb");
    if (setupOptions(out.file, url) != 0) throw error(3, 1, 1, 3) << Messages::get("err_curl_setup");

    // Counts the repetitions, not the tries: a value of 3 allows up to four transfers, and 0
    // allows one.
    std::int32_t retries = Options::instance().downloadRetryCount;
    bool responseCodeUnreadable = false;
    long responseCode = 0;
    // Matches https as well. For other schemes the response code stays 0, so no answer counts as
    // final and http_error receives 0.
    const bool isHttp = url.compare(0, 4, "http") == 0;
    CURLcode result = CURLE_OK;
    for (;;) {
        errorText_[0] = '\0';
        result = curl_->easy_perform(handle);
        // Comes before the result is examined, so a transfer that progress() aborted for a cancel
        // is not handled as a failed try and repeated.
        check_canceled();
        if (result == CURLE_OK) {
            state = Done;
            out.close();
            return;
        }
        state = Failed;
        // More of the same server would bring the same size.
        if (tooLarge_ || result == CURLE_FILESIZE_EXCEEDED)
            throw error(1, 1, 1, 2) << msgf("err_pkg_dwnld", shownUrl,
                                            "the file is larger than " + std::to_string(limits.maxBytes) + " bytes");
        // The size case is dealt with above, so what is left here is a file that did not take the
        // bytes.
        if (result == CURLE_WRITE_ERROR) throw error(4, 1, 1, 2) << Messages::get("err_no_space2");
        if (isHttp) {
            responseCodeUnreadable = curl_->easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &responseCode) != CURLE_OK;
            if (!responseCodeUnreadable && isFinalResponse(responseCode)) break;
        }
        if (retries <= 0) break;
        Log::Record(0, true) << "Error: " << maskUrlUserInfo(curl_support::describe(*curl_, errorText_, result))
                             << ", retry...";
        sleep_seconds(static_cast<int>(retryPause));
        restartOutput(out);
        // The size limit applies to each try, so the count starts again with the emptied file.
        written_ = 0;
        curl_->easy_setopt(handle, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(0));
        --retries;
    }

    const std::string reason = curl_support::describe(*curl_, errorText_, result);
    if (responseCodeUnreadable)
        throw error(4, 1, 1, 2) << msgf("err_pkg_dwnld", shownUrl, maskUrlUserInfo(reason));
    throw http_error(url, static_cast<std::int32_t>(responseCode), reason);
}
