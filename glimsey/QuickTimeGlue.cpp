/*
 * Loads qtlayer.dll, binds its entries into the table gEntries, and defines each entry point as a
 * call through that table. The list in QuickTimeEntries.h is expanded three times, for the slots,
 * the lookups and the definitions, so the three stay in step. StartQuickTime and StopQuickTime
 * change the table, the module handle and the start count while holding StartupLock; the
 * forwarding calls and Started take no lock.
 */
#include "QuickTimeGlue.h"

#include "GlimseyErrors.h"

#include "quicktime/QuickTime.h"

#include <windows.h>

#include <atomic>
#include <string>
#include <type_traits>
#include <vector>

namespace glimsey::glue {
namespace {

// One slot per entry of the layer, null while unbound.
struct Entries {
#define QT_ENTRY(ret, name, params, args) ret(*name) params = nullptr;
#include "quicktime/QuickTimeEntries.h"
#undef QT_ENTRY
};

Entries gEntries;
HMODULE gLayer = nullptr;
int gStarts = 0;
std::atomic<bool> gStarted{false};

// Holds the process's start-up mutex for a scope.
class StartupLock {
public:
    StartupLock() {
        const std::string name = "GlimseyQuickTimeStartup." + std::to_string(GetCurrentProcessId());
        mutex_ = CreateMutexA(nullptr, FALSE, name.c_str());
        if (mutex_) WaitForSingleObject(mutex_, INFINITE);
    }
    ~StartupLock() {
        if (!mutex_) return;
        ReleaseMutex(mutex_);
        CloseHandle(mutex_);
    }
    StartupLock(const StartupLock&) = delete;
    StartupLock& operator=(const StartupLock&) = delete;

private:
    HANDLE mutex_ = nullptr;
};

// The folder a registry key names for the layer; empty when none.
std::string RegistryFolder(HKEY root) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, kLayerKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
    char folder[MAX_PATH + 1] = "";
    // One byte of the buffer is kept back, because registry strings can be stored without a
    // terminator and line-end zero must still fit after MAX_PATH bytes.
    DWORD type = 0, size = MAX_PATH;
    const LONG err = RegQueryValueExA(key, kLayerFolderValue, nullptr, &type,
                                      reinterpret_cast<BYTE*>(folder), &size);
    RegCloseKey(key);
    if (err != ERROR_SUCCESS || type != REG_SZ) return {};
    folder[size < MAX_PATH ? size : MAX_PATH] = '\0';
    return folder;
}

std::string SystemFolder() {
    char folder[MAX_PATH + 1] = "";
    const UINT n = GetSystemDirectoryA(folder, MAX_PATH);
    // When the buffer is too small, GetSystemDirectoryA returns the size it needs, so a result of
    // MAX_PATH or more means no usable path.
    return (n > 0 && n < MAX_PATH) ? std::string(folder, n) : std::string();
}

// The layer from the first of the registry's folders and the system folder
// that has it.
HMODULE LoadLayer() {
    const std::string folders[] = {RegistryFolder(HKEY_CURRENT_USER),
                                   RegistryFolder(HKEY_LOCAL_MACHINE), SystemFolder()};
    for (std::string folder : folders) {
        if (folder.empty()) continue;
        if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
        const std::string path = folder + kLayerFile;
        // The flag makes Windows look for the layer's own DLLs in the layer's folder rather than
        // in the program's.
        if (HMODULE lib = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH))
            return lib;
    }
    return nullptr;
}

template <typename F>
bool BindEntry(HMODULE lib, const char* name, F* slot) {
    *slot = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
    return *slot != nullptr;
}

// Every entry by name; false (and nothing bound) when one is missing.
bool BindAll(HMODULE lib) {
    Entries bound;
    bool all = true;
// Lookups fill a local table, so gEntries is replaced as a whole or left alone.
#define QT_ENTRY(ret, name, params, args) all = BindEntry(lib, #name, &bound.name) && all;
#include "quicktime/QuickTimeEntries.h"
#undef QT_ENTRY
    if (all) gEntries = bound;
    return all;
}

// Slots are cleared before the library is freed, so none is left pointing into unmapped code. Also
// serves a start whose load failed, when gLayer is null.
void Unload() {
    gEntries = Entries{};
    if (gLayer) FreeLibrary(gLayer);
    gLayer = nullptr;
}

}  // namespace

int32_t StartQuickTime() {
    StartupLock lock;
    if (gStarts > 0) {
        ++gStarts;
        return GLM_OK;
    }
    gLayer = LoadLayer();
    if (!gLayer || !BindAll(gLayer)) {
        Unload();
        return GLM_QTML_FAILED;
    }
    if (gEntries.InitializeQTML(0) != noErr) {
        Unload();
        return GLM_QTML_FAILED;
    }
    if (gEntries.EnterMovies() != noErr) {
        // InitializeQTML has succeeded by now and must be undone before the layer goes.
        gEntries.TerminateQTML();
        Unload();
        return GLM_ENTER_MOVIES_FAILED;
    }
    // Counted only after every step has worked, so a failed start needs no stop and the next one
    // begins afresh.
    gStarts = 1;
    gStarted = true;
    return GLM_OK;
}

bool StopQuickTime(void (*beforeStop)()) {
    StartupLock lock;
    if (gStarts == 0) return false;
    // After two starts the first stop takes the count from 2 to 1 and leaves the layer running;
    // the second reaches 0 and goes on to shut it down.
    if (--gStarts > 0) return true;
    if (beforeStop) beforeStop();
    gStarted = false;
    gEntries.ExitMovies();
    gEntries.TerminateQTML();
    Unload();
    return true;
}

bool Started() {
    return gStarted;
}

namespace {

// A call through a slot: an unbound slot does nothing and answers zero.
template <typename R, typename F>
struct Forward {
    F f;
    template <typename... A>
    R operator()(A... a) const {
        // Void has no R{} to answer with, hence the separate branch.
        if constexpr (std::is_void_v<R>) {
            if (f) f(a...);
        } else {
            return f ? f(a...) : R{};
        }
    }
};

template <typename R, typename F>
Forward<R, F> Through(F f) {
    return Forward<R, F>{f};
}

}  // namespace
}  // namespace glimsey::glue

// The layer's entry points as Glimsey calls them.
extern "C" {
// args carries its own parentheses, so it becomes the call on the Forward object that Through
// returns.
#define QT_ENTRY(ret, name, params, args)                                      \
    ret name params {                                                          \
        return glimsey::glue::Through<ret>(glimsey::glue::gEntries.name) args; \
    }
#include "quicktime/QuickTimeEntries.h"
#undef QT_ENTRY
}
