// Files and file dialogs: streams, the line reader, paths, loader outputs
// and loader waves, the experiment-file services and the open and save
// dialogs.
#include "hostsupport/ZULHost.h"

#include "HostAnswer.h"

#include <windows.h>

#include <commdlg.h>
#include <io.h>

#include <cstdio>
#include <cstring>

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(OPENFILENAMEA) == 88, "the file-dialog record is 88 bytes");
#endif

namespace {

using zul_lib::result;

// Paths of this length or more do not fit a path buffer.
constexpr size_t kMaxPath = FILE_PATH_BUFFER_SIZE;

// The line reader's chunk size: the last whole line's length plus this.
constexpr int32_t kChunkMargin = 10;
int32_t lineChunk = 80;

#if ZUL_OLD_LEVEL
// The first Vorn version whose file services the old levels rely on.
constexpr int kFirstVersionWithNewFile = 313;
#endif

// Copies text into a path buffer; false when it does not fit.
bool copyPath(char* out, const char* text) {
    const size_t n = std::strlen(text);
    if (n >= kMaxPath) return false;
    std::memcpy(out, text, n + 1);
    return true;
}

// A Windows failure as Vorn's code; a failure that left no Windows code is
// still a failure.
int lastWindowsError(int fallback) {
    const int err = QVGetLastError();
    return err != 0 ? err : fallback;
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// The length of the folder part of a Windows path, its final separator (or
// the "X:" of a drive-relative name) included; 0 for a bare name.
size_t folderLength(const char* path) {
    size_t n = 0;
    for (size_t i = 0; path[i]; ++i)
        if (isSeparator(path[i])) n = i + 1;
    if (n == 0 && path[0] && path[1] == ':') n = 2;
    return n;
}

// Makes an empty file that no one else may use while it is open.
HANDLE createEmptyFile(const char* path) {
    return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Replaces an existing file with a new empty one. The new file is made under
// a temporary name beside the old one and then moved over it, so that the
// old file is only replaced once its successor exists.
int replaceWithEmptyFile(const char* path) {
    const size_t folder = folderLength(path);
    char temp[kMaxPath + 16];
    static LONG serial = 0;
    const DWORD seed = GetTickCount() ^ (GetCurrentProcessId() << 16);
    for (int attempt = 0; attempt < 64; ++attempt) {
        const unsigned long tag = seed + static_cast<DWORD>(InterlockedIncrement(&serial));
        const int n = std::snprintf(temp, sizeof temp, "%.*s~vn%08lX.tmp", static_cast<int>(folder),
                                    path, tag);
        if (n < 0 || static_cast<size_t>(n) >= kMaxPath) return VORN_ERR_FILE_PATH_TOO_LONG;
        HANDLE h = createEmptyFile(temp);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD why = GetLastError();
            if (why == ERROR_FILE_EXISTS || why == ERROR_ALREADY_EXISTS) continue;
            return lastWindowsError(VORN_ERR_FILE_OPEN);
        }
        CloseHandle(h);
        if (MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING)) return 0;
        const int err = lastWindowsError(VORN_ERR_FILE_OPEN);
        DeleteFileA(temp);
        return err;
    }
    return WindowsErrorToVornError(ERROR_FILE_EXISTS);
}

int fileAttributes(const char* path, DWORD* attributes) {
    char native[kMaxPath];
    if (CopyAsNativePath(path, native) != 0) return 0;
    *attributes = GetFileAttributesA(native);
    return *attributes != INVALID_FILE_ATTRIBUTES;
}

// Vorn's form of a copy of the path (260 bytes).
int hostFormCopy(const char* path, char* copy) {
    if (!copyPath(copy, path)) return VORN_ERR_FILE_PATH_TOO_LONG;
    return ConvertToHostPath(copy);
}

// The file name of a loader's full path, and whether the path has a folder.
const char* loaderFileName(const char* fullPath, bool* hasFolder) {
    *hasFolder = true;
    const char* colon = std::strrchr(fullPath, ':');
    if (colon && colon[1] != '\\') return colon + 1;
    if (const char* slash = std::strrchr(fullPath, '\\')) return slash + 1;
    *hasFolder = false;
    return fullPath;
}

int setLoaderString(bool asOutputs, const char* name, const char* text) {
#if ZUL_LIBRARY_LEVEL != ZUL_LEVEL_2
    if (asOutputs) return SetOutputStrVar(name, text);
#else
    (void)asOutputs;
#endif
    return SetOrCreateStrVar(name, text, 0);
}

int setLoaderNumber(bool asOutputs, const char* name, double value) {
#if ZUL_LIBRARY_LEVEL != ZUL_LEVEL_2
    if (asOutputs) return SetOutputNumVar(name, value);
#else
    (void)asOutputs;
#endif
    return SetOrCreateNumVar(name, &value, 0);
}

// ---- file dialogs ---------------------------------------------------------------

constexpr char kDefaultOpenFilter[] = "All Files (*.*)\0*.*\0";
constexpr char kDefaultSaveFilter[] = "Text Files (*.txt)\0*.txt\0";
constexpr DWORD kOpenFlags = OFN_ENABLESIZING | OFN_EXPLORER | OFN_FILEMUSTEXIST |
                             OFN_PATHMUSTEXIST | OFN_ENABLEHOOK | OFN_NOCHANGEDIR |
                             OFN_HIDEREADONLY;
constexpr DWORD kSaveFlags = OFN_ENABLESIZING | OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_ENABLEHOOK |
                             OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
static_assert(kOpenFlags == 0x88182C && kSaveFlags == 0x88082E);

int runFileDialog(bool saving, const char* routine, const char* prompt, const char* filter,
                  int32_t* filterIndex, const char* initialFolder, const char* defaultExtension,
                  char* fullPath) {
    char folder[kMaxPath] = "";
    if (initialFolder && initialFolder[0]) {
        if (!copyPath(folder, initialFolder)) return VORN_ERR_FILE_PATH_TOO_LONG;
        SetStandardFileWinPath(initialFolder);
    } else {
        GetStandardFileWinPath(folder);
    }
    char file[kMaxPath] = "";
    if (fullPath && fullPath[0] && ExtractFileLeaf(fullPath, file) != 0) file[0] = '\0';

    OPENFILENAMEA ofn;
    std::memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = static_cast<HWND>(GetHostClientWindow());
    if (filter && filter[0])
        ofn.lpstrFilter = filter;
    else
        ofn.lpstrFilter = saving ? kDefaultSaveFilter : kDefaultOpenFilter;
    ofn.nFilterIndex = filterIndex && *filterIndex > 0 ? static_cast<DWORD>(*filterIndex) : 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = kMaxPath;
    ofn.lpstrInitialDir = folder;
    ofn.lpstrTitle = prompt;
    ofn.Flags = saving ? kSaveFlags : kOpenFlags;
    ofn.lpfnHook = reinterpret_cast<LPOFNHOOKPROC>(&FileDialogHookProc);
    if (saving) ofn.lpstrDefExt = defaultExtension;

    auto run = [&] { return saving ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn); };
    if (!run()) {
        const DWORD first = CommDlgExtendedError();
        if (first == 0) return VORN_ERR_CANCELLED;
        // The suggested name or the folder may be what the dialog refused.
        file[0] = '\0';
        folder[0] = '\0';
        if (!run()) {
            if (CommDlgExtendedError() == 0) return VORN_ERR_CANCELLED;
            const int err = WindowsErrorToVornError(static_cast<int32_t>(first));
            VornError(routine, err);
            return err;
        }
    }
    if (filterIndex) *filterIndex = static_cast<int32_t>(ofn.nFilterIndex);
    if (fullPath) std::memcpy(fullPath, file, std::strlen(file) + 1);
    SetStandardFileWinPath(file);
    return 0;
}

}  // namespace

// ---- streams -----------------------------------------------------------------------

int OpenFileStream(const char* path, int forWriting, FILE** stream) {
    *stream = nullptr;
    if (std::strlen(path) >= kMaxPath) return VORN_ERR_FILE_PATH_TOO_LONG;
    *stream = std::fopen(path, forWriting ? "wb" : "rb");
    return *stream ? 0 : VORN_ERR_FILE_OPEN;
}

int CloseFileStream(FILE* stream) {
    return std::fclose(stream) == 0 ? 0 : VORN_ERR_FILE_CLOSE;
}

int ReadFileStream(FILE* stream, uint32_t count, void* buffer, uint32_t* countRead) {
    if (countRead) *countRead = 0;
    if (count == 0) return 0;
    std::clearerr(stream);
    const size_t n = std::fread(buffer, 1, count, stream);
    if (countRead) *countRead = static_cast<uint32_t>(n);
    if (n == count) return 0;
    if (std::ferror(stream)) return VORN_ERR_FILE_READ;
    return n == 0 ? VORN_ERR_FILE_EOF : 0;
}

int ReadFileStreamAll(FILE* stream, uint32_t count, void* buffer, uint32_t* countRead) {
    uint32_t n = 0;
    const int err = ReadFileStream(stream, count, buffer, &n);
    if (countRead) *countRead = n;
    if (err != 0 || n == count) return err;
    return std::feof(stream) ? VORN_ERR_FILE_EOF : VORN_ERR_FILE_READ;
}

int ReadFileStream64(FILE* stream, uint32_t countLow, uint32_t countHigh, void* buffer,
                     uint64_t* countRead) {
    if (countRead) *countRead = 0;
    if (countHigh != 0) return VORN_ERR_FILE_READ;
    uint32_t n = 0;
    const int err = ReadFileStreamAll(stream, countLow, buffer, &n);
    if (countRead) *countRead = n;
    return err;
}

int WriteFileStream(FILE* stream, uint32_t count, const void* buffer, uint32_t* countWritten) {
    if (countWritten) *countWritten = 0;
    if (count == 0) return 0;
    const size_t n = std::fwrite(buffer, 1, count, stream);
    if (countWritten) *countWritten = static_cast<uint32_t>(n);
    return n == count ? 0 : VORN_ERR_FILE_WRITE;
}

int WriteFileStream64(FILE* stream, uint32_t countLow, uint32_t countHigh, const void* buffer,
                      uint64_t* countWritten) {
    if (countWritten) *countWritten = 0;
    if (countHigh != 0) return VORN_ERR_FILE_READ;
    uint32_t n = 0;
    const int err = WriteFileStream(stream, countLow, buffer, &n);
    if (countWritten) *countWritten = n;
    return err;
}

int GetFileStreamPos(FILE* stream, int32_t* position) {
    const int64_t p = _ftelli64(stream);
    if (p < 0 || p > INT32_MAX) return VORN_ERR_FILE_POSITION;
    *position = static_cast<int32_t>(p);
    return 0;
}

int SetFileStreamPos(FILE* stream, int32_t offset, int32_t mode) {
    int origin;
    switch (mode) {
        case FILE_POS_FROM_START: origin = SEEK_SET; break;
        case FILE_POS_FROM_CURRENT: origin = SEEK_CUR; break;
        case FILE_POS_FROM_END: origin = SEEK_END; break;
        default: return VORN_ERR_FILE_POSITION;
    }
    return _fseeki64(stream, offset, origin) == 0 ? 0 : VORN_ERR_FILE_POSITION;
}

int GetFileStreamPos64(FILE* stream, uint32_t* positionLow, uint32_t* positionHigh) {
    const int64_t p = _ftelli64(stream);
    if (p < 0) return VORN_ERR_FILE_POSITION;
    *positionLow = static_cast<uint32_t>(p);
    *positionHigh = static_cast<uint32_t>(static_cast<uint64_t>(p) >> 32);
    return 0;
}

int SetFileStreamPos64(FILE* stream, uint32_t positionLow, uint32_t positionHigh) {
    const uint64_t p = (static_cast<uint64_t>(positionHigh) << 32) | positionLow;
    if (p > static_cast<uint64_t>(INT64_MAX)) return VORN_ERR_FILE_POSITION;
    return _fseeki64(stream, static_cast<int64_t>(p), SEEK_SET) == 0 ? 0 : VORN_ERR_FILE_POSITION;
}

int GetFileStreamSize(FILE* stream, int32_t* size) {
    const int64_t here = _ftelli64(stream);
    if (here < 0 || _fseeki64(stream, 0, SEEK_END) != 0) return VORN_ERR_FILE_POSITION;
    const int64_t end = _ftelli64(stream);
    if (_fseeki64(stream, here, SEEK_SET) != 0) return VORN_ERR_FILE_POSITION;
    if (end < 0 || end > INT32_MAX) return VORN_ERR_FILE_POSITION;
    *size = static_cast<int32_t>(end);
    return 0;
}

int GetFileStreamSize64(FILE* stream, int64_t* size) {
    // The length of the file from its descriptor leaves the stream's buffer
    // and position alone. Bytes written but still buffered end at the
    // stream's position; only when that lies past the file's end are they
    // written out first, by a seek to the same position (a flush would drop
    // the buffer of a stream that reads, and move it).
    const int fd = _fileno(stream);
    int64_t n = _filelengthi64(fd);
    const int64_t here = _ftelli64(stream);
    if (n >= 0 && here > n) {
        if (_fseeki64(stream, here, SEEK_SET) != 0) return VORN_ERR_FILE_POSITION;
        n = _filelengthi64(fd);
    }
    if (n < 0) return VORN_ERR_FILE_POSITION;
    *size = n;
    return 0;
}

int AtFileStreamEnd(FILE* stream) {
    const int64_t here = _ftelli64(stream);
    int64_t size = 0;
    if (here < 0 || GetFileStreamSize64(stream, &size) != 0) return 0;
    return here >= size ? 1 : 0;
}

int ReadTextLineFromStream(FILE* stream, char* buffer, int32_t bufferSize, int32_t* lineLength) {
    if (lineLength) *lineLength = 0;
    if (bufferSize < 1) return VORN_ERR_LINE_TOO_LONG;
    // Straight out of the stream's own buffer, under one lock: the line
    // ends right after its terminator, so nothing is read beyond it and
    // nothing has to be put back by moving the stream (which would also
    // throw the stream's buffer away once per line).
    std::clearerr(stream);
    _lock_file(stream);
    int32_t length = 0;
    int err = 0;
    bool atEnd = false;
    for (;;) {
        if (length >= bufferSize - 1) {
            err = VORN_ERR_LINE_TOO_LONG;
            break;
        }
        const int c = _getc_nolock(stream);
        if (c == EOF) {
            atEnd = true;
            break;
        }
        if (c == '\n') break;
        if (c == '\r') {
            // The line feed of a CR LF belongs to this line's terminator.
            const int next = _getc_nolock(stream);
            if (next == EOF) {
                if (std::ferror(stream)) err = VORN_ERR_FILE_READ;
            } else if (next != '\n') {
                ungetc(next, stream);
            }
            break;
        }
        buffer[length++] = static_cast<char>(c);
    }
    _unlock_file(stream);
    if (atEnd) {
        // A last line without a terminator is a line; nothing at all is the
        // end of the file.
        if (std::ferror(stream))
            err = length > 0 && AtFileStreamEnd(stream) ? 0 : VORN_ERR_FILE_READ;
        else if (length == 0)
            err = VORN_ERR_FILE_EOF;
    }
    if (err == 0) lineChunk = length + kChunkMargin;
    buffer[length] = '\0';
    if (lineLength) *lineLength = length;
    return err;
}

int32_t LineReaderChunkSize(void) {
    return lineChunk;
}

// ---- files and paths -------------------------------------------------------------

int CreateNewFile(const char* path, int overwrite, uint32_t, uint32_t) {
#if ZUL_OLD_LEVEL
    if (hostVersion < kFirstVersionWithNewFile) return VORN_ERR_VORN_TOO_OLD;
#endif
    if (std::strlen(path) >= kMaxPath) return VORN_ERR_FILE_PATH_TOO_LONG;
    if (FileExistsAt(path) == 1) {
        if (!overwrite) return VORN_ERR_FILE_EXISTS;
        return replaceWithEmptyFile(path);
    }
    HANDLE h = createEmptyFile(path);
    if (h == INVALID_HANDLE_VALUE) return lastWindowsError(VORN_ERR_FILE_OPEN);
    CloseHandle(h);
    return 0;
}

int RemoveFile(const char* path) {
    return DeleteFileA(path) ? 0 : lastWindowsError(VORN_ERR_FILE_OPEN);
}

int FileExistsAt(const char* path) {
    DWORD attributes = 0;
    if (!fileAttributes(path, &attributes)) return 0;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
}

int FolderExistsAt(const char* path) {
    DWORD attributes = 0;
    if (!fileAttributes(path, &attributes)) return 0;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

int CopyAsNativePath(const char* path, char* nativePath) {
    if (!copyPath(nativePath, path)) return VORN_ERR_FILE_PATH_TOO_LONG;
    return ConvertToNativePath(nativePath);
}

int ConvertToHostPath(char* path) {
    return result(HostCall1(CB_TO_HOST_PATH, ToItem(path)));
}

int ConvertToNativePath(char* path) {
    return result(HostCall1(CB_TO_NATIVE_PATH, ToItem(path)));
}

int EscapeUNCPath(char* path) {
    if (path[0] != '\\' || path[1] != '\\') return 0;
    const size_t n = std::strlen(path);
    if (n + 3 >= kMaxPath) return -1;
    char escaped[kMaxPath + 3];
    size_t out = 0;
    escaped[out++] = '\\';
    escaped[out++] = '\\';
    escaped[out++] = '\\';
    escaped[out++] = '\\';
    size_t i = 2;
    while (path[i] && path[i] != '\\') escaped[out++] = path[i++];
    if (path[i] == '\\') {
        escaped[out++] = '\\';
        escaped[out++] = '\\';
        ++i;
    }
    while (path[i]) escaped[out++] = path[i++];
    escaped[out] = '\0';
    std::memcpy(path, escaped, out + 1);
    return 3;
}

int SplitFullPath(const char* fullPath, char* folder, char* fileName) {
    return result(
        HostCall3(CB_SPLIT_FULL_PATH, ToItem(fullPath), ToItem(folder), ToItem(fileName)));
}

int JoinFolderAndFile(const char* folder, const char* fileName, char* fullPath) {
    return result(
        HostCall3(CB_JOIN_FOLDER_FILE, ToItem(folder), ToItem(fileName), ToItem(fullPath)));
}

int ExtractFileLeaf(const char* path, char* leaf) {
    leaf[0] = '\0';
    char copy[kMaxPath];
    if (int err = hostFormCopy(path, copy)) return err;
    const char* colon = FindLastCharInText(copy, ':');
    const char* start = colon ? colon + 1 : path;
    const size_t n = std::strlen(start);
    if (n >= TEXT_BUFFER_SIZE) return VORN_ERR_TEXT_TOO_LONG;
    std::memcpy(leaf, start, n + 1);
    return 0;
}

int IsFullFilePath(const char* path) {
    char copy[kMaxPath];
    if (int err = hostFormCopy(path, copy)) return err;
    if (copy[0] == ':') return 0;
    const char* colon = FindLastCharInText(copy, ':');
    if (!colon) return 0;
    return colon[1] != '\0' ? 1 : 0;
}

int BuildFullFilePath(const char* symbolicPath, const char* fileName, char* fullPath) {
    char name[kMaxPath];
    if (int err = CopyAsNativePath(fileName, name)) return err;
    if (symbolicPath && symbolicPath[0] && IsFullFilePath(name) != 1) {
        char folder[kMaxPath] = "";
        if (int err = GetPathInfo2(symbolicPath, folder)) return err;
        if (int err = JoinFolderAndFile(folder, name, fullPath)) return err;
    } else {
        std::memcpy(fullPath, name, std::strlen(name) + 1);
    }
    // Only a clear yes counts: a path that cannot be converted is no full path.
    return IsFullFilePath(fullPath) == 1 ? 0 : VORN_ERR_FILE_OPEN;
}

// ---- loader support ------------------------------------------------------------------

int MakeLoaderWave(int nameNumber, char* name, int32_t points, int32_t flags, WaveHandle* wave) {
    const int32_t numType = (flags & LOADER_WAVE_DOUBLE) ? NT_FP64 : NT_FP32;
    const int32_t overwrite = (flags & LOADER_WAVE_OVERWRITE) ? 1 : 0;
    const bool quiet = (flags & LOADER_WAVE_QUIET) != 0;
    int err = CreateWave1D(wave, name, points, numType, overwrite);
    // Any failure but no memory (1) and a wave that exists and may not be
    // overwritten (27) counts as a refusal of the name, whatever code Vorn
    // gives for it: the name is repaired and tried once more.
    if (err != 0 && err != VORN_ERR_NOMEM && err != VORN_ERR_DEST_EXISTS) {
        // "X_" and a whole name, then the NUL; SanitizeName cuts it to a name.
        char repaired[2 + MAX_OBJ_NAME + 1];
        std::snprintf(repaired, sizeof repaired, "X_%.*s", static_cast<int>(MAX_OBJ_NAME), name);
        SanitizeName(repaired, nameNumber);
        if (!quiet) {
            char line[2 * NAME_BUFFER_SIZE + 64];
            std::snprintf(line, sizeof line, "Name conflict making %.*s, name changed to %s\r",
                          static_cast<int>(MAX_OBJ_NAME), name, repaired);
            ZULHistoryNotice(line);
        }
        err = CreateWave1D(wave, repaired, points, numType, overwrite);
        if (err == 0) std::memcpy(name, repaired, std::strlen(repaired) + 1);
    }
    if (err != 0 && !quiet) {
        char line[NAME_BUFFER_SIZE + 32];
        std::snprintf(line, sizeof line, "Error making %.*s\r", static_cast<int>(MAX_OBJ_NAME),
                      name);
        ZULHistoryNotice(line);
    }
    return err;
}

int SetLoaderOutputs(int asOperationOutputs, const char* fullPath, int32_t waveCount,
                     const char* waveNames) {
    const bool outputs = asOperationOutputs != 0;
    bool hasFolder = false;
    const char* fileName = loaderFileName(fullPath, &hasFolder);
    if (hasFolder) {
        char folder[kMaxPath] = "";
        char leaf[kMaxPath] = "";
        if (SplitFullPath(fullPath, folder, leaf) == 0 && FolderExistsAt(folder) == 1) {
            if (int err = ConvertToHostPath(folder)) return err;
            if (int err = setLoaderString(outputs, "S_path", folder)) return err;
        }
    }
    int first = setLoaderString(outputs, "S_fileName", fileName);
    const int names = setLoaderString(outputs, "S_waveNames", waveNames ? waveNames : "");
    if (first == 0) first = names;
    const int count = setLoaderNumber(outputs, "V_flag", static_cast<double>(waveCount));
    if (first == 0) first = count;
    return first;
}

int SetLoaderOutputsAsVars(const char* fullPath, int32_t waveCount, const char* waveNames) {
    return SetLoaderOutputs(0, fullPath, waveCount, waveNames);
}

int SetLoaderOutputsForHost(int asOperationOutputs, const char* fullPath, int32_t waveCount,
                            const char* waveNames) {
    const int flag = ReadHostVersion() >= 500 ? asOperationOutputs : 0;
    return SetLoaderOutputs(flag, fullPath, waveCount, waveNames);
}

// ---- experiment files ----------------------------------------------------------------

int BeginExperimentLoad(void* block, ZULItem second, ZULItem third) {
    return result(HostCall3(CB_BEGIN_EXPERIMENT_LOAD, ToItem(block), second, third));
}

int LoadExperimentItems(void* block, ZULItem second, ZULItem third, ZULItem fourth) {
    return result(HostCall4(CB_LOAD_EXPERIMENT_ITEMS, ToItem(block), second, third, fourth));
}

int EndExperimentLoad(void* block, ZULItem second, ZULItem third) {
    return result(HostCall3(CB_END_EXPERIMENT_LOAD, ToItem(block), second, third));
}

int SaveExperimentCopy(void* block, ZULItem output) {
    return result(HostCall2(CB_SAVE_EXPERIMENT_COPY, ToItem(block), output));
}

// ---- file dialogs ------------------------------------------------------------------------

int ZULOpenFileDialog(const char* prompt, const char* filter, int32_t* filterIndex,
                      const char* initialFolder, char* fullPath) {
    return runFileDialog(false, "ZULOpenFileDialog", prompt, filter, filterIndex, initialFolder,
                         nullptr, fullPath);
}

int ZULSaveFileDialog(const char* prompt, const char* filter, int32_t* filterIndex,
                      const char* initialFolder, const char* defaultExtension, char* fullPath) {
    return runFileDialog(true, "ZULSaveFileDialog", prompt, filter, filterIndex, initialFolder,
                         defaultExtension, fullPath);
}

uintptr_t ZUL_WINAPI FileDialogHookProc(void* dialog, uint32_t message, uintptr_t, intptr_t) {
    // An Explorer-style dialog's hook runs in a child of the dialog's frame.
    if (message == WM_INITDIALOG)
        PlaceWindowInClient(GetParent(static_cast<HWND>(dialog)), GetHostClientWindow());
    return 0;
}
