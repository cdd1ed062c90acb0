#ifndef MORDIVAL_EXTENSIONS_DETECTING_H
#define MORDIVAL_EXTENSIONS_DETECTING_H

// Detectors: how an extension package's description finds out a fact about
// the extension on this server. A "detection" element lists detectors; the
// first that finds a value gives the fact.
//
//     <detection property="EXT_INSTALLED_VERSION">
//       <read-exec-xml-output command-line="/usr/local/qsd/bin/extension --get-xml-info [EXT_CODE]"
//                             value-attr="fullVersion"/>
//     </detection>
//
//     bool found;
//     std::string value = Detecting::detect(detectionElement, found);
//
// "read-exec-xml-output" runs its command and reads one attribute of the root
// element of the XML the command prints. A command that fails, runs longer
// than its time limit or prints no XML finds nothing; a cancel of the
// installation is passed on.

#include <memory>
#include <string>

class TiXmlElement;

namespace Detecting {

class Detector;
typedef std::shared_ptr<Detector> DetectorPtr;

class Detector {
public:
    // The value found; `found` tells whether there is one. Throws nothing but
    // the user-cancel error.
    virtual std::string detect(bool& found) = 0;
    virtual ~Detector();

    // The detector of a detector element. A null element throws
    // tinybind::err {0, "no element pointer"}, an unknown kind `error`
    // (3,1,1,3), a missing attribute tinybind::err (1).
    static DetectorPtr create(const TiXmlElement* element);
};

class ExecXmlOutputDetector : public Detector {
public:
    ExecXmlOutputDetector(const std::string& commandLine, const std::string& valueAttr);
    std::string detect(bool& found) override;

    std::string commandLine;  // shell command printing an XML document
    std::string valueAttr;    // attribute of its root element holding the value
    // How long the command may run before it is stopped.
    unsigned timeLimit = 300;  // seconds
};

// The value of the first detector among the element's children that finds
// one; "" and found false when none does. The element must not be null.
std::string detect(const TiXmlElement* detection, bool& found);

}  // namespace Detecting

#endif
