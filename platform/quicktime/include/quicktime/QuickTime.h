// The movie and image layer that Glimsey calls: the part of the QuickTime
// for Windows programming interface that Glimsey uses (QTML start-up, the
// Movie Toolbox, the Image Compression Manager, the Component Manager with
// the standard compression, movie controller and graphics importer and
// exporter components, QuickDraw offscreen pictures), served by qtlayer.dll.
//
// Records in memory are in the machine's byte order; the files the layer
// writes are in the byte orders of their formats. Handles are relocatable
// blocks of this layer (NewHandle), not Vorn's. Every entry point is listed
// in QuickTimeEntries.h, from which the DLL's exports and a caller's glue
// are both made.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- basic types --------------------------------------------------------------

typedef int16_t OSErr;
typedef int32_t OSStatus;
typedef uint32_t OSType;
typedef int32_t Fixed;  // 16.16
typedef int32_t TimeValue;
typedef int32_t TimeScale;
typedef uint8_t Boolean;
typedef int16_t ScriptCode;
typedef int32_t ComponentResult;
typedef char* Ptr;
typedef Ptr* Handle;
typedef uint8_t Str255[256];
typedef const uint8_t* ConstStr255Param;
typedef uint8_t* StringPtr;
typedef uint32_t CodecType;
typedef uint32_t CodecQ;
typedef uint16_t CodecFlags;
typedef int32_t ImageSequence;
typedef uint32_t GWorldFlags;

// Four-character codes: the first character is the most significant byte.
constexpr OSType FOUR_CHAR_CODE(const char (&c)[5]) {
    return (static_cast<OSType>(static_cast<uint8_t>(c[0])) << 24) |
           (static_cast<OSType>(static_cast<uint8_t>(c[1])) << 16) |
           (static_cast<OSType>(static_cast<uint8_t>(c[2])) << 8) |
           static_cast<OSType>(static_cast<uint8_t>(c[3]));
}

struct Rect {
    int16_t top, left, bottom, right;
};

struct Point {
    int16_t v, h;
};

struct RGBColor {
    uint16_t red, green, blue;
};

// A file: on Windows the full path, as a length-prefixed string, in name.
#pragma pack(push, 2)
struct FSSpec {
    int16_t vRefNum;
    int32_t parID;
    Str255 name;
};
#pragma pack(pop)
static_assert(sizeof(FSSpec) == 262, "an FSSpec is 262 bytes");

struct ColorSpec {
    int16_t value;
    RGBColor rgb;
};

// A colour table: ctSize + 1 entries follow the header.
struct ColorTable {
    int32_t ctSeed;
    int16_t ctFlags;
    int16_t ctSize;
    ColorSpec ctTable[1];
};
typedef ColorTable* CTabPtr;
typedef CTabPtr* CTabHandle;

// The pixels of a picture. rowBytes holds the row length in bytes with
// the flag bit 0x8000 (a pixel map) set; pictures whose rows are longer
// than 0x3FFF bytes hold 0x3FFF there: QTGetPixMapHandleRowBytes gives
// every row length exactly.
struct PixMap {
    Ptr baseAddr;
    int16_t rowBytes;
    Rect bounds;
    int16_t pixelSize;   // bits per pixel: 8 (indexed) or 32
    OSType pixelFormat;  // k32ARGBPixelFormat, k32BGRAPixelFormat or k8IndexedPixelFormat
    CTabHandle pmTable;  // the colour table of an indexed picture
};
typedef PixMap* PixMapPtr;
typedef PixMapPtr* PixMapHandle;

constexpr OSType k32ARGBPixelFormat = 0x00000020;  // alpha, red, green, blue in memory
constexpr OSType k32BGRAPixelFormat = 0x42475241;  // 'BGRA': blue, green, red, alpha
constexpr OSType k8IndexedPixelFormat = 0x00000008;

// Ports and pictures are the layer's own objects.
struct OpaqueGrafPort;
typedef OpaqueGrafPort* CGrafPtr;
typedef CGrafPtr GrafPtr;
typedef CGrafPtr GWorldPtr;
typedef CGrafPtr WindowPtr;
struct OpaqueGDevice;
typedef OpaqueGDevice* GDHandle;

// A picture: its frame, then the layer's own description of what it draws.
struct Picture {
    int16_t picSize;
    Rect picFrame;
};
typedef Picture* PicPtr;
typedef PicPtr* PicHandle;

struct OpaqueMovie;
typedef OpaqueMovie* Movie;
struct OpaqueTrack;
typedef OpaqueTrack* Track;
struct OpaqueMedia;
typedef OpaqueMedia* Media;
struct OpaqueComponentInstance;
typedef OpaqueComponentInstance* ComponentInstance;
typedef ComponentInstance MovieController;
typedef ComponentInstance GraphicsImportComponent;
typedef ComponentInstance GraphicsExportComponent;
struct OpaqueComponent;
typedef OpaqueComponent* Component;
typedef Component CodecComponent;
typedef Component CompressorComponent;

struct ComponentDescription {
    OSType componentType;
    OSType componentSubType;
    OSType componentManufacturer;
    uint32_t componentFlags;
    uint32_t componentFlagsMask;
};

struct TimeRecord {
    int64_t value;
    TimeScale scale;
    void* base;
};

// The description of compressed image data, as the compressor fills it.
#pragma pack(push, 2)
struct ImageDescription {
    int32_t idSize;  // 86
    CodecType cType;
    int32_t resvd1;
    int16_t resvd2;
    int16_t dataRefIndex;
    int16_t version;
    int16_t revisionLevel;
    int32_t vendor;
    CodecQ temporalQuality;
    CodecQ spatialQuality;
    int16_t width;
    int16_t height;
    Fixed hRes;
    Fixed vRes;
    int32_t dataSize;
    int16_t frameCount;
    uint8_t name[32];  // length-prefixed
    int16_t depth;
    int16_t clutID;
};
#pragma pack(pop)
static_assert(sizeof(ImageDescription) == 86, "an image description is 86 bytes");
typedef ImageDescription* ImageDescriptionPtr;
typedef ImageDescriptionPtr* ImageDescriptionHandle;

// The description of sound samples (36 bytes).
#pragma pack(push, 2)
struct SoundDescription {
    int32_t descSize;  // 36
    OSType dataFormat;
    int32_t resvd1;
    int16_t resvd2;
    int16_t dataRefIndex;
    int16_t version;
    int16_t revlevel;
    int32_t vendor;
    int16_t numChannels;
    int16_t sampleSize;  // bits: 8 or 16
    int16_t compressionID;
    int16_t packetSize;
    Fixed sampleRate;  // unsigned 16.16
};
#pragma pack(pop)
static_assert(sizeof(SoundDescription) == 36, "a sound description is 36 bytes");

typedef Handle SampleDescriptionHandle;

// Settings of the standard compression component.
struct SCSpatialSettings {
    CodecType codecType;
    CodecComponent codec;
    int16_t depth;
    CodecQ spatialQuality;
};

struct SCTemporalSettings {
    CodecQ temporalQuality;
    Fixed frameRate;
    int32_t keyFrameRate;
};

struct EventRecord {
    uint16_t what;
    uintptr_t message;
    uint32_t when;
    Point where;
    uint16_t modifiers;
};

typedef Boolean (*MCActionFilterWithRefConUPP)(MovieController mc, int16_t action, void* params,
                                               intptr_t refCon);

// ---- codes ---------------------------------------------------------------------

enum : OSErr {
    noErr = 0,
    userCanceledErr = -128,
    paramErr = -50,
    ioErr = -36,
    fnfErr = -43,    // no such file
    dupFNErr = -48,  // the file exists
    permErr = -54,   // the file cannot be opened with that permission
    memFullErr = -108,
    resNotFound = -192,  // no movie in the file
    couldNotResolveDataRef = -2000,
    badImageDescription = -2001,
    badPublicMovieAtom = -2002,  // a movie file that cannot be read
    cantFindHandler = -2003,
    invalidMedia = -2008,
    invalidTrack = -2009,
    invalidMovie = -2010,
    invalidSampleDescription = -2011,
    movieToolboxUninitialized = -2020,
    noMovieFound = -2048,
    invalidDuration = -2014,
    invalidTime = -2015,
    invalidComponentID = -3000,
    noCodecErr = -8961,
    codecErr = -8960,
    unsupportedForPlatformErr = -9000,
};

constexpr ComponentResult badComponentInstance = static_cast<ComponentResult>(0x80008001);
constexpr ComponentResult badComponentSelector = static_cast<ComponentResult>(0x80008002);

// CreateMovieFile
constexpr int32_t createMovieFileDeleteCurFile = static_cast<int32_t>(0x80000000);
// OpenMovieFile permissions
constexpr int8_t fsRdPerm = 1;
constexpr int8_t fsRdWrPerm = 3;
// NewMovieFromFile
constexpr int16_t newMovieActive = 1;
// FlattenMovieData
constexpr int32_t flattenAddMovieToDataFork = 1;
// AddMediaSample
constexpr int16_t mediaSampleNotSync = 1;
// Compression flags
constexpr CodecFlags codecFlagUpdatePrevious = 4;
// GetMovieNextInterestingTime
constexpr int16_t nextTimeStep = 0x10;
constexpr int16_t nextTimeEdgeOK = 0x4000;
// Standard compression
constexpr OSType scPreferenceFlagsType = 0x70726566;   // 'pref'
constexpr OSType scSpatialSettingsType = 0x7370746C;   // 'sptl'
constexpr OSType scTemporalSettingsType = 0x7470726C;  // 'tprl'
constexpr int32_t scAllowZeroKeyFrameRate = 8;
// Movie controller actions
constexpr int16_t mcActionStep = 18;
constexpr int16_t mcActionSetGrowBoxBounds = 25;
constexpr int16_t mcActionControllerSizeChanged = 26;
constexpr int16_t mcActionSetKeysEnabled = 32;
constexpr int16_t mcActionSetFlags = 38;
constexpr int16_t mcActionGetFlags = 39;
constexpr int32_t mcFlagSuppressMovieFrame = 1;
constexpr int32_t mcFlagsUseWindowPalette = 8;
constexpr int32_t mcTopLeftMovie = 1;
// Qualities
constexpr CodecQ codecNormalQuality = 0x200;
constexpr CodecQ codecHighQuality = 0x300;
constexpr CodecQ codecMaxQuality = 0x3FF;
constexpr CodecQ codecLosslessQuality = 0x400;

// ---- entry points --------------------------------------------------------------

#define QT_ENTRY(ret, name, params, args) ret name params;
extern "C" {
#include "quicktime/QuickTimeEntries.h"
}
#undef QT_ENTRY
