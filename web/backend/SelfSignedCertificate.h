#ifndef MORDIVAL_WEB_BACKEND_SELFSIGNEDCERTIFICATE_H
#define MORDIVAL_WEB_BACKEND_SELFSIGNEDCERTIFICATE_H

// The web wizard's own HTTPS certificate, kept as one PEM file (key and
// self-signed certificate) in the ".mordival" directory of the home directory.
//
// For now this only finds a certificate that is already there; generating one
// comes with the web interface. Until then ensureCertificate refuses with a
// clear error when the file is missing.

#include <string>

class SelfSignedCertificate {
public:
    // The certificate of the given home directory: <home>/.mordival/mordival.pem.
    explicit SelfSignedCertificate(const std::string& homeDir);

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The path of the certificate's PEM file, generated first when it does not exist.
std::string ensureCertificate(SelfSignedCertificate& certificate);

#endif
