// Status server requests: any peer can send one, and it is parsed before the
// cookie is checked. Besides crashes, checks that the guarded parse never
// hands TinyXML a text it nests deeper, or gives an element more attributes,
// than the limits (the scan must never count less than TinyXML builds). Run
// inside tests/sandbox.sh: an answer attaches the shared status area.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "common/tinybind.h"
#include "engine/StatusServer.h"
#include "fuzz/fuzz_support.h"

namespace {

// The deepest element nesting of the document and the most attributes of
// one of its elements, walked without recursion.
std::pair<int, int> depthAndAttributesOf(const TiXmlNode* root) {
    int deepest = 0;
    int most = 0;
    std::vector<std::pair<const TiXmlNode*, int>> open{{root, 0}};
    while (!open.empty()) {
        const auto [node, depth] = open.back();
        open.pop_back();
        if (depth > deepest) deepest = depth;
        if (const TiXmlElement* element = node->ToElement()) {
            int attributes = 0;
            for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) ++attributes;
            if (attributes > most) most = attributes;
        }
        for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
            if (child->Type() == TiXmlNode::TINYXML_ELEMENT) open.emplace_back(child, depth + 1);
    }
    return {deepest, most};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::string request(reinterpret_cast<const char*>(data), size);
    {
        TiXmlDocument document;
        try {
            tinybind::parseText(document, request);
        } catch (const tinybind::err&) {
        }
        // Even a document TinyXML gave up on keeps what it built.
        const auto [depth, attributes] = depthAndAttributesOf(&document);
        if (depth > tinybind::kMaxNesting || attributes > tinybind::kMaxAttributes) std::abort();
    }
    answerStatusRequest(request);
    return 0;
}
