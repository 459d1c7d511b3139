// Glimsey as Vorn uses it: the test program (a host executable, like Vorn)
// finds the movie and image layer through the registry key that names its
// folder, loads bin/glimsey.dll, binds its exports by name, starts
// QuickTime through it and calls the exports with Vorn's records and
// routines. Player windows go into the stand-in's MDI client.
#pragma once

#include "GlimseyErrors.h"
#include "GlimseyRecords.h"

#include "vorn/Host.h"
#include "vorn/ModuleFixture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace glimseytest {

using namespace glimsey;

// Vorn's routines that Glimsey calls.
using FrameDrawProc = int32_t(__cdecl*)(HDC dc, void* userArg, int32_t flag);
using GrabOneProc = int32_t(__cdecl*)(void* pixels, int32_t width, int32_t height,
                                      int32_t rowBytes);
using GrabManyProc = int32_t(__cdecl*)(void* pixels, int32_t width, int32_t height,
                                       int32_t rowBytes, int32_t index);
using PictureDrawProc = int32_t(__cdecl*)(HDC dc, void* drawArg, int32_t scale);
using ExportedBytesProc = int32_t(__cdecl*)(const void* bytes, int32_t size, void* userArg1,
                                            void* userArg2);

// Glimsey's seventeen exports, bound by name.
struct Exports {
    int32_t(__cdecl* QT_InitMovieStuff)(HINSTANCE classInstance, HMODULE iconModule);
    int32_t(__cdecl* QT_QuitMovieStuff)();
    int32_t(__cdecl* QT_ZapAllMovies)(HWND mdiClient);
    int32_t(__cdecl* QT_GetMovieFile)(HWND owner, const char* initialFolder, char* path);
    int32_t(__cdecl* QT_DoNewMovieCreate)(char* path, int32_t replaceExisting, int32_t width,
                                          int32_t height, uint32_t soundRate,
                                          int32_t framesPerSecond, int32_t flatten,
                                          int32_t askCompression);
    int32_t(__cdecl* QT_AddMovieFrame)(void* userArg, FrameDrawProc drawProc);
    int32_t(__cdecl* QT_AddMovieAudio)(const void* samples, int32_t frameCount, int32_t channels,
                                       int32_t eightBit);
    int32_t(__cdecl* QT_MyCloseMovie)();
    int32_t(__cdecl* QT_PlayMovieFile)(HWND mdiClient, const char* path, int32_t x, int32_t y,
                                       int32_t usePosition);
    int32_t(__cdecl* QT_MyDoMyPlayMovieAction)(MovieActionBlock* block, GrabOneProc grabOne,
                                               GrabManyProc grabMany);
    int32_t(__cdecl* GLMDLL_GetFlattendPictureBits)(PictureDrawProc drawProc,
                                                    ExportedBytesProc bytesProc, int32_t width,
                                                    int32_t height, void* drawArg, int32_t scale,
                                                    uint32_t exporterType, int32_t quality,
                                                    int32_t depth, void* userArg1, void* userArg2);
    int32_t(__cdecl* GLMDLL_GetQTExportStuff)(const char* typeText, uint32_t* outType,
                                              uint32_t* outFileType, uint32_t* outCreator,
                                              char* outExtension);
    int32_t(__cdecl* GLMDLL_FindNthQTGraphicsExporterComponent)(int32_t n, char* outSubtypeA,
                                                                char* outSubtypeB);
    int32_t(__cdecl* getImageFileInfoWork)(char* path, void* ignored, ImageFileInfo* info);
    int32_t(__cdecl* QT_readImage)(char* path, void* ignored1, void* ignored2,
                                   ImageMemoryDesc* source, ImageReadResult* result);
    int32_t(__cdecl* QTsaveImageFile)(const void* data, const ImageDims* dims, double min,
                                      double max, int32_t numberType, const char* path,
                                      void* ignored, int32_t depth, const char* fileType,
                                      double quality, ImageMemoryDesc* memory);
    int32_t(__cdecl* releaseMem)(void* pixels);
};

// The layer's handle calls a test needs, bound from the loaded qtlayer.dll
// (the host executable exports a NewHandle of its own).
struct LayerCalls {
    Handle(__cdecl* NewHandle)(int32_t size);
    void(__cdecl* DisposeHandle)(Handle h);
    int32_t(__cdecl* GetHandleSize)(Handle h);
};

// ---- the registry key that names the layer's folder -----------------------------

void SetLayerFolder(const std::string& folder);
void RemoveLayerFolder();

// ---- files ----------------------------------------------------------------------

bool FileExists(const std::string& path);
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
// The files of a folder (names only), sorted.
std::vector<std::string> FilesIn(const std::string& folder);
// A path of exactly n characters in a folder, with a name of 'x's and an
// ending.
std::string PathOfLength(const std::string& folder, size_t n, const std::string& ending);

// ---- movies ---------------------------------------------------------------------

// A frame colour: what the test's drawing routine fills the frame with.
struct Colour {
    uint8_t r, g, b;
    bool operator==(const Colour&) const = default;
};
// Fills the whole frame with the Colour userArg points to.
int32_t __cdecl FillFrame(HDC dc, void* userArg, int32_t flag);
// Colours distinct from frame to frame.
Colour FrameColour(int i);
// Interleaved 16-bit stereo samples, frames of (k, -k).
std::vector<int16_t> StereoSamples(int frames);

// Whether no one has a file open: it can be opened for reading and writing
// with no sharing.
bool OpenedByNobody(const std::string& path);

// What the grab routines were called with: the announcement (null pixels)
// or a frame, its size and the colour of its pixels (uniform: every
// pixel has that colour).
struct GrabCall {
    bool nullPixels;
    int32_t width, height, rowBytes, index;
    Colour colour;
    bool uniform;
};
std::vector<GrabCall>& Grabs();
// The answer RecordGrabMany gives to the announcement of a series.
void AnswerGrabAnnouncement(int32_t answer);
int32_t __cdecl RecordGrabOne(void* pixels, int32_t width, int32_t height, int32_t rowBytes);
int32_t __cdecl RecordGrabMany(void* pixels, int32_t width, int32_t height, int32_t rowBytes,
                               int32_t index);

// ---- the fixture ----------------------------------------------------------------

class GlimseyTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads glimsey.dll and binds its exports; false (with a failure) when
    // it cannot.
    bool LoadGlimsey();
    void UnloadGlimsey();
    // QT_InitMovieStuff as Vorn calls it: the executable's own instance for
    // the window class and the icons.
    int32_t StartQuickTime();
    bool BindLayerCalls();

    // A fresh folder of this test's own under bin/glimsey-out.
    const std::string& OutFolder();

    // Writes a movie of frames (colours), at fps, with stereo 16-bit sound
    // when audioFrames > 0; the path buffer as Glimsey left it.
    struct MovieSpec {
        int width = 32, height = 24;
        int frames = 3;
        int32_t fps = 12;
        int audioFrames = 0;
        uint32_t soundRate = 0;
        bool flatten = false;
        bool replace = true;
    };
    std::string WriteMovie(const std::string& path, const MovieSpec& spec);

    // Opens a movie in a player window of the stand-in's client; the code.
    int32_t Play(const std::string& path);
    // Runs an action block on the front window (or the numbered one).
    int32_t Act(MovieActionBlock& block, GrabOneProc one = nullptr, GrabManyProc many = nullptr);
    // The movie time after stepping to a frame from the beginning.
    double PositionAtFrame(int32_t frame);
    // Grabs count frames from the beginning of the front window's movie and
    // checks the series: announced as (null, width, height, 0, -count),
    // then frames 0 .. count - 1 in the colours they were drawn with.
    void ExpectFramesFromTheBeginning(int count, int32_t width, int32_t height);
    // The player windows among the client's children.
    std::vector<HWND> PlayerWindows();

    Exports glm{};
    LayerCalls layer{};
    HMODULE glimseyModule = nullptr;
    bool started = false;

private:
    std::string outFolder_;
};

}  // namespace glimseytest
