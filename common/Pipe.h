#ifndef MORDIVAL_COMMON_PIPE_H
#define MORDIVAL_COMMON_PIPE_H

// A pipe owned by the process that made it. Both ends are close-on-exec, so a
// child started by any thread gets only the ends that are explicitly made its
// standard descriptors. An end marked -1 is closed (0 is a valid descriptor
// when the installer runs with its standard input closed).
class Pipe {
public:
    Pipe();  // throws error when the pipe cannot be created
    ~Pipe();
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int in() const;   // the write end; throws when it is closed
    int out() const;  // the read end; throws when it is closed

    void closeIn();   // closes the write end if open; throws when close fails
    void closeOut();  // closes the read end if open; throws when close fails

    // Gives up ownership of an end (e.g. to a stdio stream that closes it).
    int releaseIn();
    int releaseOut();

    bool inOpen() const { return fds[1] != -1; }
    bool outOpen() const { return fds[0] != -1; }

private:
    int fds[2];  // [0] read end ("out"), [1] write end ("in")
};

#endif
