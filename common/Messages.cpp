#include "common/Messages.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <list>
#include <locale>
#include <memory>

#include "common/Log.h"
#include "messages/fillers.h"

namespace {

// Names that get the English texts alone, without any warning.
const char* const englishNames[] = {"C", "POSIX", "en_US", "en_US.UTF-8"};

bool isEnglishName(const std::string& name) {
    for (const char* english : englishNames)
        if (name == english) return true;
    return false;
}

// The catalog in use. Readers load it without a lock; it is only ever replaced
// by a complete catalog.
std::atomic<Messages::messages_rep*> current{nullptr};

// Every catalog that was ever current. A reference handed out by a lookup must
// outlive a later setLocale (the web wizard switches languages while texts of
// the old catalog may still be in use), so catalogs are kept to the end of the
// process. The list itself is never destroyed either: code running from static
// destructors or in threads still alive at exit may look texts up.
std::mutex catalogsMutex;
std::list<std::unique_ptr<Messages::messages_rep>>& allCatalogs() {
    static auto* catalogs = new std::list<std::unique_ptr<Messages::messages_rep>>;
    return *catalogs;
}

// Makes `rep` current. With `onlyIfNone`, a catalog that another thread made
// current in the meantime wins and `rep` is dropped (nobody has seen it yet).
void install(std::unique_ptr<Messages::messages_rep> rep, bool onlyIfNone) {
    std::lock_guard<std::mutex> guard(catalogsMutex);
    if (onlyIfNone && current.load(std::memory_order_acquire) != nullptr) return;
    Messages::messages_rep* raw = rep.get();
    allCatalogs().push_back(std::move(rep));
    current.store(raw, std::memory_order_release);
}

Messages::messages_rep& currentCatalog() {
    Messages::messages_rep* rep = current.load(std::memory_order_acquire);
    if (rep == nullptr) {
        Messages::initFromEnvironment();
        rep = current.load(std::memory_order_acquire);
    }
    return *rep;
}

}  // namespace

Messages::messages_rep::messages_rep(const std::string& name) : localeName(name) {
    fillCatalogGeneral(*this);
    fillCatalogWeb(*this);
    fillCatalogErrors(*this);
    if (isEnglishName(name)) return;

    if (const LocaleFillers* language = findLocaleFillers(name)) {
        language->general(*this);
        language->web(*this);
        language->errors(*this);
        return;
    }

    // Each text is composed first: an empty name must leave two blanks
    // together, not the log's placeholder for an empty piece.
    Log::Record(1, true) << ("Warning: Locale " + name + " is not supported, used en_US.");
    Log::Record(1, true) << "Supported non-english locales are: en_US.UTF-8 de_DE.UTF-8 es_ES.UTF-8 fr_FR.UTF-8 "
                            "it_IT.UTF-8 ja_JP.UTF-8 nl_NL.UTF8 ru_RU.UTF8 zh_CN.UTF-8 zh_TW.UTF-8 pl_PL.UTF-8 "
                            "pt_BR.UTF-8 ko_KR.UTF-8";
    localeName = "en_US";
}

const std::string& Messages::messages_rep::getMessage(const char* key) {
    if (key == nullptr) {
        // A programming error; stop here rather than crash somewhere less clear.
        std::fputs("Messages::get: null message key\n", stderr);
        std::abort();
    }

    auto found = catalog.find(key);
    if (found != catalog.end()) return found->second;

    const std::string* text;
    bool added;
    {
        std::lock_guard<std::mutex> guard(missingMutex_);
        auto entry = missing_.emplace(key, std::string(key) + "_(non_localized)");
        text = &entry.first->second;  // map nodes never move
        added = entry.second;
    }
    // Logged outside the lock: a thread that holds the log's mutex may be
    // waiting for this one.
    if (added) Log::Record(1, true) << (std::string("Warning: unlocalized key ") + key);
    return *text;
}

const std::string& Messages::get(const char* key) { return currentCatalog().getMessage(key); }

const std::string& Messages::localeName() { return currentCatalog().localeName; }

void Messages::setLocale(const std::string& requested) {
    std::string name = requested;
    if (!name.empty() && name.find('.') == std::string::npos) name += ".UTF-8";
    Log::Record(2, true) << ("Messages::setLocale: try to create object for locale: " + name);
    // The web interface sends codes such as "de-DE".
    if (name.size() > 3 && name[2] == '-') name[2] = '_';

    // Built before the lock is taken: building logs, and the log's mutex may be
    // held by a thread that is about to look a text up.
    install(std::unique_ptr<messages_rep>(new messages_rep(name)), false);
}

void Messages::initFromEnvironment() {
    if (current.load(std::memory_order_acquire) != nullptr) return;

    std::string name;
    try {
        name = std::locale("").name();
        Log::Record(2, true) << ("Environment locale name is '" + name + "'");
    } catch (const std::exception&) {
        Log::Record(1, true)
            << "Can't create locale object, check your locale settings.\nMordival will use en_US locale.";
        // Children would fail on the same settings; give them a locale that
        // always exists.
        setenv("LC_ALL", "C", 1);
        setenv("LANG", "C", 1);
    }

    install(std::unique_ptr<messages_rep>(new messages_rep(name)), true);
}
