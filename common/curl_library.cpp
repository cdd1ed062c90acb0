#include "common/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace curl_library {

const char* const fileName = "libcurl.so.4";

namespace {

std::string loaderText() {
    const char* text = dlerror();
    return text ? text : "unknown reason";
}

template <class Function>
bool resolve(void* library, const char* name, Function& slot, std::string& failure) {
    dlerror();
    void* address = dlsym(library, name);
    if (!address) {
        failure = loaderText();
        return false;
    }
    slot = reinterpret_cast<Function>(address);
    return true;
}

}  // namespace

bool open(const char* file, CurlFunctions& functions, std::string& failure) {
    // Local: libcurl's symbols stay out of the scope that libraries opened
    // later resolve against.
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        failure = std::string("Cannot load ") + file + ": " + loaderText();
        return false;
    }
    CurlFunctions f{};
    std::string reason;
    const bool complete = resolve(library, "curl_global_init", f.global_init, reason) &&
                          resolve(library, "curl_easy_init", f.easy_init, reason) &&
                          resolve(library, "curl_easy_setopt", f.easy_setopt, reason) &&
                          resolve(library, "curl_easy_perform", f.easy_perform, reason) &&
                          resolve(library, "curl_easy_getinfo", f.easy_getinfo, reason) &&
                          resolve(library, "curl_easy_cleanup", f.easy_cleanup, reason) &&
                          resolve(library, "curl_easy_strerror", f.easy_strerror, reason) &&
                          resolve(library, "curl_easy_escape", f.easy_escape, reason) &&
                          resolve(library, "curl_free", f.free, reason);
    if (!complete) {
        dlclose(library);
        failure = std::string("Cannot load ") + file + ": " + reason;
        return false;
    }
    functions = f;
    return true;
}

const CurlFunctions* get(std::string& failure) {
    static std::once_flag once;
    static CurlFunctions functions;
    static bool loaded = false;
    static std::string loadFailure;
    std::call_once(once, [] {
        loaded = open(fileName, functions, loadFailure);
        if (loaded) functions.global_init(CURL_GLOBAL_ALL);
    });
    if (!loaded) {
        failure = loadFailure;
        return nullptr;
    }
    return &functions;
}

}  // namespace curl_library
