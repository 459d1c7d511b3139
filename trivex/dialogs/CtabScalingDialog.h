// The dialog that edits how an object maps its values onto a colour table:
// reversal, the alpha of the table colours, which coordinate spans the
// table, and the optional first and last values with the colours used
// below and above them. Run from the "Details" buttons of the data-plot
// dialogs, on their working copy of the record.
#pragma once

#include <windows.h>

namespace trivex {

struct ctabScaling;

// 0 when the user accepted (the record edited in place; fields the dialog
// does not show are kept), 42 when cancelled (the record untouched),
// ERR_NOMEM, or -1 when the dialog could not be shown. The owner is the
// dialog whose button opened it, which stays disabled meanwhile: it cannot
// end, and take the record away, while this one edits it.
int runCtabScalingDialog(ctabScaling& scaling, HWND owner);

}  // namespace trivex
