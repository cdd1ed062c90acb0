/*
 * Supplies, as one string, a Python program that drives yum through yum's own library. In that
 * program main reads the options, creates the yum object and ends with 2 when no repository is
 * enabled; otherwise it enables the repositories named with -e and, if a mode was given, takes
 * yum's lock and enters solve or perform. Solve marks the packages, lets yum build the
 * transaction, tries to clear conflicts by removing packages, and prints the outcome without
 * carrying it out. Perform marks, builds and then processes the transaction. Both work from the
 * same name lists and retry limit, and the lock is released however they end.
 */
#include "engine/YumConfigurator.h"

// The driver script of the yum back end, written to disk by the yum
// configurator. It runs under the system's Python (2.4 on the oldest
// systems we serve, so it keeps to what every version reads) and reaches
// yum through its own library.

namespace {

// The literal ends at the first )PY followed by a double quote, so the script must not contain
// that sequence. Python 2.4 knows neither "except X as e" nor conditional expressions, hence
// sys.exc_info()[1] and the spelled-out if/else. In solve, remove_to_resolve refuses names asked
// for with -i: for "a conflicts with b" with a to be installed, a is refused and b is tried
// instead. A successful removal joins the removals list once, and at most five such passes follow
// the first build. Codes other than 0 and 2 from buildTransaction count as failure in both modes.
const char* const scriptText = R"PY(
#!/usr/bin/python
# Lets yum resolve and carry out the package changes of a product
# installation, in yum's own transaction.
#
#   yum_install [-e REPO]... (-s | -p) [-l LOG] [-v] [-i NAME]... [-r NAME]... [--tries=N] [-o FILE]
#
# Without -s or -p it only starts yum and checks that a repository is
# enabled. Solve mode prints "+ name" for every package yum would install
# or upgrade and "- name" for every package it would remove. Exit codes:
# 0 success, 2 no enabled repository, 1 any other failure.
import re
import sys
import traceback
from optparse import OptionParser

sys.path.insert(0, '/usr/share/yum-cli')

import yum
import yum.Errors
import yum.callbacks
import yum.constants
import output


class Failure(Exception):
    pass


class Logger:
    def __init__(self):
        self.file = None
        self.verbose = False

    def _write(self, text, everywhere):
        line = text + '\n'
        if self.file is not None:
            self.file.write(line)
            self.file.flush()
        if everywhere or self.file is None:
            sys.stderr.write(line)
            sys.stderr.flush()

    def message(self, text):
        self._write(text, True)

    def debug(self, text):
        if self.verbose:
            self._write(text, True)
        elif self.file is not None:
            self.file.write(text + '\n')
            self.file.flush()

    def file_only(self, text):
        if self.file is not None:
            self.file.write(text)
            self.file.flush()


log = Logger()


class Parser(OptionParser):
    # A bad command line is an ordinary failure, not the exit code that
    # means "no repository".
    def error(self, msg):
        raise Failure('bad command line: %s' % msg)


class Base(yum.YumBase, output.YumOutput):
    def __init__(self):
        yum.YumBase.__init__(self)
        output.YumOutput.__init__(self)
        self.setupProgressCallbacks()


class StateRecorder:
    # The last stage of the transaction that yum reported.
    def __init__(self):
        self.state = None

    def event(self, state, data=None):
        self.state = state


ACTION_WORDS = {
    yum.constants.TS_UPDATE: 'Updating',
    yum.constants.TS_INSTALL: 'Installing',
    yum.constants.TS_TRUEINSTALL: 'Installing',
    yum.constants.TS_ERASE: 'Erasing',
    yum.constants.TS_OBSOLETED: 'Obsoleted',
    yum.constants.TS_OBSOLETING: 'Installing',
    yum.constants.TS_UPDATED: 'Cleanup',
}


class ProgressPrinter:
    # One line per package and action, printed when the text changes.
    def __init__(self):
        self.last = None

    def event(self, package, action, te_current, te_total, ts_current, ts_total):
        word = ACTION_WORDS.get(action, str(action))
        text = '%s: %s [%s/%s]' % (word, package, ts_current, ts_total)
        if text != self.last:
            sys.stdout.write(text + '\n')
            sys.stdout.flush()
            self.last = text

    def scriptout(self, package, msgs):
        if msgs:
            log.message(str(msgs))

    def errorlog(self, msg):
        log.message(str(msg))

    def filelog(self, package, action):
        pass


def name_of(package):
    return getattr(package, 'name', None) or str(package)


def mark(base, installs, removals):
    marked = []
    for name in installs:
        try:
            marked.extend(base.install(name=name) or [])
        except Exception:
            log.message('Failed to install %s:' % name)
            raise
    for name in removals:
        try:
            marked.extend(base.remove(name=name) or [])
        except Exception:
            log.message('Failed to remove %s:' % name)
            raise
    return marked


def mark_with_tries(base, installs, removals, tries):
    attempt = 1
    while True:
        try:
            return mark(base, installs, removals)
        except yum.Errors.YumBaseError:
            e = sys.exc_info()[1]
            if attempt >= tries:
                log.message('Number of retries is exceeded.')
                raise
            log.message('Error while downloading packages metainfo: %s. Trying again.' % e)
            base.closeRpmDB()
            attempt += 1


def remove_to_resolve(base, name, installs, removals):
    if not name or name in installs:
        return False
    for member in base.tsInfo.getMembers():
        if member.name == name and member.ts_state in ('u', 'i', None):
            base.tsInfo.remove(member.pkgtup)
    done = False
    try:
        done = len(base.remove(name=name) or []) > 0
    except yum.Errors.YumBaseError:
        done = False
    if done:
        word = 'succeeded'
    else:
        word = 'failed'
    log.message("Attempt to remove '%s' to resolve conflict has %s" % (name, word))
    if done and name not in removals:
        removals.append(name)
    return done


def solve(base, opts, installs, removals):
    mark_with_tries(base, installs, removals, opts.tries)
    code, msgs = base.buildTransaction()
    passes = 0
    while code not in (0, 2) and passes < 5:
        passes += 1
        log.debug(''.join(['[%s]\n' % m for m in base.tsInfo.getMembers()]))
        for problem in msgs:
            found = re.search('(.+) conflicts with (.+)', str(problem))
            if not found:
                continue
            first = getattr(problem, 'package', None) or found.group(1)
            second = getattr(problem, 'other', None) or found.group(2)
            if not remove_to_resolve(base, name_of(first).strip(), installs, removals):
                remove_to_resolve(base, name_of(second).strip(), installs, removals)
        code, msgs = base.buildTransaction()
    if code not in (0, 2):
        raise Failure('Failed to solve dependencies:\n' + '\n'.join([str(m) for m in msgs]))

    members = base.tsInfo.getMembers()
    plus = ['+ %s' % m.name for m in members if m.ts_state in ('u', 'i')]
    minus = ['- %s' % m.name for m in members if m.ts_state == 'e']
    result = '\n'.join(plus) + '\n' + '\n'.join(minus) + '\n'
    if opts.output:
        f = open(opts.output, 'w')
        f.write(result)
        f.close()
    else:
        sys.stdout.write(result)
        sys.stdout.flush()
    return 0


def perform(base, opts, installs, removals):
    recorder = StateRecorder()
    retryable = (None, yum.callbacks.PT_DOWNLOAD, yum.callbacks.PT_DOWNLOAD_PKGS)
    attempt = 1
    while True:
        recorder.state = None
        try:
            marked = mark(base, installs, removals)
            if not marked and not base.tsInfo.getMembers():
                log.message('Nothing to do.')
                return 0
            code, msgs = base.buildTransaction()
            if code not in (0, 2):
                raise Failure('Failed to solve dependencies:\n' + '\n'.join([str(m) for m in msgs]))
            result = base.processTransaction(callback=recorder, rpmDisplay=ProgressPrinter())
            if getattr(result, 'return_code', 0):
                raise Failure('Scriptlet or other non-fatal errors occurred during transaction.')
            return 0
        except yum.Errors.YumBaseError:
            e = sys.exc_info()[1]
            if recorder.state not in retryable:
                log.message('Fatal error during packages installation: %s' % e)
                raise
            if attempt >= opts.tries:
                log.message('Number of retries is exceeded.')
                raise
            log.message('Error while preparing to install packages: %s. Trying again.' % e)
            base.closeRpmDB()
            attempt += 1


def main(argv):
    parser = Parser()
    parser.add_option('-i', '--install', action='append', dest='install', default=[])
    parser.add_option('-r', '--remove', action='append', dest='remove', default=[])
    parser.add_option('-e', '--enablerepo', action='append', dest='enablerepo', default=[])
    parser.add_option('-s', '--solve', action='store_const', const='solve', dest='mode')
    parser.add_option('-p', '--perform', action='store_const', const='perform', dest='mode')
    parser.add_option('-t', '--tries', type='int', dest='tries', default=3)
    parser.add_option('-o', '--output', dest='output')
    parser.add_option('-l', '--logfile', dest='logfile')
    parser.add_option('-v', '--verbose', action='store_true', dest='verbose', default=False)
    opts, args = parser.parse_args(argv)
    if opts.logfile:
        log.file = open(opts.logfile, 'a')
    log.verbose = opts.verbose
    if opts.tries < 1:
        opts.tries = 1
    installs = opts.install + args
    removals = list(opts.remove)

    base = Base()
    if not base.repos.listEnabled():
        log.message('There are no enabled Yum repositories, installation is not possible.')
        return 2
    for repo in opts.enablerepo:
        base.repos.enableRepo(repo)
    base.conf.assumeyes = 1
    if opts.mode is None:
        return 0
    base.doLock()
    try:
        if opts.mode == 'solve':
            return solve(base, opts, installs, removals)
        return perform(base, opts, installs, removals)
    finally:
        base.doUnlock()


if __name__ == '__main__':
    try:
        code = main(sys.argv[1:])
    except SystemExit:
        raise
    except:
        kind, value = sys.exc_info()[:2]
        sys.stderr.write('%s: %s\n' % (kind.__name__, value))
        log.file_only(''.join(traceback.format_exception(*sys.exc_info())))
        code = 1
    sys.exit(code)
)PY";

}  // namespace

// The string is built on the first call, and later calls return the same object, so the reference
// stays valid until the static is destroyed at program exit. Skipping one character makes "#!" the
// first two bytes, which is the only place where the system looks for an interpreter line; with
// the line break kept, the file could not name its own interpreter. The text is constant: package
// names, repositories and the log path reach the script as options and are not written into it.
const std::string& YumConfigurator::installScript() {
    // The raw literal starts with the line break after its opening.
    static const std::string text(scriptText + 1);
    // A runner of this text finds the solve result on standard output, or in the -o file, while
    // the script's own log messages go to standard error. With nothing to install, the result
    // still has an empty line where the "+" lines would be, and likewise for "-", so its reader
    // must accept blank lines. With the default of 3 tries, yum errors in attempts 1 and 2 are
    // retried and the third is final. Perform retries only while yum has reported no stage or a
    // download stage; after that the transaction may have begun to change the system, so the error
    // ends the run.
    return text;
}
