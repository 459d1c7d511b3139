// The module whose version resource ReadHostVersion reads. By default the
// host executable itself; for tests a copy of a resource-only module into
// which the wanted file version (or none) has been written.
#include "vorn/Host.h"

#include <windows.h>

#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

// Borrowed from modules(), which unloads it at exit; it is never freed through this variable.
HMODULE current = nullptr;  // null: the host executable

struct VersionModules {
    std::map<std::tuple<int, int, int, int, bool>, HMODULE> loaded;
    std::vector<std::string> files;
    ~VersionModules() {
        // Unloaded first, because Windows does not delete the file of a module that is still
        // loaded.
        for (auto& [key, module] : loaded) FreeLibrary(module);
        for (const std::string& f : files) DeleteFileA(f.c_str());
    }
};

VersionModules& modules() {
    static VersionModules m;
    return m;
}

// Keeps the final separator, so a file name can be appended directly: "C:\a\b.exe" gives "C:\a\".
// A null module means the executable.
std::string folderOf(HMODULE module) {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(module, path, sizeof path);
    std::string s(path, n);
    return s.substr(0, s.find_last_of("\\/") + 1);
}

// Low byte first, as the resource format wants it: 0x1234 is stored as 34 12.
void appendWord(std::vector<uint8_t>& b, uint16_t w) {
    b.push_back(static_cast<uint8_t>(w));
    b.push_back(static_cast<uint8_t>(w >> 8));
}

void appendDword(std::vector<uint8_t>& b, uint32_t d) {
    appendWord(b, static_cast<uint16_t>(d));
    appendWord(b, static_cast<uint16_t>(d >> 16));
}

// A VS_VERSIONINFO block holding only the fixed file information.
std::vector<uint8_t> versionBlock(uint16_t major, uint16_t minor, uint16_t fix, uint16_t build) {
    std::vector<uint8_t> b;
    appendWord(b, 0);                         // total length, set below
    appendWord(b, sizeof(VS_FIXEDFILEINFO));  // value length
    appendWord(b, 0);                         // binary data
    // The key is stored as 16-bit characters; the loop ends only after writing the terminating
    // zero, which belongs to the block.
    for (const char* c = "VS_VERSION_INFO";; ++c) {
        appendWord(b, static_cast<uint16_t>(*c));
        if (!*c) break;
    }
    while (b.size() % 4) b.push_back(0);
    // Each half packs two numbers, the first in the high word: 9.5 becomes 0x00090005.
    const uint32_t ms = (uint32_t{major} << 16) | minor;
    const uint32_t ls = (uint32_t{fix} << 16) | build;
    appendDword(b, VS_FFI_SIGNATURE);
    appendDword(b, VS_FFI_STRUCVERSION);
    appendDword(b, ms);  // file version
    appendDword(b, ls);
    appendDword(b, ms);  // product version
    appendDword(b, ls);
    appendDword(b, VS_FFI_FILEFLAGSMASK);
    appendDword(b, 0);
    appendDword(b, VOS_NT_WINDOWS32);
    appendDword(b, VFT_DLL);
    appendDword(b, 0);
    appendDword(b, 0);
    appendDword(b, 0);
    // The length is known only now: 6 bytes of header and 32 of key, padded to 40, plus 52 of
    // fixed information make 92.
    b[0] = static_cast<uint8_t>(b.size());
    b[1] = static_cast<uint8_t>(b.size() >> 8);
    return b;
}

// Makes the wanted copy current, building it on first use. On failure it returns false and current
// stays as it was.
bool useVersionModule(bool withVersion, uint16_t major, uint16_t minor, uint16_t fix,
                      uint16_t build) {
    VersionModules& m = modules();
    const auto key = std::make_tuple(int{major}, int{minor}, int{fix}, int{build}, withVersion);
    // A copy already loaded is reused; its file is in use and could not be overwritten by a second
    // CopyFileA.
    if (auto it = m.loaded.find(key); it != m.loaded.end()) {
        current = it->second;
        return true;
    }
    const std::string stub = folderOf(nullptr) + "vornversionstub.dll";
    char temp[MAX_PATH];
    if (!GetTempPathA(sizeof temp, temp)) return false;
    // The process id keeps test processes that run at the same time from sharing a file.
    std::string target = std::string(temp) + "vornversion-" +
                         std::to_string(GetCurrentProcessId()) + "-" +
                         (withVersion ? std::to_string(major) + "." + std::to_string(minor) + "." +
                                            std::to_string(fix) + "." + std::to_string(build)
                                      : std::string("none")) +
                         ".dll";
    if (!CopyFileA(stub.c_str(), target.c_str(), FALSE)) return false;
    // Noted before the steps that can still fail, so that the file is deleted at exit in any case.
    m.files.push_back(target);
    if (withVersion) {
        std::vector<uint8_t> block = versionBlock(major, minor, fix, build);
        HANDLE update = BeginUpdateResourceA(target.c_str(), FALSE);
        if (!update) return false;
        const BOOL added =
            UpdateResourceA(update, MAKEINTRESOURCEA(16) /* RT_VERSION */, MAKEINTRESOURCEA(1),
                            MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), block.data(),
                            static_cast<DWORD>(block.size()));
        // Called even when adding failed, since it also closes the update handle; its second
        // argument then discards the changes. The file must be finished before it is loaded.
        if (!EndUpdateResourceA(update, !added) || !added) return false;
    }
    HMODULE module = LoadLibraryA(target.c_str());
    if (!module) return false;
    m.loaded.emplace(key, module);
    current = module;
    return true;
}

}  // namespace

bool setHostVersion(uint16_t major, uint16_t minor, uint16_t fix, uint16_t build) {
    return useVersionModule(true, major, minor, fix, build);
}

bool setHostVersionMissing() {
    return useVersionModule(false, 0, 0, 0, 0);
}

// The loaded copies stay in modules(), so a later setHostVersion with the same numbers is served
// from there.
void useOwnHostVersion() {
    current = nullptr;
}

// The caller gets no reference of its own and must not free the handle.
void* hostVersionModule() {
    return current ? current : GetModuleHandleA(nullptr);
}

}  // namespace vorn
