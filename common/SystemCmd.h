#ifndef MORDIVAL_COMMON_SYSTEMCMD_H
#define MORDIVAL_COMMON_SYSTEMCMD_H

// One shell command with a C stream on one direction of its data: the owner
// reads the command's standard output, or writes its standard input. The
// command's standard error is copied into the log (level 0) by a thread of its
// own while the command runs.
//
//     SystemCmd cmd("dpkg-query -W " + shell_quote(name), SystemCmd::read_output, true);
//     while (fgets(line, sizeof line, cmd.file)) ...
//     cmd.close();  // reaps the command; throws when it failed and the check flag is set
//
// The destructor does the same clean-up as close() but never throws: a failed
// check that nobody collected with close() is only logged.

#include <atomic>
#include <cstdio>
#include <ios>
#include <memory>
#include <string>
#include <sys/types.h>
#include <thread>

#include "common/Pipe.h"

class SystemCmd : public virtual std::basic_ios<char> {
public:
    enum open_mode_t { read_output = 0, write_input = 1 };

    // Body of the thread that copies the command's standard error into the log.
    class StderrLogger {
    public:
        StderrLogger(int fd, std::shared_ptr<std::atomic<long long>> stopAt) : fd(fd), stopAt(std::move(stopAt)) {}
        void operator()();

        int fd;  // read end of the error pipe, owned by the SystemCmd
        // Steady-clock milliseconds after which the thread stops waiting for
        // the end of the data (0: not set). Set once the command has been
        // reaped, so a daemon it left behind holding the pipe cannot hang us.
        std::shared_ptr<std::atomic<long long>> stopAt;
    };

    // Starts "/bin/sh -c command" (LC_ALL and LANG "C"). Throws error when the
    // command cannot be started; a shell that cannot be executed is logged and
    // shows as exit code 127.
    SystemCmd(const std::string& command, open_mode_t mode, bool check);
    virtual ~SystemCmd();
    SystemCmd(const SystemCmd&) = delete;
    SystemCmd& operator=(const SystemCmd&) = delete;

    // Waits for the command (once) and returns its exit code, or 127 when it
    // did not end by exiting.
    int wait();

    // Ends the command's use: closes the stream, reaps the command, stops the
    // logger thread, passes the cancellation checkpoint (a stop request that
    // came while the output was read throws the user-cancel error) and, with
    // the check flag, throws error for a non-zero exit code. Later calls and
    // the destructor do nothing more. Owners close before they judge what
    // they read.
    void close();

    // The owner's end of the command's data; never closed by the owner.
    FILE* file = nullptr;

private:
    void finish(bool mayThrow);

    std::string command_;
    bool check_;
    pid_t pid_ = 0;
    int status_ = 0;
    bool finished_ = false;
    Pipe output_;
    Pipe error_;
    std::shared_ptr<std::atomic<long long>> loggerStopAt_;
    std::unique_ptr<StderrLogger> logger_;
    std::unique_ptr<std::thread> loggerThread_;
};

// The program name of a command line, for error messages: the first blank
// separated word that is not "env", not "sh" and holds no "="; the whole
// command when there is none.
std::string command_program_name(const std::string& command);

#endif
