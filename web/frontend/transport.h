#ifndef MORDIVAL_WEB_FRONTEND_TRANSPORT_H
#define MORDIVAL_WEB_FRONTEND_TRANSPORT_H

// How the HTTP server's loop (http_kit.h) touches a connection's socket:
// plain or TLS, chosen once when the connection is admitted. Every step the
// loop takes (the handshake, reading the request, watching for the client's
// leaving, writing the answer, closing our side, the drain) goes through one
// interface and comes back as one result.
//
// A connection takes a bounded turn a cycle (Turn; connection_table.h states
// the rule). Under TLS the turn is counted on the wire: libssl reads the
// socket only through a BIO of ours, which hands it at most the turn's bytes
// in at most two reads a record of the turn (libssl reads without read-ahead:
// a record's header, then its body), and answers "retry" when they are
// spent, whatever the records' sizes and in the handshake as well. What is
// left stays in the kernel, where poll sees it for the next cycle.
//
// After the handshake a TLS peer gets no answers at length: a ClientHello
// (renegotiation, refused anyway) ends the connection before libssl looks at
// it, and so does any record that comes after quietRecords in a row that
// brought no application data (KeyUpdates, alerts, empty records): records
// are counted by their headers, before libssl opens them, so after such a
// run even one that brings data is not read. libssl writing more than
// unaskedBytes of its own (answers we did not write) ends it as well.

#include "web/frontend/tls_library.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace http_kit {

// One connection's reads (or writes) and bytes in one loop cycle, and the
// most one read or write takes.
constexpr int turnSteps = 4;
constexpr std::size_t turnBytes = 64 * 1024;
constexpr std::size_t pieceBytes = turnBytes / turnSteps;
// A read under TLS takes a whole record's data: libssl keeps none of it back,
// where poll would not see it.
static_assert(pieceBytes >= SSL3_RT_MAX_PLAIN_LENGTH, "a piece holds the largest TLS record");

// What one connection may still read or write in this cycle's turn.
struct Turn {
    int steps = turnSteps;
    std::size_t bytes = turnBytes;
    // Under TLS, the reads of the wire libssl may still make: a record's
    // header and its body each, for as many records as the turn has steps
    // (they count bytes, not steps; each libssl call takes a step).
    int wireReads = 2 * turnSteps;
    // Room for the next step, at most `piece` bytes; 0 when the turn is over.
    std::size_t next(std::size_t piece) const { return steps > 0 ? (piece < bytes ? piece : bytes) : 0; }
    // A step that moved n bytes.
    void took(std::size_t n) {
        --steps;
        spend(n);
    }
    // A step of libssl's, whose bytes were counted on the wire.
    void tookCall() { --steps; }
    // Room for libssl's next read of the wire, at most `wanted` bytes; 0
    // when its reads or the turn's bytes are spent.
    std::size_t wireRoom(std::size_t wanted) const { return wireReads > 0 ? (wanted < bytes ? wanted : bytes) : 0; }
    void tookWire(std::size_t n) {
        --wireReads;
        spend(n);
    }

private:
    void spend(std::size_t n) { bytes -= n < bytes ? n : bytes; }
};

// The result of a step: `data` with the bytes read or written, or why
// nothing moved. From a handshake, `data` says it is done and its count is
// no count of bytes (SSL_accept's 1 under TLS, 0 without); from a peek,
// that a byte is there, left unread, with a count of 0.
enum class Io {
    data,
    wantRead,   // wait until the socket is readable
    wantWrite,  // wait until the socket is writable
    end,        // the peer closed its side (FIN, close_notify)
    error       // a reset, a TLS failure, a peer we ended
};
struct IoResult {
    Io what;
    std::size_t bytes = 0;
};

class Transport {
public:
    explicit Transport(int fd) : fd_(fd) {}
    virtual ~Transport() = default;
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    virtual bool secure() const = 0;
    // The handshake's next steps; data once it is done (at once without TLS).
    virtual IoResult handshake(Turn& turn) = 0;
    // Request bytes, at most `size` (pieceBytes or less).
    virtual IoResult read(char* buffer, std::size_t size, Turn& turn) = 0;
    // Writes from what is left of the answer: `head`, then `tail`. Under TLS
    // one piece of at most pieceBytes of `head` (or of `tail` once `head` is
    // empty), whose length follows from what is left alone, as a repeated
    // write must.
    virtual IoResult write(std::string_view head, std::string_view tail, Turn& turn) = 0;
    // Whether the client sent anything more: data when a byte of application
    // data is there (left unread), end or error when it has gone.
    virtual IoResult peek(Turn& turn) = 0;
    // Bytes already read off the socket and not yet handed out, which poll
    // cannot see: under TLS whatever libssl holds (data of a record not yet
    // read out, records read ahead, part of a record whose rest has not
    // come).
    virtual bool holdsInput() const { return false; }
    // Our side is done (the answer is out): TLS sends close_notify.
    virtual void shutdown() = 0;
    // A short answer in one try that does not wait, then our side is done.
    virtual void sayOnce(std::string_view text) = 0;

    // The socket itself, whatever the transport: a peek at whether a byte
    // has arrived (under TLS, of its ClientHello) ...
    bool anyByteArrived() const;
    // ... and what the client sends after our side has closed, dropped, as
    // it arrives on the wire.
    IoResult readWire(char* buffer, std::size_t size, Turn& turn);

protected:
    int fd_;
};

std::unique_ptr<Transport> plainTransport(int fd);

// The TLS side of a listener: the context and our BIO's method, made once.
class TlsListener {
public:
    // Records in a row after the handshake that bring no application data
    // and do not end the connection; the next record ends it.
    static constexpr int quietRecords = 32;
    // What libssl may write of its own after the handshake.
    static constexpr std::size_t unaskedBytes = 64 * 1024;

    // Throws std::runtime_error with libssl's reason.
    TlsListener(const TlsFunctions& tls, SSL_CTX* context);
    ~TlsListener();
    TlsListener(const TlsListener&) = delete;
    TlsListener& operator=(const TlsListener&) = delete;

    std::unique_ptr<Transport> transport(int fd) const;

private:
    SSL_CTX* context_;
    BIO_METHOD* method_ = nullptr;
};

}  // namespace http_kit

#endif
