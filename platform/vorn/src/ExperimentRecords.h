// The records that Vorn and a module share while the module browses a
// packed experiment: the load block that the module fills, and the folder
// and object records of the tree that the host hands out.
#pragma once

#include "hostsupport/ZULTypes.h"

#include <cstddef>
#include <cstdint>

namespace vorn {

// The load block: 978 bytes, 32-bit words at these offsets.
constexpr size_t kLoadBlockSize = 978;
constexpr int32_t kLoadBlockVersion = 1000;
constexpr size_t kBlockVersion = 0;
constexpr size_t kBlockFolderChosen = 4;  // 0 a file, 1 a folder
constexpr size_t kBlockLeafName = 8;      // the file's leaf name, NUL-terminated
constexpr size_t kLeafNameSize = 256;
constexpr size_t kBlockFileVolume = 264;    // then its directory at 268
constexpr size_t kBlockFolderVolume = 272;  // then its directory at 276
constexpr size_t kBlockLoadWaves = 328;
constexpr size_t kBlockLoadVariables = 332;
constexpr size_t kBlockLoadStrings = 336;
constexpr size_t kBlockKeepInMemory = 344;
// The handle of an object loaded for a preview (pointer-sized, unaligned).
constexpr size_t kBlockPreviewHandle = 946;
static_assert(kBlockPreviewHandle + sizeof(HostHandle) <= kLoadBlockSize);

constexpr size_t kMaxRecordName = 31;

#pragma pack(push, 4)
// A folder record: this head, then objectCount object records. The host's
// own words: the file reference of the experiment.
struct HostFolderRecord {
    char name[48];
    HostHandle firstChild;
#if !defined(_WIN64)
    char hostWord52[4];
#endif
    HostHandle nextSibling;
    int32_t loadFolder;
    char hostBytes[40 - sizeof(HostHandle)];
    int32_t hostReference;
    int32_t objectCount;
};

// An object record. The host's own word at 0: the object's index in its
// folder.
struct HostObjectRecord {
    int32_t hostIndex;
    char hostBytes[256];
    int32_t kind;  // 1 wave, 3 numeric variable, 4 string variable
    char name[36];
    int32_t load;
    char hostTail[4];
};

#pragma pack(pop)

constexpr size_t kFolderRecordHeaderSize = 108;

static_assert(sizeof(HostObjectRecord) == 308);
static_assert(offsetof(HostObjectRecord, kind) == 260);
static_assert(offsetof(HostObjectRecord, name) == 264);
static_assert(offsetof(HostObjectRecord, load) == 300);
static_assert(sizeof(HostFolderRecord) == kFolderRecordHeaderSize);
static_assert(offsetof(HostFolderRecord, firstChild) == 48);
static_assert(offsetof(HostFolderRecord, nextSibling) == 56);
static_assert(offsetof(HostFolderRecord, loadFolder) == 56 + sizeof(HostHandle));
static_assert(offsetof(HostFolderRecord, objectCount) == 104);
#if defined(_WIN64)
static_assert(offsetof(HostFolderRecord, loadFolder) == 64);
#else
static_assert(offsetof(HostFolderRecord, loadFolder) == 60);
#endif

}  // namespace vorn
