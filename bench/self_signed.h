#ifndef MORDIVAL_BENCH_SELF_SIGNED_H
#define MORDIVAL_BENCH_SELF_SIGNED_H

// A throwaway certificate for the benchmarks' TLS servers: a directory of
// its own under /tmp holding both.pem (key and certificate), removed when
// the object goes.

#include <cstdlib>
#include <string>

namespace bench_timing {

struct SelfSigned {
    std::string directory;
    std::string file;  // empty when it could not be made

    // `key`: openssl req's -newkey and its options.
    explicit SelfSigned(const char* name, const std::string& key = "ec -pkeyopt ec_paramgen_curve:prime256v1") {
        std::string pattern = std::string("/tmp/") + name + "-XXXXXX";
        if (!mkdtemp(pattern.data())) return;
        directory = pattern;
        std::string command = "cd '" + directory + "' && openssl req -x509 -newkey " + key +
                              " -nodes -days 1 -subj /CN=localhost -keyout key.pem -out cert.pem >/dev/null 2>&1 && "
                              "cat cert.pem key.pem > both.pem";
        if (std::system(command.c_str()) == 0) file = directory + "/both.pem";
    }
    ~SelfSigned() {
        if (!directory.empty()) std::system(("rm -rf '" + directory + "'").c_str());
    }
    SelfSigned(const SelfSigned&) = delete;
    SelfSigned& operator=(const SelfSigned&) = delete;
};

}  // namespace bench_timing

#endif
