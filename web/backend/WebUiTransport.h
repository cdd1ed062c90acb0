#ifndef MORDIVAL_WEB_BACKEND_WEBUITRANSPORT_H
#define MORDIVAL_WEB_BACKEND_WEBUITRANSPORT_H

// The channel between the web front end and the installer back end: one
// Unix-domain stream socket, one connection per exchange, each document
// framed as webui_frame describes (web/backend/WebUiFrame.h).
//
// Every process has at most one transport, shared by all its handles. The
// back end makes the first handle in back-end mode, which creates the socket
// and listens; it then waits for a request, reads it, handles it and answers
// it, one exchange at a time. The front end (a forked child of the back end)
// calls request() once per browser request.
//
// Only our own front end may talk to the back end: the socket lives in a
// directory that only our user may write (made at start when missing), the
// socket itself is made with mode 0600, every connecting peer's user is
// checked (SO_PEERCRED), and a frame over webui_frame::kMaxRequestBytes ends
// its connection. A name that something else holds (a symbolic link, a file
// of another user, anything that is not a socket) is never removed or reused,
// and neither is a directory that others may write: the start fails and says
// why.
//
// A connection has kDefaultRequestSeconds to deliver its whole request; one
// that stalls is dropped then, and the wait goes on with the next. While it
// is read, later connections wait in the backlog: the back end sleeps on the
// one descriptor it serves, so a stalled client costs no processor time and
// the idle time still runs out.

#include <memory>
#include <string>

class TiXmlDocument;

class WebUiTransport {
public:
    // No request arrived for the idle time: the administrator has gone.
    class timeout {};

    enum Mode { FrontEnd = 0, BackEnd = 1 };

    // The default idle time of the back end's wait, in seconds.
    static constexpr int kDefaultIdleSeconds = 1800;
    // How long an accepted connection may take to deliver its request. Our
    // front end writes a request at once, in one piece.
    static constexpr int kDefaultRequestSeconds = 10;

    // The first handle of the process makes the transport: in back-end mode
    // it listens at `path` (webui_frame::socketPath when empty) and its waits
    // end after `idleSeconds` without a connection or request bytes; each
    // connection has `requestSeconds` for its request. Later handles share
    // it, whatever their arguments. A failure leaves no transport behind.
    explicit WebUiTransport(int mode, int idleSeconds = kDefaultIdleSeconds,
                            const std::string& path = std::string(),
                            int requestSeconds = kDefaultRequestSeconds);
    ~WebUiTransport();
    WebUiTransport(const WebUiTransport&) = delete;
    WebUiTransport& operator=(const WebUiTransport&) = delete;

    // Back end: returns once one complete request is in; throws timeout.
    void waitRequest();
    // Back end: the XML text of the request waitRequest received.
    std::string getRequest();
    // Back end: answers the request and closes its connection. Logs and
    // sends nothing when the request has been answered already.
    void sendAnswer(const TiXmlDocument& reply);
    void sendAnswerText(const std::string& xml);
    // Front end: one exchange (see webui_frame::exchange).
    std::string request(const std::string& xml);

    // Whether a back end could listen at `path` (webui_frame::socketPath
    // when empty): makes the socket's directory (0700) when it is missing,
    // and throws `error`(4, 2, 1, 2) saying why when that directory is not a
    // directory of our user that only we may write, or when the name is held
    // by anything but a socket of ours. Changes nothing that exists.
    static void checkPlace(const std::string& path = std::string());

    class rep;
    class tcp;
};

#endif
