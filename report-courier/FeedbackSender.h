#ifndef MORDIVAL_REPORT_COURIER_FEEDBACKSENDER_H
#define MORDIVAL_REPORT_COURIER_FEEDBACKSENDER_H

// One error report on its way to the maker: the facts of the product that
// this server runs and of its operating system, gathered from the files the
// installer and the product keep, plus what the command line said about the
// report. The run makes one record, loads it, applies its options and words,
// and sends the report text it read from standard input.

#include <string>

#include <curl/curl.h>

#include "common/Opsys.h"

// The state files the installer writes for us.
constexpr const char* feedbackProductPath = "/var/zorvandel/feedback-product";
constexpr const char* feedbackGroupIdPath = "/var/zorvandel/feedback-group-id";
constexpr const char* installedPatchesPath = "/var/zorvandel/installed-patches";

struct FeedbackSender {
    std::string product;
    std::string version;
    std::string build;
    std::string revision;
    std::string branch;
    std::string content_type;
    std::string level;
    bool dry_run = false;
    Opsys opsys;

    FeedbackSender();
    FeedbackSender(const FeedbackSender&) = delete;
    FeedbackSender& operator=(const FeedbackSender&) = delete;

    // The whole file without white space at its ends; "" for a file that is
    // missing or cannot be read.
    static std::string read_file(const std::string& path);

    // Fills every field from the fact files and the detected operating
    // system. Failures of single version files are printed and passed over;
    // a failing operating-system detection is thrown to the caller.
    void load();
    // Version, build, revision and branch from the product's own files.
    void determine_product_version();
    // Where the product keeps its version files.
    std::string product_directory() const;

    // The URL-encoded form that carries the report; reads the installed
    // patches and the feedback group at this moment.
    std::string form(const std::string& content) const;

    // Prints the form (dry run) or posts it; prints the outcome. Returns 0
    // after the dry run and after any answer of the endpoint, 1 when nothing
    // was transferred.
    int send(const std::string& content);
};

// Letters and digits stay, every other byte becomes %XX (upper-case hex).
std::string escape_form_value(const std::string& value);

// libcurl's TLS-context hook: adds the certificate this program carries to
// the connection's trust store.
CURLcode add_trusted_certificate(CURL* curl, void* sslContext, void* userData);

// Everything standard input delivers up to its end, byte for byte.
std::string read_stdin();

#endif
