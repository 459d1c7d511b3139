// The left column's Exec. Cmd and Delete buttons.
#include "Browser.h"
#include "ItemsList.h"
#include "VistrelResources.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace vistrel {
namespace {

constexpr int32_t kRunWithoutDialog = 4;

bool altHeld() {
    return (GetAsyncKeyState(VK_MENU) & 0x8000) != 0;
}

}  // namespace

// Runs command1 on the selection. With Alt held (or the mode's "no dialog"
// bit) and no command yet, the two default commands are set and nothing
// runs this time.
void vornObjectBrowser::execCmdButton() {
    if (!altHeld() && !(executeMode & kRunWithoutDialog)) {
        if (command1[0]) runOnSelection(nullptr);
        return;
    }
    if (command1[0]) {
        runOnSelection(nullptr);
        return;
    }
    std::snprintf(command1, sizeof command1, "%s", "Display %s");
    std::snprintf(command2, sizeof command2, "%s", "AppendToGraph %s");
}

// Deletes the selection after the user confirms (Alt skips the question).
// The question names every kind that is to go.
void vornObjectBrowser::deleteButton() {
    if (rootPane) rootPane->broadcast(EVENT_COMMIT_EDITS, nullptr);
    if (!objectList) return;
    int32_t waves = 0, variables = 0, strings = 0;
    const int32_t n = objectList->countSelected(&waves, &variables, &strings);
    if (n <= 0) return;
    const int32_t folders = n - waves - variables - strings;
    if (!altHeld()) {
        char text[160];
        const char* plural = folders > 1 ? "s" : "";
        if (waves + variables + strings == 0)
            std::snprintf(text, sizeof text, "%d data folder%s are to be deleted",
                          static_cast<int>(folders), plural);
        else if (folders == 0)
            std::snprintf(text, sizeof text, "%d waves, %d variables and %d strings are to be deleted",
                          static_cast<int>(waves), static_cast<int>(variables),
                          static_cast<int>(strings));
        else
            std::snprintf(text, sizeof text,
                          "%d waves, %d variables, %d strings and %d data folder%s are to be deleted",
                          static_cast<int>(waves), static_cast<int>(variables),
                          static_cast<int>(strings), static_cast<int>(folders), plural);
        if (MessageBoxA(static_cast<HWND>(GetHostClientWindow()), text, "Browser Alert",
                        MB_OKCANCEL) == IDCANCEL)
            return;
    }
    objectList->deleteSelection();
}

}  // namespace vistrel
