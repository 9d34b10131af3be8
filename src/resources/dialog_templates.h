// The program's dialog resources: the settings dialog and the About box.
#pragma once

#include "win_dialogs/dialog_template.h"

// The template of a dialog resource, or null.
const DialogTemplate* find_dialog_template(int id);
