/*
 * Puts the state that the host keeps in globals back to a known start with one call, and answers
 * two questions about the process: where its executable lies and what address an exported name
 * has. The state stays with the code that owns it, and resetHostState only calls one function
 * after another, so newly added global state needs a call there too.
 */
#include "vorn/Host.h"
#include "vorn/Data.h"
#include "vorn/Memory.h"
#include "vorn/WaveHeader.h"

#include <windows.h>

namespace vorn {

void clearCallbackServices();
void resetListState();
void resetMiscState();
void resetStandardFilePath();
void resetPluginWindowState();
void resetProcedures();
void resetUserFunctions();
void resetColorMenuState();
void resetWindowPorts();
void resetHostDialogState();
void resetDrawingPorts();
void resetColorTables();
void resetExperimentFiles();

std::string executableFolder() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string s(path, n);
    // Keeps the trailing separator: C:\app\host.exe gives C:\app\. Without any separator, npos + 1
    // wraps to 0 and the result is empty.
    return s.substr(0, s.find_last_of("\\/") + 1);
}

void* exportedAddress(void* instance, const char* name) {
    HMODULE image = instance ? static_cast<HMODULE>(instance) : GetModuleHandleA(nullptr);
    return reinterpret_cast<void*>(GetProcAddress(image, name));
}

void resetHostState() {
    clearHistory();
    clearCommandLog();
    clearUnsupportedCallbacks();
    clearCallbackServices();
    useOwnHostVersion();
    useRealClock();
    memory::clearFailures();
    clearDialogScript();
    answerDialogsFromScript();
    // Drops the host windows, with the wave pointers they hold, before data::resetData below
    // resets the data.
    resetListState();
    resetMiscState();
    resetStandardFilePath();
    resetPluginWindowState();
    resetProcedures();
    resetUserFunctions();
    resetColorMenuState();
    resetWindowPorts();
    resetHostDialogState();
    resetDrawingPorts();
    resetColorTables();
    clearSavedCopies();
    resetExperimentFiles();
    clearAddedCommands();
    data::resetData();
    data::setNewWaveFormat(WAVE_FORMAT_1);
    setPreferencesFolder("");
}

}  // namespace vorn
