/*
 * Sends a mail by piping its body into the mail command, which is run through the shell.
 */
#include "common/notify_mail.h"

#include "common/Log.h"
#include "common/Messages.h"
#include "common/shell_quote.h"

#include <cstdio>
#include <iostream>

std::string mail_command(const std::string& to, const std::string& subject) {
    return "mail -s " + shell_quote(subject) + " " + shell_quote(to);
}

void send_mail(const std::string& to, const std::string& subject, const std::string& body) {
    std::string command = mail_command(to, subject);
    // The "e" closes the pipe's end in programs started meanwhile; a copy held there would keep
    // mail from seeing the end of its input.
    FILE* pipe = ::popen(command.c_str(), "we");
    if (!pipe) {
        std::cerr << "Can't run mail command, mail not sent.\n"
                  << "Mail cmd failed: " << command << "\n"
                  << "The body of mail:\n"
                  << body << "\n";
        std::cerr.flush();
        return;
    }
    bool written = std::fputs(body.c_str(), pipe) >= 0;
    // Closing ends mail's input, and pclose then waits for it. A mail program the shell cannot
    // find also shows up here, as a non-zero status.
    int status = ::pclose(pipe);
    if (!written || status != 0) Log::Record(1, true) << Messages::get("err_send_mail");
}
