// What Glimsey's parts share inside the DLL: the export convention, the
// module handles given at start-up, the frame bitmap that Vorn draws into,
// and the clean-up each part does before QuickTime stops.
#pragma once

#include "GlimseyErrors.h"

#include "quicktime/QuickTime.h"

#include <windows.h>

#include <cstdint>

// Glimsey's exports: C names, the caller removes the arguments.
#define GLIMSEY_EXPORT extern "C" int32_t __cdecl

namespace glimsey {

// Runs an export's body so that no exception crosses the export: a failed
// allocation answers memFullErr.
template <typename Body>
int32_t Shielded(Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return memFullErr;
    }
}

// The two module handles of QT_InitMovieStuff: the instance that owns the
// player window class, and the module whose icon 101 the windows show.
struct ModuleHandles {
    HINSTANCE classInstance = nullptr;
    HMODULE iconModule = nullptr;
};
ModuleHandles& Modules();

// A 32-bit top-down device-independent bitmap selected into a memory
// device context compatible with the screen: what Vorn's drawing routines
// paint into. Rows are width * 4 bytes (blue, green, red, alpha).
class FrameBitmap {
public:
    FrameBitmap(int32_t width, int32_t height);
    ~FrameBitmap();
    FrameBitmap(const FrameBitmap&) = delete;
    FrameBitmap& operator=(const FrameBitmap&) = delete;

    bool Made() const { return dc_ && bitmap_ && pixels_; }
    HDC Dc() const { return dc_; }
    void* Pixels() const { return pixels_; }
    int32_t RowBytes() const { return rowBytes_; }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* pixels_ = nullptr;
    int32_t rowBytes_ = 0;
};

// Keeps the current QuickTime port and device, and makes them current
// again when it goes.
class SavedPort {
public:
    SavedPort() { GetGWorld(&port_, &device_); }
    ~SavedPort() { SetGWorld(port_, device_); }
    SavedPort(const SavedPort&) = delete;
    SavedPort& operator=(const SavedPort&) = delete;

private:
    CGrafPtr port_ = nullptr;
    GDHandle device_ = nullptr;
};

// A layer handle disposed of at the end of a scope unless released.
class LayerHandle {
public:
    explicit LayerHandle(Handle h = nullptr) : h_(h) {}
    ~LayerHandle() { Reset(); }
    LayerHandle(const LayerHandle&) = delete;
    LayerHandle& operator=(const LayerHandle&) = delete;

    Handle Get() const { return h_; }
    Handle* Out() { return &h_; }
    Handle Release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }
    void Reset(Handle h = nullptr) {
        if (h_ && h_ != h) DisposeHandle(h_);
        h_ = h;
    }

private:
    Handle h_;
};

// An offscreen picture disposed of at the end of a scope.
class OwnedGWorld {
public:
    OwnedGWorld() = default;
    ~OwnedGWorld() {
        if (world_) DisposeGWorld(world_);
    }
    OwnedGWorld(const OwnedGWorld&) = delete;
    OwnedGWorld& operator=(const OwnedGWorld&) = delete;

    GWorldPtr Get() const { return world_; }
    GWorldPtr* Out() { return &world_; }

private:
    GWorldPtr world_ = nullptr;
};

// A component instance closed at the end of a scope.
class OwnedComponent {
public:
    OwnedComponent() = default;
    ~OwnedComponent() { Close(); }
    OwnedComponent(const OwnedComponent&) = delete;
    OwnedComponent& operator=(const OwnedComponent&) = delete;

    ComponentInstance Get() const { return ci_; }
    ComponentInstance* Out() { return &ci_; }
    void Reset(ComponentInstance ci) {
        Close();
        ci_ = ci;
    }
    // CloseComponent's result; noErr when nothing was open.
    OSErr Close() {
        const OSErr err = ci_ ? CloseComponent(ci_) : OSErr{noErr};
        ci_ = nullptr;
        return err;
    }

private:
    ComponentInstance ci_ = nullptr;
};

// Before QuickTime stops: the movie being written is abandoned (its file
// closed) and every player window closed, so that nothing of the layer's
// outlives it.
void AbandonMovieWriting();
void ClosePlayerWindows();

}  // namespace glimsey
