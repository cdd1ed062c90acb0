#ifndef MORDIVAL_TESTS_SOURCES_DOWNLOAD_TEST_SUPPORT_H
#define MORDIVAL_TESTS_SOURCES_DOWNLOAD_TEST_SUPPORT_H

// Real peers for the download tests: loopback servers started by a test and
// stopped by it, all listening on 127.0.0.1 only.
//   - HttpServer: tests/fixtures/download_server.py (plain or TLS), with a log
//     of every request it received;
//   - FtpServer: tests/fixtures/ftp_server.py (python3-pyftpdlib);
//   - TinyProxy: tinyproxy in the foreground, with or without Basic auth;
//   - SilentServer: a socket that lets clients connect and never says a word.
// The Python servers end when their standard input closes, so a test that
// dies leaves nothing running.

#include "common/error.h"
#include "driver/Options.h"
#include "sources/Downloader.h"
#include "tests/common/log_test_support.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace download_test {

inline std::string fixture(const std::string& name) {
    return std::string(MORDIVAL_SOURCE_DIR) + "/tests/fixtures/" + name;
}

// Debian's interpreter: python3-pyftpdlib is installed for it, whatever else
// PATH offers.
inline const char* python() { return "/usr/bin/python3"; }

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

inline bool pathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

inline std::string makeTempDir(const char* tag) {
    std::string pattern = std::string("/tmp/mordival-") + tag + ".XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) return std::string();
    return buf.data();
}

inline void removeTree(const std::string& dir) {
    if (dir.empty()) return;
    const std::string command = "rm -rf '" + dir + "'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
}

// Connects once to the port; true when something listens.
inline bool canConnect(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// A port nobody listens on at the moment (for peers that cannot pick their own).
inline int freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A child process with a pipe on its standard input (closed to stop it) and
// one on its standard output (for the "port N" line).
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { stop(); }

    bool start(const std::vector<std::string>& argv) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0) return false;
        if (::pipe2(out, O_CLOEXEC) != 0) return false;
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        stdin_ = in[1];
        stdout_ = out[0];
        return pid_ > 0;
    }

    // The first line the child writes, without its line end; "" at its end.
    std::string readLine() {
        std::string line;
        char c;
        while (::read(stdout_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }

    void stop() {
        if (stdin_ >= 0) ::close(stdin_);
        stdin_ = -1;
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status;
            ::waitpid(pid_, &status, 0);
        }
        pid_ = -1;
        if (stdout_ >= 0) ::close(stdout_);
        stdout_ = -1;
    }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
};

// Starts a Python server that prints "port N"; 0 when it did not come up.
inline int startPythonServer(Child& child, const std::vector<std::string>& args) {
    std::vector<std::string> argv{python()};
    argv.insert(argv.end(), args.begin(), args.end());
    if (!child.start(argv)) return 0;
    const std::string line = child.readLine();
    if (line.compare(0, 5, "port ") != 0) return 0;
    return std::atoi(line.c_str() + 5);
}

class HttpServer {
public:
    // Serves `root`; with cert and key it speaks TLS.
    bool start(const std::string& root, const std::string& logFile, const std::string& cert = std::string(),
               const std::string& key = std::string()) {
        log_ = logFile;
        std::vector<std::string> args{fixture("download_server.py"), root, logFile};
        if (!cert.empty()) args.insert(args.end(), {"--cert", cert, "--key", key});
        port_ = startPythonServer(child_, args);
        return port_ != 0;
    }
    void stop() { child_.stop(); }
    int port() const { return port_; }
    std::string url(const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + "/";
    }

    // The request lines logged so far.
    std::vector<std::string> requests() const {
        std::vector<std::string> lines;
        std::istringstream in(readFile(log_));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // How many requests asked for exactly this path.
    int count(const std::string& path) const {
        const std::string prefix = "GET " + path + " ";
        int n = 0;
        for (const std::string& line : requests())
            if (line.compare(0, prefix.size(), prefix) == 0) ++n;
        return n;
    }

private:
    Child child_;
    int port_ = 0;
    std::string log_;
};

class FtpServer {
public:
    bool start(const std::string& root) {
        port_ = startPythonServer(child_, {fixture("ftp_server.py"), root});
        return port_ != 0;
    }
    void stop() { child_.stop(); }
    int port() const { return port_; }
    std::string url(const std::string& userInfo = std::string()) const {
        return "ftp://" + (userInfo.empty() ? "" : userInfo + "@") + "127.0.0.1:" + std::to_string(port_) + "/";
    }

private:
    Child child_;
    int port_ = 0;
};

class TinyProxy {
public:
    // With a user, the proxy asks for Basic authentication.
    bool start(const std::string& dir, const std::string& user = std::string(),
               const std::string& password = std::string()) {
        port_ = freePort();
        const std::string config = dir + "/tinyproxy-" + std::to_string(port_) + ".conf";
        std::ostringstream text;
        text << "Port " << port_ << "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nLogLevel Critical\n";
        if (!user.empty()) text << "BasicAuth " << user << " " << password << "\n";
        writeFile(config, text.str());
        if (!child_.start({"/usr/bin/tinyproxy", "-d", "-c", config})) return false;
        for (int i = 0; i < 1200; ++i) {
            if (canConnect(port_)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    void stop() { child_.stop(); }
    int port() const { return port_; }

private:
    Child child_;
    int port_ = 0;
};

// Completes the TCP handshake of every client (the kernel does that for a
// listening socket) and never reads or writes: a server that hangs.
class SilentServer {
public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 16);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// The run's settings record, set up once for this test program from a plain
// command line, so that a test can change the retry count as the options do.
inline Options& runOptions() {
    static const bool saved = [] {
        static char program[] = "zorvandel_installer";
        char* argv[] = {program, nullptr};
        Options::saveCommandLine(1, argv);
        return true;
    }();
    (void)saved;
    try {
        return Options::instance();
    } catch (const error&) {
        return Options::instance();
    }
}

// Proxy variables of the environment would steer libcurl when no proxy is
// set, and would keep loopback traffic from the test proxy.
inline void clearProxyEnvironment() {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "ftp_proxy", "FTP_PROXY",
                             "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        ::unsetenv(name);
}

// The fixture of the download suites: the log set aside (console output kept
// in memory instead of the terminal, debug records kept too), the proxy
// variables gone, the process-wide proxy and retry count put back afterwards.
class DownloadTest : public LogStateTest {
protected:
    void SetUp() override {
        LogStateTest::SetUp();
        Log::stderrLevel = -1;
        Log::fileLevel = 3;
        clearProxyEnvironment();
        savedRetries_ = runOptions().downloadRetryCount;
    }
    void TearDown() override {
        runOptions().downloadRetryCount = savedRetries_;
        Downloader::setProxy(std::string(), 3128);
        Downloader::setProxyAuth(std::string(), std::string());
        LogStateTest::TearDown();
    }

    static void setRetryCount(int n) { runOptions().downloadRetryCount = n; }

    // Everything logged during the test.
    static std::string logged() { return Log::pendingStream.str(); }

    static int countOf(const std::string& text, const std::string& part) {
        int n = 0;
        for (std::string::size_type at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

private:
    int savedRetries_ = 3;
};

}  // namespace download_test

#endif
