/*
 * Draws the axis cue and holds the GL state and colour helpers that item drawing shares. The save
 * and restore pair passes the earlier colour-material state through the context record, so each
 * save needs its restore on the same record. The colour setters filter their components through
 * one NaN rule before they reach GL, and the cue builds its letters and arrows from two local
 * helpers, inside pushed attributes and a pushed matrix.
 */
#include "DrawContext.h"
#include "QuadricShape.h"
#include "VectorRecord.h"
#include "VertexRun.h"

#include <windows.h>

#include <GL/gl.h>

#include <cmath>

namespace trivex {
namespace {

// 8 by 13 glyphs, bottom row first, most significant bit leftmost.
constexpr GLubyte kGlyphX[13] = {0x00, 0x00, 0xC3, 0x66, 0x66, 0x3C, 0x3C,
                                 0x18, 0x3C, 0x3C, 0x66, 0x66, 0xC3};
constexpr GLubyte kGlyphY[13] = {0x00, 0x00, 0x18, 0x18, 0x18, 0x18, 0x18,
                                 0x18, 0x3C, 0x3C, 0x66, 0x66, 0xC3};
constexpr GLubyte kGlyphZ[13] = {0x00, 0x00, 0xFF, 0xC0, 0xC0, 0x60, 0x30,
                                 0x7E, 0x0C, 0x06, 0x03, 0x03, 0xFF};

constexpr GLfloat kRed[4] = {1, 0, 0, 1};
constexpr GLfloat kGreen[4] = {0, 1, 0, 1};
constexpr GLfloat kBlue[4] = {0, 0, 1, 1};
// Beyond the arrow tips: each axis is 1 long and its cone adds 0.1, so the tips end at 1.1.
constexpr double kLetterPlace = 1.15;

// The letters as text on an EPS or PDF page: a bold sans serif whose
// capitals stand as tall as the glyphs' 11 rows.
constexpr char kLetterFont[] = "Helvetica-Bold";
constexpr GLshort kLetterPoints = 15;

// The emission must be set before glRasterPos3d, because GL fixes a bitmap's colour, lighting
// included, when the raster position is set. The bitmap origin of 2 puts the glyph's two lowest
// rows beneath that position.
void letter(const GLfloat colour[4], double x, double y, double z, const GLubyte* glyph,
            const char* text) {
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, colour);
    glRasterPos3d(x, y, z);
    recordText(text, kLetterFont, kLetterPoints, colour);
    glBitmap(8, 13, 0, 2, 10, 0, glyph);
}

// The cone is built along local z at the line's end, so angle and its axis must turn +z onto the
// line's direction: 90 about y gives +x, -90 about x gives +y, and z itself needs no turn.
void axis(const quadricShape& quadric, const GLfloat colour[4], float x, float y, float z,
          float angle, float ax, float ay, float az) {
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, colour);
    runBegin(GL_LINES);
    runVertex3f(0, 0, 0);
    runVertex3f(x, y, z);
    runEnd();
    glPushMatrix();
    glTranslatef(x, y, z);
    if (angle != 0) glRotatef(angle, ax, ay, az);
    quadric.cylinder(0.02, 0.0, 0.1, 20, 20);
    glPopMatrix();
}

}  // namespace

bool runningUnderWine() {
    static const bool wine = [] {
        HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

// The record has one slot for the state. A second save before the restore would overwrite it with
// 1, and colour material would then stay on.
void saveAndEnableColorMaterial(drawContext* state) {
    if (!state) return;
    state->colorMaterialState = glIsEnabled(GL_COLOR_MATERIAL) ? 1 : 0;
    if (!state->colorMaterialState) glEnable(GL_COLOR_MATERIAL);
}

void restoreColorMaterial(const drawContext* state) {
    if (!state) return;
    if (!state->colorMaterialState) glDisable(GL_COLOR_MATERIAL);
}

void retakeColorMaterial() {
    if (!glIsEnabled(GL_COLOR_MATERIAL)) return;
    // Enabling colour material copies the current colour into the tracked material at once, which
    // is why it is switched off and on.
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_COLOR_MATERIAL);
}

void drawAxisCue() {
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Each glyph row is a single byte. With an alignment of 4, GL would step four bytes per row
    // and read past the 13-byte arrays. The attribute stack does not cover pixel storage, so both
    // exits put the old value back by hand.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const std::unique_ptr<quadricShape> quadric = quadricShape::make();
    if (!quadric) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        return;
    }
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    // While colour material tracks a property, glMaterialfv cannot change it, so tracking is off
    // before the emission colours are set.
    glDisable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_EMISSION);
    letter(kGreen, 0, kLetterPlace, 0, kGlyphY, "Y");
    letter(kRed, kLetterPlace, 0, 0, kGlyphX, "X");
    letter(kBlue, 0, 0, kLetterPlace, kGlyphZ, "Z");
    glColorMaterial(GL_FRONT_AND_BACK, GL_EMISSION);
    axis(*quadric, kRed, 1, 0, 0, 90, 0, 1, 0);
    axis(*quadric, kGreen, 0, 1, 0, -90, 1, 0, 0);
    axis(*quadric, kBlue, 0, 0, 1, 0, 0, 0, 0);
    glPopMatrix();
    popAttributes();
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

void safeColorValues(double r, double g, double b, double a, float rgba[4]) {
    // The product of the four is NaN exactly when one is NaN, or one is
    // infinite and another 0: finite values never overflow it (taken in a
    // wide enough type), so it is judged without being formed. Every vertex
    // of a coloured surface comes through here.
    const bool nan = std::isnan(r) || std::isnan(g) || std::isnan(b) || std::isnan(a);
    const bool infinite = std::isinf(r) || std::isinf(g) || std::isinf(b) || std::isinf(a);
    const bool zero = r == 0 || g == 0 || b == 0 || a == 0;
    // An infinity without a zero passes through unchanged, and finite components are not clamped
    // here: (2, 0.5, 0, 1) comes out as it went in.
    if (nan || (infinite && zero)) {
        rgba[0] = rgba[1] = rgba[2] = 1;
        rgba[3] = 0.01f;
    } else {
        rgba[0] = static_cast<float>(r);
        rgba[1] = static_cast<float>(g);
        rgba[2] = static_cast<float>(b);
        rgba[3] = static_cast<float>(a);
    }
}

void safeColor4d(double r, double g, double b, double a) {
    float rgba[4];
    safeColorValues(r, g, b, a, rgba);
    runColor4fv(rgba);
}

void safeColor4f(float r, float g, float b, float a) {
    safeColor4d(r, g, b, a);
}

void setFaceColors(const double front[4], const double back[4]) {
    const long double product = static_cast<long double>(front[0]) * front[1] * front[2] * front[3];
    GLfloat material[4] = {1, 1, 1, 0.01f};
    if (!std::isnan(static_cast<double>(product)))
        for (int i = 0; i < 4; ++i) material[i] = static_cast<GLfloat>(front[i]);
    // Tracking is narrowed to the back face first, since a front face still tracking the current
    // colour would ignore the glMaterialfv below. It remains on GL_BACK after the return.
    glColorMaterial(GL_BACK, GL_AMBIENT_AND_DIFFUSE);
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, material);
    safeColor4d(back[0], back[1], back[2], back[3]);
}

}  // namespace trivex
