// The texts of an axis: a label at every tick and the axis label, drawn
// with the outline-font blocks that the window's font cache built for the
// entry (one display list per character 0..127, each advancing the
// model-view matrix by its glyph's cell).
#include "AxisEntryDraw.h"

#include "DrawContext.h"
#include "OutlineFonts.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"
#include "VectorRecord.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace trivex {
namespace {

// The blocks hold characters 0 to 127 only: a byte above them would call a
// list of whatever block follows.
constexpr unsigned char kMissingGlyph = '?';

// The text's bytes as glyph indices; returns their count.
int32_t glyphCodes(const char* text, int32_t length, unsigned char* codes) {
    for (int32_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        codes[i] = byte < 128 ? byte : kMissingGlyph;
    }
    return length;
}

void callGlyphs(int32_t fontBase, const char* text) {
    unsigned char codes[300];
    const auto length = static_cast<int32_t>(std::strlen(text));
    if (length <= 0 || length > static_cast<int32_t>(sizeof codes)) return;
    callGlyphLists(static_cast<uint32_t>(fontBase), codes, glyphCodes(text, length, codes));
}

// What places one tick label: the sizes of the font and the box, and the
// view angle for the labels of z axes.
struct tickLabelFrame {
    double hc = 0;     // half a character
    double h1 = 0;     // a line's height below an axis
    double h2 = 0;     // the smaller gap above one
    double r = 0;      // the box's half diagonal in x and y
    double theta = 0;  // its direction, degrees
    double phi = 0;    // the window's first Euler angle, degrees
    double shift[3] = {1, 1, 1};
    double tickLength = 0;
};

// Turns and moves the frame to the tick label of the point p for the
// first row of the table that the role bits match; width is the text's
// width. Nothing for an axis that no row matches.
void placeTickLabel(uint32_t roleBits, const tickLabelFrame& f, const double p[3],
                    const double d[3], double width) {
    const double hc = f.hc, h1 = f.h1, h2 = f.h2, r = f.r, theta = f.theta, phi = f.phi;
    const double tx = f.shift[0], ty = f.shift[1], tz = f.shift[2];
    const double dl = f.tickLength;
    const double below = -(std::fabs(d[1]) + tz + h1);
    const double above = tz + std::fabs(d[2]) + h2;
    // The z labels stand beyond their corner, on the near or the far side
    // of the box's diagonal as the view turns.
    const double nearSide = r + hc + dl;
    const double farSide = -(r + hc) - width / 2 - dl;

    auto rx = [](double a) { glRotated(a, 1, 0, 0); };
    auto ry = [](double a) { glRotated(a, 0, 1, 0); };
    auto move = [](double x, double y, double z) { glTranslated(x, y, z); };

    if (roleBits & 0x1) {
        rx(90);
        move(p[0] + d[0] - hc, below, ty);
    } else if (roleBits & 0x200) {
        rx(90), ry(180);
        move(d[0] - p[0] - hc, below, ty);
    } else if (roleBits & 0x400) {
        rx(90), ry(180);
        move(d[0] - p[0] - hc, above, ty);
    } else if (roleBits & 0x800) {
        rx(90);
        move(p[0] + d[0] - hc, above, ty);
    } else if (roleBits & 0x2) {
        rx(90), ry(-90);
        move(-p[1] - hc, below, tx);
    } else if (roleBits & 0x40) {
        rx(90), ry(-90);
        move(-p[1] - hc, above, tx);
    } else if (roleBits & 0x80) {
        rx(90), ry(90);
        move(p[1] - hc, above, tx);
    } else if (roleBits & 0x100) {
        rx(90), ry(90);
        move(p[1] - hc, below, tx);
    } else if (roleBits & 0x4) {
        const bool farOne = phi > 45;
        rx(90), ry(farOne ? theta : theta + 180);
        move(farOne ? farSide : nearSide, p[2] - hc, d[2]);
    } else if (roleBits & 0x8) {
        const bool farOne = phi >= -45 && phi < 135;
        rx(90), ry(farOne ? -theta : 180 - theta);
        move(farOne ? farSide : nearSide, p[2] - hc, d[2]);
    } else if (roleBits & 0x10) {
        const bool nearOne = phi > -135 && phi < 45;
        rx(90), ry(nearOne ? theta : theta + 180);
        move(nearOne ? nearSide : farSide, p[2] - hc, d[2]);
    } else if (roleBits & 0x20) {
        const bool nearOne = phi > -45 && phi < 135;
        rx(90), ry(nearOne ? -theta : 180 - theta);
        move(nearOne ? nearSide : farSide, p[2] - hc, 0);
    } else if (roleBits & kAxisCustom) {
        rx(180);
        move(p[0] + hc + dl, -p[1], h1 / 6 - p[2]);
    }
}

}  // namespace

int drawTickLabels(const axisRecord& item, uint32_t roleBits, int32_t fontBase,
                   const double labelOffset[3], const double labelRotationAxis[3],
                   double labelRotationAngle, const double labelColor[4], double fontScaleFactor,
                   const float glyphMetrics[6], double eulerADegrees) {
    glPushAttrib(GL_CURRENT_BIT);
    glPushMatrix();
    int result = 0;
    const size_t points = item.tickPoints.size() / 3;
    // A base of 0 is no font; -1 marks blocks that are gone.
    if (fontBase > 0 && item.count > 0 && points >= static_cast<size_t>(item.count)) {
        const bool fromWaves = item.mode == kTicksFromWaves;
        OwnedHandle scratch;
        if (fromWaves) {
            // Labels from a wave need the wave (without it the drawing
            // ends with code 1) and a handle to read them into.
            if (item.labelWave) scratch.Reset(NewHandle(0));
            if (!scratch) result = ERR_NOMEM;
        }
        if (result == 0) {
            glColor3dv(labelColor);

            tickLabelFrame frame;
            const double s = 0.1 * fontScaleFactor;
            const double glyphHeight = glyphMetrics[1];
            const double glyphWidth = glyphMetrics[4];
            frame.h1 = 1.8 * s * glyphHeight;
            frame.h2 = frame.h1 * 1.8 * s / 12;
            frame.hc = s * glyphWidth / 2;
            if (item.scaling) {
                frame.shift[0] = item.scaling->xShift;
                frame.shift[1] = item.scaling->yShift;
                frame.shift[2] = item.scaling->zShift;
            }
            frame.r = std::sqrt(frame.shift[0] * frame.shift[0] + frame.shift[1] * frame.shift[1]);
            frame.theta = std::atan2(frame.shift[1], frame.shift[0]) * 180 / 3.1415;
            frame.phi = eulerADegrees;
            frame.tickLength = std::sqrt(item.tickVector[0] * item.tickVector[0] +
                                         item.tickVector[1] * item.tickVector[1] +
                                         item.tickVector[2] * item.tickVector[2]);
            const bool moved = labelOffset[0] != 0 || labelOffset[1] != 0 || labelOffset[2] != 0;
            const bool turned =
                labelRotationAngle != 0 && (labelRotationAxis[0] != 0 ||
                                            labelRotationAxis[1] != 0 || labelRotationAxis[2] != 0);
            // Values too large or too small for the trips are written in
            // units of 10^power, the power shown once after the last.
            const bool exponentMode =
                !fromWaves && getVersionSetting() > 0 &&
                (item.power < item.logLowTrip || item.power > item.logHighTrip);
            const double unit = std::pow(10.0, item.power);

            for (int32_t i = 0; i < item.count; ++i) {
                const double* p = &item.tickPoints[static_cast<size_t>(i) * 3];
                // Room for a 255-byte label and the "x10" of the last.
                char text[264];
                if (fromWaves) {
                    if (std::isnan(p[0])) continue;
                    const int32_t indices[WAVE_SIZE_ARRAY_LENGTH] = {i};
                    auto handle = static_cast<TextHandle>(scratch.Get());
                    if (int err = GetTextWavePoint(item.labelWave, indices, handle)) {
                        result = err;
                        break;
                    }
                    const int32_t length = GetHandleSize(scratch.Get());
                    if (length <= 0 || length > 255) continue;
                    std::memcpy(text, *static_cast<char**>(scratch.Get()),
                                static_cast<size_t>(length));
                    text[length] = 0;
                    // A zero byte inside ends the text.
                    if (std::strlen(text) == 0) continue;
                } else {
                    const double value = item.first + i * item.step;
                    std::snprintf(text, sizeof text, "%g", exponentMode ? value : unit * value);
                }
                const double width = s * static_cast<double>(std::strlen(text)) * glyphWidth;

                glPushMatrix();
                placeTickLabel(roleBits, frame, p, item.tickVector, width);
                if (moved) glTranslated(labelOffset[0], labelOffset[1], labelOffset[2]);
                if (turned)
                    glRotated(labelRotationAngle, labelRotationAxis[0], labelRotationAxis[1],
                              labelRotationAxis[2]);
                if (s != 1) glScaled(s, s, s);
                const bool withPower = exponentMode && item.power != 0 && i == item.count - 1;
                if (withPower) std::strcat(text, "x10");
                callGlyphs(fontBase, text);
                if (withPower) {
                    char powerText[16];
                    std::snprintf(powerText, sizeof powerText, "%d", static_cast<int>(item.power));
                    glTranslated(0, 0.5, 0);
                    glScaled(0.75, 0.75, 0.75);
                    callGlyphs(fontBase, powerText);
                }
                glPopMatrix();
            }
        }
    }
    glPopMatrix();
    glPopAttrib();
    return result;
}

void drawAxisEntryText(axisEntry& item, const drawContext* context) {
    if ((item.ticks & 2) && item.tickRecord) {
        glColor4dv(item.labelColor);
        drawTickLabels(*item.tickRecord, item.axisType, item.tickLabelFontBase, item.labelOffset,
                       item.labelRotationAxis, item.labelRotationAngle, item.labelColor,
                       item.fontScaleFactor, item.glyphMetrics,
                       context ? context->eulerADegrees : 0);
    }
    if (item.label) drawAxisLabel(*item.label, item);
}

void drawAxisLabel(const axisLabel& item, const axisEntry& entry) {
    if (entry.axisLabelFontBase <= 0) return;
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);

    const float ctr = item.centre, dist = item.distance;
    const auto mid = [&entry](int c) {
        return static_cast<float>((entry.placedRange[0][c] + entry.placedRange[1][c]) / 2);
    };
    const float mx = mid(0), my = mid(1), mz = mid(2);
    auto rx = [](float a) { glRotatef(a, 1, 0, 0); };
    auto ry = [](float a) { glRotatef(a, 0, 1, 0); };
    auto rz = [](float a) { glRotatef(a, 0, 0, 1); };
    auto flipped = [&item, &ry]() {
        if (item.flip) ry(180);
    };
    auto move = [](float x, float y, float z) { glTranslatef(x, y, z); };

    const uint32_t bits = entry.axisType;
    bool placed = true;
    if (bits & 0x1) {
        rx(-90);
        move(ctr, dist + 0.25f - my, mz);
    } else if (bits & 0x2) {
        rx(-90), ry(90);
        move(ctr, dist + 0.25f - mz, mx);
    } else if (bits & 0x10) {
        ry(90), rx(-135), flipped();
        move(ctr, -1.42f - dist, 0);
    } else if (bits & 0x20) {
        ry(-90), rx(45), flipped();
        move(ctr, -1.42f - dist, 0);
    } else if (bits & 0x4) {
        ry(-90), rx(-45), flipped();
        move(ctr, -1.42f - dist, 0);
    } else if (bits & 0x8) {
        ry(-90), rx(45), rz(180), flipped();
        move(ctr, -1.42f - dist, 0);
    } else if (bits & 0x40) {
        rx(-90), ry(90);
        move(ctr, -dist - mz, mx);
    } else if (bits & 0x80) {
        rx(-90), ry(270);
        move(ctr, -dist - mz, -mx);
    } else if (bits & 0x100) {
        rx(-90), ry(270);
        move(ctr, dist + 0.25f - mz, -mx);
    } else if (bits & 0x200) {
        rx(-90), ry(180);
        move(ctr, my + dist + 0.25f, mz);
    } else if (bits & 0x400) {
        rx(-90), ry(180);
        move(ctr, -dist - my, -mz);
    } else if (bits & 0x800) {
        rx(-90);
        move(ctr, my - dist, -mz);
    } else {
        placed = false;
    }
    if (placed) {
        rx(item.tilt);
        const float k = 0.25f * item.scale;
        glScalef(k, k, k);
    }
    glColor4f(item.color[0], item.color[1], item.color[2], item.color[3]);
    glRotated(180, 1, 0, 0);
    if (!placed) {
        ZULHistoryNotice("Bad font list base for axis label.\r");
    } else {
        callGlyphs(entry.axisLabelFontBase, item.text);
    }

    popAttributes();
    glPopMatrix();
}

}  // namespace trivex
