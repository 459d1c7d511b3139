// The records that the browser and Vorn exchange while a packed experiment
// file is browsed: the load block that the browser fills for Vorn's three
// experiment services, and the folder and object records of the tree that
// Vorn builds from the file. Vorn allocates the tree; every folder record is
// the contents of a Vorn handle, its object records follow it inline.
#pragma once

#include <hostsupport/ZULHost.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vistrel {

constexpr int32_t kLoadBlockVersion = 1000;
constexpr size_t kLoadBlockSize = 978;
constexpr size_t kLeafNameSize = 256;
constexpr size_t kHostFolderNameSize = 48;
constexpr size_t kHostObjectNameSize = 36;
constexpr size_t kHostObjectRecordSize = 308;
constexpr size_t kHostFolderHeaderSize = 108;

// Kinds of the object records.
enum hostObjectKind : int32_t {
    HOST_OBJECT_WAVE = 1,
    HOST_OBJECT_VARIABLE = 3,
    HOST_OBJECT_STRING = 4,
};

#pragma pack(push, 1)

// The experiment load block. The words the browser does not name stay 0.
struct experimentLoadBlock {
    int32_t version;               // 1000
    int32_t folderChosen;          // 0 a file was chosen, 1 a folder
    char leafName[kLeafNameSize];  // the chosen file's (or folder's) name
    int32_t fileVolume;            // the chosen file's volume reference
    int32_t fileDirectory;         // and directory ID
    int32_t folderVolume;          // the chosen folder's volume reference
    int32_t folderDirectory;       // and directory ID
    int32_t word280;               // 0
    int32_t word284;               // 1
    int32_t word288;               // 1
    char unused292[36];
    int32_t loadWaves;      // 328
    int32_t loadVariables;  // 332
    int32_t loadStrings;    // 336
    int32_t unused340;
    int32_t keepInMemory;  // 344: 1 preview, 0 into the current experiment
    char unused348[598];
    HostHandle loadedHandle;  // 946: Vorn's answer after a preview load
    char unused[kLoadBlockSize - 946 - sizeof(HostHandle)];
};

// One object of a folder record.
struct hostObjectRecord {
    char hostBytes[260];
    int32_t kind;  // hostObjectKind
    char name[kHostObjectNameSize];
    int32_t loadWord;  // 1: load this object
    char hostTail[4];
};

// A folder record; its object records follow at kHostFolderHeaderSize.
struct hostFolderRecord {
    char name[kHostFolderNameSize];
    HostHandle firstChild;
#if UINTPTR_MAX == 0xFFFFFFFFu
    char hostWord52[4];
    HostHandle nextSibling;
    int32_t loadFolder;  // 1: load the whole folder
    char hostBytes[40];
#else
    HostHandle nextSibling;
    int32_t loadFolder;
    char hostBytes[36];
#endif
    int32_t objectCount;
};

#pragma pack(pop)

static_assert(sizeof(experimentLoadBlock) == kLoadBlockSize);
static_assert(offsetof(experimentLoadBlock, folderChosen) == 4);
static_assert(offsetof(experimentLoadBlock, leafName) == 8);
static_assert(offsetof(experimentLoadBlock, fileVolume) == 264);
static_assert(offsetof(experimentLoadBlock, fileDirectory) == 268);
static_assert(offsetof(experimentLoadBlock, folderVolume) == 272);
static_assert(offsetof(experimentLoadBlock, folderDirectory) == 276);
static_assert(offsetof(experimentLoadBlock, word280) == 280);
static_assert(offsetof(experimentLoadBlock, word284) == 284);
static_assert(offsetof(experimentLoadBlock, word288) == 288);
static_assert(offsetof(experimentLoadBlock, loadWaves) == 328);
static_assert(offsetof(experimentLoadBlock, loadVariables) == 332);
static_assert(offsetof(experimentLoadBlock, loadStrings) == 336);
static_assert(offsetof(experimentLoadBlock, keepInMemory) == 344);
static_assert(offsetof(experimentLoadBlock, loadedHandle) == 946);

static_assert(sizeof(hostObjectRecord) == kHostObjectRecordSize);
static_assert(offsetof(hostObjectRecord, kind) == 260);
static_assert(offsetof(hostObjectRecord, name) == 264);
static_assert(offsetof(hostObjectRecord, loadWord) == 300);

static_assert(sizeof(hostFolderRecord) == kHostFolderHeaderSize);
static_assert(offsetof(hostFolderRecord, firstChild) == 48);
static_assert(offsetof(hostFolderRecord, nextSibling) == 56);
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(hostFolderRecord, loadFolder) == 60);
#else
static_assert(offsetof(hostFolderRecord, loadFolder) == 64);
#endif
static_assert(offsetof(hostFolderRecord, objectCount) == 104);

// The record inside a folder handle (null for none).
inline hostFolderRecord* folderRecordOf(HostHandle handle) {
    return handle && *handle ? reinterpret_cast<hostFolderRecord*>(*handle) : nullptr;
}

// The index-th object record of a folder handle. The handle's size bounds
// the count, so that a record past the handle's end is never read.
inline int32_t objectCountOf(HostHandle handle) {
    const hostFolderRecord* folder = folderRecordOf(handle);
    if (!folder || folder->objectCount <= 0) return 0;
    const int32_t size = GetHandleSize(handle);
    if (size < static_cast<int32_t>(kHostFolderHeaderSize)) return 0;
    const int32_t room = (size - static_cast<int32_t>(kHostFolderHeaderSize)) /
                         static_cast<int32_t>(kHostObjectRecordSize);
    return folder->objectCount < room ? folder->objectCount : room;
}

inline hostObjectRecord* objectRecordOf(HostHandle handle, int32_t index) {
    if (index < 0 || index >= objectCountOf(handle)) return nullptr;
    return reinterpret_cast<hostObjectRecord*>(*handle + kHostFolderHeaderSize) + index;
}

// A name field copied with its end guaranteed.
template <size_t N>
inline void copyRecordName(char* out, size_t outSize, const char (&field)[N]) {
    const size_t n = strnlen(field, N);
    const size_t m = n < outSize - 1 ? n : outSize - 1;
    std::memcpy(out, field, m);
    out[m] = '\0';
}

}  // namespace vistrel
