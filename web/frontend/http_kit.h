#ifndef MORDIVAL_WEB_FRONTEND_HTTP_KIT_H
#define MORDIVAL_WEB_FRONTEND_HTTP_KIT_H

// The web front end's HTTP server: a single-threaded poll loop over a
// listening socket (plain HTTP, or TLS through libssl opened at run time),
// whose requests are parsed by Boost.Beast's parser and handed to handlers
// registered for exact paths.
//
// Contract of a handler: it is called once per request with the whole
// request (header and body) and writes the complete response (status line,
// header lines, empty line, body) into the request's output area of 1 MiB,
// then sets the end-of-output flag. The connection closes after the
// response, so a response needs no Content-Length. A path nobody registered
// is answered "404 Not Found"; nothing is ever served from disk.

#include <cstdarg>
#include <cstddef>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace http_kit {

// The capacity of a connection's output area.
constexpr std::size_t outputCapacity = 1048576;

// Flags of the call: the response is complete; more of the body is to come
// (the kit hands handlers whole bodies, so it never sets the latter).
constexpr int endOfOutput = 1;
constexpr int moreData = 4;

// What the kit hands to a handler.
class Request {
public:
    std::string method;       // "GET", "POST", …
    std::string path;         // the target up to "?"
    std::string queryString;  // after "?" (empty without one)
    bool hasQuery = false;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool https = false;        // the connection is TLS
    bool loopbackPeer = false; // the browser connects from this machine's loopback
    std::string peerAddress;   // the browser's address, as text

    int flags = 0;

    // The value of a header (names compare without regard to case), or
    // nullptr when the request has none.
    const std::string* header(const std::string& name) const;

    // Appends to the output area; what does not fit is cut at its end.
    // Returns the number of bytes written.
    std::size_t write(const char* data, std::size_t length);
    std::size_t write(const std::string& text) { return write(text.data(), text.size()); }
    // printf-style formatted write, cut at the end of the area.
    std::size_t printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    const std::string& output() const { return output_; }
    std::size_t space() const { return outputCapacity - output_.size(); }

private:
    std::string output_;
};

// shttpd-style variable lookup in a query string or a URL-encoded form body:
// the value of the first variable `name`, URL-decoded ("+" is a blank) and
// cut to `bufferSize` - 1 bytes. False (and `value` empty) when absent.
bool get_var(const std::string& text, const std::string& name, std::string& value, std::size_t bufferSize);

// The decoded form of a URL-encoded text ("+" as a blank; a "%" not followed
// by two hexadecimal digits stays as it is).
std::string url_decode(const std::string& text);

// The listener could not be opened; the text says why.
class StartFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Limits {
    std::size_t headerBytes = 16 * 1024;      // request line and header lines
    std::size_t bodyBytes = 1024 * 1024;      // request body
    int deadlineSeconds = 30;                 // from accept to the last byte of the response
    std::size_t connections = 64;             // open at once; more wait in the backlog
};

class Server {
public:
    using Handler = std::function<void(Request&)>;

    // Listens on `port` on every address of the machine; with a certificate
    // file (PEM: private key and certificate), TLS 1.2 or newer. Throws
    // StartFailure when the port cannot be opened or TLS cannot be set up.
    Server(int port, const std::string& certificateFile, Limits limits = Limits());
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Registers the handler of one exact path; a later one replaces it.
    void handle(const std::string& path, Handler handler);

    // One cycle: waits up to `milliseconds` for activity, then serves what
    // is ready (accepts, reads, answers, writes, closes expired connections).
    void poll(int milliseconds);

    // The port actually listened on (useful when 0 asked for any port).
    int port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace http_kit

#endif
