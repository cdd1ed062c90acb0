#ifndef MORDIVAL_COMMON_MESSAGES_H
#define MORDIVAL_COMMON_MESSAGES_H

// The process-wide message catalog: every user-visible text is looked up by key.
//
//     const std::string& text = Messages::get("install_ok");
//
// The catalog is built from the environment's locale on the first lookup, or for
// an explicit name by Messages::setLocale. A returned reference stays valid for
// the life of the process: a replaced catalog is kept, never destroyed, because a
// thread may still hold a text of it.

#include <map>
#include <mutex>
#include <string>

class Messages {
public:
    // One catalog built for one locale name: the English texts, overlaid by a
    // language's texts when the name selects one.
    struct messages_rep {
        // Filled by the catalog fillers while the catalog is built, and only read
        // afterwards, so lookups of present keys need no lock.
        std::map<std::string, std::string> catalog;
        // The name the catalog was built for, or "en_US" when that name is not
        // supported.
        std::string localeName;

        explicit messages_rep(const std::string& name);
        messages_rep(const messages_rep&) = delete;
        messages_rep& operator=(const messages_rep&) = delete;

        // The text of the key; a key no filler assigned yields the key followed
        // by "_(non_localized)" and is logged once.
        const std::string& getMessage(const char* key);

    private:
        // Texts made up for missing keys. Kept apart from `catalog` so that
        // another thread's lookups never read a map that is being written.
        std::map<std::string, std::string> missing_;
        std::mutex missingMutex_;
    };

    static const std::string& get(const char* key);
    static const std::string& get(const std::string& key) { return get(key.c_str()); }
    static void setLocale(const std::string& name);
    static const std::string& localeName();
    static void initFromEnvironment();
};

#endif
