// What the module keeps while it is loaded: the one browser, the flags that
// reopen it at the next start and quiet its messages, its instance, and the
// user-button table that outlives a browser window.
#pragma once

#include "PrefsRecord.h"

#include <windows.h>

#include <cstdint>

namespace vistrel {

class vornObjectBrowser;

// One user button: its window (while a browser shows it), name, command
// and whether it survives a new experiment.
constexpr size_t kButtonNameSize = 32;
struct userButton {
    HWND window = nullptr;
    char name[kButtonNameSize] = "";
    char command[kCommandTextSize] = "";
    int32_t keep = 0;
};
constexpr int kUserButtons = 10;

struct moduleState {
    vornObjectBrowser* theBrowser = nullptr;
    int32_t reopenPending = 0;
    int32_t messagesEnabled = 1;
    int32_t browserInFront = 0;
    HINSTANCE moduleHandle = nullptr;
    userButton userButtons[kUserButtons];
    // The exit command is running: a close or an exit command that it
    // issues itself does not run it again.
    int32_t exitCommandRunning = 0;
    // Counts the browsers opened, so that code that ran a command line can
    // tell whether the browser it holds is still the open one.
    uint32_t browserSerial = 0;
};

moduleState& module();

// The arguments of a browser that is being opened, where its construction
// finds them: texts may be null, numbers -1.
struct openArguments {
    const char* prompt = nullptr;
    const char* command1 = nullptr;
    const char* command2 = nullptr;
    const char* exitCommand = nullptr;
    int32_t executeMode = -1;
    int32_t showMask = -1;
    const char* selectText = nullptr;
};

// The browser's title, which is also its name as a window of Vorn's (the
// name DoWindow/K closes it by).
constexpr char kBrowserTitle[] = "Vistrel";

// Makes the browser (modal when a prompt is given); 0, or 10004 when it
// could not be built.
int openBrowser(const openArguments& args);
// Destroys the browser, when there is one.
void closeBrowser();
// Sends a command line to Vorn with the browser's echo setting (1 without
// a browser); Vorn's result.
int runHostCommand(const char* command);

}  // namespace vistrel
