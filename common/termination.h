#ifndef MORDIVAL_COMMON_TERMINATION_H
#define MORDIVAL_COMMON_TERMINATION_H

// The process-wide termination state: a request to stop (SIGINT, SIGHUP or a
// user's cancel in the web wizard) is recorded here and acted on by the long
// running parts at points where stopping is safe.
//
// States: 0 none, 1 requested, 2 handled (a command runner, a download or the
// console reader has acted on the request), 3 terminating (the checkpoint has
// turned the request into the user-cancel error).
//
// All operations are lock free; request_termination() may be called from a
// signal handler.

// Records a request unless one is already recorded (the first one wins).
// signalNumber is 0 for a user's cancel. Async-signal-safe.
void request_termination(int signalNumber);

// Takes a pending request (1 -> 2); true exactly once per request.
bool take_pending_termination();

// True once the checkpoint has fired (state 3).
bool termination_requested();

// The signal of the recorded request; 0 for a user's cancel or no request.
int termination_signal();

// True in states 1 to 3: a stop was asked for, whether or not anything has
// acted on it yet.
bool termination_seen();

// The user-cancel error the checkpoint throws.
class error;
error canceled_error();

// For an error that ends a run: when a stop was asked for, the step may have
// failed because of it (a tool killed, an output cut short), so `e` becomes
// the user-cancel error; what it was goes to the log. Passes the checkpoint,
// so the stop is logged once and termination_requested() holds afterwards.
void prefer_cancel(error& e);

// Back to state 0 with signal number 0.
void reset_termination();

// The cancellation checkpoint: in state 1 or 2 it moves to 3, logs why the
// run stops and throws the user-cancel error; in state 0 or 3 it returns.
void check_canceled();

#endif
