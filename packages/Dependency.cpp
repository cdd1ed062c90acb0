/*
 * Parses, compares, hashes and prints the entries of a package's dependency lists, and supplies
 * the memory they live in. A capability text is split into an interned name, a relation and a
 * Version shared between equal texts; a path is split into an interned directory and base name.
 * Matching and hashing therefore start from pointers, and versions are compared when both sides
 * have one. A dependency also keeps weak pointers to the provides that satisfy it, in a block that
 * grows by doubling. The pools and the version table are process-wide and guarded by mutexes, and
 * their memory never returns to the heap.
 */
#include "packages/Dependency.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <ostream>
#include <sstream>
#include <unordered_map>

#include "common/Log.h"
#include "common/error.h"
#include "common/intern_string.h"
#include "packages/Package.h"
#include "packages/pkgtext.h"

namespace {

// n must lie between 1 and 31: with 0 the left shift would be by all 32 bits, which C++ leaves
// undefined.
std::uint32_t rotateRight(std::uint32_t x, unsigned n) { return (x >> n) | (x << (32 - n)); }

// Keeps the low 32 bits. On a 64-bit platform two addresses can share them, so a hash built on
// this preselects and sameName decides.
std::uint32_t addressBits(const void* p) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

// Relation bits of the range overlap.
bool hasLess(DependencyLogical::relation_t r) { return r == DependencyLogical::LT || r == DependencyLogical::LE; }
bool hasGreater(DependencyLogical::relation_t r) {
    return r == DependencyLogical::GE || r == DependencyLogical::GT;
}
// LE and GE hold here as well as in hasLess or hasGreater, so matches can test both halves of such
// a relation.
bool hasEqual(DependencyLogical::relation_t r) {
    return r == DependencyLogical::EQ || r == DependencyLogical::LE || r == DependencyLogical::GE;
}

// The one plain Version of each dependency version text. A text that does not
// parse throws and is not kept.
std::mutex versionsMutex;

const Version* sharedVersion(const std::string& text) {
    // The map is never destroyed, so the pointers handed out stay valid even for dependencies
    // released during program exit.
    static auto* const versions = new std::unordered_map<std::string, const Version*>();
    std::lock_guard<std::mutex> lock(versionsMutex);
    auto known = versions->find(text);
    if (known != versions->end()) return known->second;
    // The unique_ptr holds the Version until the map has its entry: if emplace throws, the Version
    // is freed.
    std::unique_ptr<const Version> made(new Version(text));
    versions->emplace(text, made.get());
    return made.release();
}

// Equal slots of `Size` bytes, carved from blocks of 4096 that are never
// given back; a released slot goes to a free list and is handed out again.
template <std::size_t Size>
class SlotPool {
public:
    static void* take() {
        std::lock_guard<std::mutex> lock(mutex());
        State& s = state();
        // Released slots are used before the block, the last one given back first.
        if (s.free) {
            void* slot = s.free;
            s.free = *static_cast<void**>(slot);
            return slot;
        }
        if (s.left == 0) {
            // If this allocation throws, left is still 0 and block is unchanged, so a later call
            // can try again.
            s.block = static_cast<char*>(::operator new(blockSlots * Size));
            s.left = blockSlots;
        }
        void* slot = s.block;
        s.block += Size;
        --s.left;
        return slot;
    }
    // The slot must come from take() of the same Size and hold no live object, since its first
    // bytes are overwritten with the link.
    static void give(void* slot) {
        std::lock_guard<std::mutex> lock(mutex());
        State& s = state();
        *static_cast<void**>(slot) = s.free;
        s.free = slot;
    }

private:
    static_assert(Size >= sizeof(void*), "a free slot holds the link to the next one");
    static const std::size_t blockSlots = 4096;
    struct State {
        void* free = nullptr;
        char* block = nullptr;
        std::size_t left = 0;
    };
    // Made on first use and never destroyed: dependencies may be released
    // by other static objects at exit.
    static State& state() {
        static State* const s = new State();
        return *s;
    }
    // There is one mutex for each Size; types with equal slot sizes share both the mutex and the
    // pool.
    static std::mutex& mutex() {
        static std::mutex* const m = new std::mutex();
        return *m;
    }
};

// Single objects come from the pool of their size, arrays from the heap.
template <class T>
struct PoolAllocator {
    typedef T value_type;
    PoolAllocator() = default;
    // allocate_shared converts the allocator to one for its own block type, which holds object and
    // counts together, so slotSize is then the size of that block.
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}
    T* allocate(std::size_t n) {
        if (n == 1) return static_cast<T*>(SlotPool<slotSize>::take());
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    // n must be the count given to allocate, because it alone tells a pool slot from a heap block.
    void deallocate(T* p, std::size_t n) {
        if (n == 1)
            SlotPool<slotSize>::give(p);
        else
            ::operator delete(p);
    }
    // The pools are static, so memory taken through one allocator can be given back through
    // another.
    template <class U>
    bool operator==(const PoolAllocator<U>&) const { return true; }
    template <class U>
    bool operator!=(const PoolAllocator<U>&) const { return false; }

private:
    static_assert(alignof(T) <= alignof(std::max_align_t), "slots are aligned for any ordinary type");
    // Slots keep the alignment of the type when laid one after another.
    static const std::size_t slotSize = (sizeof(T) + alignof(T) - 1) / alignof(T) * alignof(T);
};

}  // namespace

// ---------------------------------------------------------------- Dependency

namespace {

// A resolvers block of that capacity: the 8-byte header, then the weak pointers.
constexpr std::size_t resolverBlockBytes(std::uint32_t capacity) {
    // With 16-byte weak pointers this gives 24 bytes for one resolver and 40 for two.
    return sizeof(std::uint32_t) * 2 + capacity * sizeof(std::weak_ptr<Dependency>);
}
// Blocks of one and two resolvers, by far the most (the requires of a large
// index have hundreds of thousands of them), come from pools of equal slots:
// no allocator overhead each.
typedef SlotPool<resolverBlockBytes(1)> OneSlots;
typedef SlotPool<resolverBlockBytes(2)> TwoSlots;

}  // namespace

// The header of a resolvers block; `capacity` weak pointers follow it, the
// first `size` of them made.
struct Dependency::Resolvers {
    std::uint32_t size;
    std::uint32_t capacity;

    std::weak_ptr<Dependency>* items() { return reinterpret_cast<std::weak_ptr<Dependency>*>(this + 1); }

    // The room behind the header is raw memory at this point; addResolver builds the weak pointers
    // in it one by one.
    static Resolvers* make(std::uint32_t capacity) {
        void* memory;
        if (capacity == 1)
            memory = OneSlots::take();
        else if (capacity == 2)
            memory = TwoSlots::take();
        else
            memory = ::operator new(resolverBlockBytes(capacity));
        Resolvers* r = static_cast<Resolvers*>(memory);
        r->size = 0;
        r->capacity = capacity;
        return r;
    }
    static void destroy(Resolvers* r) {
        if (!r) return;
        // Entries past size were never built and must not be destroyed. The capacity has to be
        // read before give(), which writes its link over the start of the block.
        for (std::uint32_t i = 0; i < r->size; ++i) r->items()[i].~weak_ptr();
        if (r->capacity == 1)
            OneSlots::give(r);
        else if (r->capacity == 2)
            TwoSlots::give(r);
        else
            ::operator delete(r);
    }
};

static_assert(alignof(std::weak_ptr<Dependency>) <= 8 && sizeof(std::uint32_t) * 2 == 8,
              "the weak pointers follow the 8-byte header without a gap");

// The package is held by a plain pointer, so it must outlive the dependency wherever master() is
// used.
Dependency::Dependency(Package* master) : resolvers_(nullptr), master_(master ? master : dummyMaster()) {}

Dependency::~Dependency() { Resolvers::destroy(resolvers_); }

bool Dependency::matches(const DependencyPtr& other) const { return matches(other.get()); }

bool Dependency::sameName(const DependencyPtr& other) const { return sameName(other.get()); }

// The capacity goes 1, 2, 4, 8: a third provide finds size 2 equal to capacity 2 and moves both
// entries into a block of 4. Duplicates are not looked for, so a provide added twice is returned
// twice.
void Dependency::addResolver(const DependencyPtr& provide) {
    if (!resolvers_) {
        resolvers_ = Resolvers::make(1);
    } else if (resolvers_->size == resolvers_->capacity) {
        Resolvers* grown = Resolvers::make(resolvers_->capacity * 2);
        for (std::uint32_t i = 0; i < resolvers_->size; ++i)
            new (grown->items() + i) std::weak_ptr<Dependency>(std::move(resolvers_->items()[i]));
        grown->size = resolvers_->size;
        // The old entries are moved from but still objects, so destroy() runs their destructors
        // before the block is given back.
        Resolvers::destroy(resolvers_);
        resolvers_ = grown;
    }
    new (resolvers_->items() + resolvers_->size) std::weak_ptr<Dependency>(provide);
    ++resolvers_->size;
}

void Dependency::clearResolvers() {
    Resolvers::destroy(resolvers_);
    // The null makes the next addResolver start a new block and keeps the destructor from
    // releasing this one twice.
    resolvers_ = nullptr;
}

DependencyPtr Dependency::getResolver(unsigned i) const {
    if (!resolvers_ || i >= resolvers_->size) return DependencyPtr();
    // lock() returns an owning pointer, so the provide stays alive while the caller holds it.
    return resolvers_->items()[i].lock();
}

bool Dependency::isSatisfiedBy(const Package& p) const {
    for (const DependencyPtr& provide : p.providesList())
        if (matches(provide.get())) return true;
    // Reached when no listed provide matches. selfProvide() builds its entry if there is none yet,
    // which throws for a package without a version.
    return matches(p.selfProvide().get());
}

Package* Dependency::dummyMaster() {
    // Made on first need and kept for the life of the program, like every package.
    static Package* const master = [] {
        // The Package constructor makes no dependency, so it does not call back into dummyMaster()
        // while this static is being initialised.
        Package* p = new Package("dummy_masterpackage_for_dependency", "1.2.3");
        p->setType('d');
        return p;
    }();
    return master;
}

std::ostream& operator<<(std::ostream& out, const Dependency& d) {
    d.print(out);
    return out;
}

bool isRpmlibCapability(const char* name) { return name && std::strncmp(name, "rpmlib(", 7) == 0; }

// A name shorter than 7 characters is compared as it is: "rpm" differs from "rpmlib(" and gives
// false.
bool isRpmlibCapability(const std::string& name) { return name.compare(0, 7, "rpmlib(") == 0; }

// --------------------------------------------------------- DependencyLogical

DependencyLogical::DependencyLogical(const std::string& text, Package* master)
    : Dependency(master), version_(nullptr), name_(nullptr), relation_(NONE), ownsVersion_(false) {
    if (text.empty()) {
        {
            Log::Record record(0, true);
            record << "Error: empty data for dependency of package ";
            if (master) {
                std::ostringstream id;
                id << static_cast<const void*>(master);
                record << id.str() << " " << master->fullName();
            } else {
                record << "0";
            }
        }
        throw internalError("DependencyLogical", 30);
    }
    parse(text);
}

// Used by clone(). The name must already be interned, since name_ is compared by address.
DependencyLogical::DependencyLogical(Package* master, const char* name, relation_t relation, const Version* version)
    : Dependency(master),
      version_(version ? new Version(*version) : nullptr),
      name_(name),
      relation_(relation),
      ownsVersion_(version != nullptr) {}

// A shared Version stays in the table of sharedVersion(), and other dependencies may point to it,
// so only a clone's own copy is deleted.
DependencyLogical::~DependencyLogical() {
    if (ownsVersion_) delete version_;
}

// Object and counts lie in one slot, so a weak pointer, such as a recorded resolver, keeps the
// slot occupied even after the object is destroyed.
DependencyPtr DependencyLogical::make(const std::string& text, Package* master) {
    return std::allocate_shared<DependencyLogical>(PoolAllocator<DependencyLogical>(), text, master);
}

// Works from the end of the text. In "libfoo (>= 1.2)" the last blank is at 10, the operator runs
// from 7 to 9 and the name ends at 5, which gives "libfoo", GE and "1.2".
void DependencyLogical::parse(const std::string& text) {
    const std::size_t n = text.size();
    auto wholeTextIsName = [&] {
        name_ = intern_string(text);
        relation_ = NONE;
        version_ = nullptr;
    };
    if (n <= 1) return wholeTextIsName();
    const std::size_t blank = text.rfind(' ');
    if (blank == std::string::npos || blank < 1) return wholeTextIsName();
    std::string versionText = text.substr(blank + 1);

    std::size_t e = blank - 1;
    while (e > 0 && text[e] == ' ') --e;
    if (e == 0) return wholeTextIsName();
    // Without an operator before the last blank, as in "foo bar", the blank is part of the name.
    if (text[e] != '<' && text[e] != '=' && text[e] != '>') return wholeTextIsName();

    // The operator: the run of non-blank characters ending at e, never
    // reaching position 0. The name ends at the last non-blank before it.
    std::size_t s = e;
    while (s > 1 && text[s - 1] != ' ') --s;
    std::size_t nameEnd = s - 1;
    while (nameEnd > 0 && text[nameEnd] == ' ') --nameEnd;
    std::string op = text.substr(s, e - s + 1);

    // Debian writes a versioned provide as "name (= version)"; the
    // parentheses belong to neither the operator nor the version.
    if (op.size() > 1 && op[0] == '(') {
        op.erase(0, 1);
        if (!versionText.empty() && versionText.back() == ')') versionText.pop_back();
    }

    relation_t relation;
    if (op.size() == 1) {
        // A single character is the one already tested at e, so what is neither "=" nor "<" must
        // be ">".
        relation = op[0] == '=' ? EQ : (op[0] == '<' ? LT : GT);
    } else if (op[0] == '<') {
        relation = op == "<<" ? LT : LE;  // Debian's "<<" is strictly less
    } else if (op[0] == '>') {
        relation = op == ">>" ? GT : GE;  // and ">>" strictly greater
    } else {
        relation = EQ;
    }

    const char* name = intern_string(text.substr(0, nameEnd + 1));
    // A version that does not parse throws here, before name_ and relation_ are set, and ends the
    // construction.
    version_ = sharedVersion(versionText);
    name_ = name;
    relation_ = relation;
}

std::string DependencyLogical::name() const { return name_ ? std::string(name_) : std::string(); }

// Asks whether some version fits both sides. For ">= 1.2" against "= 1.3" the sense is negative
// and hasGreater(GE) gives a match; against "= 1.1" it is positive, and neither hasLess(GE) nor
// hasGreater(EQ) holds.
bool DependencyLogical::matches(const Dependency* other) const {
    const DependencyLogical* b = dynamic_cast<const DependencyLogical*>(other);
    if (!b || b->name_ != name_) return false;
    if (relation_ == NONE && b->relation_ == NONE) return true;
    // An unversioned side accepts every version of the same name.
    if (!version_ || !b->version_) return true;

    const Version& va = *version_;
    const Version& vb = *b->version_;
    // A missing epoch counts as epoch 0 here.
    int sense = 0;
    // The epoch decides first: "1:2.0" against "2.0" gives 1 without a look at the versions, while
    // "0:2.0" gives 0 and goes on to them.
    if (va.hasEpoch && vb.hasEpoch)
        sense = va.compareEpoch(vb);
    else if (va.hasEpoch)
        sense = va.epoch != 0 ? 1 : 0;
    else if (vb.hasEpoch)
        sense = vb.epoch != 0 ? -1 : 0;
    if (sense == 0) {
        sense = va.compareVersion(vb);
        // A missing release on either side matches any release.
        if (sense == 0 && !va.release.empty() && !vb.release.empty()) sense = va.compareRelease(vb);
    }

    if (sense < 0) return hasGreater(relation_) || hasLess(b->relation_);
    if (sense > 0) return hasLess(relation_) || hasGreater(b->relation_);
    // At equal versions both sides must include that version or extend the same way: "< 2" and "<=
    // 2" overlap below 2, "< 2" and "= 2" do not.
    return (hasEqual(relation_) && hasEqual(b->relation_)) || (hasLess(relation_) && hasLess(b->relation_)) ||
           (hasGreater(relation_) && hasGreater(b->relation_));
}

// Uses only what sameName compares, as a hash container needs. It comes from an address, so it can
// differ from run to run and must not be stored.
std::uint32_t DependencyLogical::hash() const { return rotateRight(addressBits(name_), 11) * 5u; }

bool DependencyLogical::sameName(const Dependency* other) const {
    const DependencyLogical* b = dynamic_cast<const DependencyLogical*>(other);
    return b && b->name_ == name_;
}

// Stricter than matches: the relations must be identical, and the versions both absent or equal.
bool DependencyLogical::equals(const DependencyPtr& other) const {
    const DependencyLogical* b = dynamic_cast<const DependencyLogical*>(other.get());
    if (!b || b->name_ != name_ || b->relation_ != relation_) return false;
    if (!version_ || !b->version_) return !version_ && !b->version_;
    return version_equal(*version_, *b->version_);
}

// The copy starts without resolvers and lives on the ordinary heap, not in a pool slot.
DependencyPtr DependencyLogical::clone() const {
    return DependencyPtr(new DependencyLogical(master_, name_, relation_, version_));
}

void DependencyLogical::print(std::ostream& out) const {
    if (name_) out << name_;
    if (!version_) return;
    // Indexed by relation_t, so the order must follow the enum. NONE has no text and is refused
    // below when a version is present.
    static const char* const operators[] = {nullptr, " = ", " < ", " <= ", " >= ", " > "};
    if (relation_ <= NONE || relation_ > GT) throw internalError("DependencyLogical", 288);
    out << operators[relation_] << version_->toString();
}

// ------------------------------------------------------------ DependencyFile

namespace {

// The pool of file dependencies: the full list of installed files makes
// hundreds of thousands of them, all living as long as the repository.
std::mutex filePoolMutex;
// Points to the next unused slot, not to the start of the block.
char* filePoolBlock = nullptr;
std::size_t filePoolLeft = 0;
const std::size_t filePoolBlockObjects = 0x4000;

// The first two masks each leave out one bit to catch a pair: 0x4000 and 0xC000, then 0x2000 and
// 0x6000. A regular 0x8000 and mode 0 pass none of the tests.
bool withoutContent(int mode) {
    // Directories and sockets, character and block devices, symbolic links, FIFOs.
    return (mode & 0x7000) == 0x4000 || (mode & 0xB000) == 0x2000 || (mode & 0xF000) == 0xA000 ||
           (mode & 0xF000) == 0x1000;
}

}  // namespace

// If the constructor throws after this, the slot stays used up, because operator delete does
// nothing.
void* DependencyFile::operator new(std::size_t size) {
    if (size != sizeof(DependencyFile)) throw internalError("DependencyFile", 178);
    std::lock_guard<std::mutex> lock(filePoolMutex);
    if (filePoolLeft == 0) {
        filePoolBlock = static_cast<char*>(::operator new(filePoolBlockObjects * sizeof(DependencyFile)));
        filePoolLeft = filePoolBlockObjects;
    }
    void* slot = filePoolBlock;
    filePoolBlock += sizeof(DependencyFile);
    --filePoolLeft;
    return slot;
}

void DependencyFile::operator delete(void*) {
    // Pooled memory is never reused or given back.
}

DependencyFile::DependencyFile(const std::string& path, int mode, const std::string& digestText, Package* master)
    : Dependency(master), directory_(nullptr), baseName_(nullptr), mode_(mode), digest_(nullptr), linkText_("") {
    // "/usr/bin/ls" becomes "/usr/bin/" and "ls". The directory keeps its slash, so name() only
    // has to join the two.
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) {
        directory_ = intern_string("");
        baseName_ = intern_string(path);
    } else {
        directory_ = intern_string(path.substr(0, slash + 1));
        baseName_ = intern_string(path.substr(slash + 1));
    }
    linkText_ = intern_string("");
    if (digestText.empty()) return;
    if (withoutContent(mode)) {
        linkText_ = intern_string(digestText);
    } else {
        unsigned char bytes[16];
        // Converted into a local buffer first: if the text is refused, no md5rep_t has been
        // allocated yet.
        md5_from_text(digestText, bytes);
        digest_ = new md5rep_t;
        std::memcpy(digest_->digest, bytes, sizeof bytes);
    }
}

// Mode 12345 is 0x3039, for which isDirectory() is false.
DependencyFile::DependencyFile(Package* master, const char* directory, const char* baseName)
    : Dependency(master),
      directory_(directory),
      baseName_(baseName),
      mode_(12345),
      digest_(nullptr),
      linkText_(intern_string("")) {}

DependencyFile::~DependencyFile() = default;

std::string DependencyFile::name() const { return std::string(directory_) + baseName_; }

// A DependencyLogical never matches, even if its name is spelled like the path, because the cast
// in sameName fails.
bool DependencyFile::matches(const Dependency* other) const { return sameName(other); }

std::uint32_t DependencyFile::hash() const {
    return rotateRight(addressBits(directory_), 11) * 5u + rotateRight(addressBits(baseName_), 13) * 3u;
}

bool DependencyFile::sameName(const Dependency* other) const {
    const DependencyFile* f = dynamic_cast<const DependencyFile*>(other);
    return f && f->directory_ == directory_ && f->baseName_ == baseName_;
}

// Mode, digest and link text are not compared: the same path is enough.
bool DependencyFile::equals(const DependencyPtr& other) const { return sameName(other.get()); }

DependencyPtr DependencyFile::clone() const {
    return DependencyPtr(new DependencyFile(master_, directory_, baseName_));
}

void DependencyFile::print(std::ostream& out) const { out << directory_ << baseName_; }

bool DependencyFile::isDirectory() const { return (mode_ & 0xF000) == 0x4000; }

// The constructors fill at most one of digest_ and linkText_, so the order of the tests hides
// nothing.
std::string DependencyFile::md5Text() const {
    if (digest_) return md5_to_text(digest_->digest);
    return linkText_;
}
