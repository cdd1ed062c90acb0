/*
 * Holds the data of one package and fills it from a catalog element or a package file.
 * createFromXml picks the class: kind 'e' gives an extension whose dependencies parseRequires
 * reads from a kept copy of the element, and other kinds go through createFromFile by file name
 * ending. Dependency texts pass through makeDependency, which makes this package their master.
 * Conflicts, obsoletes, properties, actions and the XML element sit in Extras, created on first
 * need, while const readers get shared empty containers. The self provide is made once, under a
 * mutex, so name and version must be final before it is first asked for.
 */
#include "packages/Package.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>

#include <tinyxml.h>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/SystemCmd.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/intern_string.h"
#include "common/md5rep.h"
#include "common/shell_quote.h"
#include "common/strutil.h"
#include "common/tinybind.h"
#include "messages/format.h"
#include "packages/pkgtext.h"

namespace {

// Guards the lazily made self provide, which const packages hand out.
std::mutex selfProvideMutex;

// The const accessors return references to these three when a package has no Extras.
const std::vector<DependencyPtr> noDependencies;
const std::map<std::string, std::string> noProperties;
const std::list<ActionsSequence*> noActions;

// An index past the end gives an empty pointer, so callers can count up from 0 until they get one.
DependencyPtr entryAt(const std::vector<DependencyPtr>& list, unsigned i) {
    return i < list.size() ? list[i] : DependencyPtr();
}

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// A whole decimal number for an unsigned 32-bit field (build times).
std::uint32_t toUint32(const std::string& text) {
    // 4294967295 is the largest value let through; -1 and 4294967296 throw instead of wrapping
    // round.
    const std::int64_t value = to_int64(text);
    if (value < 0 || value > 0xFFFFFFFFLL) throw error() << Messages::get("err_non_digit");
    return static_cast<std::uint32_t>(value);
}

}  // namespace

// ------------------------------------------------------------------ Package

struct Package::Extras {
    // The element and the action sequences are plain pointers; destroying Extras does not delete
    // them.
    TiXmlElement* xmlElement = nullptr;
    std::map<std::string, std::string> properties;
    std::list<ActionsSequence*> actions;
    std::vector<DependencyPtr> conflicts;
    std::vector<DependencyPtr> obsoletes;
};

// Creates Extras when absent, so it is meant for writing. Code that only reads tests extras_
// itself and creates nothing.
Package::Extras& Package::extras() {
    if (!extras_) extras_.reset(new Extras());
    return *extras_;
}

Package::Predicate::~Predicate() = default;

bool Package::Predicate::accept(const Package*) const { return true; }

Package::Package(const std::string& name, const std::string& versionText) : Package(name, new Version(versionText)) {}

// Takes over the Version. It may be null: version() then throws, and fullName() leaves that part
// out.
Package::Package(const std::string& name, Version* version)
    : name_(nullptr),
      version_(version),
      arch_(nullptr),
      type_('n'),
      buildTime_(0),
      md5_(),
      fileTime_(0),
      fileSize_(0),
      source_(nullptr) {
    name_ = intern_string(name);
    arch_ = intern_string("");
}

Package::~Package() = default;

// Goes by the ending of the name alone and does not open the file. The caller owns the returned
// package.
Package* Package::createFromFile(const std::string& name, const std::string& versionText,
                                 const std::string& fileName) {
    Package* p;
    if (ends_with(fileName, ".rpm"))
        p = new RPMPackage(name, versionText);
    else if (ends_with(fileName, ".deb"))
        p = new DebPackage(name, versionText);
    else
        throw error() << "Unable to create package object from file " << fileName;
    p->setFileName(fileName);
    return p;
}

Package* Package::createFromXml(const TiXmlElement* element, type_t kind) {
    auto attribute = [element](const char* name) -> std::string {
        // A missing attribute is an error, an empty one is not: with an empty file attribute the
        // md5, buildtime and size are never asked for.
        const char* value = element ? element->Attribute(name) : nullptr;
        if (!value) {
            Log::Record(1, true) << "No '" << name << "' attribute for tag 'package'";
            throw error(1, 1, 1, 3) << Messages::get("err_bad_pkgtag");
        }
        return value;
    };
    const std::string name = attribute("name");
    const std::string file = attribute("file");
    std::string version = attribute("version");
    const std::string release = attribute("release");
    // Version "1.2" with release "3" becomes "1.2-3"; an empty release adds no dash.
    if (!release.empty()) version += "-" + release;

    // Discarded when the element turns out to be unusable.
    std::unique_ptr<Package> p;
    if (kind == 'e') {
        p.reset(new ExtCatalogPackage(name, version));
        // The catalog document goes away after reading; the package keeps its
        // own copy of the element for the life of the program.
        TiXmlNode* copy = element->Clone();
        // If the copy fails the element stays null, and parseRequires throws and thereby discards
        // p.
        p->setXmlElement(copy ? copy->ToElement() : nullptr);
        p->parseRequires();
    } else {
        // A file name that ends in neither .rpm nor .deb, an empty one included, throws here.
        p.reset(createFromFile(name, version, file));
    }
    p->setArch(attribute("arch"));
    if (!file.empty()) {
        p->setMd5(attribute("md5").c_str());
        p->setBuildTime(toUint32(attribute("buildtime")));
        p->setFileSize(to_int64(attribute("size")));
    }
    p->setType(kind);
    return p.release();
}

const Version& Package::version() const {
    if (!version_) checked_pointer_detail::throwNullPointer(checked_pointer_detail::pointeeLine);
    return *version_;
}

// Takes ownership and deletes the former Version, so references obtained earlier from version()
// are no longer valid.
void Package::setVersion(Version* version) { version_.reset(version); }

// Looks at the listed provides alone, while Dependency::isSatisfiedBy also tries the self provide.
// The pointer must not be null.
bool Package::isProviding(const Dependency* wanted) const {
    for (const DependencyPtr& provide : provides_)
        if (wanted->matches(provide.get())) return true;
    return false;
}

void Package::readInfo() { throw error(0, 1, 1, 3) << Messages::get("err_basepkg_noread"); }

// "/bin/sh" becomes a DependencyFile with mode 0 and no digest; "foo >= 1" goes to the parser of
// DependencyLogical. An empty text throws there, which is why the add functions return early for
// one.
DependencyPtr Package::makeDependency(const std::string& text) {
    if (!text.empty() && text[0] == '/') return DependencyPtr(new DependencyFile(text, 0, std::string(), this));
    return DependencyLogical::make(text, this);
}

void Package::setName(const std::string& name) { name_ = intern_string(name); }

// An empty architecture becomes "noarch" here, while setArchExact stores it as it is.
void Package::setArch(const std::string& arch) { arch_ = intern_string(arch.empty() ? std::string("noarch") : arch); }

void Package::setArchExact(const std::string& arch) { arch_ = intern_string(arch); }

// Null or an empty text clears the digest instead of failing.
void Package::setMd5(const char* hexText) {
    if (!hexText || !*hexText) {
        std::memset(md5_, 0, sizeof md5_);
        return;
    }
    md5_from_text(hexText, md5_);
}

std::string Package::md5Text() const { return md5_to_text(md5_); }

// Returns the file name when one is set; otherwise the name and version are joined and stored as
// the file name. Code that tests fileName_ for being empty has to run before this.
const std::string& Package::nameVersion() {
    if (fileName_.empty())
        fileName_ = std::string(name_) + "-" + (version_ ? version_->format() : std::string("(no version)"));
    return fileName_;
}

// Throws when there is no element. parseRequires reads extras_ directly instead, to raise an error
// of its own.
TiXmlElement* Package::xmlElement() const {
    TiXmlElement* element = extras_ ? extras_->xmlElement : nullptr;
    if (!element) checked_pointer_detail::throwNullPointer(checked_pointer_detail::pointeeLine);
    return element;
}

// Null for a package without Extras changes nothing, so none are created for it.
void Package::setXmlElement(TiXmlElement* element) {
    if (element || extras_) extras().xmlElement = element;
}

// Creates Extras even when the caller only wants to look; the const overload does not.
std::map<std::string, std::string>& Package::properties() { return extras().properties; }

const std::map<std::string, std::string>& Package::properties() const {
    return extras_ ? extras_->properties : noProperties;
}

void Package::setProperty(const std::string& name, const std::string& value) { extras().properties[name] = value; }

// An undefined property and an empty one both give an empty string. evaluateString searches the
// map itself, because it must tell them apart.
std::string Package::getProperty(const std::string& name) const {
    const std::map<std::string, std::string>& all = properties();
    auto it = all.find(name);
    return it == all.end() ? std::string() : it->second;
}

std::list<ActionsSequence*>& Package::actions() { return extras().actions; }

const std::list<ActionsSequence*>& Package::actions() const { return extras_ ? extras_->actions : noActions; }

void Package::addActions(ActionsSequence* sequence) { extras().actions.push_back(sequence); }

const std::vector<DependencyPtr>& Package::conflictsList() const {
    return extras_ ? extras_->conflicts : noDependencies;
}

const std::vector<DependencyPtr>& Package::obsoletesList() const {
    return extras_ ? extras_->obsoletes : noDependencies;
}

DependencyPtr Package::getRequire(unsigned i) const { return entryAt(requires_, i); }
DependencyPtr Package::getProvide(unsigned i) const { return entryAt(provides_, i); }
DependencyPtr Package::getConflict(unsigned i) const { return entryAt(conflictsList(), i); }
DependencyPtr Package::getObsolete(unsigned i) const { return entryAt(obsoletesList(), i); }

void Package::addRequire(const std::string& text) {
    // The rpmlib capabilities are left out because no package provides them, so such a require
    // would never find a resolver.
    if (text.empty() || isRpmlibCapability(text)) return;
    requires_.push_back(makeDependency(text));
}

void Package::addProvide(const std::string& text) {
    if (text.empty()) return;
    provides_.push_back(makeDependency(text));
}

void Package::addConflict(const std::string& text) {
    if (text.empty()) return;
    // Made before extras() is called, so a text that does not parse throws without leaving an
    // empty Extras behind.
    DependencyPtr conflict = makeDependency(text);
    extras().conflicts.push_back(std::move(conflict));
}

void Package::addObsolete(const std::string& text) {
    if (text.empty()) return;
    DependencyPtr obsolete = makeDependency(text);
    extras().obsoletes.push_back(std::move(obsolete));
}

void Package::addProvide(const DependencyPtr& provide) { provides_.push_back(provide); }

void Package::removeRequire(unsigned i) {
    if (i < requires_.size()) requires_.erase(requires_.begin() + i);
}

// Closes the gaps in one pass and keeps the order. For a, b, c with drop = {false, true}, a stays,
// c moves to index 1 and the list shrinks to 2; entries beyond the end of drop are kept.
void Package::removeRequires(const std::vector<bool>& drop) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < requires_.size(); ++i)
        if (i >= drop.size() || !drop[i]) {
            if (kept != i) requires_[kept] = std::move(requires_[i]);
            ++kept;
        }
    requires_.resize(kept);
}

void Package::clearDependencies() {
    requires_.clear();
    provides_.clear();
    if (extras_) {
        extras_->conflicts.clear();
        extras_->obsoletes.clear();
    }
}

void Package::copyDependenciesFrom(const Package& other) {
    // Without this test, clearing the lists would empty the source as well.
    if (&other == this) return;
    clearDependencies();
    // The pointers are copied, not the dependencies: both packages then share the entries, whose
    // master and recorded resolvers stay as they were.
    requires_ = other.requires_;
    provides_ = other.provides_;
    // Tested first so that a source with neither conflicts nor obsoletes does not create Extras
    // here.
    if (!other.conflictsList().empty() || !other.obsoletesList().empty()) {
        extras().conflicts = other.conflictsList();
        extras().obsoletes = other.obsoletesList();
    }
}

// Asks the vectors to give up the spare room left by growth, so it belongs after the last
// addition; a later one would have to reallocate.
void Package::trimDependencies() {
    requires_.shrink_to_fit();
    provides_.shrink_to_fit();
    if (extras_) {
        extras_->conflicts.shrink_to_fit();
        extras_->obsoletes.shrink_to_fit();
    }
}

// Writes text such as "foo-1.2-3.i586", without the version or architecture when that is absent.
// An empty name writes nothing and sets badbit on the stream, and the string overload then returns
// an empty string.
std::ostream& Package::fullName(std::ostream& out) const {
    if (!name_ || !*name_) {
        out.setstate(std::ios::badbit);
        return out;
    }
    out << name_;
    if (version_) out << "-" << version_->toString();
    if (arch_ && *arch_) out << "." << arch_;
    return out;
}

std::string Package::fullName() const {
    std::ostringstream os;
    fullName(os);
    return os.str();
}

std::ostream& operator<<(std::ostream& out, const Package& p) { return p.fullName(out); }

DependencyPtr Package::selfProvide() const {
    // Held while the entry is made, so two threads cannot both make one. The returned pointer is
    // copied before the lock is released. Code reached from here must not call selfProvide()
    // again, since the mutex is not recursive.
    std::lock_guard<std::mutex> lock(selfProvideMutex);
    if (!selfProvide_)
        selfProvide_ = const_cast<Package*>(this)->makeDependency(std::string(name_) + " = " + version().toString());
    return selfProvide_;
}

// Relies on the recorded resolvers, so it answers false until the requires have been resolved.
// What counts is the package that owns the provide, not its name.
bool Package::requiresPackage(const Package* other) const {
    for (const DependencyPtr& require : requires_) {
        for (unsigned i = 0;; ++i) {
            DependencyPtr provide = require->getResolver(i);
            if (!provide) break;
            if (provide->master() == other) return true;
        }
    }
    return false;
}

// Replaces each [name] by the property of that name: with X = "1", "a[X]b" gives "a1b". Values are
// not searched for references of their own, except that a final '[' can open one: with X = "[",
// the text "[X]Y]" ends up as the value of Y.
std::string Package::evaluateString(std::string expression) const {
    const std::map<std::string, std::string>& all = properties();
    std::string out;
    std::string undefined;
    // What lies before `done` is in `out`; the search for '[' goes on from
    // `from`. After a substitution the search starts again on the last
    // character of the text so far: a '[' there (the end of a value, or the
    // text before an empty value) opens a reference with what follows.
    std::string::size_type done = 0;
    std::string::size_type from = 0;
    bool reopened = false;
    const std::size_t growth = evaluatedGrowth(expression.size());
    std::size_t taken = 0;  // bytes of values put in
    for (;;) {
        std::string::size_type open = std::string::npos;
        if (!reopened) {
            open = expression.find('[', from);
            if (open == std::string::npos) break;
        }
        // When reopened, the '[' is already the last character of out, so the name starts directly
        // at done.
        const std::string::size_type nameStart = reopened ? done : open + 1;
        const std::string::size_type close = expression.find(']', nameStart);
        if (close == std::string::npos) break;
        const std::string property = expression.substr(nameStart, close - nameStart);
        const auto it = all.find(property);
        if (it == all.end()) {
            // An undefined reference stays in the text with its brackets: done does not move, so a
            // later append copies it. Only the search position goes past it.
            undefined += (undefined.empty() ? "" : ", ") + property;
            from = close + 1;
            reopened = false;
            continue;
        }
        if (reopened)
            out.pop_back();
        else
            out.append(expression, done, open - done);
        // Counts the values of the whole expression together, since many short references to one
        // long property could otherwise make the result huge. The test comes before the value is
        // appended.
        taken += it->second.size();
        if (taken > growth) throw evaluatedTooLong(expression.size());
        out += it->second;
        done = from = close + 1;
        // An empty value at the very start ends the substitution.
        if (out.empty()) break;
        // out is not empty here, which back() requires.
        reopened = out.back() == '[';
    }
    // Copies what follows the last substitution, including an opening bracket that has no closing
    // one.
    out.append(expression, done, std::string::npos);
    // One line for the whole expression: a line for each reference would
    // repeat the expression as often as it has references.
    if (!undefined.empty())
        Log::Record(3, true) << "debug: Package::evaluateString: undefined property " << undefined << " in expression "
                             << out;
    return out;
}

// A text of 100 bytes may take in 65536 bytes of values, one of 200000 bytes may take in 200000.
std::size_t Package::evaluatedGrowth(std::size_t length) { return std::max<std::size_t>(length, 64 * 1024); }

// Only builds the error; the caller throws it.
error Package::evaluatedTooLong(std::size_t length) const {
    return error(1, 1, 1, 3) << "A text of " << length << " bytes of package '" << name_
                             << "' takes in more than " << evaluatedGrowth(length)
                             << " bytes of property values through its references.";
}

// Appends to the lists without clearing them, so a second call would enter everything twice. Child
// elements with other tags are skipped.
void Package::parseRequires() {
    TiXmlElement* const element = extras_ ? extras_->xmlElement : nullptr;
    if (!element) throw internalError("Package", 572);
    Log::Record(3, true) << "debug: Package::parseRequires " << name_ << " filename " << fileName_;
    // createFromXml sets no file name for an extension, so there the self provide depends on an
    // "actions" element.
    bool hasFile = !fileName_.empty();
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string tag = child->ValueStr();
        if (tag == "requires")
            addRequire(tinybind::textOf(tinybind::ElementRef(child), false));
        else if (tag == "provides")
            addProvide(tinybind::textOf(tinybind::ElementRef(child), false));
        else if (tag == "conflicts")
            addConflict(tinybind::textOf(tinybind::ElementRef(child), false));
        else if (tag == "obsoletes")
            addObsolete(tinybind::textOf(tinybind::ElementRef(child), false));
        else if (tag == "actions")
            hasFile = true;  // an extension's actions stand for its file
    }
    if (hasFile) {
        DependencyPtr self = selfProvide();
        // Enters the very object that selfProvide() hands out, so a resolver recorded for it
        // refers to the same entry in both places.
        provides_.push_back(self);
        Log::Record(3, true) << "debug: Package " << name_ << "::parseRequires: add self provides " << *self;
    }
}

// Refreshes time, digest and size from the file. If the digest cannot be computed it throws with
// fileTime_ already renewed and the other two unchanged; a size of 0 is only logged.
void Package::fileMd5() {
    fileTime_ = static_cast<std::int64_t>(fileops::last_write_time(fileName_));
    char text[md5_text_length];
    if (!md5_file(fileName_.c_str(), text))
        throw error(3, 1, 1, 3) << "Unable to get MD5 checksum of " << fileName_ << " file.";
    setMd5(text);
    fileSize_ = static_cast<std::int64_t>(fileops::file_size(fileName_));
    if (fileSize_ == 0) Log::Record(0, true) << "ERROR: Can't get size for " << fileName_;
}

// Compares the two digests as text, so md5_file and md5_to_text must write their digits in the
// same form. A file that cannot be read counts as a mismatch, not as an error.
bool Package::checkMd5() const {
    char text[md5_text_length];
    if (!md5_file(fileName_.c_str(), text)) return false;
    return md5Text() == text;
}

// --------------------------------------------------------------- RPMPackage

RPMPackage::RPMPackage(const std::string& name, const std::string& versionText) : Package(name, versionText) {}

RPMPackage::~RPMPackage() = default;

// Returns normally after logging, so name and version stay as the constructor set them.
void RPMPackage::readInfo() { Log::Record(0, true) << "RPMPackage compiled without librpm support"; }

// --------------------------------------------------------------- DebPackage

DebPackage::DebPackage(const std::string& name, const std::string& versionText)
    : Package(name, new DebVersion(versionText)) {}

DebPackage::~DebPackage() = default;

// Takes name, version and architecture from the control data that dpkg prints, replacing the
// values given at construction, then adds the file data through fileMd5().
void DebPackage::readInfo() {
    try {
        // A file name that begins with "-" would read as an option.
        std::string path = fileName();
        if (!path.empty() && path[0] == '-') path = "./" + path;
        SystemCmd cmd("dpkg -I " + shell_quote(path) + " control", SystemCmd::read_output, false);
        // fgets reads at most 4095 characters at a time, so a longer line arrives in pieces that
        // are each tested on their own.
        char line[4096];
        while (cmd.file && std::fgets(line, sizeof line, cmd.file)) {
            // Runs before the tests so that the newline does not end up in the name, version or
            // architecture.
            trim(line);
            if (startsWith(line, "Package: "))
                setName(line + std::strlen("Package: "));
            else if (startsWith(line, "Version: "))
                setVersion(new DebVersion(line + std::strlen("Version: ")));
            else if (startsWith(line, "Architecture: "))
                setArchExact(line + std::strlen("Architecture: "));
        }
        fileMd5();
        cmd.close();
        if (!hasVersion()) throw internalError("DebPackage", 46);
    } catch (error& e) {
        // Adds the codes and the file name to the caught object itself; the bare throw then passes
        // on that same object with its original type. Exceptions of other types go through
        // untouched.
        e.setCodes(4, 1, 1, 2) << msgf("err_pkgread", fileName());
        throw;
    }
}

// -------------------------------------------------------- ExtCatalogPackage

ExtCatalogPackage::ExtCatalogPackage(const std::string& name, const std::string& versionText)
    : Package(name, new Version(versionText)) {}

ExtCatalogPackage::~ExtCatalogPackage() = default;

// These values are ordinary properties, so evaluateString can replace a reference such as
// [EXT_CODE], and one that was never set reads as an empty string.
std::string ExtCatalogPackage::getCode() const { return getProperty("EXT_CODE"); }
void ExtCatalogPackage::setCode(const std::string& value) { setProperty("EXT_CODE", value); }
std::string ExtCatalogPackage::getDisplayName() const { return getProperty("EXT_DISPLAY_NAME"); }
void ExtCatalogPackage::setDisplayName(const std::string& value) { setProperty("EXT_DISPLAY_NAME", value); }
std::string ExtCatalogPackage::getDownloadUrl() const { return getProperty("EXT_DOWNLOAD_URL"); }
void ExtCatalogPackage::setDownloadUrl(const std::string& value) { setProperty("EXT_DOWNLOAD_URL", value); }

// ------------------------------------------------------------------ helpers

bool provides_kernel(const Package& p) {
    // Made once, on the first call, with the dummy package as its master. Having no version, it
    // matches every version of "kernel", including the self provide of a package with that name.
    static const DependencyPtr kernel(new DependencyLogical("kernel", nullptr));
    return kernel->isSatisfiedBy(p);
}
