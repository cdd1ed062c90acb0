#ifndef MORDIVAL_COMMON_FILE_HAS_LINE_H
#define MORDIVAL_COMMON_FILE_HAS_LINE_H

#include <string>

// Whether some line of the text file equals line, both taken without
// surrounding white space. Lines longer than 4095 bytes are compared in
// pieces of 4095. Throws the errors of StdioFile when the file cannot be
// opened or closed.
bool file_has_line(const std::string& path, const std::string& line);

#endif
