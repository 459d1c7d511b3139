/*
 * Draws OpenGL frames into renderbuffers instead of a window, then copies each finished frame to a
 * window with GDI. The order is create for the device context, attach for the rendering context,
 * then bind before drawing and present after it. Both attach and a bind with a new size go through
 * allocate, which owns the buffer names and records the size that present uses for its read-back.
 * The loaded GL routines are shared by all surfaces, and later calls need them, so attach must
 * have succeeded first.
 */
#include "HiddenSurface.h"

#include <hostsupport/ZULHost.h>

#include <GL/glext.h>

namespace trivex {
namespace {

constexpr char kClassName[] = "QV_TrivexSurface";

// The framebuffer routines of the driver; one driver serves every context
// of the process, so they are loaded once.
struct framebufferRoutines {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;

    bool loaded() const {
        return genFramebuffers && deleteFramebuffers && bindFramebuffer &&
               framebufferRenderbuffer && checkFramebufferStatus && genRenderbuffers &&
               deleteRenderbuffers && bindRenderbuffer && renderbufferStorage;
    }
};

framebufferRoutines fb;

// The routine under its core name, else under the extension's.
template <typename Routine>
void load(Routine& routine, const char* name) {
    // wglGetProcAddress finds nothing unless a rendering context is current, which attach sees to
    // before loading.
    PROC found = wglGetProcAddress(name);
    if (!found) {
        char extension[64];
        // Copies at most 59 characters and a zero byte, so the three letters of the suffix still
        // fit in the 64 bytes. For example, glGenFramebuffers becomes glGenFramebuffersEXT.
        lstrcpynA(extension, name, sizeof extension - 4);
        lstrcatA(extension, "EXT");
        found = wglGetProcAddress(extension);
    }
    routine = reinterpret_cast<Routine>(reinterpret_cast<void*>(found));
}

// Succeeds only with the full set. After a partial load the next call looks up every routine
// again.
bool loadFramebufferRoutines() {
    if (fb.loaded()) return true;
    load(fb.genFramebuffers, "glGenFramebuffers");
    load(fb.deleteFramebuffers, "glDeleteFramebuffers");
    load(fb.bindFramebuffer, "glBindFramebuffer");
    load(fb.framebufferRenderbuffer, "glFramebufferRenderbuffer");
    load(fb.checkFramebufferStatus, "glCheckFramebufferStatus");
    load(fb.genRenderbuffers, "glGenRenderbuffers");
    load(fb.deleteRenderbuffers, "glDeleteRenderbuffers");
    load(fb.bindRenderbuffer, "glBindRenderbuffer");
    load(fb.renderbufferStorage, "glRenderbufferStorage");
    return fb.loaded();
}

HINSTANCE module() {
    return static_cast<HINSTANCE>(GetThisZULModule());
}

bool registerSurfaceClass() {
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    // Registering a name twice in one module fails, so a class left by an earlier surface is
    // reused.
    if (GetClassInfoExA(module(), kClassName, &existing)) return true;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    // Its own device context: the rendering context stays bound to it.
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = module();
    wc.lpszClassName = kClassName;
    return RegisterClassExA(&wc) != 0;
}

}  // namespace

hiddenSurface::~hiddenSurface() {
    if (window) DestroyWindow(window);
}

HDC hiddenSurface::create() {
    if (!registerSurfaceClass()) return nullptr;
    // Never shown: only its pixel format and device context are used.
    window = CreateWindowExA(0, kClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, module(),
                             nullptr);
    if (!window) return nullptr;
    deviceContext = GetDC(window);
    return deviceContext;
}

// Leaves no context current on return, whether or not allocation worked, so the caller must make
// it current again before bind or present.
bool hiddenSurface::attach(HGLRC context, int32_t w, int32_t h) {
    glContext = context;
    if (!wglMakeCurrent(deviceContext, context)) return false;
    const bool made = loadFramebufferRoutines() && allocate(w, h);
    wglMakeCurrent(nullptr, nullptr);
    return made;
}

bool hiddenSurface::allocate(int32_t w, int32_t h) {
    w = w > 0 ? w : 1;
    h = h > 0 ? h : 1;
    // The names are made once; a resize only gives the same renderbuffers new storage.
    if (!framebuffer) {
        fb.genFramebuffers(1, &framebuffer);
        fb.genRenderbuffers(1, &colorBuffer);
        fb.genRenderbuffers(1, &depthBuffer);
    }
    fb.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    fb.bindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
    fb.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    fb.bindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    fb.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    fb.bindRenderbuffer(GL_RENDERBUFFER, 0);
    fb.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
    fb.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    // Depth and stencil share one packed buffer, so it is attached at both points.
    fb.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // As a window's drawable gives a new context its viewport, the surface
    // gives the context the whole frame (the drawing pass restores it after
    // each frame, and picking reads it).
    glViewport(0, 0, w, h);
    // Recorded in clamped form, so bind compares like with like: a 0 by 0 request is stored as 1
    // by 1 and does not allocate again.
    width = w;
    height = h;
    return fb.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void hiddenSurface::bind(int32_t w, int32_t h) {
    if (!framebuffer) return;
    w = w > 0 ? w : 1;
    h = h > 0 ? h : 1;
    if (w != width || h != height) {
        allocate(w, h);
        // The new framebuffer is already bound, because allocate leaves it so.
        return;
    }
    fb.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void hiddenSurface::present(HWND target) {
    if (!framebuffer) return;
    glFinish();
    // One 32-bit value per pixel, widened before multiplying so that the product is not computed
    // in 32-bit int on 64-bit builds.
    pixels.resize(static_cast<size_t>(width) * height);
    // Rows must be packed without gaps: a 3-pixel row is 12 bytes, which an alignment of 8 would
    // pad to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Reads from the bound framebuffer, so this surface's must still be bound. The BGRA byte order
    // is that of a 32-bit BI_RGB bitmap, so no conversion is needed.
    glReadPixels(0, 0, width, height, GL_BGRA_EXT, GL_UNSIGNED_BYTE, pixels.data());
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;  // bottom-up, as GL reads them
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    HDC dc = GetDC(target);
    // Without a device context this frame is dropped; the framebuffer keeps its contents.
    if (!dc) return;
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), pixels.data(),
                      reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS);
    ReleaseDC(target, dc);
}

GLenum hiddenSurface::frameBuffer() {
    return GL_COLOR_ATTACHMENT0;
}

}  // namespace trivex
