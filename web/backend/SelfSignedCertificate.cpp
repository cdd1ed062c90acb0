#include "web/backend/SelfSignedCertificate.h"

#include "common/error.h"
#include "common/fileops.h"

SelfSignedCertificate::SelfSignedCertificate(const std::string& homeDir) : path_(homeDir) {
    append_slash(path_);
    path_ += ".mordival/mordival.pem";
}

std::string ensureCertificate(SelfSignedCertificate& certificate) {
    if (fileops::exists(certificate.path())) return certificate.path();
    throw error(3, 1, 1, 2) << "The web interface is not available in this build: its certificate "
                            << certificate.path() << " cannot be generated yet.";
}
