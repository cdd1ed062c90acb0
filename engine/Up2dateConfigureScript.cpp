#include "engine/Up2dateConfigurator.h"

// The script that adjusts up2date's configuration for the run. It runs
// under the system's Python, which is old on the systems up2date serves:
// it keeps to what every version reads.

namespace {

const char* const scriptText = R"PY(
#!/usr/bin/python -u
# Adjusts up2date's configuration for a product installation.
#   arguments: [skip-dummy-selinux] [debug]
# Exit code 0 when the configuration was saved, 1 otherwise.
import sys

sys.path.insert(0, '/usr/share/rhn/')

CONFIG = '/etc/sysconfig/rhn/up2date'
DUMMY = 'dummy-selinux-*'


def load():
    try:
        from up2date_client.config import initUp2dateConfig
    except ImportError:
        from up2date_client.config import ConfigFile
        cfg = ConfigFile(CONFIG)
        cfg.load()
        return cfg
    return initUp2dateConfig(CONFIG)


def main(args):
    cfg = load()
    if cfg['noReplaceConfig'] == 1:
        sys.stdout.write("Notice: turn 'noReplaceConfig' option off\n")
        cfg['noReplaceConfig'] = 0
    skip = cfg['pkgSkipList']
    if skip is None:
        skip = []
    if 'skip-dummy-selinux' in args:
        if type(skip) == type(''):
            if skip:
                skip = [skip]
            else:
                skip = []
        if DUMMY not in skip:
            skip.append(DUMMY)
    elif type(skip) == type([]):
        if DUMMY in skip:
            skip.remove(DUMMY)
    elif skip == DUMMY:
        skip = []
    cfg['pkgSkipList'] = skip
    if 'debug' in args:
        cfg['debug'] = 2
    cfg.save()
    return 0


if __name__ == '__main__':
    try:
        code = main(sys.argv[1:])
    except SystemExit:
        raise
    except:
        kind, value = sys.exc_info()[:2]
        sys.stderr.write('%s: %s\n' % (kind.__name__, value))
        code = 1
    sys.exit(code)
)PY";

}  // namespace

const std::string& Up2dateConfigurator::configureScript() {
    // The raw literal starts with the line break after its opening.
    static const std::string text(scriptText + 1);
    return text;
}
