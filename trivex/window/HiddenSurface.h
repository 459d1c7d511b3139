// How a plot window's frames reach the screen under Wine.
//
// Under Wine (on X11, with Mesa) OpenGL drawn into a child window never
// reaches the screen: the device context of a child that has a pixel format
// has no X drawable, so the copy after each swap fails silently, and GDI
// drawing into such a child is lost too. A child without a pixel format
// shows what GDI draws into it. So under Wine the plot window's rendering
// context lives on a hidden top-level window and renders into a framebuffer
// object of the client area's size; each finished frame is read back and
// drawn into the child's client area with GDI. Everywhere else the window
// renders into its own device context and none of this is used.
#pragma once

#include "DrawContext.h"

#include <windows.h>

#include <GL/gl.h>

#include <cstdint>
#include <vector>

namespace trivex {

class hiddenSurface {
public:
    hiddenSurface() = default;
    // Destroys the hidden window; its framebuffer objects go with the
    // rendering context, which the plot window deletes first.
    ~hiddenSurface();
    hiddenSurface(const hiddenSurface&) = delete;
    hiddenSurface& operator=(const hiddenSurface&) = delete;

    // Makes the hidden window; its device context (which keeps the pixel
    // format and takes the rendering context), or null with the Windows
    // error left in GetLastError.
    HDC create();
    // Binds the context to this surface: with the context current, loads
    // the framebuffer routines and makes the framebuffer of (width,
    // height). False when the GL has no framebuffer objects or the
    // framebuffer is incomplete.
    bool attach(HGLRC context, int32_t width, int32_t height);
    HGLRC context() const { return glContext; }

    // With the surface's context current: the framebuffer bound, made anew
    // when the size changed. Sizes below 1 count as 1.
    void bind(int32_t width, int32_t height);
    // With the surface's context current and a frame drawn: the frame into
    // the client area of the window (bottom-up rows of 32-bit pixels).
    void present(HWND window);
    // The colour buffer that holds the last frame, for glReadBuffer.
    static GLenum frameBuffer();

private:
    bool allocate(int32_t width, int32_t height);

    HWND window = nullptr;
    HDC deviceContext = nullptr;
    HGLRC glContext = nullptr;
    GLuint framebuffer = 0;
    GLuint colorBuffer = 0;
    GLuint depthBuffer = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

}  // namespace trivex
