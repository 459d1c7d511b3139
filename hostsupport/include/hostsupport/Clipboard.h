// The clipboard as the plug-ins' copies reach it: opening it while another
// program holds it for a moment, and telling the user of a copy that failed.
//
// Included by ZULHost.h after the alerts.
#pragma once

#include "hostsupport/ZULTypes.h"

#include <cstdint>

extern "C" {

// Opens the Windows clipboard for the window, trying again for a moment
// (about 0.2 s) while another program holds it open, as Vorn's own copy
// does: 0, or VORN_ERR_CLIPBOARD when it stayed held. On 0 the caller
// closes it.
int OpenClipboardPatiently(void* window);

// Tells the user that a copy to the clipboard failed, so that nobody pastes
// the older contents believing them new: an alert over the window (Vorn's
// client window when it is null), titled with the text, that gives Vorn's
// text for the code, and the line "title: text" in the history. Every copy
// that the user starts reports its failure here. Returns the code; 0 tells
// nothing. At level 6.2, off the main thread, only the history line is
// written.
int ReportFailedCopy(void* window, const char* title, int32_t code);
}
