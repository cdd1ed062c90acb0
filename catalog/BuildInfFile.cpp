#include "catalog/BuildInfFile.h"

#include "common/Log.h"
#include "common/Messages.h"
#include "common/Opsys.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "messages/format.h"
#include "patches/SelfUpgrade.h"

namespace {

error descriptionError(const std::string& text) { return error(1, 1, 1, 3) << text; }

std::string requiredAttribute(const TiXmlElement* element, const char* name) {
    const std::string* value = element->Attribute(std::string(name));
    if (!value) throw descriptionError(msgf("err_missing_attr", name));
    return *value;
}

void optionalAttribute(const TiXmlElement* element, const char* name, std::string& member) {
    if (const std::string* value = element->Attribute(std::string(name))) member = *value;
}

// "yes" or "true"; anything else, or nothing, is false.
bool yesFlag(const TiXmlElement* element, const char* name) {
    const std::string* value = element->Attribute(std::string(name));
    return value && (*value == "yes" || *value == "true");
}

std::string textOf(TiXmlElement* element) { return tinybind::textOf(tinybind::ElementRef(element), false); }

}  // namespace

BuildInfFile::BuildInfFile(const std::string& path, const std::string& configName) : config_name(configName) {
    if (path.empty()) throw descriptionError(Messages::get("err_inf_fname"));
    Log::Record(3, true) << "Load and parse component list from " << path;

    std::unique_ptr<tinybind::Document> document;
    try {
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
        const std::string* value = root->Attribute(std::string("repodata"));
        repodata = value && *value == "yes";
    }
    if (TiXmlElement* yum = root->FirstChildElement("yum")) {
        yum_source = requiredAttribute(yum, "source");
        yum_minimal_version = requiredAttribute(yum, "minimal_version");
    }

    // The product section only completes what the catalog says; a fault in
    // it must not cost the whole build.
    try {
        TiXmlElement* product = tinybind::firstChild(tinybind::ElementRef(root), "product").element;
        optionalAttribute(product, "id", product_id);
        for (TiXmlElement* group = product->FirstChildElement("keypackages"); group;
             group = group->NextSiblingElement("keypackages")) {
            std::vector<std::string> names;
            for (TiXmlElement* e = group->FirstChildElement("keypackage"); e; e = e->NextSiblingElement("keypackage"))
                names.push_back(textOf(e));
            product_keypackages.push_back(names);
            for (TiXmlElement* e = group->FirstChildElement("upgrade_code"); e;
                 e = e->NextSiblingElement("upgrade_code"))
                upgrade_codes.push_back(textOf(e));
            for (TiXmlElement* e = group->FirstChildElement("product_code"); e;
                 e = e->NextSiblingElement("product_code"))
                product_codes.push_back(textOf(e));
        }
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

    try {
        send_feedback = yesFlag(root, "send_feedback");
        uninstall_support = yesFlag(root, "uninstall_support");
        const std::string check = root->Attribute(std::string("gpgcheck")) ? *root->Attribute(std::string("gpgcheck"))
                                                                           : std::string();
        const Opsys os = Opsys::instance();
        gpgcheck = check == "yes" || check == "true" || (check == "deb" && os.isDebianLike()) ||
                   (check == "rpm" && os.isRedHatLike());
        if (TiXmlElement* key = root->FirstChildElement("gpg_public_key")) gpg_public_key = textOf(key);
    } catch (error& e) {
        e << ". Error while parse " << path;
        throw;
    }

    optionalAttribute(root, "apt_repository", apt_repository);
    optionalAttribute(root, "apt_source", apt_source);
}
