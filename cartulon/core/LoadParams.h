// The runtime parameter block that Vorn fills for every call of Cartulon's
// four load operations, and the one template they share.
#pragma once

#include "hostsupport/ZULHost.h"

#include <cstddef>
#include <cstdint>

namespace cartulon {

// All four templates list the same flags in the same order and differ just in the operation name,
// which is why LoadOperationParams can serve them all. A flag added, removed or moved in one needs
// the same edit in the others and in the struct.
inline constexpr const char kDEMLoadWaveTemplate[] =
    "DEMLoadWave /A[=name:aBaseName] /D /F[=name:dataFolderName] /I /L=number:fillNum "
    "/M={number:projection, number:datum [, number:zone, number:unitsCode]} "
    "/N[=name:nBaseName] /O /P=name:pathName /Q /V /W /X /Y=number:numType "
    "[string:fileParamH]";
inline constexpr const char kDEMSDTSLoadWaveTemplate[] =
    "DEMSDTSLoadWave /A[=name:aBaseName] /D /F[=name:dataFolderName] /I /L=number:fillNum "
    "/M={number:projection, number:datum [, number:zone, number:unitsCode]} "
    "/N[=name:nBaseName] /O /P=name:pathName /Q /V /W /X /Y=number:numType "
    "[string:fileParamH]";
inline constexpr const char kDLGOLoadWaveTemplate[] =
    "DLGOLoadWave /A[=name:aBaseName] /D /F[=name:dataFolderName] /I /L=number:fillNum "
    "/M={number:projection, number:datum [, number:zone, number:unitsCode]} "
    "/N[=name:nBaseName] /O /P=name:pathName /Q /V /W /X /Y=number:numType "
    "[string:fileParamH]";
inline constexpr const char kDLGSDTSLoadWaveTemplate[] =
    "DLGSDTSLoadWave /A[=name:aBaseName] /D /F[=name:dataFolderName] /I /L=number:fillNum "
    "/M={number:projection, number:datum [, number:zone, number:unitsCode]} "
    "/N[=name:nBaseName] /O /P=name:pathName /Q /V /W /X /Y=number:numType "
    "[string:fileParamH]";

inline constexpr const char kLoadNumOutputs[] = "V_flag;";
inline constexpr const char kLoadStrOutputs[] = "S_fileName;S_path;S_waveNames;";

#pragma pack(push, 1)
// Fields follow the template from left to right: a flag's presence field, its values, then one set
// field per value. A name in square brackets, as in /A, may be left out, so test aNameSet as well
// as aPresent before reading aBaseName. The 1-byte packing matters because fillNum lies at offset
// 92, which is no multiple of 8.
struct LoadOperationParams {
    int32_t aPresent;
    char aBaseName[NAME_BUFFER_SIZE];
    int32_t aNameSet;
    int32_t dPresent;
    int32_t fPresent;
    char dataFolderName[NAME_BUFFER_SIZE];
    int32_t fNameSet;
    int32_t iPresent;
    int32_t lPresent;
    double fillNum;
    int32_t lNumberSet;
    int32_t mPresent;
    double projection;
    double datum;
    double zone;
    double unitsCode;
    int32_t projectionSet;
    int32_t datumSet;
    // Zone and units are optional within /M, so check these two fields before using zone and
    // unitsCode.
    int32_t zoneSet;
    int32_t unitsSet;
    int32_t nPresent;
    char nBaseName[NAME_BUFFER_SIZE];
    int32_t nNameSet;
    int32_t oPresent;
    int32_t pPresent;
    char pathName[NAME_BUFFER_SIZE];
    int32_t pNameSet;
    int32_t qPresent;
    int32_t vPresent;
    int32_t wPresent;
    int32_t xPresent;
    int32_t yPresent;
    double numType;
    int32_t yNumberSet;
    int32_t filePresent;
    TextHandle fileParamH;
    int32_t fileSet;
    int32_t trailer[2];
};
#pragma pack(pop)

// With 32-byte names the /A group takes 4 + 32 + 4 = 40 bytes, so dPresent starts at 40.
static_assert(offsetof(LoadOperationParams, dPresent) == 40);
static_assert(offsetof(LoadOperationParams, fillNum) == 92);
static_assert(offsetof(LoadOperationParams, unitsSet) == 152);
static_assert(offsetof(LoadOperationParams, yNumberSet) == 268);
static_assert(offsetof(LoadOperationParams, fileParamH) == 276);
// The fixed part is 288 bytes and the handle adds its own size: 292 bytes in all with 4-byte
// handles, 296 with 8-byte ones.
static_assert(sizeof(LoadOperationParams) == 288 + sizeof(TextHandle));
static_assert(OperationBlockSize(kDEMLoadWaveTemplate) == sizeof(LoadOperationParams));
static_assert(OperationBlockSize(kDLGSDTSLoadWaveTemplate) == sizeof(LoadOperationParams));
#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(LoadOperationParams) == 292, "the load block is 292 bytes");
#endif

}  // namespace cartulon
