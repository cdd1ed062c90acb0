/*
 * Loads libcurl's functions into a table of pointers at run time and keeps one table for the
 * process. get() gives a Lazy holder an initialiser that calls open(), which resolves the names
 * one by one. libcurl's own set-up then runs through the freshly filled table.
 */
#include "common/curl_library.h"

#include "common/shared_library.h"

namespace curl_library {

const char* const fileName = "libcurl.so.4";

bool open(const char* file, CurlFunctions& functions, std::string& failure) {
    return shared_library::open_table(file, functions, failure, [&](void* library, CurlFunctions& f) {
        using shared_library::resolve;
        // The chain stops at the first name that does not resolve, so the later ones are not
        // looked up.
        return resolve(library, file, "curl_global_init", f.global_init, failure) &&
               resolve(library, file, "curl_easy_init", f.easy_init, failure) &&
               resolve(library, file, "curl_easy_setopt", f.easy_setopt, failure) &&
               resolve(library, file, "curl_easy_perform", f.easy_perform, failure) &&
               resolve(library, file, "curl_easy_getinfo", f.easy_getinfo, failure) &&
               resolve(library, file, "curl_easy_cleanup", f.easy_cleanup, failure) &&
               resolve(library, file, "curl_easy_strerror", f.easy_strerror, failure) &&
               resolve(library, file, "curl_easy_escape", f.easy_escape, failure) &&
               resolve(library, file, "curl_free", f.free, failure);
    });
}

const CurlFunctions* get(std::string& failure) {
    // Never destroyed: a transfer of another thread may still run while the
    // process ends.
    static auto* library = new shared_library::Lazy<CurlFunctions>;
    return library->get(
        [](CurlFunctions& functions, std::string& reason) {
            if (!open(fileName, functions, reason)) return false;
            // Has to come after open(), because global_init is itself a pointer from the table.
            functions.global_init(CURL_GLOBAL_ALL);
            return true;
        },
        failure);
}

}  // namespace curl_library
