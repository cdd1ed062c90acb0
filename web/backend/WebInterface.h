#ifndef MORDIVAL_WEB_BACKEND_WEBINTERFACE_H
#define MORDIVAL_WEB_BACKEND_WEBINTERFACE_H

// The web driver's handle on the front-end process: making it forks the
// front end, checks that it came up and tells the administrator where to
// point the browser (or opens the browser); destroying it stops the front end.

#include <string>
#include <sys/types.h>

class WebInterface {
public:
    static constexpr int kPort = 8447;

    // Forks the front end, then announces the URL. When the announcement
    // fails, the front end is stopped before the error leaves.
    WebInterface();
    // SIGTERM to the front end, then waits for it.
    ~WebInterface();
    WebInterface(const WebInterface&) = delete;
    WebInterface& operator=(const WebInterface&) = delete;

    pid_t pid = -1;

    // A fresh one-time login secret in "WEB_SECRET": 28 letters a-z from the
    // operating system's random source (more than 128 bits).
    static void makeSecret();
    static constexpr std::size_t kSecretLength = 28;

    // The wizard's address: https when a certificate is in use.
    static std::string url();

    // Whether something accepts TCP connections on 127.0.0.1 at the port.
    static bool portAnswers(int port);

private:
    void startServer();
    void announceUrl();
    void stop();
};

#endif
