// Data folders: pass-through routines over the host callback, with the
// path lookup's fallback for Vorn versions before 3.01.
#include "hostsupport/ZULHost.h"

#include "HostAnswer.h"
#include "ThreadCheck.h"

#include <cstring>

namespace {

// Turns typed folder and folder-object requests into numbered host callbacks. Arguments are
// converted with ToItem, passed with a callback code through the HostCall variant for that number
// of arguments, and the answer is narrowed by result to an int. Handles, counts and names come
// back through pointers that the caller supplies. FindFolderByPath is the one routine that may
// rewrite its input or answer without a callback, depending on hostVersion. The three data-folder
// change routines pass a main-thread check before they reach the host.
enum {
    CB_FOLDER_PATH = 100,
    CB_FOLDER_ID = 101,
    CB_ROOT_FOLDER = 105,
    CB_CURRENT_FOLDER = 106,
    CB_SET_CURRENT_FOLDER = 107,
    CB_FIND_FOLDER = 108,
    CB_FOLDER_FROM_ID = 109,
    CB_PARENT_FOLDER = 110,
    CB_COUNT_CHILDREN = 111,
    CB_CHILD_AT = 112,
    CB_WAVE_FOLDER = 113,
    CB_CREATE_FOLDER = 114,
    CB_DELETE_FOLDER = 115,
    CB_COPY_FOLDER = 116,
    CB_MOVE_FOLDER = 117,
    CB_RENAME_FOLDER = 118,
    CB_COUNT_OBJECTS = 119,
    CB_OBJECT_AT = 120,
    CB_DELETE_OBJECT = 121,
    CB_MOVE_OBJECT = 122,
    CB_RENAME_OBJECT = 123,
    CB_CLEAR_FLAGS = 125,
    CB_CHANGES_COUNT = 126,
    CB_CHANGE_FLAGS = 127,
    CB_COPY_OBJECT = 128,
    CB_FIND_OBJECT = 159,
};

// Longest path that the lookup for old Vorn versions accepts.
constexpr size_t kMaxOldPath = 400;
// Set by the library before a callback is made, so this code does not come from the host.
constexpr int kErrPathTooLong = 394;

using zul_lib::result;

}  // namespace

// The host gets the address of text without a size, so the caller must provide room for the
// longest path expected.
int GetFolderPathText(FolderHandle folder, int32_t mode, char* text) {
    return result(HostCall3(CB_FOLDER_PATH, ToItem(folder), ToItem(mode), ToItem(text)));
}

int GetFolderID(FolderHandle folder, int32_t* id) {
    return result(HostCall2(CB_FOLDER_ID, ToItem(folder), ToItem(id)));
}

// Takes raw ZULItem values, so the caller does any conversion that ToItem does elsewhere.
int CallbackWrapper102(ZULItem a, ZULItem b) {
    return result(HostCall2(102, a, b));
}

int CallbackWrapper103(ZULItem a, ZULItem b) {
    return result(HostCall2(103, a, b));
}

int CallbackWrapper104(ZULItem a, ZULItem b, ZULItem c) {
    return result(HostCall3(104, a, b, c));
}

// The unused argument still fills the callback's first slot and keeps root in the second.
// FindFolderByPath passes nullptr for it.
int GetRootFolder(void* unused, FolderHandle* root) {
    return result(HostCall2(CB_ROOT_FOLDER, ToItem(unused), ToItem(root)));
}

int GetCurrentFolder(FolderHandle* folder) {
    return result(HostCall1(CB_CURRENT_FOLDER, ToItem(folder)));
}

int SetCurrentFolder(FolderHandle folder) {
    return result(HostCall1(CB_SET_CURRENT_FOLDER, ToItem(folder)));
}

// On a host below 301, "a:b:" is sent as "a:b", "root:" is answered by GetRootFolder, and ":"
// yields start or, when start is null, the current folder. On that route path and folder must not
// be null, since both are used here directly.
int FindFolderByPath(FolderHandle start, const char* path, FolderHandle* folder) {
#if ZUL_LIBRARY_LEVEL != ZUL_LEVEL_6_2
    // Builds for level 6.2 leave this branch out and go straight to the plain callback.
    if (hostVersion < 301) {
        // Older Vorn versions know neither a trailing colon nor "root".
        const size_t length = std::strlen(path);
        // A path of 400 characters passes and one of 401 is refused, with the output set to null.
        if (length > kMaxOldPath) {
            *folder = nullptr;
            return kErrPathTooLong;
        }
        // The extra byte is for the terminator: 400 characters need 401 bytes.
        char copy[kMaxOldPath + 1];
        // Copying length + 1 bytes brings the terminator along. The copy is needed because the
        // colon is cut off in place and path is const.
        std::memcpy(copy, path, length + 1);
        // The length test keeps an empty path from indexing before the array. One colon at most is
        // removed, so "a::" becomes "a:".
        if (length > 0 && copy[length - 1] == ':') copy[length - 1] = '\0';
        // True for an empty path and for a lone colon. A given start folder is then its own
        // answer.
        if (copy[0] == '\0') {
            if (start) {
                *folder = start;
                return 0;
            }
            // The error code, if there is one, is then that of GetCurrentFolder.
            return GetCurrentFolder(folder);
        }
        // Compared after the colon is cut, so "root:" matches as well, while "root:a" goes on to
        // the host. The start folder plays no part in this case.
        if (CompareTextNoCase(copy, "root") == 0) return GetRootFolder(nullptr, folder);
        return result(HostCall3(CB_FIND_FOLDER, ToItem(start), ToItem(copy), ToItem(folder)));
    }
#endif
    // The path goes to the host as given, with no length limit applied here.
    return result(HostCall3(CB_FIND_FOLDER, ToItem(start), ToItem(path), ToItem(folder)));
}

int FolderFromID(int32_t id, FolderHandle* folder) {
    return result(HostCall2(CB_FOLDER_FROM_ID, ToItem(id), ToItem(folder)));
}

int GetParentFolder(FolderHandle folder, FolderHandle* parent) {
    return result(HostCall2(CB_PARENT_FOLDER, ToItem(folder), ToItem(parent)));
}

int CountChildFolders(FolderHandle folder, int32_t* count) {
    return result(HostCall2(CB_COUNT_CHILDREN, ToItem(folder), ToItem(count)));
}

int GetChildFolderAt(FolderHandle folder, int32_t index, FolderHandle* child) {
    return result(HostCall3(CB_CHILD_AT, ToItem(folder), ToItem(index), ToItem(child)));
}

int GetWaveFolder(WaveHandle wave, FolderHandle* folder) {
    return result(HostCall2(CB_WAVE_FOLDER, ToItem(wave), ToItem(folder)));
}

int CreateFolder(FolderHandle parent, const char* name, FolderHandle* folder) {
    return result(HostCall3(CB_CREATE_FOLDER, ToItem(parent), ToItem(name), ToItem(folder)));
}

int DeleteFolder(FolderHandle folder) {
    return result(HostCall1(CB_DELETE_FOLDER, ToItem(folder)));
}

int CopyFolder(FolderHandle source, FolderHandle destParent, const char* newName) {
    return result(HostCall3(CB_COPY_FOLDER, ToItem(source), ToItem(destParent), ToItem(newName)));
}

int MoveFolder(FolderHandle folder, FolderHandle newParent) {
    return result(HostCall2(CB_MOVE_FOLDER, ToItem(folder), ToItem(newParent)));
}

int RenameFolder(FolderHandle folder, const char* newName) {
    return result(HostCall2(CB_RENAME_FOLDER, ToItem(folder), ToItem(newName)));
}

int CountFolderObjects(FolderHandle folder, int32_t kind, int32_t* count) {
    return result(HostCall3(CB_COUNT_OBJECTS, ToItem(folder), ToItem(kind), ToItem(count)));
}

int GetFolderObjectAt(FolderHandle folder, int32_t kind, int32_t index, char* name,
                      FolderObjectValue* value) {
    return result(HostCall5(CB_OBJECT_AT, ToItem(folder), ToItem(kind), ToItem(index), ToItem(name),
                            ToItem(value)));
}

int DeleteFolderObject(FolderHandle folder, int32_t kind, const char* name) {
    return result(HostCall3(CB_DELETE_OBJECT, ToItem(folder), ToItem(kind), ToItem(name)));
}

int MoveFolderObject(FolderHandle folder, int32_t kind, const char* name, FolderHandle dest) {
    return result(
        HostCall4(CB_MOVE_OBJECT, ToItem(folder), ToItem(kind), ToItem(name), ToItem(dest)));
}

int RenameFolderObject(FolderHandle folder, int32_t kind, const char* name, const char* newName) {
    return result(
        HostCall4(CB_RENAME_OBJECT, ToItem(folder), ToItem(kind), ToItem(name), ToItem(newName)));
}

int CopyFolderObject(FolderHandle folder, int32_t kind, const char* name, FolderHandle dest,
                     const char* newName, int32_t overwrite) {
    return result(HostCall6(CB_COPY_OBJECT, ToItem(folder), ToItem(kind), ToItem(name),
                            ToItem(dest), ToItem(newName), ToItem(overwrite)));
}

// Here kind is an output pointer, unlike the other object routines, which take it as an input
// value.
int FindFolderObject(FolderHandle folder, const char* name, int32_t* kind,
                     FolderObjectValue* value) {
    return result(
        HostCall4(CB_FIND_OBJECT, ToItem(folder), ToItem(name), ToItem(kind), ToItem(value)));
}

int CallbackWrapper160(ZULItem a, ZULItem b, ZULItem c, ZULItem d) {
    return result(HostCall4(160, a, b, c, d));
}

int ClearDataFolderFlags() {
    // The macro's second argument is the answer for a call from another thread. As it is 0, the
    // return value does not show whether the host was reached.
    ZUL_MAIN_THREAD_ONLY("ClearDataFolderFlags", 0);
    return result(HostCall0(CB_CLEAR_FLAGS));
}

// There is no output parameter: the callback's own answer is the return value, so a 0 from the
// host and a 0 from the thread check look alike.
int GetDataFolderChangesCount() {
    ZUL_MAIN_THREAD_ONLY("GetDataFolderChangesCount", 0);
    return result(HostCall0(CB_CHANGES_COUNT));
}

// A call from another thread returns 0 and leaves flags as they were, so set the variable
// beforehand.
int GetDataFolderChangeFlags(FolderHandle folder, int32_t* flags) {
    ZUL_MAIN_THREAD_ONLY("GetDataFolderChangeFlags", 0);
    return result(HostCall2(CB_CHANGE_FLAGS, ToItem(folder), ToItem(flags)));
}

#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
int CallbackWrapper228(ZULItem a, ZULItem b) {
    return result(HostCall2(228, a, b));
}

int CallbackWrapper229(ZULItem a) {
    return result(HostCall1(229, a));
}
#endif
