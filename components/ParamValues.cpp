// Setting values in and out: from the options (options.ini and --set-option),
// into ~/.mordival/options.ini for later runs, and into each product's
// parameters file for its installation steps.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "common/Log.h"
#include "common/SecretMask.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/product_trees.h"
#include "common/strutil.h"
#include "components/ParamManager.h"
#include "components/QmComponent.h"
#include "driver/Options.h"
#include "messages/format.h"

namespace {

// The casts look at the runtime type, so classes derived from either kind count too. The loader
// and the settings file saver skip these settings; the export to the parameters files doesn't ask
// and writes them once they hold a value.
bool isStaticOrHidden(const Param& param) {
    return dynamic_cast<const ParamStatic*>(&param) != nullptr || dynamic_cast<const ParamHidden*>(&param) != nullptr;
}

// The product of the setting's owning component.
std::string productOf(const Param& param) { return param.getComponents().front()->productId(); }

// The start-up reader's blank characters (the C locale's).
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// Explicit ranges keep the answer independent of the process locale, and bytes outside ASCII are
// never letters, whether char is signed or not.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Names the start-up reader takes: a letter, then letters, digits and '_'.
bool readableName(const std::string& id) {
    // "log_dir2" passes, "2nd" fails here at its first character, and "log-dir" fails in the loop
    // at the '-'.
    if (id.empty() || !isLetter(id[0])) return false;
    for (char c : id)
        if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
    return true;
}

// Product ids the reader gets back from "[" id "]": it drops blanks and ends
// the id at the first ']'.
bool readableProduct(const std::string& product) {
    // Without these tests "a b" would come back as "ab" and "a]b" as "a", and the values would
    // land under another product.
    if (product.empty()) return false;
    for (char c : product)
        if (isBlank(c) || c == ']') return false;
    return true;
}

// A value as the reader takes it back: in double quotes, where a backslash
// takes the next byte literally. Every byte but the line feed can be written
// so; a line feed would end the line.
std::string quoteForSettingsFile(const std::string& value) {
    // The value a"b\c comes out as "a\"b\\c", outer quotes included. A line feed is copied like
    // any other byte, so callers must rule it out first, as compose does.
    std::string out = "\"";
    for (char c : value) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace

// ---- Loading values ----

void ParamManager::loadFromOptions() { loadFromSettings(Options::instance().componentSettings); }

// Refusals are gathered over the whole walk and thrown together, so one run names every bad
// setting. Values accepted in the same walk are already set when this throws.
void ParamManager::loadFromSettings(const settings_map& settings) {
    ParamLoader loader(settings);
    accept(loader, ParamPtr(), false);
    const std::string refusals = loader.refusalText();
    if (!refusals.empty()) throw error(2, 1, 1, 1) << refusals;
}

ParamManager::ParamLoader::ParamLoader(const settings_map& settings_) : settings(settings_) {}

// Finds the value by product and then by setting id. A setting the options don't mention is left
// as it is.
void ParamManager::ParamLoader::visit(const ParamPtr& param) {
    Log::Record(3, true) << "ParamManager::ParamLoader::visit: entry";
    if (isStaticOrHidden(*param)) return;
    const std::string product = productOf(*param);
    // Without a product there is no section to look in. This is an internal error here, while the
    // saver only logs the same case and goes on.
    if (product.empty()) throw internalError("ParamManager", __LINE__);

    const auto productValues = settings.find(product);
    if (productValues == settings.end()) return;
    const auto given = productValues->second.find(param->id);
    if (given == productValues->second.end()) return;
    const std::string& value = given->second;
    // The log lines and the refusal message take this text in place of the raw value, which may be
    // a secret.
    const std::string shown = param->shownValue(value);

    // A value given for a read-only setting is logged and passed over. It is no refusal, so it
    // doesn't make loadFromSettings throw.
    if (param->is_readonly()) {
        Log::Record(2, true) << "DEBUG: ParamLoader: skip of set read-only option: [" + product + "][" + param->id +
                                    "]=" + shown;
        return;
    }
    Log::Record(2, true) << "DEBUG: ParamLoader: set component from option: [" + product + "][" + param->id +
                                "]=" + shown;
    // A refused value adds one line to the collected text and the walk goes on to the next
    // setting.
    if (!param->setValue(value)) {
        Log::Record(3, true) << "DEBUG: ParamLoader: Set param error: " << param->getErrorText();
        refusals << msgf("err_param_invalid", param->id, shown) << " : " << param->getErrorText() << "\n";
    }
}

// ---- The settings file ----

void ParamManager::saveToFile() {
    // A run that ended before the installed state was read (a query) has
    // selected and set nothing: there is nothing of ours to record.
    for (const ParamPtr& param : params)
        for (const checked_pointer<QmComponent>& component : param->components)
            if (component.unchecked() && component->installMode == QmComponent::NOT_CHECKED) {
                // A single unchecked component is enough to give up the whole save. This comes
                // before the path is touched, so neither the directory nor the file is created.
                Log::Record(3, true) << "ParamManager::saveToFile: the tree was not checked, nothing to save";
                return;
            }
    const std::string path = settingsFilePath();
    const std::string dir = dirname_of(path);
    if (fileops::exists(dir) && !fileops::is_directory(dir)) {
        // Logged and not thrown: settings that can't be kept for later runs don't stop this one.
        Log::Record(0, true) << "ERROR: path " << dir << " exists, but it is not directory";
        return;
    }
    // Only the owner may look into the directory; a failure to create it is
    // the caller's to report.
    if (fileops::create_directory(dir)) ::chmod(dir.c_str(), 0700);
    // The saver only collects during the walk. Its destructor writes the file when this function
    // ends, so the directory must be in place before that.
    ParamFileSaver saver(path);
    accept(saver, ParamPtr(), true);
}

ParamManager::ParamFileSaver::ParamFileSaver(const std::string& path_) : path(path_) {}

// An exception leaving a destructor would end the process, so each kind is caught and turned into
// a log line. The caller of saveToFile therefore doesn't learn from it that writing failed.
ParamManager::ParamFileSaver::~ParamFileSaver() {
    try {
        if (products.empty()) {
            // Nothing of ours to record: the file stays as earlier runs left it.
            Log::Record(3, true) << "ParamManager::ParamFileSaver::~ParamFileSaver: nothing to dump";
            return;
        }
        write();
    } catch (const error& e) {
        Log::Record(0, true) << "ERROR: " << msgf("err_file_create", ".mordival/options.ini") << ": " << e.text();
    } catch (const std::exception& e) {
        Log::Record(0, true) << "ERROR: " << msgf("err_file_create", ".mordival/options.ini") << ": " << e.what();
    } catch (...) {
        Log::Record(0, true) << "ERROR: " << msgf("err_file_create", ".mordival/options.ini");
    }
}

// Only settings that hold a value and behave regularly are recorded. They are grouped by product
// here and turned into text later by compose.
void ParamManager::ParamFileSaver::visit(const ParamPtr& param) {
    if (isStaticOrHidden(*param) || !param->valueSet || param->behaviour != Param::regular) return;
    const std::string product = productOf(*param);
    if (product.empty()) {
        Log::Record(0, true) << "ERROR: ParamManager: param " << param->id << " without product ID";
        return;
    }
    products[product].push_back(param);
}

// Merges the sections read back from the file with the values collected in visit. The map orders
// the sections by product id, whatever order they had in the file, which lets write compare the
// result with the old text.
std::string ParamManager::ParamFileSaver::compose(const settings_map& kept) const {
    // product -> lines in order; a product of ours replaces the file's section.
    std::map<std::string, std::vector<std::string>> sections;
    for (const auto& section : kept) {
        // Entries from the file must pass the same tests as ours, but they are dropped without a
        // warning.
        if (!readableProduct(section.first)) continue;
        std::vector<std::string>& lines = sections[section.first];
        for (const auto& entry : section.second)
            if (readableName(entry.first) && entry.second.find('\n') == std::string::npos)
                lines.push_back(entry.first + "=" + quoteForSettingsFile(entry.second));
    }
    for (const auto& product : products) {
        if (!readableProduct(product.first)) {
            // An id that failed the test may hold odd bytes, so it is logged through hex_escape;
            // ids that passed are logged as they are.
            Log::Record(1, true) << "Warning: the settings of product " << hex_escape(product.first)
                                 << " can't be kept in " << path << ": the product id can't be read back";
            continue;
        }
        // The new lines are gathered apart from the kept ones, because the kept section must
        // survive if none of ours can be written.
        std::vector<std::string> lines;
        for (const ParamPtr& param : product.second) {
            if (!readableName(param->id)) {
                Log::Record(1, true) << "Warning: the setting " << hex_escape(param->id) << " of product "
                                     << product.first << " can't be kept in " << path << ": its id can't be read back";
            } else if (param->value.find('\n') != std::string::npos) {
                // The warning names the setting but not its value, which may be a secret.
                Log::Record(1, true) << "Warning: the setting " << param->id << " of product " << product.first
                                     << " can't be kept in " << path << ": its value holds a line break";
            } else {
                lines.push_back(param->id + "=" + quoteForSettingsFile(param->value));
            }
        }
        // The whole section is replaced, not merged line by line. If the file has a="1" and b="2"
        // and this run recorded only a="3", the line for b goes. If every line of ours was
        // refused, the file's section stays.
        if (!lines.empty()) sections[product.first] = lines;
    }

    std::string content;
    for (const auto& section : sections) {
        // A section whose entries were all dropped would otherwise leave a bare header.
        if (section.second.empty()) continue;
        content += "[" + section.first + "]\n";
        for (const std::string& line : section.second) content += line + "\n";
        // The last line already ends in a line feed, so this gives three blank lines after each
        // section.
        content += "\n\n\n";
    }
    return content;
}

// Returns false only when a file is there but can't be read or parsed, which makes write leave it
// alone. A missing file is a success with `exists` false and nothing to keep.
bool ParamManager::ParamFileSaver::readCurrent(settings_map& kept, std::string& content, bool& exists) const {
    struct stat st;
    exists = ::stat(path.c_str(), &st) == 0;
    if (!exists) return true;
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in) {
        // Saved at once, since the logging and message calls below may change errno.
        const int cause = errno;
        Log::Record(0, true) << "ERROR: " << msgf("err_fileread2", path, std::strerror(cause))
                             << " The component settings are not saved, so that the file stays as it is.";
        return false;
    }
    std::ostringstream whole;
    whole << in.rdbuf();
    // The bytes are kept as read, beside the parsed sections, so that write can tell whether
    // anything would change.
    content = whole.str();
    try {
        std::istringstream text(content);
        // Not logged: the values of secrets must not show up in the log once more.
        kept.clear();
        Options::readSettingsSections(text, kept, false);
    } catch (const error& e) {
        // Composing from a partly read file would lose the sections after the faulty place, so
        // nothing is written at all.
        Log::Record(0, true) << "ERROR: " << path << " can't be read (" << e.text()
                             << "); the component settings are not saved, so that the file stays as it is.";
        return false;
    }
    return true;
}

void ParamManager::ParamFileSaver::write() {
    settings_map kept;
    std::string old;
    bool exists = false;
    if (!readCurrent(kept, old, exists)) return;
    const std::string content = compose(kept);
    // `exists` is needed because a missing file leaves `old` empty, which would equal an empty
    // composition.
    if (exists && content == old) {
        Log::Record(3, true) << "ParamManager::ParamFileSaver: " << path << " is up to date";
        return;
    }
    Log::Record(2, true) << "Save component settings to " << path;
    // Readable by the owner only, as the text can hold secrets in plain form.
    fileops::write_file_atomic(path, content, 0600);
}

// ---- The parameters files ----

void ParamManager::exportToFiles() {
    // The walk only collects text in memory, one file_t per product. The files are written
    // afterwards, and a failure at one doesn't keep the others from being tried.
    ParamFileExport exporter(*this);
    accept(exporter, ParamPtr(), true);

    // This list covers the current export only. written_ lives on across exports, so that
    // removeExportedFiles still finds the files of earlier ones.
    exportedFiles.clear();
    std::vector<std::string> failures;
    for (const std::shared_ptr<ParamFileExport::file_t>& file : exporter.files) {
        if (file->path.empty()) {
            Log::Record(3, true) << "DEBUG: ParamManager: product " << file->product
                                 << " names no parameters file; its values are not exported";
            continue;
        }
        if (!file->refusal.empty()) {
            // The constructor of file_t has already logged this refusal, so it is only collected
            // here; errors from write are logged below.
            failures.push_back(msgf("err_file_create", file->path) + ": " + file->refusal);
            continue;
        }
        try {
            file->write();
        } catch (const error& e) {
            Log::Record(0, true) << "ERROR: " << e.text();
            failures.push_back(e.text());
            continue;
        }
        // Listed even if the file was found changed right after writing. The record for later
        // removal needs `written` as well.
        exportedFiles.push_back(file->path);
        if (!file->written) continue;
        // The descriptor moves into the record, or the exporter would close it on its way out.
        // While it is open the inode number can't be reused, so device and inode keep identifying
        // this very file until removeExportedFiles compares them.
        const written_t written{file->path, file->device, file->inode, file->releaseDescriptor()};
        bool known = false;
        for (written_t& earlier : written_) {
            if (earlier.path != written.path) continue;
            // The file of the earlier export was replaced by this one.
            if (earlier.descriptor >= 0) ::close(earlier.descriptor);
            earlier = written;
            known = true;
        }
        if (!known) written_.push_back(written);
    }
    // Thrown only after each file had its turn, with one reason per line. The files that were
    // written are already recorded and can still be removed.
    if (!failures.empty()) {
        error failure(4, 1, 1, 2);
        for (std::size_t i = 0; i < failures.size(); ++i) failure << (i ? "\n" : "") << failures[i];
        throw failure;
    }
}

// Removes a file only if its path still leads to the regular file recorded at export. lstat
// doesn't follow links, so a link put in its place fails the test. Problems are logged and the
// loop goes on.
void ParamManager::removeExportedFiles() {
    for (const written_t& written : written_) {
        struct stat st;
        if (::lstat(written.path.c_str(), &st) != 0) {
            // Gone already.
        } else if (!S_ISREG(st.st_mode) || st.st_dev != written.device || st.st_ino != written.inode) {
            Log::Record(1, true) << "Warning: " << written.path
                                 << " is no longer the parameters file this run wrote; it is left alone";
        } else {
            try {
                fileops::remove(written.path);
            } catch (const error& e) {
                Log::Record(0, true) << "ERROR: " << e.text();
            } catch (const std::exception& e) {
                Log::Record(0, true) << "ERROR: can't remove " << written.path << ": " << e.what();
            }
        }
        // Closed in every case, and only after the comparison and removal, which rely on the inode
        // still being held.
        if (written.descriptor >= 0) ::close(written.descriptor);
    }
    // The descriptors are closed now, so the records must go; a second call finds nothing to do.
    written_.clear();
}

ParamManager::ParamFileExport::ParamFileExport(const ParamManager& manager_) : manager(manager_) {}

// Unlike the saver, this asks only whether a value is set, so static, hidden and non-regular
// settings are exported too.
void ParamManager::ParamFileExport::visit(const ParamPtr& param) {
    if (!param->valueSet) return;
    const QmComponent& owner = *param->getComponents().front();
    const std::string product = owner.productId();
    std::shared_ptr<file_t> file;
    for (const std::shared_ptr<file_t>& candidate : files)
        if (candidate->product == product) file = candidate;
    if (!file) {
        // The first setting met for a product fixes the path, taken from its owning component.
        // Later settings of that product join the same stream, and `files` keeps the order in
        // which products were first met.
        file = std::make_shared<file_t>(product, manager.parametersFileOf(owner));
        files.push_back(file);
    }
    // The file gets the escaped value even for a secret; only the log line masks it.
    const std::string quoted = hex_escape(param->value);
    Log::Record(3, true) << "DEBUG: export to file param " << param->id << "="
                         << (param->isSecret() ? std::string(secretMask) : quoted);
    Log::Record(3, true) << " file " << static_cast<const void*>(&file->stream);
    file->stream << param->id << "=" << quoted << "\n";
}

// One entry per product met, including an empty one for a product without a parameters file.
std::vector<std::string> ParamManager::ParamFileExport::fileNames() const {
    std::vector<std::string> names;
    for (const std::shared_ptr<file_t>& file : files) names.push_back(file->path);
    return names;
}

// Judges the path once and stores the reason in `refusal` instead of throwing, so the walk can go
// on and exportToFiles can report it. The third test assigns `refusal` within its condition: an
// empty answer falls through to the lstat test. A path where nothing exists yet is accepted.
ParamManager::ParamFileExport::file_t::file_t(const std::string& product_, const std::string& path_)
    : product(product_), path(path_) {
    struct stat st;
    if (path.empty()) {
        // The build names no parameters file: nothing to write.
    } else if (path[0] != '/') {
        refusal = "it is not an absolute path";
    } else if (!(refusal = productTreeRefusal(path)).empty()) {
        // The path comes from a downloaded description and the file is
        // written, and removed again, as root.
    } else if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // A link could send the values (secrets among them) anywhere.
        refusal = S_ISLNK(st.st_mode) ? "it is a symbolic link" : "it is not a regular file";
    }
    if (!refusal.empty())
        Log::Record(0, true) << "ERROR: refusing to write the parameters file " << path << ": " << refusal;
    Log::Record(3, true) << "DEBUG: ParamManager::ParamFileExport::file_t::file_t create "
                         << static_cast<const void*>(&stream);
}

// Closes the descriptor only if releaseDescriptor hasn't handed it over.
ParamManager::ParamFileExport::file_t::~file_t() {
    if (descriptor_ >= 0) ::close(descriptor_);
    Log::Record(3, true) << "ParamManager::ParamFileExport::file_t::~file_t: o = " << static_cast<const void*>(&stream);
}

void ParamManager::ParamFileExport::file_t::write() {
    // Past this line the path is absolute, so the search for the last '/' below finds one.
    if (path.empty() || !refusal.empty()) return;
    // The values are exported before the product's packages are installed,
    // so the product's own directory may not exist yet.
    fileops::create_directory(path.substr(0, path.rfind('/')));
    fileops::write_file_atomic(path, stream.str(), 0600);
    // Opened again to learn the identity of what now lies at the path. O_NOFOLLOW refuses a link,
    // O_NONBLOCK keeps a pipe put there from blocking the open, and fstat describes the opened
    // file itself even if the path changes again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Replaced the moment it was written: whatever is there now is not ours to remove.
        if (fd >= 0) ::close(fd);
        Log::Record(1, true) << "Warning: " << path << " changed right after it was written";
        return;
    }
    // A repeated write lets go of the descriptor of the file it has just replaced.
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = fd;
    device = st.st_dev;
    inode = st.st_ino;
    // Set last, when descriptor, device and inode all belong together; exportToFiles reads them
    // only if this is true.
    written = true;
}

// Ownership passes to the caller, who must close the descriptor. The member becomes -1, so the
// destructor leaves it alone and a second call returns -1.
int ParamManager::ParamFileExport::file_t::releaseDescriptor() {
    const int fd = descriptor_;
    descriptor_ = -1;
    return fd;
}
