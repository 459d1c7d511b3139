// The dialogs of a scatter plot: the scatter dialog (its waves, marker
// shape, size, colour, rotation and name) and the drop-lines dialog it
// opens. The colour-table scaling behind its "Details" button is
// CtabScalingDialog.h.
#pragma once

#include "PropertyDialog.h"

#include <cstdint>

namespace trivex {

class scatter;
class objectNameSpace;

// 0 when the user accepted (everything stored at once), 42 when cancelled
// (nothing stored), ERR_NOMEM, or -1 when the dialog could not be shown.
// Without a name list the name stays.
int runScatterDialog(scatter& object, objectNameSpace* names);

// The drop lines of a scatter as the scatter dialog holds them until its
// OK: which lines (bits DROP_MIN_X ...), their colour and alpha, width,
// and whether the colour is used (1) or the colour in force (0).
struct dropLineSettings {
    int32_t flags = 0;
    rgbTriple color;
    double alpha = 1;
    double width = 1;
    int32_t colorType = 0;
};

// Edits the settings in place: 0 when accepted, 42 when cancelled (the
// settings untouched), ERR_NOMEM, or -1 when the dialog could not be shown.
// Owned, as the scaling dialog, by the dialog that opened it.
int runDropLinesDialog(dropLineSettings& settings, HWND owner);

}  // namespace trivex
