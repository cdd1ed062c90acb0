/*
 * Checks a PEM file for a matching, unexpired key and certificate, and builds a new pair when the
 * check fails. ensureCertificate drives it: usable gives a verdict and a reason, and generate runs
 * only after a negative one. Both reach libcrypto through the table that functions() fills at run
 * time, so a library that can't be opened shows up as an error thrown from there. Owned and Bio
 * free the libcrypto objects they hold when a step throws. generate works in memory up to its last
 * statement, so an earlier failure leaves the old file as it was.
 */
#include "web/backend/SelfSignedCertificate.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "common/Log.h"
#include "common/crypto_library.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/hostinfo.h"
#include "common/shared_library.h"
#include "messages/format.h"

namespace {

// The libcrypto functions that make and read the certificate, opened with
// the library on first use.
struct CertificateFunctions {
    // Each signature must match libcrypto's own prototype: the symbols are found by name at run
    // time, so the compiler can't notice a wrong parameter or return type.
    EVP_PKEY_CTX* (*keyContextNew)(int id, ENGINE* engine);
    int (*keygenInit)(EVP_PKEY_CTX* context);
    int (*setRsaBits)(EVP_PKEY_CTX* context, int bits);
    int (*keygen)(EVP_PKEY_CTX* context, EVP_PKEY** key);
    void (*keyContextFree)(EVP_PKEY_CTX* context);
    void (*keyFree)(EVP_PKEY* key);
    X509* (*x509New)();
    void (*x509Free)(X509* certificate);
    int (*setVersion)(X509* certificate, long version);
    int (*setSerial)(X509* certificate, ASN1_INTEGER* serial);
    BIGNUM* (*bnFromBytes)(const unsigned char* bytes, int length, BIGNUM* target);
    ASN1_INTEGER* (*bnToInteger)(const BIGNUM* number, ASN1_INTEGER* target);
    void (*bnFree)(BIGNUM* number);
    void (*integerFree)(ASN1_INTEGER* number);
    int (*randomBytes)(unsigned char* bytes, int length);
    ASN1_TIME* (*notBefore)(const X509* certificate);
    ASN1_TIME* (*notAfter)(const X509* certificate);
    ASN1_TIME* (*adjustTime)(ASN1_TIME* time, long seconds);
    int (*setPublicKey)(X509* certificate, EVP_PKEY* key);
    X509_NAME* (*subjectName)(const X509* certificate);
    // A length of -1 means a zero-terminated string, a location of -1 appends, and a set of 0
    // starts a new name component.
    int (*addNameEntry)(X509_NAME* name, const char* field, int type, const unsigned char* bytes, int length,
                        int location, int set);
    int (*setIssuerName)(X509* certificate, const X509_NAME* name);
    void (*extensionContext)(X509V3_CTX* context, X509* issuer, X509* subject, X509_REQ* request, X509_CRL* crl,
                             int flags);
    X509_EXTENSION* (*makeExtension)(CONF* configuration, X509V3_CTX* context, int nid, const char* value);
    int (*addExtension)(X509* certificate, X509_EXTENSION* extension, int location);
    void (*extensionFree)(X509_EXTENSION* extension);
    const EVP_MD* (*sha256)();
    int (*sign)(X509* certificate, EVP_PKEY* key, const EVP_MD* digest);
    BIO* (*bioNew)(const BIO_METHOD* method);
    const BIO_METHOD* (*bioMemory)();
    BIO* (*bioFromBuffer)(const void* bytes, int length);
    // BIO_get_mem_data is a macro over this call and no symbol to look up, hence the generic entry
    // point.
    long (*bioControl)(BIO* bio, int command, long number, void* pointer);
    int (*bioFree)(BIO* bio);
    int (*writeKey)(BIO* bio, const EVP_PKEY* key, const EVP_CIPHER* cipher, const unsigned char* phrase,
                    int length, pem_password_cb* callback, void* user);
    int (*writeCertificate)(BIO* bio, const X509* certificate);
    EVP_PKEY* (*readKey)(BIO* bio, EVP_PKEY** key, pem_password_cb* callback, void* user);
    X509* (*readCertificate)(BIO* bio, X509** certificate, pem_password_cb* callback, void* user);
    int (*checkKey)(const X509* certificate, const EVP_PKEY* key);
    int (*compareWithNow)(const ASN1_TIME* time);
    unsigned long (*lastError)();
    void (*errorText)(unsigned long code, char* text, std::size_t length);
};

// The Lazy object is never deleted, so it isn't torn down while other statics are destroyed at
// exit. A failed load throws with the reason collected in `failure`; callers never see a null
// table.
const CertificateFunctions& functions() {
    static auto* library = new shared_library::Lazy<CertificateFunctions>;
    std::string failure;
    const CertificateFunctions* table = library->get(
        [](CertificateFunctions& f, std::string& reason) {
            const char* file = crypto_library::fileName;
            return shared_library::open_table(file, f, reason, [&](void* lib, CertificateFunctions& t) {
                using shared_library::resolve;
                // The chain stops at the first symbol that can't be resolved, so one missing name
                // fails the whole table. A new member of CertificateFunctions needs its own line
                // here.
                return resolve(lib, file, "EVP_PKEY_CTX_new_id", t.keyContextNew, reason) &&
                       resolve(lib, file, "EVP_PKEY_keygen_init", t.keygenInit, reason) &&
                       resolve(lib, file, "EVP_PKEY_CTX_set_rsa_keygen_bits", t.setRsaBits, reason) &&
                       resolve(lib, file, "EVP_PKEY_keygen", t.keygen, reason) &&
                       resolve(lib, file, "EVP_PKEY_CTX_free", t.keyContextFree, reason) &&
                       resolve(lib, file, "EVP_PKEY_free", t.keyFree, reason) &&
                       resolve(lib, file, "X509_new", t.x509New, reason) &&
                       resolve(lib, file, "X509_free", t.x509Free, reason) &&
                       resolve(lib, file, "X509_set_version", t.setVersion, reason) &&
                       resolve(lib, file, "X509_set_serialNumber", t.setSerial, reason) &&
                       resolve(lib, file, "BN_bin2bn", t.bnFromBytes, reason) &&
                       resolve(lib, file, "BN_to_ASN1_INTEGER", t.bnToInteger, reason) &&
                       resolve(lib, file, "BN_free", t.bnFree, reason) &&
                       resolve(lib, file, "ASN1_INTEGER_free", t.integerFree, reason) &&
                       resolve(lib, file, "RAND_bytes", t.randomBytes, reason) &&
                       resolve(lib, file, "X509_getm_notBefore", t.notBefore, reason) &&
                       resolve(lib, file, "X509_getm_notAfter", t.notAfter, reason) &&
                       resolve(lib, file, "X509_gmtime_adj", t.adjustTime, reason) &&
                       resolve(lib, file, "X509_set_pubkey", t.setPublicKey, reason) &&
                       resolve(lib, file, "X509_get_subject_name", t.subjectName, reason) &&
                       resolve(lib, file, "X509_NAME_add_entry_by_txt", t.addNameEntry, reason) &&
                       resolve(lib, file, "X509_set_issuer_name", t.setIssuerName, reason) &&
                       resolve(lib, file, "X509V3_set_ctx", t.extensionContext, reason) &&
                       resolve(lib, file, "X509V3_EXT_nconf_nid", t.makeExtension, reason) &&
                       resolve(lib, file, "X509_add_ext", t.addExtension, reason) &&
                       resolve(lib, file, "X509_EXTENSION_free", t.extensionFree, reason) &&
                       resolve(lib, file, "EVP_sha256", t.sha256, reason) &&
                       resolve(lib, file, "X509_sign", t.sign, reason) &&
                       resolve(lib, file, "BIO_new", t.bioNew, reason) &&
                       resolve(lib, file, "BIO_s_mem", t.bioMemory, reason) &&
                       resolve(lib, file, "BIO_new_mem_buf", t.bioFromBuffer, reason) &&
                       resolve(lib, file, "BIO_ctrl", t.bioControl, reason) &&
                       resolve(lib, file, "BIO_free", t.bioFree, reason) &&
                       resolve(lib, file, "PEM_write_bio_PrivateKey", t.writeKey, reason) &&
                       resolve(lib, file, "PEM_write_bio_X509", t.writeCertificate, reason) &&
                       resolve(lib, file, "PEM_read_bio_PrivateKey", t.readKey, reason) &&
                       resolve(lib, file, "PEM_read_bio_X509", t.readCertificate, reason) &&
                       resolve(lib, file, "X509_check_private_key", t.checkKey, reason) &&
                       resolve(lib, file, "X509_cmp_current_time", t.compareWithNow, reason) &&
                       resolve(lib, file, "ERR_get_error", t.lastError, reason) &&
                       resolve(lib, file, "ERR_error_string_n", t.errorText, reason);
            });
        },
        failure);
    if (!table) throw error(4, 2, 1, 2) << "Error certificate creation: " << failure;
    return *table;
}

// libcrypto's latest complaint, for an error text.
std::string cryptoReason(const CertificateFunctions& f) {
    // ERR_get_error takes the oldest entry off the error queue, so a second call gives the next
    // entry. Code 0 means an empty queue, and the message then goes without a reason.
    const unsigned long code = f.lastError();
    if (code == 0) return std::string();
    char text[256] = {0};
    f.errorText(code, text, sizeof text);
    return std::string(": ") + text;
}

// Owners of libcrypto objects, freed however the block ends.
template <class T, void (*CertificateFunctions::*Free)(T*)>
class Owned {
public:
    // Null is allowed and means nothing is owned, so callers test get() afterwards. The function
    // table is held by reference and must outlive the object.
    explicit Owned(const CertificateFunctions& f, T* p = nullptr) : f_(f), p_(p) {}
    ~Owned() {
        if (p_) (f_.*Free)(p_);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* get() const { return p_; }
    // For libcrypto calls that store a new object through a pointer. An object already held is not
    // freed, so use it only while empty.
    T** out() { return &p_; }
    void reset(T* p) {
        if (p_) (f_.*Free)(p_);
        p_ = p;
    }

private:
    const CertificateFunctions& f_;
    T* p_;
};

// Owned can't hold a BIO, because its Free must return void while BIO_free returns int. The
// constructor turns null into an error, so the destructor needs no test.
class Bio {
public:
    Bio(const CertificateFunctions& f, BIO* bio) : f_(f), bio_(bio) {
        if (!bio_) throw error(4, 2, 1, 2) << "Error certificate creation: unable to make a memory buffer";
    }
    ~Bio() { f_.bioFree(bio_); }
    Bio(const Bio&) = delete;
    Bio& operator=(const Bio&) = delete;
    BIO* get() const { return bio_; }
    std::string text() const {
        char* data = nullptr;
        // BIO_CTRL_INFO points data at the buffer inside the BIO and returns its length; the bytes
        // are copied out since that buffer goes away with the BIO.
        const long length = f_.bioControl(bio_, BIO_CTRL_INFO, 0, &data);
        return length > 0 && data ? std::string(data, static_cast<std::size_t>(length)) : std::string();
    }

private:
    const CertificateFunctions& f_;
    BIO* bio_;
};

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Accepts four dot-separated groups of one to three digits; generate uses it to choose between an
// IP and a DNS entry. The loop also runs at the position equal to the size, so a trailing dot
// gives an empty last group: for "1.2.3." both at and end reach 6, and the answer is false. An
// empty host fails the same way at 0.
bool isIpv4(const std::string& host) {
    int parts = 0;
    for (std::size_t at = 0; at <= host.size();) {
        std::size_t end = host.find('.', at);
        if (end == std::string::npos) end = host.size();
        if (end == at || end - at > 3 || host.find_first_not_of("0123456789", at) < end) return false;
        ++parts;
        at = end + 1;
    }
    return parts == 4;
}

}  // namespace

// With the home directory /root, the directory to create is what comes before the last slash,
// /root/.mordival. It is made here so that generate can write into it.
SelfSignedCertificate::SelfSignedCertificate(const std::string& homeDir) : path_(homeDir) {
    append_slash(path_);
    path_ += ".mordival/mordival.pem";
    fileops::create_directory(path_.substr(0, path_.rfind('/')));
}

// A missing or empty file is turned down before functions() opens libcrypto. From there on, a
// library that can't be loaded throws instead of returning false. `why` may be null and is written
// only on a false result.
bool SelfSignedCertificate::usable(std::string* why) const {
    const auto tell = [&](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    if (!fileops::is_file(path_)) return tell("there is no file");
    const std::string text = readWholeFile(path_);
    if (text.empty()) return tell("the file is empty or cannot be read");
    const CertificateFunctions& f = functions();
    Owned<EVP_PKEY, &CertificateFunctions::keyFree> key(f);
    Owned<X509, &CertificateFunctions::x509Free> certificate(f);
    {
        // The BIO reads straight from text without a copy, so text must outlive it. Key and
        // certificate each get their own BIO: reading moves the position forward, and a fresh
        // start finds either block whatever their order in the file.
        Bio in(f, f.bioFromBuffer(text.data(), static_cast<int>(text.size())));
        key.reset(f.readKey(in.get(), nullptr, nullptr, nullptr));
    }
    {
        Bio in(f, f.bioFromBuffer(text.data(), static_cast<int>(text.size())));
        certificate.reset(f.readCertificate(in.get(), nullptr, nullptr, nullptr));
    }
    if (!key.get()) return tell("it holds no private key");
    if (!certificate.get()) return tell("it holds no certificate");
    if (f.checkKey(certificate.get(), key.get()) != 1) return tell("the key does not belong to the certificate");
    // The comparison gives 0 when the time can't be read, and <= 0 counts that as expired, so such
    // a certificate is made again.
    if (f.compareWithNow(f.notAfter(certificate.get())) <= 0) return tell("the certificate has expired");
    return true;
}

void SelfSignedCertificate::generate() {
    Log::Record(2, true) << "Generate self-signed certificate for access to web interface to " << path_;
    const CertificateFunctions& f = functions();

    Log::Record(2, true) << "Generating private key ";
    Owned<EVP_PKEY, &CertificateFunctions::keyFree> key(f);
    {
        Owned<EVP_PKEY_CTX, &CertificateFunctions::keyContextFree> context(f, f.keyContextNew(EVP_PKEY_RSA, nullptr));
        if (!context.get()) throw error(4, 2, 1, 2) << "Error certificate creation: unable to create EVP_PKEY structure";
        // These calls must run in this order, and || stops at the first failure. They report
        // errors as 0 or a negative number, hence <= 0. key is still empty, so keygen allocates
        // the object and out() hands it to its owner.
        if (f.keygenInit(context.get()) <= 0 || f.setRsaBits(context.get(), kKeyBits) <= 0 ||
            f.keygen(context.get(), key.out()) <= 0 || !key.get())
            throw error(4, 2, 1, 2) << "Error certificate creation: unable to generate" << kKeyBits << "-bits RSA key"
                                    << cryptoReason(f);
    }

    Log::Record(2, true) << "Generating x509 certificate ";
    Owned<X509, &CertificateFunctions::x509Free> certificate(f, f.x509New());
    if (!certificate.get()) throw error(4, 2, 1, 2) << "Error certificate creation: unable to create X509 structure.";
    X509* x = certificate.get();

    // A serial of 128 random bits; the top bit cleared keeps it positive.
    unsigned char serialBytes[16];
    if (f.randomBytes(serialBytes, sizeof serialBytes) != 1)
        throw error(4, 2, 1, 2) << "Error certificate creation: no random serial number" << cryptoReason(f);
    // BN_bin2bn takes byte 0 as the most significant. Clearing 0x80 and setting 0x40 keeps it
    // between 0x40 and 0x7f: 0xff becomes 0x7f, 0x00 becomes 0x40. The serial is thus never zero
    // and takes up all 16 bytes.
    serialBytes[0] = static_cast<unsigned char>((serialBytes[0] & 0x7f) | 0x40);
    {
        Owned<BIGNUM, &CertificateFunctions::bnFree> number(f, f.bnFromBytes(serialBytes, sizeof serialBytes, nullptr));
        Owned<ASN1_INTEGER, &CertificateFunctions::integerFree> serial(
            f, number.get() ? f.bnToInteger(number.get(), nullptr) : nullptr);
        // Versions count from zero, so 2 is X.509 v3, the one that allows extensions such as the
        // subjectAltName below. setSerial copies the number, so its owner still frees it at the
        // end of the block.
        if (!serial.get() || f.setVersion(x, 2) != 1 || f.setSerial(x, serial.get()) != 1)
            throw error(4, 2, 1, 2) << "Error certificate creation: unable to set the serial number" << cryptoReason(f);
    }
    // Both times are set relative to the present: 0 for the start, and 31536000 seconds, which is
    // 365 days of 86400, for the end.
    if (!f.adjustTime(f.notBefore(x), 0) || !f.adjustTime(f.notAfter(x), kValiditySeconds) ||
        f.setPublicKey(x, key.get()) != 1)
        throw error(4, 2, 1, 2) << "Error certificate creation: unable to set the validity and key" << cryptoReason(f);

    X509_NAME* name = f.subjectName(x);
    const char* const entries[][2] = {{"C", "US"},      {"ST", "California"}, {"L", "San Jose"},
                                      {"O", "Brax"},    {"OU", "Quarn"},      {"CN", "Quarn Installer"}};
    for (const auto& entry : entries)
        if (f.addNameEntry(name, entry[0], MBSTRING_ASC, reinterpret_cast<const unsigned char*>(entry[1]), -1, -1,
                           0) != 1)
            throw error(4, 2, 1, 2) << "Error certificate creation: unable to set the subject" << cryptoReason(f);
    // Issuer equal to subject marks the certificate as self-signed. The name is copied, so this
    // has to follow the last entry.
    if (f.setIssuerName(x, name) != 1)
        throw error(4, 2, 1, 2) << "Error certificate creation: unable to set the issuer" << cryptoReason(f);

    // Browsers match the host against the subjectAltName only.
    const std::string host = fqdn_or_local_ip();
    std::string names = "IP:127.0.0.1,DNS:localhost";
    // The loopback names stay in the list either way: a host called web1 puts DNS:web1 ahead of
    // them. An empty host, or one already listed, adds nothing, so no entry is empty or doubled.
    if (!host.empty() && host != "localhost" && host != "127.0.0.1")
        names = (isIpv4(host) ? "IP:" : "DNS:") + host + "," + names;
    X509V3_CTX context;
    f.extensionContext(&context, x, x, nullptr, nullptr, 0);
    X509_EXTENSION* extension = f.makeExtension(nullptr, &context, NID_subject_alt_name, names.c_str());
    if (!extension)
        throw error(4, 2, 1, 2) << "Error certificate creation: unable to name the host " << host << cryptoReason(f);
    const int added = f.addExtension(x, extension, -1);
    // addExtension stores a copy, so ours is freed at once, before the result is tested, and the
    // throw below can't leak it.
    f.extensionFree(extension);
    if (added != 1) throw error(4, 2, 1, 2) << "Error certificate creation: unable to name the host" << cryptoReason(f);

    // The signature covers the fields set above, so a later change to them would make it invalid.
    // On success X509_sign returns the signature's length, not 1.
    if (f.sign(x, key.get(), f.sha256()) <= 0)
        throw error(4, 2, 1, 2) << "Error certificate creation: unable to sign certificate" << cryptoReason(f);

    Bio out(f, f.bioNew(f.bioMemory()));
    Log::Record(2, true) << "Writing private key to " << path_;
    // A null cipher writes the key unencrypted, with no passphrase asked; the file's mode 0600
    // keeps other ordinary users from reading it.
    if (f.writeKey(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw error(4, 2, 1, 2) << msgf("err_filewrite2", path_, "private key");
    Log::Record(2, true) << "Writing certificate to " << path_;
    if (f.writeCertificate(out.get(), x) != 1)
        throw error(4, 2, 1, 2) << msgf("err_filewrite2", path_, "x509 certificate");
    // Key and certificate have gathered in one buffer and reach the file together, so a new key
    // can't end up beside an old certificate.
    fileops::write_file_atomic(path_, out.text(), 0600);
}

// Only a file that exists gets the log line, since a missing one has nothing to be made again.
// Errors from generate pass through, so a returned path means the file was found usable or has
// just been written.
std::string ensureCertificate(SelfSignedCertificate& certificate) {
    std::string why;
    if (!certificate.usable(&why)) {
        if (fileops::exists(certificate.path()))
            Log::Record(2, true) << "The certificate " << certificate.path() << " is made again: " << why;
        certificate.generate();
    }
    return certificate.path();
}
