#include "messages/format.h"

#include <boost/format.hpp>

#include "common/Log.h"

namespace {

void feed(boost::format& f, const MessageArg& arg) {
    switch (arg.kind()) {
        case MessageArg::Text:
            f % arg.text();
            break;
        case MessageArg::Signed:
            f % arg.signedValue();
            break;
        case MessageArg::Unsigned:
            f % arg.unsignedValue();
            break;
        case MessageArg::Real:
            f % arg.realValue();
            break;
    }
}

// Only the text and the counts go to the log: the values may be anything a
// caller had at hand, a password among them.
void warn(const char* key, const std::string& fmt, const std::string& problem) {
    Log::Record r(2, true);
    r << "Warning: message ";
    if (key) r << "'" << key << "' ";
    r << problem << ": " << fmt;
}

}  // namespace

std::string formatMessage(const std::string& fmt, const std::vector<MessageArg>& args, const char* key) {
    try {
        boost::format f;
        try {
            f.parse(fmt);
        } catch (const boost::io::format_error& e) {
            // Parse again leniently: whatever directives can be recognised
            // still get their values.
            warn(key, fmt, std::string("is not a valid format (") + e.what() + ")");
            f = boost::format();
            f.exceptions(boost::io::no_error_bits);
            f.parse(fmt);
        }
        // From here on a mismatch is reported, not thrown: missing values leave
        // their directives empty and surplus ones are ignored.
        f.exceptions(boost::io::no_error_bits);
        const std::size_t expected = static_cast<std::size_t>(f.expected_args());
        if (expected != args.size()) {
            warn(key, fmt, "expects " + std::to_string(expected) + " values, got " + std::to_string(args.size()));
        }
        for (const MessageArg& arg : args) feed(f, arg);
        return f.str();
    } catch (const boost::io::format_error& e) {
        warn(key, fmt, std::string("could not be filled (") + e.what() + ")");
        return fmt;
    }
}
