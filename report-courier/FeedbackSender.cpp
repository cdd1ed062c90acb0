/*
 * Gathers what a report says about the installed product and the operating system, and reads the
 * report text from standard input. load() resets the record, reads the product name and only then
 * the version files, because the name decides which directory they are read from. Version and
 * build stay "unknown" when no file supplies them, so a missing fact does not stop a report.
 */
#include "report-courier/FeedbackSender.h"

#include <cerrno>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "common/strutil.h"

namespace {

// The product whose version files live outside /opt/qsd.
struct ProductDirectory {
    const char* product;
    const char* directory;
};
const ProductDirectory productDirectories[] = {
    {"zqh-mn", "/opt/zorvandel/zqh-dispatcher"},
};
const char* const defaultProductDirectory = "/opt/qsd";

void printError(const std::string& line) { std::cerr << line << std::endl; }

// "a  b" gives "a", "", "b": only the blank separates, and runs of blanks
// leave empty words between them.
std::vector<std::string> splitAtBlanks(const std::string& text) {
    // Starting with one empty word keeps front() and back() valid for the caller even when the
    // text is empty.
    std::vector<std::string> words(1);
    for (char c : text) {
        if (c == ' ')
            words.emplace_back();
        else
            words.back() += c;
    }
    return words;
}

}  // namespace

FeedbackSender::FeedbackSender() : opsys("", "", "", "", "") {}

std::string FeedbackSender::read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string();
    std::ostringstream content;
    content << in.rdbuf();
    // A read that broke off counts as no file: half a version is no version.
    if (in.bad()) return std::string();
    return trim_copy(content.str());
}

std::string FeedbackSender::product_directory() const {
    for (const ProductDirectory& entry : productDirectories)
        if (product == entry.product) return entry.directory;
    return defaultProductDirectory;
}

void FeedbackSender::determine_product_version() {
    std::string directory = product_directory();
    if (directory.empty() || directory.back() != '/') directory += '/';

    struct Step {
        const char* failure;
        void (*apply)(FeedbackSender& record, const std::string& directory);
    };
    // The order counts: "version" runs after ".version" and overrides it when it has content. "7.1
    // b 345" gives version "7.1" and build "345", the middle word being dropped; a lone "7.1"
    // becomes both version and build. An empty or missing file leaves both as they were.
    static const Step steps[] = {
        {"Failed to determine product version using .version file: ",
         [](FeedbackSender& r, const std::string& dir) {
             const std::string content = read_file(dir + ".version");
             if (!content.empty()) r.version = content;
         }},
        {"Failed to determine product version: ",
         [](FeedbackSender& r, const std::string& dir) {
             const std::vector<std::string> words = splitAtBlanks(read_file(dir + "version"));
             if (!words.front().empty()) r.version = words.front();
             if (!words.back().empty()) r.build = words.back();
         }},
        {"Failed to determine product revision: ",
         [](FeedbackSender& r, const std::string& dir) { r.revision = read_file(dir + ".revision"); }},
        {"Failed to determine product branch: ",
         [](FeedbackSender& r, const std::string& dir) { r.branch = read_file(dir + ".branch"); }},
    };
    for (const Step& step : steps) {
        // Each step has its own try block, so a failure in one file still lets the later ones be
        // read.
        try {
            step.apply(*this, directory);
        } catch (const std::exception& e) {
            printError(std::string(step.failure) + e.what());
        }
    }
}

void FeedbackSender::load() {
    // Every field is reset first, so a second load() keeps nothing from the earlier one, options
    // set on the record included.
    product.clear();
    version = "unknown";
    build = "unknown";
    revision.clear();
    branch.clear();
    content_type.clear();
    level.clear();
    dry_run = false;
    opsys = Opsys::instance();
    product = read_file(feedbackProductPath);
    determine_product_version();
    content_type = "1";
}

std::string read_stdin() {
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // A read may deliver less than the buffer holds, as pipes often do, so just the n bytes
        // received are appended and the loop goes on until read() returns 0.
        if (n > 0) {
            content.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // End of input, or an input that cannot be read: what arrived is the report.
            break;
        }
    }
    return content;
}
