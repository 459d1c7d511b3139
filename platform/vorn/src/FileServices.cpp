// File paths: the callbacks that split, join and convert paths, and the
// exports for the file dialogs' remembered folder and for Windows errors.
//
// Vorn's colon form of a Windows path
// -----------------------------------
// A Windows path uses "\" (or "/") between its parts; Vorn's form uses ":".
//
//   Windows                  Vorn
//   C:\data\run.dat          C:data:run.dat      the drive's ":" stays, the
//   C:\                      C:                  separator after it goes
//   C:\data\                 C:data:             a trailing separator stays
//   \\srv\share\run.dat      \\srv:share:run.dat UNC: the leading "\\" stays
//   data\run.dat             :data:run.dat       relative: a leading ":"
//   run.dat                  run.dat             a bare name is both
//
// A text with a "\" or "/" after any leading "\\" is in Windows form; any
// other text is in Vorn's form. Each conversion leaves a text that is
// already in its target form as it is, so both accept either form. A path
// that one form cannot express is refused with ERR_BAD_FILE_PATH: a Windows
// path with a ":" other than a drive's, one that starts at the root of the
// current drive ("\data") or is relative to a drive's current folder
// ("C:data\f"), and a Vorn path whose volume is not a drive letter
// ("Disk:data:f") or whose relative part starts with an empty part ("::f").
// Texts are NUL-terminated and live in 260-byte buffers; a result of 260
// characters or more is ERR_FILE_PATH_TOO_LONG and leaves the buffer alone.
#include "vorn/Host.h"

#include "Export.h"
#include "Services.h"

#include <windows.h>

#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace vorn {
namespace {

enum : int32_t {
    ERR_FILE_PATH_TOO_LONG = 248,
    ERR_FILE_READ = 603,
    ERR_FILE_WRITE = 604,
    ERR_FILE_POSITION = 605,
    ERR_FILE_OPEN = 606,
    ERR_FILE_NOT_FOUND = 608,
    ERR_FILE_EXISTS = 609,
    ERR_FILE_EOF = 610,
    // A path that the conversion cannot express in the other form, or that
    // has no folder or file part where one is needed.
    ERR_BAD_FILE_PATH = 9080,
    // A Windows error that WindowsErrorToVornError does not know.
    ERR_WINDOWS_FILE = 9081,
};

// Buffer sizes of the services' outputs.
constexpr size_t kPathBuffer = FILE_PATH_BUFFER_SIZE;
constexpr size_t kFileNameBuffer = TEXT_BUFFER_SIZE;

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

bool isUnc(const std::string& p) {
    return p.size() >= 2 && p[0] == '\\' && p[1] == '\\';
}

bool hasDrive(const std::string& p) {
    return p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':';
}

bool isWindowsForm(const std::string& p) {
    return p.find_first_of("\\/", isUnc(p) ? 2 : 0) != std::string::npos;
}

// The parts of a path joined with another separator; false when a part
// holds a colon that would read as a separator afterwards.
bool separatorsToColons(const std::string& parts, std::string& out) {
    for (char c : parts) {
        if (c == ':') return false;
        out += isSeparator(c) ? ':' : c;
    }
    return true;
}

void colonsToBackslashes(const std::string& parts, std::string& out) {
    for (char c : parts) out += c == ':' ? '\\' : c;
}

int32_t toVornForm(const std::string& in, std::string& out) {
    out.clear();
    if (!isWindowsForm(in)) {
        out = in;
        return 0;
    }
    if (isUnc(in)) {
        out = "\\\\";
        return separatorsToColons(in.substr(2), out) ? 0 : ERR_BAD_FILE_PATH;
    }
    if (hasDrive(in)) {
        if (in.size() < 3 || !isSeparator(in[2])) return ERR_BAD_FILE_PATH;  // "C:data\f"
        out = in.substr(0, 2);
        return separatorsToColons(in.substr(3), out) ? 0 : ERR_BAD_FILE_PATH;
    }
    if (isSeparator(in[0])) return ERR_BAD_FILE_PATH;  // the current drive's root
    out = ":";
    return separatorsToColons(in, out) ? 0 : ERR_BAD_FILE_PATH;
}

int32_t toWindowsForm(const std::string& in, std::string& out) {
    out.clear();
    if (isWindowsForm(in) || in.find(':') == std::string::npos) {
        out = in;
        return 0;
    }
    if (isUnc(in)) {
        out = "\\\\";
        colonsToBackslashes(in.substr(2), out);
        return 0;
    }
    if (in[0] == ':') {
        if (in.size() > 1 && in[1] == ':') return ERR_BAD_FILE_PATH;
        colonsToBackslashes(in.substr(1), out);
        return 0;
    }
    if (!hasDrive(in)) return ERR_BAD_FILE_PATH;  // a volume that is no drive
    out = in.substr(0, 2) + "\\";
    colonsToBackslashes(in.substr(2), out);
    return 0;
}

// Copies a result into an output buffer of the given size.
int32_t store(const std::string& text, char* out, size_t size) {
    if (text.size() >= size) return ERR_FILE_PATH_TOO_LONG;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 0;
}

// Reads a path item: ERR_BAD_FILE_PATH when it is missing, 248 when it
// does not fit a path buffer.
int32_t pathItem(const CallbackCall& call, size_t i, std::string& path) {
    const char* text = textItem(call, i);
    if (!text) return ERR_BAD_FILE_PATH;
    const size_t n = strnlen(text, kPathBuffer);
    if (n >= kPathBuffer) return ERR_FILE_PATH_TOO_LONG;
    path.assign(text, n);
    return 0;
}

// 171 and 172: the path buffer in item 0, converted in place.
ZULResult convertInPlace(CallbackCall& call, int32_t (*convert)(const std::string&, std::string&)) {
    std::string in, out;
    if (int32_t err = pathItem(call, 0, in)) return err;
    if (int32_t err = convert(in, out)) return err;
    return store(out, pointerItem<char>(call, 0), kPathBuffer);
}

ZULResult toVornPath(CallbackCall& call) {
    return convertInPlace(call, toVornForm);
}

ZULResult toWindowsPath(CallbackCall& call) {
    return convertInPlace(call, toWindowsForm);
}

// 169: full path (either form), folder out (260 bytes, Windows form, ending
// in its separator), file name out (256 bytes). A path without a folder is
// refused; a path that ends in a separator has an empty file name.
ZULResult splitFullPath(CallbackCall& call) {
    char* folderOut = pointerItem<char>(call, 1);
    char* fileOut = pointerItem<char>(call, 2);
    if (folderOut) folderOut[0] = '\0';
    if (fileOut) fileOut[0] = '\0';
    if (!folderOut || !fileOut) return ERR_BAD_FILE_PATH;
    std::string in, path;
    if (int32_t err = pathItem(call, 0, in)) return err;
    if (int32_t err = toWindowsForm(in, path)) return err;
    const size_t cut = path.find_last_of("\\/");
    if (cut == std::string::npos) return ERR_BAD_FILE_PATH;
    const std::string file = path.substr(cut + 1);
    if (file.size() >= kFileNameBuffer) return ERR_FILE_PATH_TOO_LONG;
    store(path.substr(0, cut + 1), folderOut, kPathBuffer);
    store(file, fileOut, kFileNameBuffer);
    return 0;
}

// 170: folder (either form), file name or relative path (either form), full
// path out (260 bytes, Windows form). A separator is put between them when
// the folder does not end in one. A file text that is not relative (it has
// a drive, or starts with a separator) is refused.
ZULResult joinFolderAndFile(CallbackCall& call) {
    char* out = pointerItem<char>(call, 2);
    if (out) out[0] = '\0';
    if (!out) return ERR_BAD_FILE_PATH;
    std::string folderIn, fileIn, folder, file;
    if (int32_t err = pathItem(call, 0, folderIn)) return err;
    if (int32_t err = pathItem(call, 1, fileIn)) return err;
    if (folderIn.empty()) return ERR_BAD_FILE_PATH;
    if (int32_t err = toWindowsForm(folderIn, folder)) return err;
    if (int32_t err = toWindowsForm(fileIn, file)) return err;
    // What is joined to a folder must be relative to it.
    if (!file.empty() && (isSeparator(file[0]) || hasDrive(file))) return ERR_BAD_FILE_PATH;
    if (!isSeparator(folder.back())) folder += '\\';
    return store(folder + file, out, kPathBuffer);
}

VORN_SERVICE(169, splitFullPath);
VORN_SERVICE(170, joinFolderAndFile);
VORN_SERVICE(171, toVornPath);
VORN_SERVICE(172, toWindowsPath);

// ---- the file dialogs' remembered folder -------------------------------------

struct RememberedFolder {
    std::mutex lock;
    std::string folder;
    bool set = false;
};

RememberedFolder& remembered() {
    static auto* r = new RememberedFolder;
    return *r;
}

// A folder without its trailing separator, except a drive's root ("C:\").
std::string withoutTrailingSeparator(std::string folder) {
    while (folder.size() > 1 && isSeparator(folder.back()) &&
           !(folder.size() == 3 && hasDrive(folder)))
        folder.pop_back();
    return folder;
}

bool isFolder(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// ---- Windows errors as Vorn's codes -----------------------------------------------

// Windows system errors, and the file dialogs' own extended errors (which
// come through the same routine), as Vorn's codes.
const std::map<int32_t, int32_t>& windowsErrorTable() {
    static const std::map<int32_t, int32_t> table = {
        {ERROR_FILE_NOT_FOUND, ERR_FILE_NOT_FOUND},
        {ERROR_PATH_NOT_FOUND, ERR_FILE_NOT_FOUND},
        {ERROR_INVALID_DRIVE, ERR_FILE_NOT_FOUND},
        {ERROR_BAD_NETPATH, ERR_FILE_NOT_FOUND},
        {ERROR_BAD_NET_NAME, ERR_FILE_NOT_FOUND},
        {ERROR_DIRECTORY, ERR_FILE_NOT_FOUND},
        {ERROR_TOO_MANY_OPEN_FILES, ERR_FILE_OPEN},
        {ERROR_ACCESS_DENIED, ERR_FILE_OPEN},
        {ERROR_INVALID_HANDLE, ERR_FILE_OPEN},
        {ERROR_WRITE_PROTECT, ERR_FILE_OPEN},
        {ERROR_SHARING_VIOLATION, ERR_FILE_OPEN},
        {ERROR_LOCK_VIOLATION, ERR_FILE_OPEN},
        {ERROR_INVALID_NAME, ERR_FILE_OPEN},
        {ERROR_NOT_READY, ERR_FILE_OPEN},
        {ERROR_FILE_EXISTS, ERR_FILE_EXISTS},
        {ERROR_ALREADY_EXISTS, ERR_FILE_EXISTS},
        {ERROR_HANDLE_EOF, ERR_FILE_EOF},
        {ERROR_READ_FAULT, ERR_FILE_READ},
        {ERROR_CRC, ERR_FILE_READ},
        {ERROR_SECTOR_NOT_FOUND, ERR_FILE_READ},
        {ERROR_WRITE_FAULT, ERR_FILE_WRITE},
        {ERROR_DISK_FULL, ERR_FILE_WRITE},
        {ERROR_HANDLE_DISK_FULL, ERR_FILE_WRITE},
        {ERROR_SEEK, ERR_FILE_POSITION},
        {ERROR_NEGATIVE_SEEK, ERR_FILE_POSITION},
        {ERROR_NOT_ENOUGH_MEMORY, VORN_ERR_NOMEM},
        {ERROR_OUTOFMEMORY, VORN_ERR_NOMEM},
        {ERROR_FILENAME_EXCED_RANGE, ERR_FILE_PATH_TOO_LONG},
        {ERROR_BUFFER_OVERFLOW, ERR_FILE_PATH_TOO_LONG},
        {ERROR_CANCELLED, VORN_ERR_CANCELLED},
        {0x3001 /* FNERR_SUBCLASSFAILURE */, VORN_ERR_NOMEM},
        {0x3002 /* FNERR_INVALIDFILENAME */, ERR_FILE_OPEN},
        {0x3003 /* FNERR_BUFFERTOOSMALL */, ERR_FILE_PATH_TOO_LONG},
    };
    return table;
}

}  // namespace

void resetStandardFilePath() {
    RememberedFolder& r = remembered();
    std::lock_guard guard(r.lock);
    r.folder.clear();
    r.set = false;
}

}  // namespace vorn

// The folder that the file dialogs last used: a folder is remembered as it
// is, a file's path by its folder. 0, 248 for a missing or too long path, or
// ERR_BAD_FILE_PATH for a path without a folder.
VORN_EXPORT int32_t ZUL_CDECL SetStandardFileWinPath(const char* path) {
    using namespace vorn;
    if (!path) return ERR_FILE_PATH_TOO_LONG;
    const size_t n = strnlen(path, kPathBuffer);
    if (n >= kPathBuffer) return ERR_FILE_PATH_TOO_LONG;
    std::string windowsPath;
    if (int32_t err = toWindowsForm(std::string(path, n), windowsPath)) return err;
    std::string folder;
    if (isFolder(windowsPath)) {
        folder = windowsPath;
    } else {
        const size_t cut = windowsPath.find_last_of("\\/");
        if (cut == std::string::npos) return ERR_BAD_FILE_PATH;
        folder = windowsPath.substr(0, cut + 1);
    }
    RememberedFolder& r = remembered();
    std::lock_guard guard(r.lock);
    r.folder = withoutTrailingSeparator(folder);
    r.set = true;
    return 0;
}

// The remembered folder into a 260-byte buffer; until a folder is set, the
// process's current folder.
VORN_EXPORT int32_t ZUL_CDECL GetStandardFileWinPath(char* folder) {
    using namespace vorn;
    if (!folder) return ERR_FILE_PATH_TOO_LONG;
    RememberedFolder& r = remembered();
    std::lock_guard guard(r.lock);
    if (!r.set) {
        char current[MAX_PATH] = "";
        const DWORD n = GetCurrentDirectoryA(sizeof current, current);
        r.folder = n > 0 && n < sizeof current ? std::string(current, n) : std::string();
        r.set = true;
    }
    folder[0] = '\0';
    return store(r.folder, folder, kPathBuffer);
}

// Vorn's code for a Windows error: 0 for none, the table's code for the
// errors it knows, ERR_WINDOWS_FILE for any other.
VORN_EXPORT int32_t ZUL_CDECL WindowsErrorToVornError(int32_t windowsError) {
    using namespace vorn;
    if (windowsError == 0) return 0;
    const auto& table = windowsErrorTable();
    auto it = table.find(windowsError);
    return it != table.end() ? it->second : ERR_WINDOWS_FILE;
}

// Vorn's code for the calling thread's last Windows error.
VORN_EXPORT int32_t ZUL_CDECL QVGetLastError(void) {
    return WindowsErrorToVornError(static_cast<int32_t>(GetLastError()));
}
