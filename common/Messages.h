#ifndef MORDIVAL_COMMON_MESSAGES_H
#define MORDIVAL_COMMON_MESSAGES_H

// The process-wide message catalog: every user-visible text is looked up by key.

#include <map>
#include <string>

class Messages {
public:
    // One catalog built for one locale name: the English texts, overlaid by a
    // language's texts when the name selects one.
    struct messages_rep {
        std::map<std::string, std::string> catalog;
        std::string localeName;

        explicit messages_rep(const std::string& name);
        const std::string& getMessage(const char* key);
    };

    static const std::string& get(const char* key);
    static const std::string& get(const std::string& key) { return get(key.c_str()); }
    static void setLocale(const std::string& name);
    static const std::string& localeName();
    static void initFromEnvironment();
};

#endif
