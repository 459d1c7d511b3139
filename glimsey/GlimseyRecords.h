// The records that cross between Vorn and Glimsey, and Glimsey's own two
// (the state of the movie being written, the data of a player window).
// Written once for both builds: on i686 every size and offset is the one
// Vorn uses; on x86_64 a slot that holds a pointer or a handle is
// pointer-sized and every other field keeps its width.
#pragma once

#include "quicktime/QuickTime.h"

#include <cstddef>
#include <cstdint>

namespace glimsey {

constexpr size_t kPointerSize = sizeof(void*);

// What Vorn asks of a player window (QT_MyDoMyPlayMovieAction). All flags
// are 32-bit words: 0 off, anything else on.
#pragma pack(push, 4)
struct MovieActionBlock {
    int32_t unused0;
    int32_t doPlay;  // start playing, after everything else
    int32_t doStop;
    int32_t doClose;  // close the window and do nothing else
    int32_t unused16[2];
    int32_t doGoToFrame;  // stop, go to the beginning, step frameNumber frames
    int32_t frameNumber;  // its low 16 bits are used
    int32_t doGrab;
    int32_t grabCount;  // above 0: that many successive frames
    int32_t doRewind;
    int32_t doGoToEnd;
    int32_t doStep;
    int16_t stepCount;  // negative steps backwards
    int16_t unused54;
    int32_t doGetPosition;
    int32_t unused60;
    double position;  // out: the movie time in seconds
    int32_t reportWindowId;
    int32_t useWindowId;
    int32_t windowId;  // in with useWindowId, out with reportWindowId
};
#pragma pack(pop)
static_assert(offsetof(MovieActionBlock, doPlay) == 4);
static_assert(offsetof(MovieActionBlock, doStop) == 8);
static_assert(offsetof(MovieActionBlock, doClose) == 12);
static_assert(offsetof(MovieActionBlock, doGoToFrame) == 24);
static_assert(offsetof(MovieActionBlock, frameNumber) == 28);
static_assert(offsetof(MovieActionBlock, doGrab) == 32);
static_assert(offsetof(MovieActionBlock, grabCount) == 36);
static_assert(offsetof(MovieActionBlock, doRewind) == 40);
static_assert(offsetof(MovieActionBlock, doGoToEnd) == 44);
static_assert(offsetof(MovieActionBlock, doStep) == 48);
static_assert(offsetof(MovieActionBlock, stepCount) == 52);
static_assert(offsetof(MovieActionBlock, doGetPosition) == 56);
static_assert(offsetof(MovieActionBlock, position) == 64);
static_assert(offsetof(MovieActionBlock, reportWindowId) == 72);
static_assert(offsetof(MovieActionBlock, useWindowId) == 76);
static_assert(offsetof(MovieActionBlock, windowId) == 80);
static_assert(sizeof(MovieActionBlock) == 84);

// What getImageFileInfoWork tells of an image file. Only the named fields
// are written; the word at 8 is Vorn's.
struct ImageFileInfo {
    int32_t width;
    int32_t height;
    int32_t unused8;
    int32_t depth;
    int32_t spatialQuality;
    int32_t frameCount;
    int32_t imageCount;  // written only when the importer can tell
};
static_assert(offsetof(ImageFileInfo, width) == 0);
static_assert(offsetof(ImageFileInfo, height) == 4);
static_assert(offsetof(ImageFileInfo, depth) == 12);
static_assert(offsetof(ImageFileInfo, spatialQuality) == 16);
static_assert(offsetof(ImageFileInfo, frameCount) == 20);
static_assert(offsetof(ImageFileInfo, imageCount) == 24);
static_assert(sizeof(ImageFileInfo) == 28);

// JPEG data in memory, read by QT_readImage and written by QTsaveImageFile.
struct ImageMemoryDesc {
    int32_t dataSize;  // out: bytes of the exported data
    int32_t unused4[6];
    int32_t inMemory;   // 0: the named file; else data in memory
    Handle dataHandle;  // in: JPEG data to read; out: the exported data
};
static_assert(offsetof(ImageMemoryDesc, dataSize) == 0);
static_assert(offsetof(ImageMemoryDesc, inMemory) == 28);
static_assert(offsetof(ImageMemoryDesc, dataHandle) == 32);
static_assert(sizeof(ImageMemoryDesc) == 32 + kPointerSize);

// The image QT_readImage read: width x height bytes of red, then of green,
// then of blue, row by row, released with releaseMem.
struct ImageReadResult {
    int32_t width;
    int32_t height;
    uint8_t* pixels;
};
static_assert(offsetof(ImageReadResult, width) == 0);
static_assert(offsetof(ImageReadResult, height) == 4);
static_assert(offsetof(ImageReadResult, pixels) == 8);
static_assert(sizeof(ImageReadResult) == 8 + kPointerSize);

// The size and plane count of the data QTsaveImageFile writes.
struct ImageDims {
    int32_t width;
    int32_t height;
    int32_t planes;  // 0 one gray plane, 3 red, green and blue planes
};
static_assert(offsetof(ImageDims, planes) == 8);
static_assert(sizeof(ImageDims) == 12);

// An FSSpec as Glimsey builds it: volume 0, folder 0, the full
// path as a length-prefixed name.
static_assert(offsetof(FSSpec, vRefNum) == 0);
static_assert(offsetof(FSSpec, parID) == 2);
static_assert(offsetof(FSSpec, name) == 6);
static_assert(sizeof(FSSpec) == 262);

// The data of a player window, in a layer handle kept in the window's
// user-data word.
struct PlayerWindowData {
    Movie movie;
    MovieController controller;
    void* window;  // the player window (HWND)
    int16_t resId;
    int16_t fileRefNum;  // of the open movie file; 0: none
    int32_t windowId;
};
static_assert(offsetof(PlayerWindowData, controller) == kPointerSize);
static_assert(offsetof(PlayerWindowData, window) == 2 * kPointerSize);
static_assert(offsetof(PlayerWindowData, resId) == 3 * kPointerSize);
static_assert(offsetof(PlayerWindowData, fileRefNum) == 3 * kPointerSize + 2);
static_assert(offsetof(PlayerWindowData, windowId) == 3 * kPointerSize + 4);
static_assert(sizeof(PlayerWindowData) == (kPointerSize == 4 ? 20 : 32));

// The movie being written: one zero-filled block from QT_DoNewMovieCreate
// to QT_MyCloseMovie or the first failure.
struct MovieWriteState {
    int32_t useSequence;  // frames compressed as a sequence
    int32_t hasSound;
    uint32_t soundRate;  // 16.16 samples per second; 0: no sound
    Rect bounds;         // (0, 0, height, width)
    int16_t fileRefNum;
    Movie movie;
    Track videoTrack;
    Media videoMedia;
    Track soundTrack;
    Media soundMedia;
    ImageDescriptionHandle imageDescription;
    Handle frameBuffer;  // maxCompressedSize bytes
    int32_t maxCompressedSize;
    ImageSequence sequence;
    int32_t flatten;
    FSSpec fileSpec;
    GWorldPtr offscreen;
    // Beyond the fields above, what the sound behaviour needs:
    TimeValue frameDuration;  // units of the video time scale per frame
    int32_t replaceExisting;  // the caller allowed existing files to go
    int32_t fileOpen;         // the movie file is open (fileRefNum valid)
    int32_t sequenceOpen;     // the compression sequence has begun
    FSSpec workingSpec;       // with flatten: the file the movie is written to
};

}  // namespace glimsey
