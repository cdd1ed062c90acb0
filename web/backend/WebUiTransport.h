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
// Only our own front end may talk to the back end: the socket is made with
// mode 0600, every connecting peer's user is checked (SO_PEERCRED), and a
// frame over webui_frame::kMaxRequestBytes ends its connection. A name that
// something else holds (a symbolic link, a file of another user, anything
// that is not a socket) is never removed or reused: the start fails.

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

    // The first handle of the process makes the transport: in back-end mode
    // it listens at `path` and its waits end after `idleSeconds` without a
    // connection or request bytes. Later handles share it, whatever their
    // arguments. A failure leaves no transport behind.
    explicit WebUiTransport(int mode, int idleSeconds = kDefaultIdleSeconds,
                            const std::string& path = std::string());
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

    class rep;
    class tcp;
};

#endif
