// The browser's four modal dialogs: a new data folder, the preferences, the
// command run on the selection, and find. Each is made from its template,
// owned by Vorn's MDI client, run to completion and freed by its launcher.
#pragma once

#include <windows.h>

#include <cstdint>

namespace vistrel {

class vornObjectBrowser;

enum browserDialogTemplate : int32_t {
    DIALOG_NEW_FOLDER = 1101,
    DIALOG_PREFERENCES = 1102,
    DIALOG_EXECUTE = 1103,
    DIALOG_FIND = 1104,
};

// 0 cancelled, 1 make the folder, 2 make it and make it current; the name
// (256 bytes) is written when the answer is above 0.
int32_t runNewFolderDialog(HFONT listFont, char* name);
// 1 after OK, 0 after Cancel or when the dialog cannot be made.
int32_t runPreferencesDialog(vornObjectBrowser& browser);
// 0 after OK (run the command), 1 after Cancel, 2 when it cannot be made.
int32_t runExecuteDialog(vornObjectBrowser& browser);
// 1 after Find, 0 after Cancel or when it cannot be made.
int32_t runFindDialog(vornObjectBrowser& browser);

}  // namespace vistrel
