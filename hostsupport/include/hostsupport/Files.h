// Files and file dialogs: binary file streams with Vorn's error codes and a
// line reader for text files in any line-end convention; conversions between
// Windows paths and Vorn's colon-separated form; full paths from symbolic
// paths; the standard output variables of a file loader and the waves it
// makes; Vorn's experiment-file services; the open and save dialogs.
//
// Included by ZULHost.h after the level settings and hostVersion.
#pragma once

#include "hostsupport/ZULTypes.h"

#include <cstdint>
#include <cstdio>

// The calling convention of window and dialog procedures.
#if defined(_WIN32) && !defined(_WIN64)
#define ZUL_WINAPI __stdcall
#else
#define ZUL_WINAPI
#endif

// Codes of the file routines (Windows failures come as Vorn's codes through
// QVGetLastError and WindowsErrorToVornError).
enum {
    VORN_ERR_LINE_TOO_LONG = 60,  // a line does not fit the buffer
    VORN_ERR_FILE_PATH_TOO_LONG = 248,
    VORN_ERR_FILE_READ = 603,  // read error, or a count of 2^32 or more
    VORN_ERR_FILE_WRITE = 604,
    VORN_ERR_FILE_POSITION = 605,  // position or size
    VORN_ERR_FILE_OPEN = 606,      // cannot open, or not a full path
    VORN_ERR_FILE_CLOSE = 607,
    VORN_ERR_FILE_NOT_FOUND = 608,  // Vorn's code for a missing file or folder
    VORN_ERR_FILE_EXISTS = 609,
    VORN_ERR_FILE_EOF = 610,
};

// Modes of SetFileStreamPos.
enum { FILE_POS_FROM_START = -1, FILE_POS_FROM_CURRENT = 0, FILE_POS_FROM_END = 1 };

// Flags of MakeLoaderWave.
enum {
    LOADER_WAVE_OVERWRITE = 1,  // an existing wave of the name is replaced
    LOADER_WAVE_DOUBLE = 2,     // 64-bit floats (else 32-bit floats)
    LOADER_WAVE_QUIET = 0x40,   // no history lines
};

// Numbered services of Vorn's callback for files and paths.
enum FileCallbackCode {
    CB_BEGIN_EXPERIMENT_LOAD = 153,
    CB_LOAD_EXPERIMENT_ITEMS = 154,
    CB_END_EXPERIMENT_LOAD = 155,
    CB_SPLIT_FULL_PATH = 169,   // full path, folder out, file name out
    CB_JOIN_FOLDER_FILE = 170,  // folder, file name, full path out
    CB_TO_HOST_PATH = 171,      // path buffer, converted in place
    CB_TO_NATIVE_PATH = 172,    // path buffer, converted in place
    CB_SAVE_EXPERIMENT_COPY = 186,
};

// The first word of the experiment parameter blocks.
enum { EXPERIMENT_BLOCK_VERSION = 1000 };

extern "C" {

// ---------------------------------------------------------------------------
// Streams: untranslated standard-library streams. Every routine returns 0 or
// an error code.
// ---------------------------------------------------------------------------

// Opens "wb" when forWriting is non-zero, else "rb"; *stream is null on
// failure. 248 for a path of 260 characters or more, 606 when it cannot open.
int OpenFileStream(const char* path, int forWriting, FILE** stream);
int CloseFileStream(FILE* stream);
// Reads up to count bytes; *countRead (may be null) gets the number read. A
// short read before the end is no error; nothing read at the end is 610, a
// read error 603.
int ReadFileStream(FILE* stream, uint32_t count, void* buffer, uint32_t* countRead);
// The same, but anything short of count is an error: 610 at the end of the
// file, else 603.
int ReadFileStreamAll(FILE* stream, uint32_t count, void* buffer, uint32_t* countRead);
// 64-bit counts as two halves; a count of 2^32 or more is 603.
int ReadFileStream64(FILE* stream, uint32_t countLow, uint32_t countHigh, void* buffer,
                     uint64_t* countRead);
// 604 when fewer than count bytes were written.
int WriteFileStream(FILE* stream, uint32_t count, const void* buffer, uint32_t* countWritten);
int WriteFileStream64(FILE* stream, uint32_t countLow, uint32_t countHigh, const void* buffer,
                      uint64_t* countWritten);
// Positions and sizes; 605 on any failure (a 32-bit routine also when the
// value does not fit 31 bits).
int GetFileStreamPos(FILE* stream, int32_t* position);
// Mode FILE_POS_FROM_START, FILE_POS_FROM_CURRENT or FILE_POS_FROM_END; any
// other mode is 605 and the stream does not move.
int SetFileStreamPos(FILE* stream, int32_t offset, int32_t mode);
int GetFileStreamPos64(FILE* stream, uint32_t* positionLow, uint32_t* positionHigh);
// From the start of the file.
int SetFileStreamPos64(FILE* stream, uint32_t positionLow, uint32_t positionHigh);
int GetFileStreamSize(FILE* stream, int32_t* size);
int GetFileStreamSize64(FILE* stream, int64_t* size);
// 1 when the stream stands at the end of its file, else 0.
int AtFileStreamEnd(FILE* stream);

// Reads one line into buffer (bufferSize bytes, NUL included). A CR, an LF
// or CR LF ends the line; it is consumed but not stored, and the stream is
// left just after it. *lineLength (may be null) gets the characters stored.
// 0 for a whole line (also a last line without terminator), 60 when the
// buffer filled first (the rest of the line is read by the next call), 610
// at the end of the file with nothing read, 603 on a read error.
int ReadTextLineFromStream(FILE* stream, char* buffer, int32_t bufferSize, int32_t* lineLength);
// The line reader's chunk size: 80 at first, then the length of the last
// whole line read plus 10. The reader itself takes its bytes from the
// stream's buffer and never reads past a line's terminator.
int32_t LineReaderChunkSize(void);

// ---------------------------------------------------------------------------
// Files and paths. Path buffers hold FILE_PATH_BUFFER_SIZE bytes.
// ---------------------------------------------------------------------------

// Creates an empty file. An existing file is 609, unless overwrite is
// non-zero: then a new empty file replaces it, and the old file stays as it
// was when anything fails. The creator and type codes mean nothing on
// Windows. At levels 2 and 5.0, 163 below Vorn 3.13.
int CreateNewFile(const char* path, int overwrite, uint32_t creator, uint32_t fileType);
int RemoveFile(const char* path);
// 1 for an existing file (not a folder), 0 otherwise, also for a path that
// cannot be converted to Windows form.
int FileExistsAt(const char* path);
// 1 for an existing folder, 0 otherwise (as above).
int FolderExistsAt(const char* path);
// Copies the path (either form) into nativePath in Windows form; 248 for a
// path of 260 characters or more, else Vorn's conversion result.
int CopyAsNativePath(const char* path, char* nativePath);
// Convert a path buffer in place to Vorn's colon form or to Windows form.
int ConvertToHostPath(char* path);
int ConvertToNativePath(char* path);
// Prepares a UNC path for a text that Vorn reads with backslash escapes:
// \\server\share\f becomes \\\\server\\share\f. Returns 3 when it changed
// the path, 0 for a path that is not a UNC path, -1 when the result would
// not fit the 260-byte buffer.
int EscapeUNCPath(char* path);
// Splits a full path into its folder (ending in a separator) and its file
// name (a TEXT_BUFFER_SIZE buffer). Vorn's result.
int SplitFullPath(const char* fullPath, char* folder, char* fileName);
int JoinFolderAndFile(const char* folder, const char* fileName, char* fullPath);
// The file-name part of a path (a TEXT_BUFFER_SIZE buffer, emptied first);
// 2006 when it has 256 characters or more.
int ExtractFileLeaf(const char* path, char* leaf);
// 1 when the path names a file from the top of a volume, 0 when it is
// relative, a bare name or a folder; a conversion error as it came.
int IsFullFilePath(const char* path);
// The file text itself when it is a full path, else the folder of the
// symbolic path (when one is named) joined with it; 606 when no full file
// path results.
int BuildFullFilePath(const char* symbolicPath, const char* fileName, char* fullPath);

// ---------------------------------------------------------------------------
// Loader support
// ---------------------------------------------------------------------------

// Makes a one-dimensional wave of 32-bit or 64-bit floats (flags above).
// When the first attempt fails with any code but 1 (no memory) and 27 (a
// wave of that name exists and may not be overwritten), the wave is made as
// "X_" plus the name, repaired with SanitizeName using nameNumber, and on
// success the new name is copied into name (NAME_BUFFER_SIZE bytes). The
// result of the last attempt is returned.
int MakeLoaderWave(int nameNumber, char* name, int32_t points, int32_t flags, WaveHandle* wave);
// Sets S_path (only when the folder of fullPath exists), S_fileName,
// S_waveNames and V_flag: as operation outputs when asOperationOutputs is
// non-zero (not at level 2), else as local variables. The first error.
int SetLoaderOutputs(int asOperationOutputs, const char* fullPath, int32_t waveCount,
                     const char* waveNames);
int SetLoaderOutputsAsVars(const char* fullPath, int32_t waveCount, const char* waveNames);
// As SetLoaderOutputs, with operation outputs only from Vorn 5.00 on.
int SetLoaderOutputsForHost(int asOperationOutputs, const char* fullPath, int32_t waveCount,
                            const char* waveNames);

// ---------------------------------------------------------------------------
// Experiment files: Vorn's services, passed through. The blocks begin with
// EXPERIMENT_BLOCK_VERSION; their layout belongs to the plug-in using them.
// ---------------------------------------------------------------------------

int BeginExperimentLoad(void* block, ZULItem second, ZULItem third);
int LoadExperimentItems(void* block, ZULItem second, ZULItem third, ZULItem fourth);
int EndExperimentLoad(void* block, ZULItem second, ZULItem third);
int SaveExperimentCopy(void* block, ZULItem output);

// ---------------------------------------------------------------------------
// File dialogs
// ---------------------------------------------------------------------------

// The open and save dialogs. filter: Windows filter pairs, each text ended by
// a NUL and the list by an empty text; null or empty for the default.
// filterIndex (may be null): in the pair to show first (from 1), out the one
// chosen. initialFolder: null or empty for Vorn's remembered folder.
// fullPath (260 bytes): in a suggested name, out the file chosen.
// 0 chosen, -1 cancelled, else Vorn's code for the dialog's error.
int ZULOpenFileDialog(const char* prompt, const char* filter, int32_t* filterIndex,
                      const char* initialFolder, char* fullPath);
int ZULSaveFileDialog(const char* prompt, const char* filter, int32_t* filterIndex,
                      const char* initialFolder, const char* defaultExtension, char* fullPath);
// The dialogs' hook: places the dialog below the top of Vorn's MDI client
// window when it starts; otherwise leaves every message to the dialog.
uintptr_t ZUL_WINAPI FileDialogHookProc(void* dialog, uint32_t message, uintptr_t wParam,
                                        intptr_t lParam);

}  // extern "C"
