/*
 * Creates the package sources of a run and holds them in one list, which the other methods work
 * from. addAdditionalSources, addSystemExtSource and addDistributionSource append to it,
 * dropSources erases a build's product sources, and distributionSourceInfo reads the main ones
 * back. Product sources refer to their build weakly, so a build must stay alive while its main
 * source is listed, or distributionSourceInfo ends in an internal error. When a second build
 * brings a different value, setPortsArchive compares versions, mergePortOptions keeps the first
 * and warns, and setOsTemplateName throws.
 */
#include "sources/SourceManager.h"

#include <sstream>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/SecretMask.h"
#include "common/error.h"
#include "common/md5rep.h"
#include "packages/Repository.h"
#include "packages/Source.h"
#include "packages/SourceSysRPM.h"
#include "catalog/BuildInfFile.h"
#include "extensions/SourceSysQuarnExt.h"
#include "sources/FileFetcher.h"
#include "sources/SourceDirectory.h"
#include "sources/SourceQuarn.h"
#include "sources/SourceRepodata.h"

namespace {

// Spelled-out ASCII ranges keep the answer independent of the locale, and a byte above 127 is no
// name character even where char is signed.
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// A port entry as the warning shows it: "name":(a=1,b=2), or "name":(empty).
std::string describePort(const SourceManager::PortsConfig::PortOptions::value_type& entry) {
    std::string text = "\"" + entry.first + "\":(";
    if (entry.second.empty()) text += "empty";
    bool first = true;
    for (const auto& option : entry.second) {
        if (!first) text += ",";
        first = false;
        text += option.first + "=" + option.second;
    }
    return text + ")";
}

}  // namespace

std::string additionalSourceDirName(const std::string& url) {
    // The password must not end up in a directory name (those are logged).
    std::string name = maskUrlUserInfo(url);
    Md5Context context;
    // The digest must be taken before the replacement below: "a.b" and "a_b" both become "a_b"
    // there, and the digest of the unreplaced text is what tells them apart.
    md5_update(context, name.data(), name.size());
    char digest[md5_text_length];
    md5_hex_end(context, digest);
    for (char& c : name)
        if (!isNameChar(c)) c = '_';
    return name + "_" + std::string(digest, 8);
}

void appendUniqueString(std::vector<std::string>& list, const std::string& text) {
    for (const std::string& known : list)
        if (known == text) return;
    list.push_back(text);
}

SourceManager::SourceManager(Repository* repository_)
    : repository(repository_), portsConfig(new PortsConfig()), nativePackageManagers(false) {}

SourceManager::~SourceManager() = default;

void SourceManager::addAdditionalSources(const std::vector<Options::AdditionalSource>& list,
                                         const std::string& targetDir) {
    // USE_YUM: 0 no, 1 yes, 2 not set (then the product decides).
    const std::int32_t useYum = Options::instance().useYum;
    // With useYum 2 the answer depends on nativePackageManagers, so that flag has to be final
    // before this call: 2 with the flag set ignores the list, 2 without it uses the list, and 0
    // uses it whatever the flag says.
    const bool used = !(useYum == 1 || (useYum == 2 && nativePackageManagers));
    if (!used) {
        if (!list.empty())
            Log::Record(1, true) << "WARNING: additional sources from '--add-source' CLI option and ADD_SOURCE from "
                                    "rc file will be ignored.";
        return;
    }

    for (const Options::AdditionalSource& entry : list) {
        std::shared_ptr<Source> source;
        if (entry.type == "repodata" || entry.type == "repomd") {
            source = std::make_shared<SourceRepodata>(repository, entry.url, entry.user, entry.password,
                                                      targetDir + "/" + additionalSourceDirName(entry.url));
        } else if (entry.type == "directory") {
            source = std::make_shared<SourceDirectory>(repository, entry.url);
        } else {
            Log::Record(1, true) << "Incorrect additional source type: " << entry.type;
            throw error(2, 1, 1, 2) << Messages::get("err_malfrm_src");
        }
        sources.push_back(source);
    }
}

void SourceManager::addSystemExtSource(ComponentManager* components) {
    sources.push_back(std::make_shared<SourceSysQuarnExt>(repository, components));
}

void SourceManager::reloadSystemRpmSource() {
    for (Source* source : repository->sources) {
        // The repository's list is searched, not the manager's own, because the installed-RPM
        // source is not made here. The first match is reloaded and ends the search.
        if (SourceSysRPM* rpm = dynamic_cast<SourceSysRPM*>(source)) {
            rpm->reloadBrief();
            return;
        }
    }
}

void SourceManager::setPortsArchive(const std::string& url, const std::string& version) {
    // std::string compares its bytes as unsigned values, shorter prefix first.
    if (!portsArchiveVersion.empty() && portsArchiveVersion > version) return;
    portsArchive = url;
    portsArchiveVersion = version;
}

void SourceManager::mergePortOptions(const PortsConfig::PortOptions::value_type& entry) {
    PortsConfig::PortOptions& known = portsConfig->portOptions;
    const auto found = known.find(entry.first);
    if (found == known.end()) {
        known.insert(entry);
        return;
    }
    // Both sides are ordered maps, so the order in which a description lists its options makes no
    // difference; a changed, added or missing option does.
    if (found->second == entry.second) return;
    Log::Record(1, true) << "Warning: Options for port is differ: " << describePort(*found)
                         << " from previous config and " << describePort(entry) << " try set now.";
}

void SourceManager::setOsTemplateName(const std::string& name) {
    std::string& current = portsConfig->osTemplateName;
    // Repeating the current name is accepted, so several builds may agree on it. Once a name is
    // set, an empty one counts as different and throws too.
    if (!current.empty() && current != name)
        throw error(1, 1, 1, 2) << "OS template name is already defined as " << current << " (try set name " << name
                                << ")";
    current = name;
}

void SourceManager::addDistributionSource(const FileFetcher& fetcher, const BuildPtr& build) {
    if (!build || !build->inf) throw internalError("SourceManager", __LINE__);
    std::shared_ptr<SourceDistQuarn> main = std::make_shared<SourceDistQuarn>(repository, fetcher, build);
    main->setGpgCheck(build->gpgcheck, build->gpgPublicKey);
    // The main source goes in ahead of the build's updates and third-party sources, and the list
    // order is the order in which distributionSourceInfo reports builds.
    sources.push_back(main);
    if (!build->inf->updates_dir.empty() && Options::instance().useQuarnUpdates)
        sources.push_back(std::make_shared<SourceQuarn>(repository, fetcher, build, 'u'));
    if (!build->inf->thirdparty_dir.empty())
        sources.push_back(std::make_shared<SourceQuarn>(repository, fetcher, build, 't'));
}

void SourceManager::dropSources(const std::weak_ptr<Build>& build) {
    // An expired reference locks to null, and so does the build of a source whose build is gone;
    // the comparison below then matches exactly those sources.
    const BuildPtr wanted = build.lock();
    for (auto it = sources.begin(); it != sources.end();) {
        const SourceQuarn* product = dynamic_cast<const SourceQuarn*>(it->get());
        // Sources of other types fail the cast and stay, whatever build is asked for.
        if (!product || product->build.lock() != wanted) {
            ++it;
            continue;
        }
        std::ostringstream name;
        product->name(name);
        Log::Record(3, true) << "DEBUG: drop " << name.str();
        // erase returns the element after the removed one, so the loop must not advance here as
        // well, or it would skip a source.
        it = sources.erase(it);
    }
}

std::vector<DistributionSourceInfo> SourceManager::distributionSourceInfo() const {
    std::vector<DistributionSourceInfo> list;
    for (const std::shared_ptr<Source>& source : sources) {
        const SourceDistQuarn* main = dynamic_cast<const SourceDistQuarn*>(source.get());
        if (!main) continue;
        const BuildPtr build = main->build.lock();
        if (!build || !build->inf) throw internalError("SourceManager", __LINE__);
        DistributionSourceInfo info;
        info.aptRepository = build->inf->apt_repository;
        info.aptSource = build->inf->apt_source;
        info.osReleaseName = build->inf->os_release_name;
        // The first mirror takes precedence over the main URL. The offset was set by the
        // SourceQuarn constructor and already includes the package directory.
        info.sourceLocation =
            (main->fetcher.mirrors.empty() ? main->fetcher.mainUrl : main->fetcher.mirrors[0]) + main->fetcher.subdirOffset;
        // Trailing slashes are cut one by one: "a/b//" becomes "a/b", and "/" becomes the empty
        // text.
        info.prefix = build->baseDirectory;
        while (!info.prefix.empty() && info.prefix.back() == '/') info.prefix.pop_back();
        list.push_back(info);
    }
    if (list.empty()) throw internalError("SourceManager", 214);
    return list;
}
