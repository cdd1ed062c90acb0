#ifndef MORDIVAL_WEB_BACKEND_WEBUITRANSPORT_H
#define MORDIVAL_WEB_BACKEND_WEBUITRANSPORT_H

// The transport between the web front end and the back end. For now only the
// exception that ends a web-mode run after a long time without a request; the
// transport itself comes with the web interface.

class WebUiTransport {
public:
    // No request arrived for the transport's time-out: the user has gone.
    class timeout {};
};

#endif
