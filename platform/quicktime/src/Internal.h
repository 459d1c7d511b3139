// What the parts of the layer share inside qtlayer.dll: ports, pictures,
// codecs, component instances, paths and the start-up state. Everything
// else goes through the public entry points of QuickTime.h, which the
// layer's own parts may call like any caller.
#pragma once

#include "quicktime/QuickTime.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct OpaqueGDevice {};

// A port: an offscreen picture (NewGWorld, QTNewGWorldFromPtr) or the port
// of a window (CreatePortAssociation).
struct OpaqueGrafPort {
    enum class Kind { Offscreen, Window } kind = Kind::Offscreen;
    PixMap pixMap{};                 // offscreen: the pixels; window: unused
    PixMapPtr pixMapPtr = &pixMap;   // GetGWorldPixMap gives &pixMapPtr
    int32_t rowBytes = 0;            // the exact row length
    std::vector<uint8_t> ownPixels;  // NewGWorld's pixels (none over a caller's)
    CTabHandle ownTable = nullptr;   // NewGWorld's copy of the colour table
    void* window = nullptr;          // HWND of a window port
    RGBColor foreColor{0, 0, 0};
    RGBColor backColor{0xFFFF, 0xFFFF, 0xFFFF};
    OpaqueGDevice device;
};

// Every component instance: the Component Manager's (standard compression,
// graphics importers and exporters) and the movie controllers. An instance
// is live from its construction to its destruction; functions given a dead
// or foreign instance answer badComponentInstance.
struct OpaqueComponentInstance {
    OpaqueComponentInstance(OSType type, OSType subType);
    virtual ~OpaqueComponentInstance();
    OpaqueComponentInstance(const OpaqueComponentInstance&) = delete;
    OpaqueComponentInstance& operator=(const OpaqueComponentInstance&) = delete;
    const OSType type;
    const OSType subType;
};

namespace qtl {

// ---- start-up (Qtml.cpp) ----
bool QtmlStarted();    // between InitializeQTML and TerminateQTML
bool MoviesStarted();  // between EnterMovies and ExitMovies

// ---- component instances (Components.cpp) ----
// The instance if ci is live and of that type (0: any type), else null.
OpaqueComponentInstance* LiveInstance(ComponentInstance ci, OSType type = 0);

// ---- files (Files.cpp) ----
// The path an FSSpec names: its length-prefixed name.
std::string PathOf(const FSSpec& spec);
// An FSSpec of a path; false when the path has more than 255
// characters.
bool SpecOf(const std::string& path, FSSpec* spec);

// ---- ports and drawing (QuickDraw.cpp) ----
CGrafPtr CurrentPort();
// Draws width x height pixels of 32-bit ARGB (alpha, red, green, blue in
// memory; rows of rowBytes) into the port, scaled to fill dst (in the
// port's coordinates, clipped to it). Offscreen ports of 32 bits take the
// colours in their own pixel format; window ports are drawn through GDI.
void DrawPixels(CGrafPtr port, const Rect& dst, const uint8_t* argb, int32_t width, int32_t height,
                int32_t rowBytes);
// The pixels of a port's picture as 32-bit ARGB rows of width * 4 bytes
// (indexed pictures through their colour table); false for a window port.
bool ReadPixels(CGrafPtr port, std::vector<uint8_t>* argb, int32_t* width, int32_t* height);
// A picture of width x height ARGB pixels (rows of rowBytes): DrawPicture
// draws it scaled into the current port; KillPicture disposes of it.
PicHandle NewPixelPicture(const uint8_t* argb, int32_t width, int32_t height, int32_t rowBytes);

// ---- codecs (Codecs.cpp) ----
// Decodes one compressed image that the description describes into
// width x height ARGB pixels (rows of width * 4 bytes). noCodecErr for a
// codec the layer cannot decode, codecErr for damaged data.
OSErr Decompress(const ImageDescription& description, const uint8_t* data, size_t size,
                 std::vector<uint8_t>* argb);

// ---- the Movie Toolbox's error (Movies.cpp) ----
void SetMoviesError(OSErr err);

}  // namespace qtl

// ---- additions for the pictures, codecs and components ----

namespace qtl {

// Runs an entry point's body; an exception (a failed allocation inside the
// standard library) becomes onFailure, so none crosses the DLL's boundary.
template <class R, class F>
R Guarded(R onFailure, F&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return onFailure;
    }
}
// The same for a body without a result: false when it could not finish.
template <class F>
[[nodiscard]] bool Guarded(F&& body) noexcept {
    try {
        body();
        return true;
    } catch (...) {
        return false;
    }
}

// ---- memory (Memory.cpp) ----
// True for a live handle of this layer (NewHandle, NewHandleClear).
bool IsHandle(Handle h);
// Resizes a live handle to size bytes and copies them in; MemError's code
// on failure.
OSErr SetHandleBytes(Handle h, const void* bytes, size_t size);

// ---- ports (QuickDraw.cpp) ----
// The port if it is live (an offscreen picture, a window port or the
// layer's own port), else null.
OpaqueGrafPort* LivePort(CGrafPtr port);
// The offscreen port whose pixel map handle this is, else null.
OpaqueGrafPort* PortOfPixMap(PixMapHandle pm);
// Ports of windows are made and ended by the Windows glue: they join and
// leave the live ports here, and a current port that ends falls back to
// the layer's own.
void AddLivePort(OpaqueGrafPort* port);
void RemoveLivePort(OpaqueGrafPort* port);
// The pixels of area (in the port's coordinates, within its bounds) of an
// offscreen pixel map as ARGB rows of width * 4 bytes; false when the pixel
// map is no live offscreen picture's or area is not inside it.
bool ReadPixMap(PixMapHandle pm, const Rect& area, std::vector<uint8_t>* argb, int32_t* width,
                int32_t* height);

// ---- events (WindowPorts.cpp) ----
// WinEventToMacEvent makes mouse-down and mouse-up events of the button
// messages (where: the client point of lParam), key-down and key-up events
// of WM_KEYDOWN/WM_KEYUP and of a WM_CHAR that no WM_KEYDOWN just made an
// event of (message: the character in bits 0-7, arrows as 0x1C-0x1F, and
// the scan code in bits 8-15), update events of WM_PAINT, and null events
// of everything else. Every event but a key event keeps the address of the
// caller's Windows MSG in its message: NativeMessage gives it back (null
// for key events); it lives as long as the caller keeps the MSG.
const void* NativeMessage(const EventRecord& event);

// ---- components (Components.cpp and the component files) ----
// New instances of the layer's components; null when memory runs out.
ComponentInstance OpenStandardCompression();             // StandardCompression.cpp
ComponentInstance OpenGraphicsImporter(OSType subType);  // GraphicsImport.cpp
ComponentInstance OpenGraphicsExporter(OSType subType);  // GraphicsExport.cpp

}  // namespace qtl

// The controls of the standard compression dialog (StandardCompression.cpp),
// titled "Compression Settings".
namespace qtl::compression_dialog {
constexpr int kCompressorList = 1001;  // "None", "Photo - JPEG", the current codec
constexpr int kQualityList = 1002;     // Least, Low, Normal, High, Best, Lossless
constexpr int kRateEdit = 1003;        // frames per second
constexpr int kKeyFrameEdit = 1004;    // key frame every N frames
}  // namespace qtl::compression_dialog
