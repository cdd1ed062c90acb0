#ifndef MORDIVAL_COMMON_CURL_LIBRARY_H
#define MORDIVAL_COMMON_CURL_LIBRARY_H

// libcurl, opened the first time a transfer needs it. Most runs never
// transfer anything (queries of a local source, the installed-package read),
// and linking libcurl would make every start map and relocate it together
// with the thirty-odd libraries it needs. The header still gives the types
// and constants; the functions come from this table.

#include <curl/curl.h>

#include <string>

// The libcurl functions the programs call, each under its name without the
// "curl_" prefix.
struct CurlFunctions {
    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...);
    CURLcode (*easy_perform)(CURL* handle);
    CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...);
    void (*easy_cleanup)(CURL* handle);
    const char* (*easy_strerror)(CURLcode code);
    char* (*easy_escape)(CURL* handle, const char* text, int length);
    void (*free)(void* pointer);
};

namespace curl_library {

// The shared object the programs use.
extern const char* const fileName;

// Opens `file` and resolves every function of the table. On failure the
// library is closed again and `failure` names the file and tells the
// loader's reason.
bool open(const char* file, CurlFunctions& functions, std::string& failure);

// libcurl for this process: the first caller, whatever thread, opens it and
// runs its process-wide set-up; later calls get the same answer. nullptr when
// the library cannot be used, with the reason in `failure`.
const CurlFunctions* get(std::string& failure);

}  // namespace curl_library

#endif
