#include "VectorRecord.h"

#include <gl2ps.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace trivex {
namespace {

// The markers that the recording passes through GL's feedback beside the
// vertices (glPassThrough), each followed by one value: the state that
// holds from there on.
enum recordToken : int {
    TOKEN_LINE_WIDTH = 1,
    TOKEN_POINT_SIZE,
    TOKEN_BLENDING,      // 1 on, 0 off
    TOKEN_BLEND_SOURCE,  // GL's source factor
};

// One text of the page, recorded where GL's raster position stood.
struct recordedText {
    std::string text;
    std::string font;
    GLshort size = 0;
    GL2PSvertex place{};
};

// What was recorded and last told to the feedback; one page is recorded at
// a time (gl2ps keeps a single page).
struct recordedState {
    bool open = false;
    GLfloat lineWidth = 1;
    GLfloat pointSize = 1;
    bool blending = false;
    GLint blendSource = GL_ONE;
    // GL's feedback of the page; gl2ps's own buffer, which its page
    // parses at the end, takes only the texts.
    GLfloat* feedback = nullptr;
    GLint feedbackSize = 0;
    void* pageBuffer = nullptr;
    GLint pageBufferSize = 0;
    std::vector<recordedText> texts;
};
recordedState recorded;

void passToken(recordToken token, GLfloat value) {
    glPassThrough(static_cast<GLfloat>(token));
    glPassThrough(value);
}

void recordBlendSource(GLint source) {
    if (source == recorded.blendSource) return;
    recorded.blendSource = source;
    passToken(TOKEN_BLEND_SOURCE, static_cast<GLfloat>(source));
}

void recordLineWidth(GLfloat width) {
    if (!recorded.open || width == recorded.lineWidth) return;
    recorded.lineWidth = width;
    passToken(TOKEN_LINE_WIDTH, width);
}

void recordPointSize(GLfloat size) {
    if (!recorded.open || size == recorded.pointSize) return;
    recorded.pointSize = size;
    passToken(TOKEN_POINT_SIZE, size);
}

// The feedback of the page, read into gl2ps's primitives as gl2ps reads
// its own, but for the lines. gl2ps orders primitives by their mean depth,
// so that a long line sorts as one depth in front of triangles that hide
// part of it; and the fixed offset by which it draws lines in front of
// faces (a fiftieth of the scene's depth) lifts a line over ridges that
// hide it in the window, where the faces are small. So each line is cut
// into pieces no longer than the scene's triangles are across on average
// (at most kLongestPiece pixels), and each piece is moved toward the eye
// by the mean depth that a triangle spans: a line that lies on a face
// sorts in front of it, and one behind faces as near as that stays behind.
class feedbackReader {
public:
    feedbackReader(const GLfloat* buffer, GLint used) : at(buffer), end(buffer + used) {}

    // What a page's triangles span on average: across, in pixels (the
    // larger of width and height), and in depth.
    struct span {
        double across = 0;
        double depth = 0;
    };
    static span meanTriangleSpan(const GLfloat* buffer, GLint used);

    void read(const span& triangles) {
        longest = std::clamp(triangles.across, 1.0, kLongestPiece);
        lineOffset = static_cast<GLfloat>(triangles.depth);
        while (at < end) {
            const auto token = static_cast<GLint>(*at++);
            switch (token) {
                case GL_POINT_TOKEN: point(); break;
                case GL_LINE_TOKEN:
                case GL_LINE_RESET_TOKEN: line(); break;
                case GL_POLYGON_TOKEN: polygon(); break;
                case GL_BITMAP_TOKEN:
                case GL_DRAW_PIXEL_TOKEN:
                case GL_COPY_PIXEL_TOKEN: at += kVertexFloats; break;
                case GL_PASS_THROUGH_TOKEN: passThrough(); break;
                default: at = end; break;
            }
        }
    }

private:
    static constexpr int kVertexFloats = 7;  // x, y, z, r, g, b, a
    static constexpr double kLongestPiece = 8;

    GL2PSvertex vertex() {
        GL2PSvertex v{};
        if (end - at < kVertexFloats) {
            at = end;
            return v;
        }
        for (int i = 0; i < 3; ++i) v.xyz[i] = at[i];
        for (int i = 0; i < 4; ++i) v.rgba[i] = at[3 + i];
        at += kVertexFloats;
        return v;
    }

    void point() {
        GL2PSvertex v = vertex();
        gl2psAddPolyPrimitive(GL2PS_POINT, 1, &v, 0, 0, 0, 0, 0, pointSize, 0, 0, 0);
    }

    void line() {
        const GL2PSvertex a = vertex();
        const GL2PSvertex b = vertex();
        const double length = std::hypot(b.xyz[0] - a.xyz[0], b.xyz[1] - a.xyz[1]);
        const int pieces = std::max(1, static_cast<int>(std::ceil(length / longest)));
        GL2PSvertex ends[2] = {a, a};
        for (int k = 1; k <= pieces; ++k) {
            const float t = static_cast<float>(k) / pieces;
            ends[0] = ends[1];
            for (int i = 0; i < 3; ++i) ends[1].xyz[i] = a.xyz[i] + t * (b.xyz[i] - a.xyz[i]);
            for (int i = 0; i < 4; ++i) ends[1].rgba[i] = a.rgba[i] + t * (b.rgba[i] - a.rgba[i]);
            if (k == pieces) ends[1] = b;
            GL2PSvertex piece[2] = {ends[0], ends[1]};
            piece[0].xyz[2] -= lineOffset;
            piece[1].xyz[2] -= lineOffset;
            gl2psAddPolyPrimitive(GL2PS_LINE, 2, piece, 0, 0, 0, 0, 0, lineWidth, 0, 0, 0);
        }
    }

    // A polygon as the fan of triangles gl2ps makes of it; a face that is
    // not blended is opaque, as is one whose source is taken whole.
    void polygon() {
        if (at >= end) return;
        const auto count = static_cast<GLint>(*at++);
        GL2PSvertex v[3];
        for (GLint k = 0; k < count && at < end; ++k) {
            GL2PSvertex next = vertex();
            if (!blending || blendSource == GL_ONE) next.rgba[3] = 1;
            v[k < 2 ? k : 2] = next;
            if (k >= 2) {
                gl2psAddPolyPrimitive(GL2PS_TRIANGLE, 3, v, 0, 0, 0, 0, 0, 1, 0, 0, 0);
                v[1] = v[2];
            }
        }
    }

    void passThrough() {
        if (end - at < 3) {
            at = end;
            return;
        }
        const auto token = static_cast<int>(at[0]);
        // The value comes in a pass-through of its own.
        const GLfloat value = at[2];
        at += 3;
        switch (token) {
            case TOKEN_LINE_WIDTH: lineWidth = value; break;
            case TOKEN_POINT_SIZE: pointSize = value; break;
            case TOKEN_BLENDING: blending = value != 0; break;
            case TOKEN_BLEND_SOURCE: blendSource = static_cast<GLint>(value); break;
            default: break;
        }
    }

    const GLfloat* at;
    const GLfloat* end;
    double longest = 1;
    GLfloat lineOffset = 0;
    GLfloat lineWidth = 1;
    GLfloat pointSize = 1;
    bool blending = false;
    GLint blendSource = GL_ONE;
};

feedbackReader::span feedbackReader::meanTriangleSpan(const GLfloat* buffer, GLint used) {
    const GLfloat* at = buffer;
    const GLfloat* const end = buffer + used;
    span sum;
    long long triangles = 0;
    while (at < end) {
        const auto token = static_cast<GLint>(*at++);
        switch (token) {
            case GL_POINT_TOKEN:
            case GL_BITMAP_TOKEN:
            case GL_DRAW_PIXEL_TOKEN:
            case GL_COPY_PIXEL_TOKEN: at += kVertexFloats; break;
            case GL_LINE_TOKEN:
            case GL_LINE_RESET_TOKEN: at += 2 * kVertexFloats; break;
            case GL_PASS_THROUGH_TOKEN: at += 1; break;
            case GL_POLYGON_TOKEN: {
                const auto count = at < end ? static_cast<GLint>(*at++) : 0;
                if (count < 3 || end - at < static_cast<ptrdiff_t>(count) * kVertexFloats) {
                    at = end;
                    break;
                }
                float low[3] = {at[0], at[1], at[2]}, high[3] = {at[0], at[1], at[2]};
                for (GLint k = 1; k < count; ++k)
                    for (int i = 0; i < 3; ++i) {
                        low[i] = std::min(low[i], at[k * kVertexFloats + i]);
                        high[i] = std::max(high[i], at[k * kVertexFloats + i]);
                    }
                sum.across += std::max(high[0] - low[0], high[1] - low[1]);
                sum.depth += high[2] - low[2];
                triangles += count - 2;
                at += count * kVertexFloats;
                break;
            }
            default: at = end; break;
        }
    }
    if (!triangles) return {kLongestPiece, 0};
    return {sum.across / triangles, sum.depth / triangles};
}

}  // namespace

bool beginVectorRecord(GLint size) {
    recorded = recordedState();
    // gl2ps's page buffer, which it made when its page began; it takes the
    // texts at the end.
    glGetPointerv(GL_FEEDBACK_BUFFER_POINTER, &recorded.pageBuffer);
    glGetIntegerv(GL_FEEDBACK_BUFFER_SIZE, &recorded.pageBufferSize);
    recorded.feedback =
        static_cast<GLfloat*>(std::malloc(static_cast<size_t>(size) * sizeof(GLfloat)));
    if (!recorded.feedback || !recorded.pageBuffer) {
        std::free(recorded.feedback);
        recorded.feedback = nullptr;
        return false;
    }
    recorded.feedbackSize = size;
    glRenderMode(GL_RENDER);
    glFeedbackBuffer(size, GL_3D_COLOR, recorded.feedback);
    glRenderMode(GL_FEEDBACK);
    recorded.open = true;
    // The reader starts from width 1, size 1 and no blending: GL's state
    // where it differs.
    recordDrawState();
    return true;
}

bool endVectorRecord() {
    if (!recorded.open) return false;
    recorded.open = false;
    const GLint used = glRenderMode(GL_RENDER);
    if (used >= 0) {
        feedbackReader reader(recorded.feedback, used);
        reader.read(feedbackReader::meanTriangleSpan(recorded.feedback, used));
    }
    std::free(recorded.feedback);
    recorded.feedback = nullptr;
    // The texts go to gl2ps as it takes them while its page is fed back: each
    // marks its place in gl2ps's buffer, which its page reads at the end.
    glFeedbackBuffer(recorded.pageBufferSize, GL_3D_COLOR,
                     static_cast<GLfloat*>(recorded.pageBuffer));
    glRenderMode(GL_FEEDBACK);
    if (used >= 0) {
        for (recordedText& t : recorded.texts) {
            gl2psForceRasterPos(&t.place);
            gl2psTextOptColor(t.text.c_str(), t.font.c_str(), t.size, GL2PS_TEXT_BL, 0,
                              t.place.rgba);
        }
    }
    recorded.texts.clear();
    recorded.texts.shrink_to_fit();
    return used >= 0;
}

void setLineWidth(GLfloat width) {
    glLineWidth(width);
    recordLineWidth(width);
}

void setPointSize(GLfloat size) {
    glPointSize(size);
    recordPointSize(size);
}

void recordDrawState() {
    if (!recorded.open) return;
    GLfloat width = 1, size = 1;
    glGetFloatv(GL_LINE_WIDTH, &width);
    glGetFloatv(GL_POINT_SIZE, &size);
    recordLineWidth(width);
    recordPointSize(size);
    GLint source = GL_ONE;
    glGetIntegerv(GL_BLEND_SRC, &source);
    recordBlendSource(source);
    const bool blending = glIsEnabled(GL_BLEND) == GL_TRUE;
    if (blending != recorded.blending) {
        recorded.blending = blending;
        passToken(TOKEN_BLENDING, blending ? 1.0f : 0.0f);
    }
}

void recordText(const char* text, const char* font, GLshort size, const GLfloat colour[4]) {
    if (!recorded.open || recorded.texts.size() * 2 >= static_cast<size_t>(recorded.pageBufferSize))
        return;
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    if (!valid) return;
    recordedText t;
    t.text = text;
    t.font = font;
    t.size = size;
    GLfloat place[4] = {};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, place);
    for (int i = 0; i < 3; ++i) t.place.xyz[i] = place[i];
    for (int i = 0; i < 4; ++i) t.place.rgba[i] = colour[i];
    recorded.texts.push_back(std::move(t));
}

void popAttributes() {
    glPopAttrib();
    recordDrawState();
}

}  // namespace trivex
