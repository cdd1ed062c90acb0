#include "run/CommandLineMask.h"

#include "common/SecretMask.h"
#include "driver/Options.h"

namespace {

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// How the value of an option is masked.
enum class Secret { None, Whole, AddSource, SetOption };

Secret secretOf(const std::string& option) {
    if (option == "proxy-password") return Secret::Whole;
    if (option == "add-source") return Secret::AddSource;
    if (option == "set-option") return Secret::SetOption;
    return Secret::None;
}

// The masking for "--<given>": the given name may be any abbreviation, and an
// ambiguous one is refused by the parser only after the banner has logged it,
// so every option it may stand for counts.
Secret secretOfWord(const std::string& given) {
    if (given.empty()) return Secret::None;
    Secret found = Secret::None;
    for (const Options::LongOption& option : Options::longOptions()) {
        const std::string name(option.name);
        if (name == given) return secretOf(name);
        if (name.compare(0, given.size(), given) != 0) continue;
        const Secret secret = secretOf(name);
        if (secret == Secret::None) continue;
        found = (found == Secret::None || found == secret) ? secret : Secret::Whole;
    }
    return found;
}

// Whether a component setting holds a secret is known only from its type in
// the build description, which is read long after the command line is
// logged: every --set-option value is masked, whatever its name.
std::string maskSetOptionValue(const std::string& line) {
    std::string::size_type end = 0;
    while (end < line.size() && isBlank(line[end])) ++end;
    while (end < line.size() && isNameChar(line[end])) ++end;
    const std::string::size_type eq = line.find('=', end);
    if (eq != std::string::npos) return line.substr(0, eq + 1) + secretMask;
    if (end < line.size()) return line.substr(0, end) + " " + secretMask;
    return line;
}

std::string maskValue(Secret secret, const std::string& value) {
    switch (secret) {
        case Secret::Whole: return secretMask;
        case Secret::AddSource: return maskAddSourceDefinition(value);
        case Secret::SetOption: return maskSetOptionValue(value);
        case Secret::None: break;
    }
    return maskUrlUserInfo(value);
}

}  // namespace

std::vector<std::string> maskedArguments(const std::vector<std::string>& words) {
    std::vector<std::string> out;
    out.reserve(words.size());
    bool optionsEnded = false;
    for (std::string::size_type i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        Secret secret = Secret::None;
        if (i > 0 && !optionsEnded && word == "--") {
            optionsEnded = true;
        } else if (i > 0 && !optionsEnded && word.size() > 2 && word.compare(0, 2, "--") == 0) {
            const std::string::size_type eq = word.find('=');
            secret = secretOfWord(word.substr(2, eq == std::string::npos ? std::string::npos : eq - 2));
            if (secret != Secret::None) {
                if (eq != std::string::npos) {
                    out.push_back(word.substr(0, eq + 1) + maskValue(secret, word.substr(eq + 1)));
                } else {
                    out.push_back(maskUrlUserInfo(word));
                    if (i + 1 < words.size()) out.push_back(maskValue(secret, words[++i]));
                }
                continue;
            }
        }
        out.push_back(maskUrlUserInfo(word));
    }
    return out;
}

std::string maskedCommandLine(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : maskedArguments(words)) text += word + " ";
    return text;
}

std::string maskedCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> words;
    for (int i = 0; i < argc && argv && argv[i]; ++i) words.emplace_back(argv[i]);
    return maskedCommandLine(words);
}
