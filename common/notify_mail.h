#ifndef MORDIVAL_COMMON_NOTIFY_MAIL_H
#define MORDIVAL_COMMON_NOTIFY_MAIL_H

// The notification mail sent at the end of a run through the system's mail
// command.

#include <string>

// The shell command that sends a mail with subject to the address: both are
// quoted words, so neither can change what the shell runs.
std::string mail_command(const std::string& to, const std::string& subject);

// Runs mail_command through the shell and writes body to its input. Never
// throws: a failing command is logged, one that cannot be started is reported
// on standard error together with the body.
void send_mail(const std::string& to, const std::string& subject, const std::string& body);

#endif
