// report-courier: sends one error report to the maker.
//
//   report-courier [-n|--dry-run] [-v|--version VERSION] [install|vxq] [warning|error] < report
//
// The report is read from standard input to its end; the facts of the
// installed product and of the operating system are added, and the whole goes
// over HTTPS to the feedback endpoint (or, with --dry-run, to standard
// output). Exit status: 0 once the endpoint answered (whatever it answered)
// or after a dry run, 1 when the report could not be handed over.

#include <getopt.h>

#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "report-courier/FeedbackSender.h"

namespace {

struct WordEffect {
    const char* word;
    std::string FeedbackSender::*field;
    const char* value;
};
const WordEffect wordEffects[] = {
    {"install", &FeedbackSender::content_type, "2"},
    {"vxq", &FeedbackSender::content_type, "4"},
    {"warning", &FeedbackSender::level, "2"},
    {"error", &FeedbackSender::level, "1"},
};

void applyWord(FeedbackSender& record, const std::string& word) {
    for (const WordEffect& effect : wordEffects)
        if (word == effect.word) record.*effect.field = effect.value;
}

}  // namespace

int main(int argc, char** argv) {
    static const option longOptions[] = {
        {"version", required_argument, nullptr, 'v'},
        {"dry-run", no_argument, nullptr, 'n'},
        {nullptr, 0, nullptr, 0},
    };
    std::string versionValue;
    bool dryRun = false;
    int opt;
    while ((opt = getopt_long(argc, argv, "v:n", longOptions, nullptr)) != -1) {
        switch (opt) {
        case 'v':
            versionValue = optarg;
            break;
        case 'n':
            dryRun = true;
            break;
        default:
            std::cerr << "Unknown option" << std::endl;
            break;
        }
    }

    try {
        const std::unique_ptr<FeedbackSender> record(new FeedbackSender);
        record->load();
        if (dryRun) record->dry_run = true;
        if (!versionValue.empty()) record->version = versionValue;
        for (int i = optind; i < argc; ++i) applyWord(*record, argv[i]);
        const std::string content = read_stdin();
        return record->send(content);
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
    } catch (...) {
        std::cerr << "Unknown error occured" << std::endl;
    }
    // Nothing was handed over: the caller must not take this for success.
    return 1;
}
