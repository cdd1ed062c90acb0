#include "console/TextDialog.h"

bool TextDialog::noClear = false;
