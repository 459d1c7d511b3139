#include "VectorRecord.h"

#include <gl2ps.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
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
    TOKEN_DEPTH_TEST,    // 1 on, 0 off
    TOKEN_DEPTH_WRITE,   // GL's depth write mask: 1 on, 0 off
};

// The draw state that the markers carry through the feedback.
struct drawState {
    GLfloat lineWidth = 1;
    GLfloat pointSize = 1;
    bool blending = false;
    GLint blendSource = GL_ONE;
    bool depthTest = true;
    bool depthWrite = true;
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
    drawState told;
    // The window's pixels, where the page's depths are taken.
    GLint viewport[4] = {};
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

// Passes a marker where the value differs from what the feedback was told.
template <class Value>
void recordValue(recordToken token, Value& told, Value value) {
    if (!recorded.open || value == told) return;
    told = value;
    passToken(token, static_cast<GLfloat>(value));
}

constexpr int kVertexFloats = 7;  // x, y, z, r, g, b, a

// The vertex of the feedback at `at`, before `end`: none (all zero) when
// the feedback ends before it.
GL2PSvertex feedbackVertex(const GLfloat* at, const GLfloat* end) {
    GL2PSvertex v{};
    if (end - at < kVertexFloats) return v;
    for (int i = 0; i < 3; ++i) v.xyz[i] = at[i];
    for (int i = 0; i < 4; ++i) v.rgba[i] = at[3 + i];
    return v;
}

// Whether the faces drawn in a state are opaque: not blended, or blended
// with their source taken whole.
bool opaqueFaces(const drawState& state) {
    return !state.blending || state.blendSource == GL_ONE;
}

// Walks the feedback of a page: each point, line and triangle (polygons
// as the fans that gl2ps makes of them) in the order GL drew them, with
// the draw state its markers set. An opaque face's alpha is 1. With each
// triangle goes where its polygon's vertices begin in the feedback and
// which of the fan's triangles it is (the k-th: vertices 0, k - 1 and k,
// from k = 2).
template <class Visitor>
void walkFeedback(const GLfloat* at, const GLfloat* const end, Visitor& visit) {
    drawState state;
    const auto vertex = [&at, end] {
        const GL2PSvertex v = feedbackVertex(at, end);
        at = end - at < kVertexFloats ? end : at + kVertexFloats;
        return v;
    };
    while (at < end) {
        const auto token = static_cast<GLint>(*at++);
        switch (token) {
            case GL_POINT_TOKEN: {
                const GL2PSvertex v = vertex();
                visit.point(v, state);
                break;
            }
            case GL_LINE_TOKEN:
            case GL_LINE_RESET_TOKEN: {
                const GL2PSvertex a = vertex();
                const GL2PSvertex b = vertex();
                visit.line(a, b, state);
                break;
            }
            case GL_POLYGON_TOKEN: {
                const auto count = at < end ? static_cast<GLint>(*at++) : 0;
                const GLfloat* const first = at;
                GL2PSvertex v[3];
                for (GLint k = 0; k < count && at < end; ++k) {
                    GL2PSvertex next = vertex();
                    if (opaqueFaces(state)) next.rgba[3] = 1;
                    v[k < 2 ? k : 2] = next;
                    if (k >= 2) {
                        visit.triangle(v, state, first, k);
                        v[1] = v[2];
                    }
                }
                break;
            }
            case GL_BITMAP_TOKEN:
            case GL_DRAW_PIXEL_TOKEN:
            case GL_COPY_PIXEL_TOKEN: at += kVertexFloats; break;
            case GL_PASS_THROUGH_TOKEN: {
                // The marker, then its value in a pass-through of its own.
                if (end - at < 3) {
                    at = end;
                    break;
                }
                const auto marker = static_cast<int>(at[0]);
                const GLfloat value = at[2];
                at += 3;
                switch (marker) {
                    case TOKEN_LINE_WIDTH: state.lineWidth = value; break;
                    case TOKEN_POINT_SIZE: state.pointSize = value; break;
                    case TOKEN_BLENDING: state.blending = value != 0; break;
                    case TOKEN_BLEND_SOURCE: state.blendSource = static_cast<GLint>(value); break;
                    case TOKEN_DEPTH_TEST: state.depthTest = value != 0; break;
                    case TOKEN_DEPTH_WRITE: state.depthWrite = value != 0; break;
                    default: break;
                }
                break;
            }
            default: at = end; break;
        }
    }
}

// The depth that the window's depth test holds at each of its pixels after
// the opaque faces are drawn: the faces of the feedback, each written at
// the centres of the pixels it covers where it is nearer than what is
// there. With each depth goes how much the face's depth changes across one
// pixel: a line or point that lies on the face, whose own depth GL
// computes apart from the face's, is not hidden by it.
class depthImage {
public:
    // The window's pixels (its viewport); false when the memory cannot be
    // had.
    bool make(const GLint viewport[4]) {
        left = viewport[0];
        bottom = viewport[1];
        width = std::max(0, viewport[2]);
        height = std::max(0, viewport[3]);
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        texels.reset(static_cast<texel*>(std::malloc(std::max<size_t>(1, count) * sizeof(texel))));
        if (!texels) return false;
        std::fill(texels.get(), texels.get() + count, texel{});
        return true;
    }

    void line(const GL2PSvertex&, const GL2PSvertex&, const drawState&) { ++drawn; }
    void point(const GL2PSvertex&, const drawState&) { ++drawn; }

    // A face hides what lies behind it where GL writes its depth: an
    // opaque face drawn with the depth test on and depth writes on.
    void triangle(const GL2PSvertex v[3], const drawState& state, const GLfloat*, GLint) {
        ++drawn;
        if (!state.depthTest || !state.depthWrite) return;
        if (v[0].rgba[3] < 1 || v[1].rgba[3] < 1 || v[2].rgba[3] < 1) return;
        const double x0 = v[0].xyz[0] - left, y0 = v[0].xyz[1] - bottom, z0 = v[0].xyz[2];
        const double x1 = v[1].xyz[0] - left, y1 = v[1].xyz[1] - bottom, z1 = v[1].xyz[2];
        const double x2 = v[2].xyz[0] - left, y2 = v[2].xyz[1] - bottom, z2 = v[2].xyz[2];
        const double area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
        // Edge on, or not finite: it covers no pixel centre.
        if (!(std::fabs(area) >= 1e-12) || !std::isfinite(area)) return;
        const double dzdx = ((z1 - z0) * (y2 - y0) - (z2 - z0) * (y1 - y0)) / area;
        const double dzdy = ((x1 - x0) * (z2 - z0) - (x2 - x0) * (z1 - z0)) / area;
        const auto slope = static_cast<float>(std::fabs(dzdx) + std::fabs(dzdy));
        // The pixel centres (i + 0.5, j + 0.5) inside the triangle's box.
        const int i0 = firstCentre(std::min({x0, x1, x2}), width);
        const int i1 = lastCentre(std::max({x0, x1, x2}), width);
        const int j0 = firstCentre(std::min({y0, y1, y2}), height);
        const int j1 = lastCentre(std::max({y0, y1, y2}), height);
        const double sign = area > 0 ? 1 : -1;
        for (int j = j0; j <= j1; ++j) {
            const double py = j + 0.5;
            for (int i = i0; i <= i1; ++i) {
                const double px = i + 0.5;
                // Inside (edges included) where the three edge functions
                // have the sign of the area.
                const double e0 = ((x1 - x0) * (py - y0) - (y1 - y0) * (px - x0)) * sign;
                const double e1 = ((x2 - x1) * (py - y1) - (y2 - y1) * (px - x1)) * sign;
                const double e2 = ((x0 - x2) * (py - y2) - (y0 - y2) * (px - x2)) * sign;
                if (e0 < 0 || e1 < 0 || e2 < 0) continue;
                const auto z = static_cast<float>(z0 + dzdx * (px - x0) + dzdy * (py - y0));
                texel& t = texels[static_cast<size_t>(j) * width + i];
                if (z < t.depth) t = {z, slope};
            }
        }
    }

    // Whether the window's depth test hides a fragment at (x, y, z) of a
    // line or point.
    bool hides(double x, double y, double z) const {
        const double i = std::floor(x - left), j = std::floor(y - bottom);
        if (!(i >= 0 && j >= 0 && i < width && j < height)) return false;
        const texel& t = texels[static_cast<size_t>(j) * width + static_cast<size_t>(i)];
        return z > t.depth + t.slope + kDepthTolerance;
    }

    // The points, lines and triangles of the feedback walked so far.
    size_t drawn = 0;

private:
    // The first and the last pixel, of count, whose centre lies at or
    // beyond low, or at or before high.
    static int firstCentre(double low, int count) {
        return static_cast<int>(std::clamp(std::ceil(low - 0.5), 0.0, static_cast<double>(count)));
    }
    static int lastCentre(double high, int count) {
        return static_cast<int>(std::clamp(std::floor(high - 0.5), -1.0, count - 1.0));
    }

    // A margin for rounding, well above what GL's 24-bit depth buffer
    // resolves (2^-24 of its range).
    static constexpr double kDepthTolerance = 1e-5;
    struct texel {
        float depth = std::numeric_limits<float>::infinity();
        float slope = 0;
    };
    struct freeTexels {
        void operator()(texel* p) const { std::free(p); }
    };
    std::unique_ptr<texel[], freeTexels> texels;
    int left = 0, bottom = 0, width = 0, height = 0;
};

// The feedback of the page, handed to gl2ps as its primitives, faces as
// GL drew them. gl2ps orders its primitives by their mean depth, which a
// long line sorts by as one depth in front of faces that hide part of it;
// so the lines and points are drawn as the window shows them instead: each
// line is tried against the window's depths (the depth image) at every
// pixel along it, and the runs of it that the window shows go to the page
// in front of every face, as do the points it shows. What the window
// hides is left out.
//
// The primitives reach gl2ps already in the order of its sort (farthest
// mean depth first, those of one depth as they came): gl2ps sorts them
// again, the same way, to the same order, but its sort and the copies a
// PDF page makes of them then read its blocks one after another instead of
// all over its memory (an 800 x 800 surface, 1.3 million triangles, took
// a second to sort and more to copy). A triangle is kept as where its
// vertices lie in the feedback, until it is handed over.
class pageWriter {
public:
    // Throws std::bad_alloc when the memory for the primitives' order
    // cannot be had.
    pageWriter(const depthImage& depths, const GLfloat* feedback, const GLfloat* end)
        : depths(depths), feedback(feedback), end(end) {
        kept.reserve(depths.drawn);
    }

    void point(const GL2PSvertex& v, const drawState& state) {
        if (state.depthTest && depths.hides(v.xyz[0], v.xyz[1], v.xyz[2])) return;
        GL2PSvertex front = v;
        front.xyz[2] -= kInFront;
        keepOther(GL2PS_POINT, &front, state.pointSize);
    }

    void line(const GL2PSvertex& a, const GL2PSvertex& b, const drawState& state) {
        const double length = std::hypot(b.xyz[0] - a.xyz[0], b.xyz[1] - a.xyz[1]);
        // One sample a pixel along the line, at the middle of each step
        // (the feedback clips lines to the window: no more steps than
        // GL's largest viewport is across).
        const int steps =
            length > 1 ? static_cast<int>(std::ceil(std::min(length, kLongestLine))) : 1;
        const auto shown = [&](int k) {
            if (!state.depthTest) return true;
            const double t = (k + 0.5) / steps;
            double at[3];
            for (int i = 0; i < 3; ++i) at[i] = a.xyz[i] + t * (b.xyz[i] - a.xyz[i]);
            return !depths.hides(at[0], at[1], at[2]);
        };
        for (int k = 0; k < steps;) {
            if (!shown(k)) {
                ++k;
                continue;
            }
            const int first = k;
            while (k < steps && shown(k)) ++k;
            GL2PSvertex run[2] = {along(a, b, static_cast<double>(first) / steps),
                                  along(a, b, static_cast<double>(k) / steps)};
            if (first == 0) run[0] = a;
            if (k == steps) run[1] = b;
            run[0].xyz[2] -= kInFront;
            run[1].xyz[2] -= kInFront;
            keepOther(GL2PS_LINE, run, state.lineWidth);
        }
    }

    void triangle(const GL2PSvertex v[3], const drawState& state, const GLfloat* first, GLint k) {
        for (int i = 0; i < 3; ++i) includeDepth(v[i].xyz[2]);
        keep(static_cast<uint32_t>(first - feedback), static_cast<uint32_t>(k),
             opaqueFaces(state) ? kOpaqueTriangle : kTriangle);
    }

    // The depth of a primitive that gl2ps has besides (a text's).
    void includeDepth(GLfloat z) {
        nearest = std::min(nearest, z);
        farthest = std::max(farthest, z);
    }

    // Hands what was kept to gl2ps, farthest first.
    void handOver() {
        if (kept.empty()) return;
        // gl2ps sorts by the depths it has scaled to [0, 1000] over the
        // range of all its primitives' depths (in single precision, as
        // below): the order is that of the depths scaled alike.
        const GLfloat range = farthest - nearest;
        const GLfloat scale =
            std::min(std::fabs(range) < 1e-20 ? kDepthScale : kDepthScale / range, kMostScale);
        for (keptPrimitive& p : kept) {
            if (p.kind == kOther) {
                const otherPrimitive& o = others[p.at];
                p.order |= uint64_t{depthKey(o.v, o.type == GL2PS_POINT ? 1 : 2, scale)} << 32;
            } else {
                const GLfloat* const first = feedback + p.at;
                const GL2PSvertex face[3] = {
                    feedbackVertex(first, end),
                    feedbackVertex(first + static_cast<size_t>(p.index - 1) * kVertexFloats, end),
                    feedbackVertex(first + static_cast<size_t>(p.index) * kVertexFloats, end)};
                p.order |= uint64_t{depthKey(face, 3, scale)} << 32;
            }
        }
        std::sort(kept.begin(), kept.end(),
                  [](const keptPrimitive& a, const keptPrimitive& b) { return a.order < b.order; });
        for (const keptPrimitive& p : kept) {
            if (p.kind == kOther) {
                otherPrimitive& o = others[p.at];
                gl2psAddPolyPrimitive(o.type, o.type == GL2PS_POINT ? 1 : 2, o.v, 0, 0, 0, 0, 0,
                                      o.width, 0, 0, 0);
                continue;
            }
            const GLfloat* const first = feedback + p.at;
            GL2PSvertex face[3] = {
                feedbackVertex(first, end),
                feedbackVertex(first + static_cast<size_t>(p.index - 1) * kVertexFloats, end),
                feedbackVertex(first + static_cast<size_t>(p.index) * kVertexFloats, end)};
            if (p.kind == kOpaqueTriangle)
                for (GL2PSvertex& v : face) v.rgba[3] = 1;
            gl2psAddPolyPrimitive(GL2PS_TRIANGLE, 3, face, 0, 0, 0, 0, 0, 1, 0, 0, 0);
        }
    }

private:
    static constexpr double kLongestLine = 1 << 16;
    // Depths lie in [0, 1]: this takes what is shown in front of them all.
    static constexpr GLfloat kInFront = 2;

    enum keptKind : uint32_t { kTriangle, kOpaqueTriangle, kOther };
    // A primitive, to be ordered as gl2ps's sort orders it (order: its
    // depth's key above, below which of the kept it was, which sets apart
    // those of one depth as they came): a triangle as the offset of its
    // polygon in the feedback (at) and its place in the fan (index), a
    // point or line as its place among the others (at).
    struct keptPrimitive {
        uint64_t order;
        uint32_t at;
        uint32_t index : 30;
        uint32_t kind : 2;
    };
    struct otherPrimitive {
        GL2PSvertex v[2];
        GLfloat width;
        GLshort type;
    };

    // gl2ps's depths' scale: their range is 1000, no more than 100000 times
    // that of the window's depths.
    static constexpr GLfloat kDepthScale = 1000.0F;
    static constexpr GLfloat kMostScale = 100000.0F;

    // The mean depth of the vertices as gl2ps's sort takes it (each scaled,
    // summed in single precision from 0, then divided by their number), as
    // a key that orders the farthest first: the float's bits turned so that
    // the keys of larger depths are smaller, both zeros one key (gl2ps finds
    // them equal).
    uint32_t depthKey(const GL2PSvertex* v, int count, GLfloat scale) const {
        GLfloat depth = 0.0F;
        for (int i = 0; i < count; ++i) {
            const GLfloat scaled = (v[i].xyz[2] - nearest) * scale;
            depth += scaled;
        }
        depth /= static_cast<GLfloat>(count);
        if (depth == 0) depth = 0;
        uint32_t bits = 0;
        std::memcpy(&bits, &depth, sizeof bits);
        const uint32_t ascending = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
        return ~ascending;
    }

    // The feedback holds fewer than 2^31 floats: fewer primitives, and
    // fewer vertices in a polygon than 2^30.
    void keep(uint32_t at, uint32_t index, keptKind kind) {
        keptPrimitive p{kept.size(), at, 0, 0};
        p.index = index;
        p.kind = kind;
        kept.push_back(p);
    }

    void keepOther(GLshort type, const GL2PSvertex* v, GLfloat width) {
        otherPrimitive o{};
        const int count = type == GL2PS_POINT ? 1 : 2;
        for (int i = 0; i < count; ++i) o.v[i] = v[i];
        o.width = width;
        o.type = type;
        for (int i = 0; i < count; ++i) includeDepth(v[i].xyz[2]);
        keep(static_cast<uint32_t>(others.size()), 0, kOther);
        others.push_back(o);
    }

    static GL2PSvertex along(const GL2PSvertex& a, const GL2PSvertex& b, double t) {
        GL2PSvertex v;
        const auto ft = static_cast<GLfloat>(t);
        for (int i = 0; i < 3; ++i) v.xyz[i] = a.xyz[i] + ft * (b.xyz[i] - a.xyz[i]);
        for (int i = 0; i < 4; ++i) v.rgba[i] = a.rgba[i] + ft * (b.rgba[i] - a.rgba[i]);
        return v;
    }

    const depthImage& depths;
    const GLfloat* const feedback;
    const GLfloat* const end;
    std::vector<keptPrimitive> kept;
    std::vector<otherPrimitive> others;
    // The range of the depths of gl2ps's primitives.
    GLfloat nearest = std::numeric_limits<GLfloat>::infinity();
    GLfloat farthest = -std::numeric_limits<GLfloat>::infinity();
};

}  // namespace

bool beginVectorRecord(GLint size) {
    recorded = recordedState();
    // gl2ps's page buffer, which it made when its page began; it takes the
    // texts at the end.
    glGetPointerv(GL_FEEDBACK_BUFFER_POINTER, &recorded.pageBuffer);
    glGetIntegerv(GL_FEEDBACK_BUFFER_SIZE, &recorded.pageBufferSize);
    glGetIntegerv(GL_VIEWPORT, recorded.viewport);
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
    // The reader starts from drawState's defaults: GL's state where it
    // differs.
    recordDrawState();
    return true;
}

bool endVectorRecord() {
    if (!recorded.open) return false;
    recorded.open = false;
    GLint used = glRenderMode(GL_RENDER);
    if (used >= 0) {
        // The window's depths first, from all the faces, then the page.
        depthImage depths;
        if (depths.make(recorded.viewport)) {
            walkFeedback(recorded.feedback, recorded.feedback + used, depths);
            try {
                pageWriter page(depths, recorded.feedback, recorded.feedback + used);
                walkFeedback(recorded.feedback, recorded.feedback + used, page);
                for (const recordedText& t : recorded.texts) page.includeDepth(t.place.xyz[2]);
                page.handOver();
            } catch (const std::bad_alloc&) {
                used = -1;
            }
        } else {
            used = -1;
        }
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

void abandonVectorRecord() {
    if (!recorded.open) return;
    recorded.open = false;
    glRenderMode(GL_RENDER);
    std::free(recorded.feedback);
    recorded.feedback = nullptr;
    glFeedbackBuffer(recorded.pageBufferSize, GL_3D_COLOR,
                     static_cast<GLfloat*>(recorded.pageBuffer));
    glRenderMode(GL_FEEDBACK);
    recorded.texts = {};
}

void setLineWidth(GLfloat width) {
    glLineWidth(width);
    recordValue(TOKEN_LINE_WIDTH, recorded.told.lineWidth, width);
}

void setPointSize(GLfloat size) {
    glPointSize(size);
    recordValue(TOKEN_POINT_SIZE, recorded.told.pointSize, size);
}

void recordDrawState() {
    if (!recorded.open) return;
    drawState now;
    glGetFloatv(GL_LINE_WIDTH, &now.lineWidth);
    glGetFloatv(GL_POINT_SIZE, &now.pointSize);
    glGetIntegerv(GL_BLEND_SRC, &now.blendSource);
    now.blending = glIsEnabled(GL_BLEND) == GL_TRUE;
    now.depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    GLboolean depthWrite = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    now.depthWrite = depthWrite == GL_TRUE;
    drawState& told = recorded.told;
    recordValue(TOKEN_LINE_WIDTH, told.lineWidth, now.lineWidth);
    recordValue(TOKEN_POINT_SIZE, told.pointSize, now.pointSize);
    recordValue(TOKEN_BLEND_SOURCE, told.blendSource, now.blendSource);
    recordValue(TOKEN_BLENDING, told.blending, now.blending);
    recordValue(TOKEN_DEPTH_TEST, told.depthTest, now.depthTest);
    recordValue(TOKEN_DEPTH_WRITE, told.depthWrite, now.depthWrite);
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
