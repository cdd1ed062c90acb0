#include "driver/SourceReporters.h"

#include <iomanip>
#include <ostream>
#include <string>

#include <tinyxml.h>

#include "common/Opsys.h"
#include "common/SecretMask.h"

namespace {

struct SourceType {
    const char* name;
    const char* urlType;
    const char* auth;
};

// What the source manager can add beside the product's own sources; apt takes
// its sources from its own lists, so the Debian road has none.
const SourceType rpmSourceTypes[] = {
    {"repomd", "network", "possible"},
    {"directory", "local", "impossible"},
};

std::vector<SourceType> acceptedSourceTypes() {
    if (Opsys::instance().isDebianLike()) return {};
    return std::vector<SourceType>(std::begin(rpmSourceTypes), std::end(rpmSourceTypes));
}

// Left-adjusted columns, padded and never cut; the caller's stream keeps its
// own formatting afterwards.
class Columns {
public:
    explicit Columns(std::ostream& out) : out_(out), flags_(out.flags()), fill_(out.fill(' ')) {
        out_ << std::left;
    }
    ~Columns() {
        out_.flags(flags_);
        out_.fill(fill_);
    }
    Columns(const Columns&) = delete;
    Columns& operator=(const Columns&) = delete;

    template <class T>
    Columns& cell(const T& value, int width) {
        out_ << std::setw(width) << value;
        return *this;
    }
    void endLine() { out_ << '\n'; }

private:
    std::ostream& out_;
    std::ios_base::fmtflags flags_;
    char fill_;
};

}  // namespace

AddSourceTypesReporter::AddSourceTypesReporter() : Reporter(0, std::string(), "") {}

std::ostream& AddSourceTypesReporter::put(std::ostream& out) const {
    const std::vector<SourceType> rows = acceptedSourceTypes();
    if (xmlOutput) {
        TiXmlElement sources("sources");
        for (const SourceType& row : rows) {
            TiXmlElement source("source");
            source.SetAttribute("type", row.name);
            source.SetAttribute("url_type", row.urlType);
            source.SetAttribute("auth", row.auth);
            sources.InsertEndChild(source);
        }
        writeXmlStatus(out, &sources);
        return out;
    }
    {
        Columns table(out);
        table.cell("Typename", 16).cell("Type of URL", 16).cell("Authentification", 20).endLine();
        for (const SourceType& row : rows) table.cell(row.name, 16).cell(row.urlType, 16).cell(row.auth, 20).endLine();
    }
    out.flush();
    return out;
}

AddSourcesReporter::AddSourcesReporter(const std::vector<Options::AdditionalSource>* sources)
    : Reporter(0, std::string(), ""), sources_(sources) {}

std::ostream& AddSourcesReporter::put(std::ostream& out) const {
    const std::vector<Options::AdditionalSource>& list = *sources_;
    if (xmlOutput) {
        TiXmlElement sources("sources");
        for (const Options::AdditionalSource& s : list) {
            TiXmlElement source("source");
            source.SetAttribute("type", s.type);
            source.SetAttribute("priority", std::to_string(s.priority));
            source.SetAttribute("url", maskUrlUserInfo(s.url));
            sources.InsertEndChild(source);
        }
        writeXmlStatus(out, &sources);
        return out;
    }
    {
        Columns table(out);
        table.cell("Type", 16).cell("Priority", 16).cell("URL", 16).endLine();
        for (const Options::AdditionalSource& s : list)
            table.cell(s.type, 16).cell(s.priority, 16).cell(maskUrlUserInfo(s.url), 16).endLine();
    }
    out.flush();
    return out;
}
