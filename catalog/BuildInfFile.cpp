/*
 * Turns a build's XML description into a filled object, in one pass made by the constructor. The
 * root's attributes and the forgiving product section come first; then one reader per section
 * fills the members that belong to it. Packages are held as raw pointers, so guards free them
 * whenever reading stops early. The parsed document goes away when the constructor ends, which is
 * why elements needed later are cloned. An error thrown by a section reader gets the file's path
 * added on its way out.
 */
#include "catalog/BuildInfFile.h"

#include <limits>
#include <memory>

#include "catalog/ExtCatalogSection.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/Opsys.h"
#include "common/error.h"
#include "common/strutil.h"
#include "common/tinybind.h"
#include "messages/format.h"
#include "packages/Package.h"
#include "patches/SelfUpgrade.h"
#include "sources/safe_path.h"

const char* const BuildInfFile::includeEntryName = "dummy_component_name_for_include";

namespace {

error descriptionError(const std::string& text) { return error(1, 1, 1, 3) << text; }

// Only a missing attribute is refused; one that is present but empty passes and comes back as an
// empty string.
std::string requiredAttribute(const TiXmlElement* element, const char* name) {
    const std::string* value = element->Attribute(std::string(name));
    if (!value) throw descriptionError(msgf("err_missing_attr", name));
    return *value;
}

// A missing attribute leaves the member as it was, so its default survives; a present but empty
// one overwrites it.
void optionalAttribute(const TiXmlElement* element, const char* name, std::string& member) {
    if (const std::string* value = element->Attribute(std::string(name))) member = *value;
}

std::string attributeOrEmpty(const TiXmlElement* element, const char* name) {
    const std::string* value = element->Attribute(std::string(name));
    return value ? *value : std::string();
}

// "yes" or "true"; anything else, or nothing, is false.
bool yesFlag(const TiXmlElement* element, const char* name) {
    const std::string* value = element->Attribute(std::string(name));
    return value && (*value == "yes" || *value == "true");
}

// Exactly "true".
bool trueFlag(const TiXmlElement* element, const char* name) {
    const std::string* value = element->Attribute(std::string(name));
    return value && *value == "true";
}

std::string textOf(TiXmlElement* element) { return tinybind::textOf(tinybind::ElementRef(element), false); }

// A path from the description that we join to a directory of ours.
void checkPath(const std::string& path) {
    // An empty path stands for an attribute that was left out or blank, so there is nothing to
    // join and nothing to check.
    if (!path.empty()) checkRelativePath(path);
}

// A bare loop header: the statement or block after it is the body. It visits direct children in
// document order, so deeper elements need a nested loop or a recursive call.
#define FOR_EACH_CHILD(var, parent, name) \
    for (TiXmlElement* var = (parent)->FirstChildElement(name); var; var = var->NextSiblingElement(name))

// A "package" element as a package of the given kind. The package model
// refuses an element without its attributes (class 1); its file is fetched
// below the build's directory, so it must stay there.
Package* createPackage(TiXmlElement* element, Package::type_t kind) {
    checkPath(attributeOrEmpty(element, "file"));
    Package* p = nullptr;
    try {
        // The element is read with kind 'n' and setType then puts the caller's kind in its place.
        // The caller owns the returned pointer and has to hold it in a unique_ptr until a list has
        // taken it.
        p = Package::createFromXml(element, 'n');
    } catch (error& e) {
        // Whatever the package model refuses here (a malformed digest, a
        // number, a file kind) came from the update source.
        e.cls = 1;
        // Caught by reference and rethrown bare, so the changed class travels on with the original
        // error and its messages.
        throw;
    }
    p->setType(kind);
    return p;
}

// Clearing the list after the deletes makes a second call on it harmless. It must not throw,
// because guards reach it from their destructors while another exception may be on its way.
void deleteAll(std::vector<Package*>& packages) noexcept {
    for (Package* p : packages) delete p;
    packages.clear();
}

// Clone gives a node that belongs to the caller and not to the document, so the copy outlives the
// parse. If it turns out not to be an element it is deleted before the throw.
std::shared_ptr<TiXmlElement> detachedCopy(const TiXmlElement* element) {
    TiXmlNode* copy = element->Clone();
    TiXmlElement* copied = copy ? copy->ToElement() : nullptr;
    if (!copied) {
        delete copy;
        throw internalError("BuildInfFile", __LINE__);
    }
    return std::shared_ptr<TiXmlElement>(copied);
}

// The first "bootstrapper" child: its packages (kind 'b') and a copy of it.
void readBootstrapper(TiXmlElement* parent, const std::string& owner, std::vector<Package*>& packages,
                      std::shared_ptr<TiXmlElement>& copy) {
    TiXmlElement* element = parent->FirstChildElement("bootstrapper");
    if (!element) return;
    Log::Record(3, true) << (owner.empty() ? std::string("parse bootstrapper for build")
                                           : "parse bootstrapper for component " + owner);
    // The copy is made before any package is read, so a failure here has no packages to give back.
    std::shared_ptr<TiXmlElement> detached = detachedCopy(element);
    std::vector<Package*> read;
    try {
        FOR_EACH_CHILD(e, element, "package") {
            std::unique_ptr<Package> p(createPackage(e, 'b'));
            // The list gets the pointer before the unique_ptr lets go of it. If push_back throws,
            // the unique_ptr still owns the package and frees it; the other package loops keep the
            // same order.
            read.push_back(p.get());
            p.release();
            Log::Record(3, true) << " add package " << read.back()->nameVersion();
        }
    } catch (...) {
        deleteAll(read);
        throw;
    }
    Log::Record(3, true) << read.size() << " build packages added from bootstrapper";
    // The caller's list is touched only once every package has been read. Ownership passes with
    // this assignment, which replaces the list's contents, so the list must come in empty.
    packages = read;
    copy = detached;
}

void readExamine(TiXmlElement* parent, std::vector<BuildInfFile::examine_t>& list) {
    FOR_EACH_CHILD(e, parent, "examine") {
        BuildInfFile::examine_t entry;
        entry.scope = requiredAttribute(e, "scope");
        entry.name = requiredAttribute(e, "name");
        entry.script = requiredAttribute(e, "script");
        optionalAttribute(e, "launcher", entry.launcher);
        optionalAttribute(e, "options", entry.options);
        // Digests of the fetched files, checked before they run.
        optionalAttribute(e, "md5", entry.md5);
        optionalAttribute(e, "launcher_md5", entry.launcher_md5);
        // The script runs from the description's directory.
        checkPath(entry.script);
        list.push_back(entry);
    }
}

// Calls itself for nested groups, so the result is a tree of the same shape as the elements.
void readGroups(TiXmlElement* parent, std::vector<BuildInfFile::group_t>& groups) {
    FOR_EACH_CHILD(e, parent, "group") {
        BuildInfFile::group_t group;
        group.radio = attributeOrEmpty(e, "type") == "radio";
        optionalAttribute(e, "description", group.description);
        optionalAttribute(e, "name", group.name);
        FOR_EACH_CHILD(member, e, "component") {
            const std::string name = tinybind::attribute(tinybind::ElementRef(member), "name");
            if (!member->Attribute(std::string("name")))
                throw tinybind::err(1, "There is no attribute 'name' in element component (row:" +
                                           std::to_string(member->Row()) + " col:" +
                                           std::to_string(member->Column()) + ")");
            group.components.push_back(name);
            // With several members marked as default the last one wins: if A and C of A, B, C
            // carry the flag, default_ ends as C.
            if (trueFlag(member, "default")) group.default_ = name;
        }
        if (TiXmlElement* rules = e->FirstChildElement("switch_rules")) {
            // Set even when no "allow" element follows, so an empty set of rules can be told from
            // no rules at all.
            group.has_switch_rules = true;
            FOR_EACH_CHILD(allow, rules, "allow")
            group.switch_rules.emplace_back(attributeOrEmpty(allow, "from"), attributeOrEmpty(allow, "to"));
        }
        // The subgroups must be read before the push, because the list stores a copy of the group
        // as it is at that moment.
        readGroups(e, group.subgroups);
        groups.push_back(group);
    }
}

// The leading decimal number of a "directory_use" value, in megabytes ("500M"
// and "500" alike; a unit letter is not interpreted), as KiB. Nothing numeric
// gives 0.
long long diskspaceKib(const std::string& path, const std::string& value) {
    long long megabytes = 0;
    for (char c : value) {
        // Stops at the first character that is not a digit: "12.5G" counts as 12 and gives 12288,
        // while "-5" gives 0.
        if (c < '0' || c > '9') break;
        const int digit = c - '0';
        // Tested before the digit is added, so megabytes never passes the maximum divided by 1024.
        // That one bound keeps both the step by ten below and the final multiplication by 1024
        // from overflowing.
        if (megabytes > (std::numeric_limits<long long>::max() / 1024 - digit) / 10)
            throw descriptionError("The disk space amount '" + value + "' for " + path + " is out of range.");
        megabytes = megabytes * 10 + digit;
    }
    return megabytes * 1024;
}

}  // namespace

// The path names the file to parse and appears in the messages; configName is kept as config_name,
// which readComponents names when it finds no component.
BuildInfFile::BuildInfFile(const std::string& path, const std::string& configName) : config_name(configName) {
    if (path.empty()) throw descriptionError(Messages::get("err_inf_fname"));
    Log::Record(3, true) << "Load and parse component list from " << path;

    // Declared outside the try block because root and the elements under it point into this
    // document, so it has to live until the last reader is done.
    std::unique_ptr<tinybind::Document> document;
    try {
        // The handler for parse_err comes first, since that type carries the row and column which
        // the message gives; the plain err has only a text.
        document.reset(new tinybind::Document(path));
    } catch (const tinybind::parse_err& e) {
        throw descriptionError(msgf("err_config_parse", path,
                                    e.text + " (row:" + std::to_string(e.row) + " col:" + std::to_string(e.column) +
                                        ")"));
    } catch (const tinybind::err& e) {
        throw descriptionError(msgf("err_config_parse", path, e.text));
    }
    TiXmlElement* root = document->FirstChildElement();
    if (!root) throw descriptionError(msgf("err_inf3_root", path));
    // Runs before the root's name and attributes are looked at, so a refusal from here comes ahead
    // of complaints about the layout.
    SelfUpgrade::check_required_QM_version(root);
    if (root->ValueStr() != "build" && root->ValueStr() != "build_1")
        throw descriptionError(msgf("err_binf3_build", path));

    // The system the build is for, and the tools.
    os_name = requiredAttribute(root, "os_name");
    os_vendor = requiredAttribute(root, "os_vendor");
    os_version = requiredAttribute(root, "os_version");
    os_arch = requiredAttribute(root, "os_arch");
    environment = requiredAttribute(root, "environment");
    optionalAttribute(root, "os_release_name", os_release_name);
    optionalAttribute(root, "ez-template-prefix", ez_template_prefix);
    optionalAttribute(root, "ez-template-suffix", ez_template_suffix);
    optionalAttribute(root, "deprecated", deprecated);
    {
        // Only "yes" counts here. "true" leaves it off, unlike the flags read through yesFlag.
        const std::string* value = root->Attribute(std::string("repodata"));
        repodata = value && *value == "yes";
    }
    // The section may be left out, but once it is there both of its attributes are required.
    if (TiXmlElement* yum = root->FirstChildElement("yum")) {
        yum_source = requiredAttribute(yum, "source");
        yum_minimal_version = requiredAttribute(yum, "minimal_version");
    }

    // The product section only completes what the catalog says; a fault in
    // it must not cost the whole build.
    try {
        TiXmlElement* product = tinybind::firstChild(tinybind::ElementRef(root), "product").element;
        optionalAttribute(product, "id", product_id);
        FOR_EACH_CHILD(group, product, "keypackages") {
            std::vector<std::string> names;
            FOR_EACH_CHILD(e, group, "keypackage") names.push_back(textOf(e));
            // Each "keypackages" element keeps its own list of names, whereas the upgrade and
            // product codes of all such elements run together in two flat lists.
            product_keypackages.push_back(names);
            FOR_EACH_CHILD(e, group, "upgrade_code") upgrade_codes.push_back(textOf(e));
            FOR_EACH_CHILD(e, group, "product_code") product_codes.push_back(textOf(e));
        }
        // A fault from here on leaves the product id, key packages and codes read above in place,
        // so the section may end up half filled.
        TiXmlElement* release = tinybind::firstChild(tinybind::ElementRef(product), "release").element;
        optionalAttribute(release, "id", release_id);
        optionalAttribute(release, "name", release_name);
        optionalAttribute(release, "version", release_version);
        optionalAttribute(release, "upgrade_allowed_from", upgrade_allowed_from);
        optionalAttribute(release, "parameters_file", parameters_file);
    } catch (const error& e) {
        Log::Record(1, true) << "Warning: There is some error during read optional config section 'product': "
                             << e.text();
    } catch (const tinybind::err& e) {
        Log::Record(1, true) << "Warning: There is some error during read optional config section 'product': "
                             << e.text;
    }

    build_dir = requiredAttribute(root, "build_dir");
    optionalAttribute(root, "headers_file", headers_file);
    checkPath(build_dir);
    checkPath(headers_file);

    // From here on packages are read: a refused description gives back those
    // it holds.
    struct Refusal {
        // When a constructor throws, the destructor of its own class does not run, and vectors of
        // raw pointers free nothing. This guard is a local, so it is destroyed while the file's
        // members still exist and can hand their packages back.
        BuildInfFile& file;
        bool accepted = false;
        ~Refusal() {
            if (!accepted) file.deletePackages();
        }
    } refusal{*this};
    try {
        readComponents(root);
        readInstallationTypes(root);
        if (TiXmlElement* groups = root->FirstChildElement("component_groups")) readGroups(groups, component_groups);
        readDiskspace(root);
        readUpdates(root);
        readThirdparty(root);
        readExtCatalog(root);
        readPackageNameLists(root);

        send_feedback = yesFlag(root, "send_feedback");
        uninstall_support = yesFlag(root, "uninstall_support");
        const std::string check = attributeOrEmpty(root, "gpgcheck");
        // The running system decides, not the os_name of the description: "rpm" turns the check on
        // for a Red Hat-like system and leaves it off on a Debian-like one, while "yes" and "true"
        // hold everywhere.
        const Opsys os = Opsys::instance();
        gpgcheck = check == "yes" || check == "true" || (check == "deb" && os.isDebianLike()) ||
                   (check == "rpm" && os.isRedHatLike());
        if (TiXmlElement* key = root->FirstChildElement("gpg_public_key")) gpg_public_key = textOf(key);
        readBootstrapper(root, std::string(), bootstrapper_packages, bootstrapper);
        readExamine(root, examine);
    } catch (error& e) {
        // The readers know only their own element, so the path is added once here, and the codes
        // they set stay as they are.
        e << ". Error while parse " << path;
        throw;
    }

    optionalAttribute(root, "apt_repository", apt_repository);
    optionalAttribute(root, "apt_source", apt_source);
    // Set as the very last step, because an exception before it must still free the packages. From
    // here on they belong to the finished object.
    refusal.accepted = true;
}

void BuildInfFile::dropPackages(component_t& component) noexcept {
    deleteAll(component.packages);
    deleteAll(component.bootstrapper_packages);
}

// Reaches every list of packages the object holds, those inside its components included. A new
// list of owned packages has to be added here too, or a refused description would leak it.
void BuildInfFile::deletePackages() noexcept {
    for (const component_ptr& c : components) dropPackages(*c);
    for (std::vector<Package*>* list :
         {&bootstrapper_packages, &update_packages, &thirdparty_packages, &ext_catalog_packages})
        deleteAll(*list);
}

void BuildInfFile::readComponents(TiXmlElement* root) {
    // Walks all children and not one name at a time, so components and includes keep their order
    // relative to each other in the list.
    for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string& name = e->ValueStr();
        if (name == "component" || name == "component_1") {
            readComponent(e);
        } else if (name == "include") {
            component_ptr include = std::make_shared<component_t>();
            include->name = includeEntryName;
            include->description = requiredAttribute(e, "config");
            checkPath(include->description);
            components.push_back(include);
        }
    }
    // Includes count, so a description made of a single include passes, whereas one whose
    // components were all ignored is refused.
    if (components.empty()) throw descriptionError(msgf("err_binf3_comps", config_name));
}

void BuildInfFile::readComponent(TiXmlElement* e) {
    component_ptr c = std::make_shared<component_t>();
    // The packages of a component that is refused or ignored reach nobody.
    struct Dropped {
        // Covers each way out of this method, a throw as well as the early return near its end,
        // until kept is set.
        component_t& component;
        bool kept = false;
        ~Dropped() {
            if (!kept) dropPackages(component);
        }
    } dropped{*c};
    // On unless the attribute is exactly "false"; the other flags of a component are off unless
    // they say "true".
    c->uninstall_support = attributeOrEmpty(e, "uninstall_support") != "false";
    c->component_1 = e->ValueStr() == "component_1";
    c->legacy = trueFlag(e, "legacy");
    c->name = requiredAttribute(e, "name");
    c->description = requiredAttribute(e, "description");
    // The attribute must be there but may be empty: a component named core then shows as "core
    // (description empty)".
    if (c->description.empty()) c->description = c->name + " (description empty)";
    if (const std::string* classes = e->Attribute(std::string("classes"))) {
        try {
            for (const std::string& cls : splitCsvLine(*classes)) c->classes.push_back(cls);
        } catch (error& failure) {
            // Gives the failure the same codes as descriptionError, so a malformed class list
            // reads as a fault of the description.
            failure.setCodes(1, 1, 1, 3) << "Failed to parse list of classes for product component '" << c->name << "'.";
            throw;
        }
    }
    c->hidden = trueFlag(e, "hidden");
    c->show_installed_hidden = trueFlag(e, "show_installed_hidden");
    c->deny_implicit_removal = trueFlag(e, "deny_implicit_removal");
    optionalAttribute(e, "environment", c->environment);

    readBootstrapper(e, c->name, c->bootstrapper_packages, c->bootstrapper);

    FOR_EACH_CHILD(set, e, "keypackages") {
        keypackages_t keys;
        FOR_EACH_CHILD(k, set, "keypackage") keys.keypackage.push_back(requiredAttribute(k, "name"));
        FOR_EACH_CHILD(k, set, "nokeypackage") keys.nokeypackage.push_back(requiredAttribute(k, "name"));
        FOR_EACH_CHILD(k, set, "keyprovide") keys.keyprovide.push_back(requiredAttribute(k, "name"));
        // One name of any of the three kinds is enough; an entirely empty set refuses the whole
        // description.
        if (keys.keypackage.empty() && keys.nokeypackage.empty() && keys.keyprovide.empty())
            throw descriptionError(msgf("err_binf3_compkey", c->name));
        c->keypackages.push_back(keys);
    }
    if (TiXmlElement* list = e->FirstChildElement("expackages"))
        FOR_EACH_CHILD(p, list, "expackage") c->expackages.push_back(attributeOrEmpty(p, "name"));
    if (TiXmlElement* list = e->FirstChildElement("rmpackages"))
        FOR_EACH_CHILD(p, list, "rmpackage") c->rmpackages.push_back(attributeOrEmpty(p, "name"));
    FOR_EACH_CHILD(t, e, "eztemplate") c->eztemplates.push_back(requiredAttribute(t, "name"));

    // Each row ties an element name to a list of this component by reference, so the loop below
    // pushes straight into the component.
    const struct {
        const char* element;
        std::vector<std::string>& list;
    } names[] = {{"hardwired_with", c->hardwired_with}, {"requires", c->requires}, {"conflicts", c->conflicts}};
    for (const auto& entry : names) {
        FOR_EACH_CHILD(n, e, entry.element) {
            const TiXmlNode* child = n->FirstChild();
            const TiXmlText* text = child ? child->ToText() : nullptr;
            // Only a leading text node counts. A "requires" element with the text base adds
            // "base"; an empty one, or one that starts with another node, adds nothing and is no
            // fault.
            if (text) entry.list.push_back(text->ValueStr());
        }
    }

    FOR_EACH_CHILD(p, e, "package") {
        std::unique_ptr<Package> package(createPackage(p, 'b'));
        c->packages.push_back(package.get());
        package.release();
        // The last package with a "settings" child wins, as each copy replaces the one before. The
        // package is already in the list here, so a failing copy does not leak it.
        if (TiXmlElement* settings = p->FirstChildElement("settings")) c->settings = detachedCopy(settings);
    }
    readExamine(e, c->examine);
    if (TiXmlElement* ports = e->FirstChildElement("comp_ports_options")) {
        FOR_EACH_CHILD(port, ports, "port") {
            std::map<std::string, std::string> options;
            FOR_EACH_CHILD(o, port, "option") options[attributeOrEmpty(o, "name")] = attributeOrEmpty(o, "value");
            // Assignment replaces: a second "port" of the same name drops all options of the
            // first, and within one port the last value of a repeated option stays.
            c->comp_ports_options[attributeOrEmpty(port, "name")] = options;
        }
    }

    // Bootstrapper packages, expackages and rmpackages alone do not make a component worth
    // keeping. Returning here leaves kept false, so bootstrapper packages already read are freed.
    if (c->packages.empty() && c->keypackages.empty() && c->eztemplates.empty() && c->comp_ports_options.empty()) {
        Log::Record(0, true) << "Warning: component " << c->name << " have no build or keypackages, ignore.";
        return;
    }
    components.push_back(c);
    // Comes after the push, so that a push that throws still has the guard free the packages.
    dropped.kept = true;
}

void BuildInfFile::readInstallationTypes(TiXmlElement* root) {
    TiXmlElement* types = root->FirstChildElement("installation_types");
    if (!types) return;
    FOR_EACH_CHILD(t, types, "type") {
        insttype_t type;
        optionalAttribute(t, "description", type.description);
        optionalAttribute(t, "name", type.name);
        // A type that preselects nothing is a fault of the description, not
        // of the program.
        FOR_EACH_CHILD(c, t, "component") {
            const std::string name = textOf(c);
            if (name.empty())
                throw descriptionError("The installation type '" + type.name + "' names an empty component.");
            type.components.push_back(name);
        }
        // One bad type refuses the whole description, unlike a component without content, which is
        // only skipped with a warning.
        if (type.components.empty())
            throw descriptionError("The installation type '" + type.name + "' lists no component.");
        installation_types.push_back(type);
    }
}

void BuildInfFile::readDiskspace(TiXmlElement* root) {
    TiXmlElement* section = root->FirstChildElement("diskspace");
    if (!section) {
        Log::Record(2, true) << "Warning: no 'diskspace' section in config";
        return;
    }
    FOR_EACH_CHILD(use, section, "directory_use") {
        const std::string path = requiredAttribute(use, "path");
        const std::string value = requiredAttribute(use, "value");
        // A path listed twice keeps the later amount; the two are not added up.
        diskspace[path] = diskspaceKib(path, value);
    }
}

void BuildInfFile::readUpdates(TiXmlElement* root) {
    TiXmlElement* section = root->FirstChildElement("updates");
    if (!section) {
        Log::Record(1, true) << "No updates section in this build";
        return;
    }
    updates_dir = requiredAttribute(section, "updates_dir");
    optionalAttribute(section, "headers_file", updates_headers_file);
    checkPath(updates_dir);
    checkPath(updates_headers_file);
    FOR_EACH_CHILD(p, section, "package") {
        // The "file" attribute tells two uses of the element apart: with it the element is an
        // update package to own, without it the element only names a package and lists options for
        // it.
        if (p->Attribute(std::string("file"))) {
            std::unique_ptr<Package> package(createPackage(p, 'u'));
            update_packages.push_back(package.get());
            package.release();
            continue;
        }
        const std::string name = requiredAttribute(p, "name");
        std::map<std::string, std::string> options;
        FOR_EACH_CHILD(o, p, "option") options[requiredAttribute(o, "name")] = requiredAttribute(o, "value");
        // A later entry for the same package replaces the earlier options as a whole and does not
        // merge with them.
        package_options[name] = options;
    }
}

void BuildInfFile::readThirdparty(TiXmlElement* root) {
    TiXmlElement* section = root->FirstChildElement("thirdparty");
    if (!section) {
        Log::Record(1, true) << "No thirdparty section in this build";
        return;
    }
    thirdparty_dir = requiredAttribute(section, "thirdparty_dir");
    optionalAttribute(section, "headers_file", thirdparty_headers_file);
    checkPath(thirdparty_dir);
    checkPath(thirdparty_headers_file);
    // Every "package" element here becomes an owned package; there is no form with options alone
    // as in the updates section.
    FOR_EACH_CHILD(p, section, "package") {
        std::unique_ptr<Package> package(createPackage(p, 't'));
        thirdparty_packages.push_back(package.get());
        package.release();
    }
}

void BuildInfFile::readExtCatalog(TiXmlElement* root) {
    TiXmlElement* section = root->FirstChildElement("ext_catalog");
    if (!section) {
        Log::Record(3, true) << "No ext_catalog section in this build";
        return;
    }
    // The reader gets this object itself to fill. Packages it puts in ext_catalog_packages are
    // freed by deletePackages if a later section is refused.
    readExtCatalogSection(*this, section);
}

void BuildInfFile::readPackageNameLists(TiXmlElement* root) {
    // One row per list: the section's name, the log text for when it is absent, whether a nameless
    // package is refused, and the member to fill. Where the name is not required, a missing one is
    // stored as an empty string.
    const struct {
        const char* section;
        const char* absent;
        bool nameRequired;
        std::vector<std::string>& list;
    } sections[] = {
        {"removable_packages", "No removers section in this build.", true, removable_packages},
        {"force_remove_packages", "No force remove packages list in this build.", false, force_remove_packages},
        {"preferred_packages", "No preferrers section in this build.", true, preferred_packages},
    };
    for (const auto& s : sections) {
        TiXmlElement* section = root->FirstChildElement(s.section);
        if (!section) {
            Log::Record(1, true) << s.absent;
            continue;
        }
        FOR_EACH_CHILD(p, section, "package")
        s.list.push_back(s.nameRequired ? requiredAttribute(p, "name") : attributeOrEmpty(p, "name"));
    }
}
