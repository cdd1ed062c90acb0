#ifndef MORDIVAL_WEB_FRONTEND_REQUEST_READER_H
#define MORDIVAL_WEB_FRONTEND_REQUEST_READER_H

// The HTTP server's reading of a request (http_kit.h): Boost.Beast's parser
// over the bytes a connection has sent so far, with the framing checks it
// leaves to us, and the Host values that name this machine.

#include "web/frontend/request.h"

#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <string>

namespace http_kit {

// One request's parser over the bytes a connection has sent so far.
class RequestReader {
public:
    // `bound`, when not null, must outlive the reader (BodyBound).
    explicit RequestReader(const Limits& limits, const BodyBound* bound = nullptr);

    // Feeds what is pending (consumed bytes are taken off); a ParseResult.
    int feed(std::string& pending);

    bool headerDone() const { return parser_.is_header_done(); }

    // Moves the complete request into `request`. A target sent as a whole
    // URI gives its path and query, and its authority as the Host field.
    void fill(Request& request);

private:
    int feedFrom(const std::string& pending, std::size_t& offset);
    int boundBody();
    // Method, path, query and header fields, without the body.
    void fillHead(Request& request) const;

    boost::beast::http::request_parser<boost::beast::http::string_body> parser_;
    bool framingChecked_ = false;
    std::size_t headerLimit_;
    std::size_t bodyLimit_;
    const BodyBound* bound_;
    // Bytes the parser took after the header: a chunked body's framing
    // (chunk lines, trailer) is what of them is not body.
    std::size_t afterHeader_ = 0;
    // The header as it came. The parser adds a chunked body's trailer fields
    // to the message's; we drop them (RFC 9112, 7.1.2).
    boost::beast::http::request_header<> header_;
};

// The host part of a Host value, lower case, without port or final dot.
std::string hostOf(const std::string& value);

// Whether a Host value's host part (hostOf) names this machine: its name,
// "localhost", or one of its addresses.
bool namesThisMachine(const std::string& host);

}  // namespace http_kit

#endif
