#ifndef MORDIVAL_WEB_BACKEND_SELFSIGNEDCERTIFICATE_H
#define MORDIVAL_WEB_BACKEND_SELFSIGNEDCERTIFICATE_H

// The web wizard's own HTTPS certificate, kept as one PEM file (the private
// key, then the self-signed certificate) in the ".mordival" directory of the
// home directory, mode 0600.
//
// ensureCertificate makes it when the file is missing, cannot be read (no
// key, no certificate, or a key that does not belong to the certificate) or
// has expired: a new RSA key of 2048 bits, a certificate signed with SHA-256,
// a random serial of 128 bits, valid for a year, whose subjectAltName names
// the host and 127.0.0.1. The file is replaced in one step, never left
// half-written. libcrypto is opened only when a certificate is looked at, so
// other runs never load it.

#include <string>

class SelfSignedCertificate {
public:
    // The certificate of the given home directory: <home>/.mordival/mordival.pem.
    // Makes the ".mordival" directory when it is missing.
    explicit SelfSignedCertificate(const std::string& homeDir);

    const std::string& path() const { return path_; }

    // Whether the file holds a key and a certificate that belong together and
    // the certificate has not expired; `why` tells what is wrong otherwise.
    bool usable(std::string* why = nullptr) const;

    // Makes a new key and certificate and writes them to the file.
    void generate();

    // The validity of new certificates.
    static constexpr long kValiditySeconds = 31536000;
    static constexpr int kKeyBits = 2048;

private:
    std::string path_;
};

// The path of the certificate's PEM file, generated first when it is
// missing, unreadable or expired.
std::string ensureCertificate(SelfSignedCertificate& certificate);

#endif
