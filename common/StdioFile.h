#ifndef MORDIVAL_COMMON_STDIOFILE_H
#define MORDIVAL_COMMON_STDIOFILE_H

// A C stdio stream that closes itself. Callers read and write `file` with the C
// stdio functions directly, and call close() on their success path so that a
// failed close (data that never reached the file) is reported.

#include <cstdio>
#include <string>

class StdioFile {
public:
    FILE* file;
    std::string path;
    bool writing;  // the open mode holds 'w'

    // Opens the file with fopen and `mode` (the descriptor is close-on-exec).
    // Throws "err_filewrite1" or "err_fileread1" with the path and the reason.
    StdioFile(const std::string& path, const std::string& mode);
    // Closes a stream still open. A failure here cannot be thrown; it is logged.
    ~StdioFile();

    StdioFile(const StdioFile&) = delete;
    StdioFile& operator=(const StdioFile&) = delete;

    // Closes the stream; later calls do nothing. Throws "err_filewrite2" or
    // "err_fileread2" with the path and the reason when fclose fails.
    void close();
};

#endif
