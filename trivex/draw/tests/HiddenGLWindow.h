// A hidden popup window of a square size with a current OpenGL context, for
// the tests that draw: open() in a test's SetUp, close() in its TearDown.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <GL/gl.h>

namespace trivex::test {

class hiddenGLWindow {
public:
    // Fails the test (and returns) when no context can be had.
    void open(int size) {
        window_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, size, size, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_TRUE(window_);
        dc_ = GetDC(window_);
        PIXELFORMATDESCRIPTOR pfd{};
        pfd.nSize = sizeof pfd;
        pfd.nVersion = 1;
        pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        pfd.iPixelType = PFD_TYPE_RGBA;
        pfd.cColorBits = 24;
        pfd.cDepthBits = 24;
        ASSERT_TRUE(SetPixelFormat(dc_, ChoosePixelFormat(dc_, &pfd), &pfd));
        rc_ = wglCreateContext(dc_);
        ASSERT_TRUE(rc_ && wglMakeCurrent(dc_, rc_));
    }
    // open(), then a viewport over the whole window, an orthographic
    // projection of the given box and an identity model-view matrix.
    void openOrtho(int size, double left, double right, double bottom, double top, double nearZ,
                   double farZ) {
        open(size);
        if (::testing::Test::HasFatalFailure()) return;
        glViewport(0, 0, size, size);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(left, right, bottom, top, nearZ, farZ);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void close() {
        if (rc_) {
            wglMakeCurrent(nullptr, nullptr);
            wglDeleteContext(rc_);
        }
        if (dc_) ReleaseDC(window_, dc_);
        if (window_) DestroyWindow(window_);
        window_ = nullptr;
        dc_ = nullptr;
        rc_ = nullptr;
    }

private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    HGLRC rc_ = nullptr;
};

}  // namespace trivex::test
