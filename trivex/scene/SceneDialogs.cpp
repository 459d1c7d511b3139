/*
 * Holds the one set of dialog routines that the whole program shares, and repeats the rename
 * dialog until a name is accepted or the user cancels.
 */
#include "SceneDialogs.h"

#include <windows.h>

namespace trivex {
namespace {

sceneDialogs installed{nullptr, nullptr, nullptr};

}  // namespace

void setSceneDialogs(const sceneDialogs& dialogs) {
    installed = dialogs;
}

const sceneDialogs& currentSceneDialogs() {
    return installed;
}

int askForFreeName(char* buffer, int (*isFree)(const void* owner, const char* name),
                   const void* owner) {
    if (!installed.renameDialog) return 0;
    // A refused name stays in buffer, so its text counts only when the answer is 1.
    while (installed.renameDialog(buffer) == 0) {
        if (isFree(owner, buffer)) return 1;
        MessageBeep(MB_OK);
    }
    return 0;
}

}  // namespace trivex
