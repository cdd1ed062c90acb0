#ifndef MORDIVAL_COMMON_SHARED_LIBRARY_H
#define MORDIVAL_COMMON_SHARED_LIBRARY_H

// Opening a shared library at run time, for the libraries that only some
// runs need: linking them would make every start map and relocate them.
// Each failure text names the file and tells the loader's reason.

#include <mutex>
#include <string>

namespace shared_library {

// The library, opened with every symbol bound at once and kept out of the
// scope that libraries opened later resolve against; nullptr with `failure`
// set when it cannot be opened.
void* open(const char* file, std::string& failure);

// The address of `name` in the library opened from `file`; nullptr with
// `failure` set when it has no such symbol.
void* find(void* library, const char* file, const char* name, std::string& failure);

void close(void* library);

// Looks up a function into `slot`; false with `failure` set when it is missing.
template <class Function>
bool resolve(void* library, const char* file, const char* name, Function& slot, std::string& failure) {
    void* address = find(library, file, name, failure);
    if (!address) return false;
    slot = reinterpret_cast<Function>(address);
    return true;
}

// Opens `file` and fills a table of its functions: `resolveAll(library,
// table)` resolves each one into a fresh table. On any failure the library is
// closed again, `functions` stays as it was and `failure` tells why.
template <class Table, class ResolveAll>
bool open_table(const char* file, Table& functions, std::string& failure, ResolveAll resolveAll) {
    void* library = open(file, failure);
    if (!library) return false;
    Table table{};
    if (!resolveAll(library, table)) {
        close(library);
        return false;
    }
    functions = table;
    return true;
}

// A library's table of functions, filled by the first get() whatever thread
// makes it; every later call gets the same answer, failure included.
template <class Table>
class Lazy {
public:
    // `load` fills the table, or tells why it cannot and returns false.
    template <class Load>
    const Table* get(Load load, std::string& failure) {
        std::call_once(once_, [&] { loaded_ = load(table_, failure_); });
        if (loaded_) return &table_;
        failure = failure_;
        return nullptr;
    }

private:
    std::once_flag once_;
    Table table_{};
    bool loaded_ = false;
    std::string failure_;
};

}  // namespace shared_library

#endif
