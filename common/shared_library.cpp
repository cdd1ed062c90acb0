/*
 * Thin wrappers around the dynamic loader that turn its errors into a text for the caller.
 */
#include "common/shared_library.h"

#include <dlfcn.h>

namespace shared_library {

namespace {

std::string failureText(const char* file) {
    // dlerror clears its message when read, so it is called once and the result kept.
    const char* reason = dlerror();
    return std::string("Cannot load ") + file + ": " + (reason ? reason : "unknown reason");
}

}  // namespace

void* open(const char* file, std::string& failure) {
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library) failure = failureText(file);
    return library;
}

void* find(void* library, const char* file, const char* name, std::string& failure) {
    // Drops any older error, so that failureText reports this lookup's.
    dlerror();
    void* address = dlsym(library, name);
    if (!address) failure = failureText(file);
    return address;
}

void close(void* library) { dlclose(library); }

}  // namespace shared_library
