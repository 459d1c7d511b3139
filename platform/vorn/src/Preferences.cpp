// The preferences store: one block per module, kept in a file of its own so
// that the next run of the host hands it back.
#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Memory.h"
#include "vorn/Module.h"

#include "Services.h"

#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace vorn {
namespace {

std::string& folderSetting() {
    static auto* folder = new std::string;
    return *folder;
}

std::string fileFor(const ZulModule& module) {
    return preferencesFileOf(module.fileName());
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes beside the old file and then replaces it, so that a failed write
// never leaves a damaged preferences file behind.
bool writeFile(const std::string& path, const std::string& bytes) {
    CreateDirectoryA(preferencesFolder().c_str(), nullptr);
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) return false;
    }
    if (!MoveFileExA(temp.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temp.c_str());
        return false;
    }
    return true;
}

ZULResult savePrefs(CallbackCall& call) {
    HostHandle h = pointerItem<char*>(call, 0);
    if (!memory::isLiveHandle(h)) return VORN_ERR_NULL_HANDLE;
    if (!writeFile(fileFor(call.module), memory::handleText(h))) return data::ERR_PREFS_NOT_SAVED;
    return 0;
}

ZULResult getPrefs(CallbackCall& call) {
    auto* out = pointerItem<HostHandle>(call, 0);
    if (!out) return VORN_ERR_NULL_HANDLE;
    *out = nullptr;
    const std::optional<std::string> bytes = readFile(fileFor(call.module));
    if (!bytes) return 0;  // nothing stored yet
    *out = memory::handleFromBytes(bytes->data(), bytes->size());
    return *out ? 0 : VORN_ERR_NOMEM;
}

VORN_SERVICE(161, savePrefs);
VORN_SERVICE(162, getPrefs);

}  // namespace

void setPreferencesFolder(const std::string& folder) {
    folderSetting() = folder;
}

std::string preferencesFileOf(const std::string& moduleFileName) {
    return preferencesFolder() + "\\" + moduleFileName + ".prefs";
}

void startFreshPreferences(const std::string& folder, const std::string& moduleFileName) {
    CreateDirectoryA(folder.c_str(), nullptr);
    setPreferencesFolder(folder);
    DeleteFileA(preferencesFileOf(moduleFileName).c_str());
}

std::string preferencesFolder() {
    return folderSetting().empty() ? executableFolder() + "Preferences" : folderSetting();
}

}  // namespace vorn
