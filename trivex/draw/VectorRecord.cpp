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
    TOKEN_LINE_WIDTH,
    TOKEN_POINT_SIZE,
    TOKEN_BLENDING,      // 1 on, 0 off
    TOKEN_BLEND_SOURCE,  // GL's source factor
    TOKEN_DEPTH_TEST,    // 1 on, 0 off
    TOKEN_DEPTH_WRITE,   // GL's depth write mask: 1 on, 0 off
    // Faces set back (GL_POLYGON_OFFSET_FILL), by GL's factor and units.
    TOKEN_OFFSET_FILL,
    TOKEN_OFFSET_FACTOR,
    TOKEN_OFFSET_UNITS,
    // Fog: on, GL's mode, density, start, end and colour.
    TOKEN_FOG,
    TOKEN_FOG_MODE,
    TOKEN_FOG_DENSITY,
    TOKEN_FOG_START,
    TOKEN_FOG_END,
    TOKEN_FOG_RED,
    TOKEN_FOG_GREEN,
    TOKEN_FOG_BLUE,
    // What turns a window depth back into the eye's distance, which fog
    // follows: the projection's z and w rows' z and w terms, and the
    // depth range.
    TOKEN_PROJECTION_ZZ,
    TOKEN_PROJECTION_ZW,
    TOKEN_PROJECTION_WZ,
    TOKEN_PROJECTION_WW,
    TOKEN_DEPTH_NEAR,
    TOKEN_DEPTH_FAR,
    // GL's shade model: GL_FLAT gives each line and face one colour.
    TOKEN_SHADE_MODEL,
    TOKEN_COUNT
};

// The draw state that the markers carry through the feedback, one value a
// marker, starting from GL's defaults.
struct drawState {
    // clang-format off
    GLfloat value[TOKEN_COUNT] = {
        1, 1, 0, GL_ONE, 1, 1,        // widths, blending, depth
        0, 0, 0,                      // offset
        0, GL_EXP, 1, 0, 1, 0, 0, 0,  // fog
        1, 0, 0, 1, 0, 1,             // projection, depth range
        GL_SMOOTH,                    // shade model
    };
    // clang-format on
    GLfloat operator[](recordToken token) const { return value[token]; }
    bool on(recordToken token) const { return value[token] != 0; }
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
void recordValue(recordToken token, GLfloat value) {
    GLfloat& told = recorded.told.value[token];
    if (!recorded.open || value == told) return;
    told = value;
    passToken(token, value);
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
    return !state.on(TOKEN_BLENDING) || state[TOKEN_BLEND_SOURCE] == GL_ONE;
}

// Fog as the window's GL gives it a vertex (GL_FRAGMENT_DEPTH: by the
// eye's distance along the line of sight, taken back from the window
// depth through the projection), on the colour of the feedback's vertex
// at `at`: its red, green and blue move towards the fog's colour, its
// alpha stays.
void fogVertex(GLfloat* at, const drawState& s) {
    const double range = s[TOKEN_DEPTH_FAR] - s[TOKEN_DEPTH_NEAR];
    const double ndc =
        range != 0 ? (2.0 * at[2] - s[TOKEN_DEPTH_FAR] - s[TOKEN_DEPTH_NEAR]) / range : 0;
    const double across = ndc * s[TOKEN_PROJECTION_WZ] - s[TOKEN_PROJECTION_ZZ];
    if (across == 0) return;
    const double distance =
        std::fabs((s[TOKEN_PROJECTION_ZW] - ndc * s[TOKEN_PROJECTION_WW]) / across);
    double kept = 1;
    switch (static_cast<GLint>(s[TOKEN_FOG_MODE])) {
        case GL_LINEAR: {
            const double span = s[TOKEN_FOG_END] - s[TOKEN_FOG_START];
            kept = span != 0 ? (s[TOKEN_FOG_END] - distance) / span : 1;
            break;
        }
        case GL_EXP: kept = std::exp(-s[TOKEN_FOG_DENSITY] * distance); break;
        case GL_EXP2: {
            const double d = s[TOKEN_FOG_DENSITY] * distance;
            kept = std::exp(-d * d);
            break;
        }
        default: return;
    }
    if (!std::isfinite(kept)) return;
    kept = std::clamp(kept, 0.0, 1.0);
    GLfloat* colour = at + 3;
    for (int i = 0; i < 3; ++i)
        colour[i] =
            static_cast<GLfloat>(kept * colour[i] + (1 - kept) * s.value[TOKEN_FOG_RED + i]);
}

// Walks the feedback of a page: each point, line and triangle (polygons
// as the fans that gl2ps makes of them) in the order GL drew them, with
// the draw state its markers set. An opaque face's alpha is 1. With each
// triangle goes where its polygon's vertices begin in the feedback and
// which of the fan's triangles it is (the k-th: vertices 0, k - 1 and k,
// from k = 2). The first walk of a page shades (true) the vertices in
// place as the window does beyond what GL's feedback gives: fog, and one
// colour for a flat-shaded line or face (the feedback gives each vertex
// its own).
template <class Visitor>
void walkFeedback(GLfloat* at, GLfloat* const end, Visitor& visit, bool shade) {
    drawState state;
    const auto vertex = [&at, end, &state, shade] {
        if (shade && state.on(TOKEN_FOG) && end - at >= kVertexFloats) fogVertex(at, state);
        const GL2PSvertex v = feedbackVertex(at, end);
        at = end - at < kVertexFloats ? end : at + kVertexFloats;
        return v;
    };
    const auto flat = [&state] { return state[TOKEN_SHADE_MODEL] == GL_FLAT; };
    // The colour of vertex `from` of the `count` at `first` given to them
    // all, as GL gives a flat-shaded primitive its provoking vertex's.
    const auto provoke = [end](GLfloat* first, GLint count, GLint from) {
        if (count < 1 || end - first < static_cast<ptrdiff_t>(count) * kVertexFloats) return;
        const GLfloat* colour = first + static_cast<ptrdiff_t>(from) * kVertexFloats + 3;
        for (GLint k = 0; k < count; ++k)
            if (k != from)
                std::copy_n(colour, 4, first + static_cast<ptrdiff_t>(k) * kVertexFloats + 3);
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
                if (shade && flat()) provoke(at, 2, 1);
                const GL2PSvertex a = vertex();
                const GL2PSvertex b = vertex();
                visit.line(a, b, state);
                break;
            }
            case GL_POLYGON_TOKEN: {
                const auto count = at < end ? static_cast<GLint>(*at++) : 0;
                // A triangle takes its last vertex's colour, a polygon its
                // first's.
                if (shade && flat()) provoke(at, count, count == 3 ? 2 : 0);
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
                if (marker >= 0 && marker < TOKEN_COUNT) state.value[marker] = at[2];
                at += 3;
                break;
            }
            default: at = end; break;
        }
    }
}

// The page's layers. The window draws a primitive with the depth test
// off over whatever was drawn before it, and what it draws with the test on
// after it over it where that wins the test: so the feedback is taken in
// runs of one depth test state, each run a layer of the page, painted in
// the order drawn; inside a layer drawn with the test the primitives are
// ordered by depth, inside one drawn without it as they came.
struct pageLayers {
    int current = -1;
    bool tested = false;
    // The layer of the next primitive, drawn in this state.
    int of(const drawState& state) {
        const bool test = state.on(TOKEN_DEPTH_TEST);
        if (current < 0 || test != tested) {
            ++current;
            tested = test;
        }
        return current;
    }
    int count() const { return current + 1; }
};

// How far GL sets a face back (GL_POLYGON_OFFSET_FILL): its factor times
// the face's largest depth change across a pixel, and its units of the
// smallest depth step; 0 for a face not set back. The page's step is
// coarser than a 24-bit depth buffer's (2^-24), so that the depths it
// keeps in floats resolve it.
double setBackOffset(const GL2PSvertex v[3], const drawState& state) {
    constexpr double kDepthStep = 1e-6;
    if (!state.on(TOKEN_OFFSET_FILL)) return 0;
    const double x1 = v[1].xyz[0] - v[0].xyz[0], y1 = v[1].xyz[1] - v[0].xyz[1];
    const double x2 = v[2].xyz[0] - v[0].xyz[0], y2 = v[2].xyz[1] - v[0].xyz[1];
    const double z1 = v[1].xyz[2] - v[0].xyz[2], z2 = v[2].xyz[2] - v[0].xyz[2];
    const double area = x1 * y2 - x2 * y1;
    double slope = 0;
    if (std::fabs(area) >= 1e-12 && std::isfinite(area))
        slope =
            std::max(std::fabs((z1 * y2 - z2 * y1) / area), std::fabs((x1 * z2 - x2 * z1) / area));
    const double offset =
        state[TOKEN_OFFSET_FACTOR] * slope + state[TOKEN_OFFSET_UNITS] * kDepthStep;
    return std::isfinite(offset) ? std::max(0.0, offset) : 0;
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

    void line(const GL2PSvertex&, const GL2PSvertex&, const drawState& state) {
        ++drawn;
        layers.of(state);
    }
    void point(const GL2PSvertex&, const drawState& state) {
        ++drawn;
        layers.of(state);
    }

    // A face hides what lies behind it where GL writes its depth: an
    // opaque face drawn with the depth test on and depth writes on.
    void triangle(const GL2PSvertex v[3], const drawState& state, const GLfloat*, GLint) {
        ++drawn;
        layers.of(state);
        if (!state.on(TOKEN_DEPTH_TEST) || !state.on(TOKEN_DEPTH_WRITE)) return;
        if (v[0].rgba[3] < 1 || v[1].rgba[3] < 1 || v[2].rgba[3] < 1) return;
        // A face set back is there at the depth GL tests it at.
        const double offset = setBackOffset(v, state);
        forEachCentre(v, [offset](texel& t, float z, float slope) {
            const auto back = static_cast<float>(z + offset);
            if (back < t.depth) t = {back, slope};
            return false;
        });
    }

    // Whether other faces lie in a face set back by offset, over a
    // share of it (a thirty-second of its pixels, eight at least): at its
    // pixel centres, the depths there that lie at its own, where the offset
    // puts them in front of it. Faces that only meet it along an edge, or
    // lie well in front of it, do not count.
    bool coveredInPlace(const GL2PSvertex v[3], double offset) {
        size_t covered = 0, lying = 0;
        forEachCentre(v, [offset, &covered, &lying](texel& t, float z, float) {
            ++covered;
            lying += t.depth < z + 0.75 * offset && t.depth >= z - 2 * offset;
            return false;
        });
        return lying >= 8 && lying * 32 >= covered;
    }

    // Whether the window shows any part of a face drawn with the depth
    // test: at one pixel centre it covers at least, it is not behind the
    // depths that all faces leave there.
    bool shows(const GL2PSvertex v[3]) {
        return forEachCentre(
            v, [](texel& t, float z, float) { return z <= t.depth + t.slope + kDepthTolerance; });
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
    // Their layers.
    pageLayers layers;

private:
    // Calls at(texel, z, slope) at each pixel centre (i + 0.5, j + 0.5)
    // the face covers (edges included), with the face's depth there and
    // how much it changes across one pixel, until at answers true; whether
    // one did.
    template <class At>
    bool forEachCentre(const GL2PSvertex v[3], At at) {
        const double x0 = v[0].xyz[0] - left, y0 = v[0].xyz[1] - bottom, z0 = v[0].xyz[2];
        const double x1 = v[1].xyz[0] - left, y1 = v[1].xyz[1] - bottom, z1 = v[1].xyz[2];
        const double x2 = v[2].xyz[0] - left, y2 = v[2].xyz[1] - bottom, z2 = v[2].xyz[2];
        const double area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
        // Edge on, or not finite: it covers no pixel centre.
        if (!(std::fabs(area) >= 1e-12) || !std::isfinite(area)) return false;
        const double dzdx = ((z1 - z0) * (y2 - y0) - (z2 - z0) * (y1 - y0)) / area;
        const double dzdy = ((x1 - x0) * (z2 - z0) - (x2 - x0) * (z1 - z0)) / area;
        const auto slope = static_cast<float>(std::fabs(dzdx) + std::fabs(dzdy));
        const int i0 = firstCentre(std::min({x0, x1, x2}), width);
        const int i1 = lastCentre(std::max({x0, x1, x2}), width);
        const int j0 = firstCentre(std::min({y0, y1, y2}), height);
        const int j1 = lastCentre(std::max({y0, y1, y2}), height);
        const double sign = area > 0 ? 1 : -1;
        for (int j = j0; j <= j1; ++j) {
            const double py = j + 0.5;
            for (int i = i0; i <= i1; ++i) {
                const double px = i + 0.5;
                // Inside where the three edge functions have the sign of
                // the area.
                const double e0 = ((x1 - x0) * (py - y0) - (y1 - y0) * (px - x0)) * sign;
                const double e1 = ((x2 - x1) * (py - y1) - (y2 - y1) * (px - x1)) * sign;
                const double e2 = ((x0 - x2) * (py - y2) - (y0 - y2) * (px - x2)) * sign;
                if (e0 < 0 || e1 < 0 || e2 < 0) continue;
                const auto z = static_cast<float>(z0 + dzdx * (px - x0) + dzdy * (py - y0));
                if (at(texels[static_cast<size_t>(j) * width + i], z, slope)) return true;
            }
        }
        return false;
    }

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
    pageWriter(depthImage& depths, const GLfloat* feedback, const GLfloat* end)
        : depths(depths), feedback(feedback), end(end), lastLayer(depths.layers.count() - 1) {
        kept.reserve(depths.drawn);
    }

    void point(const GL2PSvertex& v, const drawState& state) {
        const int layer = layers.of(state);
        const bool tested = state.on(TOKEN_DEPTH_TEST);
        if (tested && depths.hides(v.xyz[0], v.xyz[1], v.xyz[2])) return;
        GL2PSvertex placed = v;
        place(placed, tested, layer);
        keepOther(GL2PS_POINT, &placed, state[TOKEN_POINT_SIZE]);
    }

    void line(const GL2PSvertex& a, const GL2PSvertex& b, const drawState& state) {
        const int layer = layers.of(state);
        const bool tested = state.on(TOKEN_DEPTH_TEST);
        const double length = std::hypot(b.xyz[0] - a.xyz[0], b.xyz[1] - a.xyz[1]);
        // One sample a pixel along the line, at the middle of each step
        // (the feedback clips lines to the window: no more steps than
        // GL's largest viewport is across).
        const int steps =
            length > 1 ? static_cast<int>(std::ceil(std::min(length, kLongestLine))) : 1;
        const auto shown = [&](int k) {
            if (!tested) return true;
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
            place(run[0], tested, layer);
            place(run[1], tested, layer);
            keepShadedLine(run, static_cast<double>(k - first), state[TOKEN_LINE_WIDTH]);
        }
    }

    // A face drawn with the depth test is ordered by its depth in its
    // layer (a face the window shows nowhere in the lowest layer, where
    // nothing drawn without the test can come after it); one drawn
    // without the test as it came.
    void triangle(const GL2PSvertex v[3], const drawState& state, const GLfloat* first, GLint k) {
        int layer = layers.of(state);
        float flat = std::numeric_limits<float>::quiet_NaN();
        if (!state.on(TOKEN_DEPTH_TEST)) {
            flat = kUntestedDepth;
        } else {
            if (lastLayer > 0 && !depths.shows(v)) layer = 0;
            // A face set back in which other faces lie (a surface on a
            // filled grid plane) is painted before all that lies in front
            // of its farthest corner, so that they show on it; others keep
            // their depth, in front of what lies behind them.
            const double offset = setBackOffset(v, state);
            if (offset > 0 && depths.coveredInPlace(v, offset))
                flat = static_cast<GLfloat>(std::max({v[0].xyz[2], v[1].xyz[2], v[2].xyz[2]}) +
                                            offset);
        }
        keptPrimitive p{kept.size(),      static_cast<uint32_t>(first - feedback), 0, 0, flat,
                        layerShift(layer)};
        p.index = static_cast<uint32_t>(k);
        p.kind = opaqueFaces(state) ? kOpaqueTriangle : kTriangle;
        GL2PSvertex placed[3] = {v[0], v[1], v[2]};
        adjust(placed, p);
        for (const GL2PSvertex& corner : placed) includeDepth(corner.xyz[2]);
        kept.push_back(p);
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
                GL2PSvertex face[3];
                faceOf(p, face);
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
            GL2PSvertex face[3];
            faceOf(p, face);
            if (p.kind == kOpaqueTriangle)
                for (GL2PSvertex& v : face) v.rgba[3] = 1;
            gl2psAddPolyPrimitive(GL2PS_TRIANGLE, 3, face, 0, 0, 0, 0, 0, 1, 0, 0, 0);
        }
    }

private:
    static constexpr double kLongestLine = 1 << 16;
    // Depths lie in [0, 1]: this takes what is shown in front of them all.
    static constexpr GLfloat kInFront = 2;
    // What is drawn without the depth test lies at the far end of its
    // layer, all of one depth (the order it came in then holds).
    static constexpr GLfloat kUntestedDepth = 1;
    // The depths a layer takes, lines in front included: one layer drawn
    // after another lies nearer by this much.
    static constexpr GLfloat kLayerSpan = 4;
    // The largest change of a line's colour, in 1/255 steps, that one
    // piece of it shows on the page.
    static constexpr double kShadeStep = 2;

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
        // A face's depth at all its corners (NaN: its own depths), and the
        // depth its layer adds.
        GLfloat flat;
        GLfloat shift;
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

    // The depth a layer's primitives are moved by: the last layer stays
    // where it is, with the texts.
    GLfloat layerShift(int layer) const {
        return static_cast<GLfloat>(lastLayer - layer) * kLayerSpan;
    }

    // A point or line end placed in its layer: in front of the faces when
    // the window tested it (it was tried against their depths), else at
    // the layer's far end.
    void place(GL2PSvertex& v, bool tested, int layer) const {
        if (tested)
            v.xyz[2] -= kInFront;
        else
            v.xyz[2] = kUntestedDepth;
        v.xyz[2] += layerShift(layer);
    }

    // A kept face's corners as they go to gl2ps.
    static void adjust(GL2PSvertex face[3], const keptPrimitive& p) {
        for (int i = 0; i < 3; ++i) {
            if (!std::isnan(p.flat)) face[i].xyz[2] = p.flat;
            face[i].xyz[2] += p.shift;
        }
    }
    void faceOf(const keptPrimitive& p, GL2PSvertex face[3]) const {
        const GLfloat* const first = feedback + p.at;
        face[0] = feedbackVertex(first, end);
        face[1] = feedbackVertex(first + static_cast<size_t>(p.index - 1) * kVertexFloats, end);
        face[2] = feedbackVertex(first + static_cast<size_t>(p.index) * kVertexFloats, end);
        adjust(face, p);
    }

    // A line whose ends' colours differ, as GL blends them along it: in
    // pieces, each in the colour at its middle, no more than one a pixel
    // (of length pixels).
    void keepShadedLine(const GL2PSvertex run[2], double length, GLfloat width) {
        double change = 0;
        for (int i = 0; i < 4; ++i)
            change = std::max(change, std::fabs(double{run[1].rgba[i]} - run[0].rgba[i]));
        const double most = std::max(1.0, std::ceil(length));
        const int pieces =
            static_cast<int>(std::clamp(std::ceil(change * 255 / kShadeStep), 1.0, most));
        for (int k = 0; k < pieces; ++k) {
            GL2PSvertex piece[2] = {along(run[0], run[1], static_cast<double>(k) / pieces),
                                    along(run[0], run[1], static_cast<double>(k + 1) / pieces)};
            if (k == 0) piece[0] = run[0];
            if (k == pieces - 1) piece[1] = run[1];
            if (pieces > 1) {
                const GL2PSvertex middle = along(run[0], run[1], (k + 0.5) / pieces);
                for (GL2PSvertex& end : piece) std::copy_n(middle.rgba, 4, end.rgba);
            }
            keepOther(GL2PS_LINE, piece, width);
        }
    }

    // The feedback holds fewer than 2^31 floats: fewer primitives, and
    // fewer vertices in a polygon than 2^30.
    void keepOther(GLshort type, const GL2PSvertex* v, GLfloat width) {
        otherPrimitive o{};
        const int count = type == GL2PS_POINT ? 1 : 2;
        for (int i = 0; i < count; ++i) o.v[i] = v[i];
        o.width = width;
        o.type = type;
        for (int i = 0; i < count; ++i) includeDepth(v[i].xyz[2]);
        keptPrimitive p{kept.size(), static_cast<uint32_t>(others.size()), 0, 0, 0, 0};
        p.kind = kOther;
        kept.push_back(p);
        others.push_back(o);
    }

    static GL2PSvertex along(const GL2PSvertex& a, const GL2PSvertex& b, double t) {
        GL2PSvertex v;
        const auto ft = static_cast<GLfloat>(t);
        for (int i = 0; i < 3; ++i) v.xyz[i] = a.xyz[i] + ft * (b.xyz[i] - a.xyz[i]);
        for (int i = 0; i < 4; ++i) v.rgba[i] = a.rgba[i] + ft * (b.rgba[i] - a.rgba[i]);
        return v;
    }

    depthImage& depths;
    const GLfloat* const feedback;
    const GLfloat* const end;
    // The layer of the page's last primitive, and those of the walk.
    const int lastLayer;
    pageLayers layers;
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
            walkFeedback(recorded.feedback, recorded.feedback + used, depths, true);
            try {
                pageWriter page(depths, recorded.feedback, recorded.feedback + used);
                walkFeedback(recorded.feedback, recorded.feedback + used, page, false);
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
    recordValue(TOKEN_LINE_WIDTH, width);
}

void setPointSize(GLfloat size) {
    glPointSize(size);
    recordValue(TOKEN_POINT_SIZE, size);
}

void recordDrawState() {
    if (!recorded.open) return;
    GLfloat now[TOKEN_COUNT] = {};
    const auto enabled = [](GLenum capability) {
        return glIsEnabled(capability) == GL_TRUE ? 1.0F : 0.0F;
    };
    const auto integer = [](GLenum name) {
        GLint v = 0;
        glGetIntegerv(name, &v);
        return static_cast<GLfloat>(v);
    };
    glGetFloatv(GL_LINE_WIDTH, &now[TOKEN_LINE_WIDTH]);
    glGetFloatv(GL_POINT_SIZE, &now[TOKEN_POINT_SIZE]);
    now[TOKEN_BLENDING] = enabled(GL_BLEND);
    now[TOKEN_BLEND_SOURCE] = integer(GL_BLEND_SRC);
    now[TOKEN_DEPTH_TEST] = enabled(GL_DEPTH_TEST);
    GLboolean depthWrite = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    now[TOKEN_DEPTH_WRITE] = depthWrite == GL_TRUE ? 1.0F : 0.0F;
    now[TOKEN_OFFSET_FILL] = enabled(GL_POLYGON_OFFSET_FILL);
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &now[TOKEN_OFFSET_FACTOR]);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &now[TOKEN_OFFSET_UNITS]);
    now[TOKEN_FOG] = enabled(GL_FOG);
    now[TOKEN_FOG_MODE] = integer(GL_FOG_MODE);
    glGetFloatv(GL_FOG_DENSITY, &now[TOKEN_FOG_DENSITY]);
    glGetFloatv(GL_FOG_START, &now[TOKEN_FOG_START]);
    glGetFloatv(GL_FOG_END, &now[TOKEN_FOG_END]);
    GLfloat fogColour[4] = {};
    glGetFloatv(GL_FOG_COLOR, fogColour);
    for (int i = 0; i < 3; ++i) now[TOKEN_FOG_RED + i] = fogColour[i];
    // Column-major: z' = m[10] z + m[14] w, w' = m[11] z + m[15] w.
    GLfloat projection[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    now[TOKEN_PROJECTION_ZZ] = projection[10];
    now[TOKEN_PROJECTION_ZW] = projection[14];
    now[TOKEN_PROJECTION_WZ] = projection[11];
    now[TOKEN_PROJECTION_WW] = projection[15];
    GLfloat depthRange[2] = {0, 1};
    glGetFloatv(GL_DEPTH_RANGE, depthRange);
    now[TOKEN_DEPTH_NEAR] = depthRange[0];
    now[TOKEN_DEPTH_FAR] = depthRange[1];
    now[TOKEN_SHADE_MODEL] = integer(GL_SHADE_MODEL);
    for (int token = 0; token < TOKEN_COUNT; ++token)
        recordValue(static_cast<recordToken>(token), now[token]);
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
