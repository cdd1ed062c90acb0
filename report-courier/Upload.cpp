/*
 * Turns a loaded record and the report text into a URL-encoded form and posts it over HTTPS with
 * libcurl. send() builds the form first, then either prints it or sets up a transfer whose TLS
 * context also trusts the certificate built into the program. Failures before or during the
 * transfer give 1, while an HTTP answer of whatever status gives 0.
 */
#include "report-courier/FeedbackSender.h"

#include <iostream>
#include <memory>

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "common/curl_library.h"
#include "report-courier/Endpoint.h"

namespace {

struct ProductId {
    const char* product;
    const char* id;
};
// No product has the id 4.
const ProductId productIds[] = {
    {"kvt-mn", "2"},
    {"kvt-sn", "3"},
    {"zqh-mn", "5"},
    {"zqh-sn", "6"},
};
const char* const otherProductId = "1";

// The match is exact and case-sensitive; an unlisted name, or the empty one left by a missing
// product file, falls back to "1".
const char* productIdOf(const std::string& product) {
    for (const ProductId& entry : productIds)
        if (product == entry.product) return entry.id;
    return otherProductId;
}

bool isAsciiAlnum(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

void printLine(std::ostream& stream, const std::string& line) { stream << line << std::endl; }

void printCurlFailure(const CurlFunctions& curl, CURLcode code) {
    printLine(std::cerr, std::string("Curl failed: ") + curl.easy_strerror(code));
}

// Lets unique_ptr release the OpenSSL object on each way out of the TLS hook, early error returns
// included.
struct BioRelease {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct X509Release {
    void operator()(X509* certificate) const { X509_free(certificate); }
};

}  // namespace

// Works on bytes, not characters: a blank becomes "%20", and a two-byte UTF-8 letter such as C3 A9
// becomes "%C3%A9". Escaping '&', '=' and '%' keeps a value from being taken for the start of
// another field.
std::string escape_form_value(const std::string& value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(value.size());
    for (char ch : value) {
        // Where char is signed, a byte from 0x80 up would be negative and the shift below would
        // index before the table. As unsigned, 0xE9 gives 14 and 9, hence "E9".
        const unsigned char c = static_cast<unsigned char>(ch);
        if (isAsciiAlnum(c)) {
            escaped += ch;
        } else {
            escaped += '%';
            escaped += hex[c >> 4];
            escaped += hex[c & 0x0F];
        }
    }
    return escaped;
}

std::string FeedbackSender::form(const std::string& content) const {
    std::string form = "protocol_version=1&";
    // Appends name and value as they are, so callers escape the value first. The closing '&' means
    // that another field must follow, which is why the content comes last and is added without
    // this helper.
    const auto field = [&form](const char* name, const std::string& value) {
        form += name;
        form += '=';
        form += value;
        form += '&';
    };
    field("product_id", escape_form_value(productIdOf(product)));
    field("product_version", escape_form_value(version));
    field("product_build", escape_form_value(build));
    field("product_revision", escape_form_value(revision));
    field("microupdate_version", escape_form_value(read_file(installedPatchesPath)));
    // Branch, level and group are left out altogether when empty, whereas an empty revision or
    // patch list is still sent as a field without a value.
    if (!branch.empty()) field("product_branch", escape_form_value(branch));
    form += "platform_id=1&";
    field("os_version", escape_form_value(opsys.vendor() + "-" + opsys.version()));
    field("platform_arch_id", opsys.arch() == "x86_64" ? "2" : "1");
    field("content_type_id", escape_form_value(content_type));
    if (!level.empty()) field("level_id", escape_form_value(level));
    const std::string group = read_file(feedbackGroupIdPath);
    if (!group.empty()) field("group_id", escape_form_value(group));
    form += "content=";
    form += escape_form_value(content);
    return form;
}

// libcurl calls this while setting up the TLS connection inside easy_perform. Any result other
// than CURLE_OK aborts the transfer, so send() then reports a curl failure and returns 1.
CURLcode add_trusted_certificate(CURL*, void* sslContext, void*) {
    // The memory BIO reads the embedded text in place without copying it; the distance between the
    // two symbols is its length.
    const std::unique_ptr<BIO, BioRelease> pem(
        BIO_new_mem_buf(report_courier_ca_pem, static_cast<int>(report_courier_ca_pem_end - report_courier_ca_pem)));
    const std::unique_ptr<X509, X509Release> certificate(
        pem ? PEM_read_bio_X509(pem.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!certificate) {
        printLine(std::cerr, "PEM_read_bio_X509 failed");
        return CURLE_FAILED_INIT;
    }
    // The store takes its own reference; ours goes with `certificate`.
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    if (!store || X509_STORE_add_cert(store, certificate.get()) != 1) {
        printLine(std::cerr, "X509_STORE_add_cert failed");
        return CURLE_FAILED_INIT;
    }
    return CURLE_OK;
}

int FeedbackSender::send(const std::string& content) {
    // libcurl keeps a pointer to the form: it stays unchanged until the
    // transfer is over.
    const std::string request = form(content);
    // This comes before libcurl is looked up, so a dry run works on a system where the library
    // cannot be loaded.
    if (dry_run) {
        printLine(std::cout, "Will send request: " + request);
        return 0;
    }

    std::string loadFailure;
    const CurlFunctions* library = curl_library::get(loadFailure);
    if (!library) {
        printLine(std::cerr, "Unable to initialize CURL. " + loadFailure);
        return 1;
    }
    const CurlFunctions& curl = *library;
    // Declared after the form text, the handle is destroyed before it, so the pointer libcurl
    // holds never outlives the text.
    const std::unique_ptr<CURL, void (*)(CURL*)> transfer(curl.easy_init(), curl.easy_cleanup);
    if (!transfer) {
        printLine(std::cerr, "Unable to initialize CURL.");
        return 1;
    }
    CURL* handle = transfer.get();

    CURLcode code = curl.easy_setopt(handle, CURLOPT_URL, feedbackEndpointUrl);
    if (code != CURLE_OK) {
        printCurlFailure(curl, code);
        return 1;
    }

    // A setting that does not take would send the report another way than
    // meant (unverified, unbounded): each one is checked.
    using Setter = CURLcode (*)(const CurlFunctions&, CURL*, const std::string&);
    // Lambdas without captures convert to plain function pointers, so settings with values of
    // different types fit one table and share one error check.
    const Setter settings[] = {
        [](const CurlFunctions& c, CURL* h, const std::string&) { return c.easy_setopt(h, CURLOPT_POST, 1L); },
        [](const CurlFunctions& c, CURL* h, const std::string& r) {
            return c.easy_setopt(h, CURLOPT_POSTFIELDS, r.data());
        },
        [](const CurlFunctions& c, CURL* h, const std::string& r) {
            // With the size given, libcurl does not measure the body with strlen.
            return c.easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.size()));
        },
        [](const CurlFunctions& c, CURL* h, const std::string&) {
            return c.easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        },
        [](const CurlFunctions& c, CURL* h, const std::string&) {
            // The value 2 demands that the certificate names the host being contacted; the peer
            // check above covers only the chain of trust.
            return c.easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        },
        [](const CurlFunctions& c, CURL* h, const std::string&) {
            return c.easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &add_trusted_certificate);
        },
        [](const CurlFunctions& c, CURL* h, const std::string&) {
            // Connecting may take 30 seconds, which count towards the 60 seconds allowed for the
            // whole transfer.
            return c.easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
        },
        [](const CurlFunctions& c, CURL* h, const std::string&) { return c.easy_setopt(h, CURLOPT_TIMEOUT, 60L); },
    };
    for (Setter set : settings) {
        code = set(curl, handle, request);
        if (code != CURLE_OK) {
            printCurlFailure(curl, code);
            return 1;
        }
    }

    code = curl.easy_perform(handle);
    // HTTP error statuses do not show up here, since libcurl reports them as a completed transfer
    // unless told otherwise. A 500 therefore passes this check and is handled by the status test
    // below.
    if (code != CURLE_OK) {
        printCurlFailure(curl, code);
        return 1;
    }

    // libcurl writes this value through a pointer to long, so a narrower type would be overrun.
    long status = 0;
    curl.easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (status == 200)
        printLine(std::cout, "Error report was sent successfully");
    else
        printLine(std::cerr, "Error occured while sending feedback. HTTP code returned: " + std::to_string(status));
    return 0;
}
