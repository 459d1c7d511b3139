// The colour-material pair and the axis cue in a real OpenGL context.
#include "DrawContext.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <GL/gl.h>

namespace {

using namespace trivex;

// A hidden window with a current OpenGL context.
class DrawContextTest : public ::testing::Test {
protected:
    // A failed ASSERT here ends SetUp and skips the test body, but TearDown still runs, so the
    // handles start as null and rc is checked before it is deleted.
    void SetUp() override {
        window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_TRUE(window);
        dc = GetDC(window);
        PIXELFORMATDESCRIPTOR pfd{};
        pfd.nSize = sizeof pfd;
        pfd.nVersion = 1;
        pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        pfd.iPixelType = PFD_TYPE_RGBA;
        pfd.cColorBits = 24;
        pfd.cDepthBits = 24;
        // The device context needs its pixel format before wglCreateContext can make an OpenGL
        // context for it.
        ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
        rc = wglCreateContext(dc);
        ASSERT_TRUE(rc && wglMakeCurrent(dc, rc));
    }
    void TearDown() override {
        // The context is made not current before it is deleted, and the device context is released
        // while its window still exists.
        wglMakeCurrent(nullptr, nullptr);
        if (rc) wglDeleteContext(rc);
        ReleaseDC(window, dc);
        DestroyWindow(window);
    }
    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC rc = nullptr;
};

TEST_F(DrawContextTest, ColourMaterialIsLeftAsItWas) {
    for (bool wasOn : {false, true}) {
        if (wasOn)
            glEnable(GL_COLOR_MATERIAL);
        else
            glDisable(GL_COLOR_MATERIAL);
        drawContext state;
        // The call has to record the old state before it enables the mode: the round that starts
        // disabled expects 0 in the record, yet GL_COLOR_MATERIAL on.
        saveAndEnableColorMaterial(&state);
        EXPECT_EQ(state.colorMaterialState, wasOn ? 1 : 0);
        EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
        restoreColorMaterial(&state);
        EXPECT_EQ(glIsEnabled(GL_COLOR_MATERIAL) == GL_TRUE, wasOn);
    }
    // Without a record nothing changes.
    glDisable(GL_COLOR_MATERIAL);
    // Each null call starts from the state it would disturb if it acted: off before the save, on
    // before the restore.
    saveAndEnableColorMaterial(nullptr);
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    glEnable(GL_COLOR_MATERIAL);
    restoreColorMaterial(nullptr);
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
}

TEST_F(DrawContextTest, AxisCueRestoresWhatItChanges) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glEnable(GL_COLOR_MATERIAL);
    // Reading the error clears an earlier one, so the check after drawAxisCue sees only what the
    // drawing raised.
    glGetError();
    drawAxisCue();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4);
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    GLint depth = 0;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
    // A new context starts with an empty attribute stack, so a depth above 0 would mean a
    // glPushAttrib without its glPopAttrib.
    EXPECT_EQ(depth, 0);
}

}  // namespace
