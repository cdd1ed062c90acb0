#ifndef MORDIVAL_CONSOLE_TEXTDIALOG_H
#define MORDIVAL_CONSOLE_TEXTDIALOG_H

// The console wizard's page framework. For now only the switch that the
// start-up settings fix; the pages come with the console wizard.

class TextDialog {
public:
    // --no-clear, or rc "CLEAR_SCREEN" = no: a page scrolls in below the old one
    // instead of clearing the screen. Set before the wizard starts, read-only after.
    static bool noClear;
};

#endif
