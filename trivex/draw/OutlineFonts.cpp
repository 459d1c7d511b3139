#include "OutlineFonts.h"

#include "DrawContext.h"
#include "GLConstants.h"
#include "NameRules.h"
#include "ObjectKinds.h"
#include "RecreationText.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"
#include "VertexRun.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <deque>
#include <new>

namespace trivex {
namespace {

constexpr int32_t kGlyphCount = 128;
// The em, in units of the outline, at which Wine's wglUseFontOutlines reads
// every font.
constexpr UINT kWineOutlineEm = 1024;
// The height a block records when it was built from the default record.
constexpr int32_t kDefaultHeight = 12;

static_assert(sizeof(LOGFONTA) == sizeof(fontListData::fontRecord), "the record is a LOGFONTA");

// Every block that holds lists, so that a drawer that knows only a block's
// first list can find its outlines.
std::vector<fontListData*> liveBlocks;

int systemOutlines(void* dc, uint32_t first, uint32_t count, uint32_t listBase, float deviation,
                   float extrusion, int format, void* glyphMetrics) {
    return wglUseFontOutlinesA(static_cast<HDC>(dc), first, count, listBase, deviation, extrusion,
                               format, static_cast<LPGLYPHMETRICSFLOAT>(glyphMetrics));
}

outlineBuilder buildOutlines = systemOutlines;

fontListData* entryOf(const listNode* node) {
    return dynamic_cast<fontListData*>(node->payload);
}

template <typename Visit>
void forEachEntry(linkedList* fonts, Visit visit) {
    if (!fonts) return;
    for (listNode* node = fonts->head()->next; node; node = node->next)
        if (fontListData* entry = entryOf(node)) visit(entry);
}

fontListData* findEntry(linkedList* fonts, const char* face, bool matchHeight, int32_t height,
                        bool matchExtrusion, float extrusion) {
    fontListData* found = nullptr;
    forEachEntry(fonts, [&](fontListData* entry) {
        if (found || std::strcmp(entry->faceName, face) != 0) return;
        if (matchHeight && entry->height != height) return;
        if (matchExtrusion && entry->extrusion != extrusion) return;
        found = entry;
    });
    return found;
}

// The record a font is built from when its object has none.
void defaultOutlineRecord(LOGFONTA& font, const char* face) {
    std::memset(&font, 0, sizeof font);
    font.lfHeight = -kDefaultHeight;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = 0;
    font.lfOutPrecision = OUT_STROKE_PRECIS;
    font.lfClipPrecision = 66;
    font.lfQuality = ANTIALIASED_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
    copyName(font.lfFaceName, face, sizeof font.lfFaceName - 1);
}

// Hands a block (or none) and its metrics to an element of the object.
void giveBlock(itemObject* object, outlineTextUser* user, int32_t element, int32_t type,
               const fontListData& entry) {
    user->setFontListBase(element, type, entry.firstList);
    int32_t packed[6];
    packFontMetrics(entry.metrics, packed);
    object->setFontMetrics(packed, element);
}

int appendEntry(linkedList* fonts, fontListData* entry) {
    auto* node = new (std::nothrow) listNode;
    if (!node) {
        delete entry;
        return ERR_NOMEM;
    }
    node->set(entry, NODE_DISPLAY_OR_FONT);
    fonts->append(node);
    return 0;
}

void deleteBlock(const fontListData& entry) {
    if (entry.failed()) return;
    glDeleteLists(entry.firstList, entry.listCount);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        char line[64];
        std::snprintf(line, sizeof line, "glDeleteLists error=%d\r", static_cast<int>(error));
        ZULHistoryNotice(line);
    }
}

// One contour of a glyph, its points in design units.
using contour = std::vector<std::array<double, 2>>;

double fixedValue(FIXED f) {
    return f.value + f.fract / 65536.0;
}

// Appends the points of the quadratic spline from the last point of the
// contour through the control point to end, as the glyph lists flatten it:
// halved at its middle until the middle of each piece lies within the
// deviation of the piece's chord (measured from the nearest point of the
// chord), each piece ending in its end point.
void appendQuadratic(contour& points, const std::array<double, 2>& control,
                     const std::array<double, 2>& end, double deviation) {
    const std::array<double, 2> p[3] = {points.back(), control, end};
    const double mx = (p[0][0] + 2 * p[1][0] + p[2][0]) / 4 - p[0][0];
    const double my = (p[0][1] + 2 * p[1][1] + p[2][1]) / 4 - p[0][1];
    double bx = p[2][0] - p[0][0], by = p[2][1] - p[0][1];
    const double length = std::hypot(bx, by);
    // A piece whose ends meet measures from its start.
    const double along = length > 0 ? std::clamp((bx * mx + by * my) / length, 0.0, length) : 0;
    if (length > 0) bx = bx / length * along, by = by / length * along;
    if ((mx - bx) * (mx - bx) + (my - by) * (my - by) <= deviation * deviation) {
        points.push_back(end);
        return;
    }
    const std::array<double, 2> middle = {mx + p[0][0], my + p[0][1]};
    appendQuadratic(points, {(p[0][0] + p[1][0]) / 2, (p[0][1] + p[1][1]) / 2}, middle, deviation);
    appendQuadratic(points, {(p[2][0] + p[1][0]) / 2, (p[2][1] + p[1][1]) / 2}, end, deviation);
}

// Appends the points of the cubic spline from the last point of the
// contour through the two control points to end, in as many equal
// parameter steps as keep the chords within the deviation of the curve: a
// cubic whose second differences are at most m strays at most 3m / 4n^2
// from its chords in n steps.
void appendCubic(contour& points, const std::array<double, 2>* controls, double deviation) {
    std::array<double, 2> p[4];
    p[0] = points.back();
    for (int i = 1; i <= 3; ++i) p[i] = controls[i - 1];
    double m = 0;
    for (int i = 0; i < 2; ++i)
        m = std::max(m, std::hypot(p[i][0] - 2 * p[i + 1][0] + p[i + 2][0],
                                   p[i][1] - 2 * p[i + 1][1] + p[i + 2][1]));
    const int steps = std::max(1, static_cast<int>(std::ceil(std::sqrt(m * 0.75 / deviation))));
    for (int s = 1; s <= steps; ++s) {
        const double t = static_cast<double>(s) / steps, u = 1 - t;
        std::array<double, 2> q;
        for (int c = 0; c < 2; ++c)
            q[c] = u * u * u * p[0][c] + 3 * u * u * t * p[1][c] + 3 * u * t * t * p[2][c] +
                   t * t * t * p[3][c];
        points.push_back(q);
    }
}

// The contours of a GGO_NATIVE outline, flattened; repeated points and a
// closing point equal to the start are dropped.
std::vector<contour> readContours(const unsigned char* data, DWORD size, double deviation) {
    std::vector<contour> contours;
    const unsigned char* at = data;
    while (at + sizeof(TTPOLYGONHEADER) <= data + size) {
        TTPOLYGONHEADER header;
        std::memcpy(&header, at, sizeof header);
        if (header.cb < sizeof header || at + header.cb > data + size) break;
        contour points{{fixedValue(header.pfxStart.x), fixedValue(header.pfxStart.y)}};
        const unsigned char* curve = at + sizeof header;
        while (curve + sizeof(TTPOLYCURVE) <= at + header.cb) {
            TTPOLYCURVE c;
            std::memcpy(&c, curve, sizeof c);
            const unsigned char* next =
                curve + offsetof(TTPOLYCURVE, apfx) + c.cpfx * sizeof(POINTFX);
            if (c.cpfx == 0 || next > at + header.cb) break;
            std::vector<std::array<double, 2>> p(c.cpfx);
            const unsigned char* fx = curve + offsetof(TTPOLYCURVE, apfx);
            for (WORD i = 0; i < c.cpfx; ++i) {
                POINTFX point;
                std::memcpy(&point, fx + i * sizeof(POINTFX), sizeof point);
                p[i] = {fixedValue(point.x), fixedValue(point.y)};
            }
            if (c.wType == TT_PRIM_LINE) {
                points.insert(points.end(), p.begin(), p.end());
            } else if (c.wType == TT_PRIM_QSPLINE) {
                // Between two off-curve points lies the on-curve point
                // halfway; the last point is on the curve.
                for (size_t i = 0; i + 1 < p.size(); ++i) {
                    std::array<double, 2> end = p[i + 1];
                    if (i + 2 < p.size())
                        end = {(p[i][0] + p[i + 1][0]) / 2, (p[i][1] + p[i + 1][1]) / 2};
                    appendQuadratic(points, p[i], end, deviation);
                }
            } else if (c.wType == TT_PRIM_CSPLINE) {
                for (size_t i = 0; i + 2 < p.size(); i += 3) appendCubic(points, &p[i], deviation);
            }
            curve = next;
        }
        at += header.cb;
        contour kept;
        for (const auto& q : points)
            if (kept.empty() || q != kept.back()) kept.push_back(q);
        while (kept.size() > 1 && kept.back() == kept.front()) kept.pop_back();
        if (kept.size() >= 3) contours.push_back(std::move(kept));
    }
    return contours;
}

// What the tessellator hands back: the face's triangles, their corners
// pointing into the contour points or into the points made where contours
// cross.
struct tessellation {
    std::deque<std::array<double, 3>> made;
    std::vector<const double*> corners;
    bool failed = false;
};

// The callbacks run inside GLU's C code: no exception may leave them, so a
// point that finds no memory fails the tessellation instead.
void CALLBACK tessVertex(void* vertex, void* data) {
    auto* t = static_cast<tessellation*>(data);
    try {
        t->corners.push_back(static_cast<const double*>(vertex));
    } catch (const std::bad_alloc&) {
        t->failed = true;
    }
}
void CALLBACK tessCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data) {
    auto* t = static_cast<tessellation*>(data);
    static double lost[3];
    try {
        t->made.push_back({coords[0], coords[1], coords[2]});
        *out = t->made.back().data();
    } catch (const std::bad_alloc&) {
        t->failed = true;
        *out = lost;
    }
}
void CALLBACK tessError(GLenum, void* data) {
    static_cast<tessellation*>(data)->failed = true;
}
// With an edge-flag callback in place the tessellator hands out separate
// triangles only, never fans or strips.
void CALLBACK tessEdgeFlag(GLboolean, void*) {}
void CALLBACK tessBegin(GLenum, void*) {}
void CALLBACK tessEnd(void*) {}

void pushVertex(std::vector<float>& out, double x, double y, double z, float nx, float ny,
                float nz) {
    out.insert(out.end(),
               {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), nx, ny, nz});
}

// The face (and, with an extrusion, the walls and the back face) of one
// glyph's contours, in em units.
bool tessellateGlyph(const std::vector<contour>& contours, double em, float extrusion,
                     std::vector<float>& out) {
    if (contours.empty()) return true;
    GLUtesselator* tess = gluNewTess();
    if (!tess) return false;
    tessellation t;
    using callback = void(CALLBACK*)();
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<callback>(tessBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<callback>(tessVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<callback>(tessEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<callback>(tessCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<callback>(tessError));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<callback>(tessEdgeFlag));
    // The glyph lists' rule (GLU's own default): where contours overlap,
    // the window shows a hole, and so does the export.
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(tess, 0, 0, 1);
    // The tessellator keeps pointers to the points until the polygon ends.
    std::deque<std::array<double, 3>> points;
    gluTessBeginPolygon(tess, &t);
    for (const contour& c : contours) {
        gluTessBeginContour(tess);
        for (const auto& p : c) {
            points.push_back({p[0] / em, p[1] / em, 0});
            gluTessVertex(tess, points.back().data(), points.back().data());
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    if (t.failed || t.corners.size() % 3 != 0) return false;

    for (const double* v : t.corners) pushVertex(out, v[0], v[1], 0, 0, 0, 1);
    if (extrusion == 0) return true;
    const double back = -extrusion;
    // The back face, each triangle turned to face -z.
    for (size_t i = 0; i < t.corners.size(); i += 3)
        for (size_t j : {i, i + 2, i + 1})
            pushVertex(out, t.corners[j][0], t.corners[j][1], back, 0, 0, -1);
    // A wall on every edge. TrueType's outer contours run clockwise and its
    // holes anticlockwise, so (-dy, dx) points out of the glyph's body on
    // either.
    for (const contour& c : contours)
        for (size_t i = 0; i < c.size(); ++i) {
            const auto& a = c[i];
            const auto& b = c[(i + 1) % c.size()];
            const double dx = (b[0] - a[0]) / em, dy = (b[1] - a[1]) / em;
            const double length = std::hypot(dx, dy);
            const auto nx = static_cast<float>(-dy / length), ny = static_cast<float>(dx / length);
            const double ax = a[0] / em, ay = a[1] / em, bx = b[0] / em, by = b[1] / em;
            pushVertex(out, ax, ay, 0, nx, ny, 0);
            pushVertex(out, bx, by, back, nx, ny, 0);
            pushVertex(out, bx, by, 0, nx, ny, 0);
            pushVertex(out, ax, ay, 0, nx, ny, 0);
            pushVertex(out, ax, ay, back, nx, ny, 0);
            pushVertex(out, bx, by, back, nx, ny, 0);
        }
    return true;
}

// The extrusion of the glyphs that the system's lists of a block hold:
// Wine's wglUseFontOutlines builds each glyph's face alone, whatever the
// extrusion asked for (a window's text under Wine shows no walls), Windows'
// the walls and the back face too. A page draws the text as the window
// does.
float listedExtrusion(float extrusion) {
    return runningUnderWine() ? 0 : extrusion;
}

const glyphOutlineSet* outlinesOfBlock(uint32_t listBase) {
    void* const context = wglGetCurrentContext();
    for (fontListData* block : liveBlocks) {
        if (block->firstList != listBase || block->glContext != context) continue;
        if (block->outlines) return block->outlines.get();
        static const glyphOutlineSet noGlyphs;
        std::unique_ptr<glyphOutlineSet> made(new (std::nothrow) glyphOutlineSet);
        if (!made) return &noGlyphs;
        HDC dc = wglGetCurrentDC();
        LOGFONTA font;
        std::memcpy(&font, block->fontRecord, sizeof font);
        int err = ERR_NO_FONT_LIST;
        try {
            if (dc) err = makeGlyphOutlines(dc, font, listedExtrusion(block->extrusion), *made);
        } catch (const std::bad_alloc&) {
            err = ERR_NOMEM;
        }
        if (err != 0) {
            char line[128];
            std::snprintf(line, sizeof line,
                          "The outlines of font %s could not be made: its text is left out.\r",
                          block->faceName);
            ZULHistoryNotice(line);
            // Kept empty, so that the failure is reported once.
            for (glyphOutline& glyph : made->glyphs) glyph = glyphOutline{};
        }
        block->outlines = std::move(made);
        return block->outlines.get();
    }
    return nullptr;
}

}  // namespace

fontListData::fontListData() = default;

fontListData::~fontListData() {
    liveBlocks.erase(std::remove(liveBlocks.begin(), liveBlocks.end(), this), liveBlocks.end());
}

int makeGlyphOutlines(void* dc, const tagLOGFONTA& record, float extrusion,
                      glyphOutlineSet& outlines) {
    HDC hdc = static_cast<HDC>(dc);
    // The em first, from the font at its recorded height: the lists take
    // the outline at the font's design units, Wine's at 1024 units an em;
    // one of those units is the deviation of their flattened splines.
    HFONT sized = CreateFontIndirectA(&record);
    if (!sized) return ERR_NO_FONT_LIST;
    HGDIOBJ previous = SelectObject(hdc, sized);
    OUTLINETEXTMETRICA metrics{};
    metrics.otmSize = sizeof metrics;
    const UINT design =
        GetOutlineTextMetricsA(hdc, sizeof metrics, &metrics) ? metrics.otmEMSquare : 0;
    SelectObject(hdc, previous);
    DeleteObject(sized);
    if (design == 0) return ERR_NO_FONT_LIST;
    const UINT em = runningUnderWine() ? kWineOutlineEm : design;

    LOGFONTA font = record;
    if (font.lfWidth != 0 && font.lfHeight != 0)
        font.lfWidth = MulDiv(font.lfWidth, static_cast<int>(em), std::abs(font.lfHeight));
    font.lfHeight = -static_cast<LONG>(em);
    font.lfEscapement = font.lfOrientation = 0;
    HFONT unscaled = CreateFontIndirectA(&font);
    if (!unscaled) return ERR_NO_FONT_LIST;
    previous = SelectObject(hdc, unscaled);
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    int result = 0;
    std::vector<unsigned char> data;
    for (UINT code = 0; code < 128 && result == 0; ++code) {
        glyphOutline& glyph = outlines.glyphs[code];
        glyph = glyphOutline{};
        GLYPHMETRICS gm{};
        const DWORD size = GetGlyphOutlineA(hdc, code, GGO_NATIVE, &gm, 0, nullptr, &identity);
        if (size == GDI_ERROR) continue;
        data.assign(size, 0);
        if (size &&
            GetGlyphOutlineA(hdc, code, GGO_NATIVE, &gm, size, data.data(), &identity) == GDI_ERROR)
            continue;
        glyph.advance[0] = static_cast<float>(gm.gmCellIncX) / em;
        glyph.advance[1] = static_cast<float>(gm.gmCellIncY) / em;
        // A deviation of one unit of the outline, as the lists are built
        // with.
        if (!tessellateGlyph(readContours(data.data(), size, 1.0), em, extrusion, glyph.vertices))
            result = ERR_NO_FONT_LIST;
    }
    SelectObject(hdc, previous);
    DeleteObject(unscaled);
    return result;
}

void callGlyphLists(uint32_t listBase, const unsigned char* codes, int32_t count) {
    if (count <= 0) return;
    GLint mode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    // Feedback (export) and selection (picking) draw the triangles, as the
    // header says.
    const glyphOutlineSet* outlines =
        mode == GL_FEEDBACK || mode == GL_SELECT ? outlinesOfBlock(listBase) : nullptr;
    if (!outlines) {
        glListBase(listBase);
        glCallLists(count, GL_UNSIGNED_BYTE, codes);
        return;
    }
    // Each glyph's list turns the front faces anticlockwise, as the
    // tessellator's triangles run; the state stays so after the text.
    glFrontFace(GL_CCW);
    for (int32_t i = 0; i < count; ++i) {
        if (codes[i] >= 128) continue;
        const glyphOutline& glyph = outlines->glyphs[codes[i]];
        if (!glyph.vertices.empty()) {
            runBegin(GL_TRIANGLES);
            for (size_t v = 0; v < glyph.vertices.size(); v += 6) {
                runNormal3fv(&glyph.vertices[v + 3]);
                runVertex3fv(&glyph.vertices[v]);
            }
            runEnd();
        }
        glTranslatef(glyph.advance[0], glyph.advance[1], 0);
    }
}

void setOutlineBuilder(outlineBuilder builder) {
    buildOutlines = builder ? builder : systemOutlines;
}

void dropFontReferences(itemObject* object) {
    outlineTextUser* user = outlineTextOf(object);
    if (!user) return;
    const bool axes = object->kind == KIND_AXES;
    for (int32_t element = 0; element < user->fontElementCount(); ++element) {
        user->setFontListBase(element, axes ? 1 : 0, 0);
        if (axes) user->setFontListBase(element, 2, 0);
    }
}

int processFont(linkedList* fonts, itemObject* object, int32_t element, int32_t type,
                float extrusion) {
    outlineTextUser* user = outlineTextOf(object);
    if (!fonts || !user) return ERR_NOMEM;
    HDC dc = wglGetCurrentDC();
    if (!dc) {
        ZULHistoryNotice("BUG: processFont missing hdc\r");
        return ERR_NOMEM;
    }
    LOGFONTA font;
    char face[32] = "";
    if (type >= 2) {
        user->labelFontName(element, face);
        defaultOutlineRecord(font, face);
    } else {
        object->getFontName(face, element);
        if (!object->getLogFont(&font, element)) {
            defaultOutlineRecord(font, face);
            object->setLogFont(&font);
        }
    }
    const int32_t height = -font.lfHeight;

    auto* entry = new (std::nothrow) fontListData;
    if (!entry) return ERR_NOMEM;
    entry->used = 1;
    entry->height = height;
    copyName(entry->faceName, face, sizeof entry->faceName - 1);
    entry->extrusion = extrusion;

    HFONT made = CreateFontIndirectA(&font);
    HGDIOBJ selected = made ? made : GetStockObject(DEFAULT_GUI_FONT);
    HGDIOBJ previous = SelectObject(dc, selected);

    int result = 0;
    const GLuint first = glGenLists(kGlyphCount);
    GLYPHMETRICSFLOAT glyphs[kGlyphCount] = {};
    if (first == 0) {
        result = ERR_NO_FONT_LIST;
    } else if (!buildOutlines(dc, 0, kGlyphCount, first, 0, extrusion, WGL_FONT_POLYGONS, glyphs)) {
        // The names go back at once: nothing else would ever free them.
        glDeleteLists(first, kGlyphCount);
        result = ERR_NO_FONT_LIST;
    }

    SelectObject(dc, previous);
    if (made && !DeleteObject(made)) ZULHistoryNotice("Failed to delte a font\r");

    if (result != 0) {
        // Kept as a failed entry, so that the failure is reported once and
        // the next redraws neither build nor report it again.
        entry->listCount = 0;
        entry->firstList = 0;
        user->setFontListBase(element, type, 0);
        char line[128];
        std::snprintf(line, sizeof line,
                      "The outlines of font %s (height %d, extrusion %s) could not be built.\r",
                      face, height, exactFloat(extrusion).text);
        ZULHistoryNotice(line);
        if (int err = appendEntry(fonts, entry)) return err;
        return result;
    }

    entry->firstList = first;
    entry->listCount = kGlyphCount;
    std::memcpy(entry->fontRecord, &font, sizeof font);
    entry->glContext = wglGetCurrentContext();
    liveBlocks.push_back(entry);
    const GLYPHMETRICSFLOAT& t = glyphs['T'];
    entry->metrics[0] = t.gmfBlackBoxX;
    entry->metrics[1] = t.gmfBlackBoxY;
    entry->metrics[2] = t.gmfptGlyphOrigin.x;
    entry->metrics[3] = t.gmfptGlyphOrigin.y;
    entry->metrics[4] = glyphs['m'].gmfCellIncX;
    entry->metrics[5] = t.gmfCellIncY;
    giveBlock(object, user, element, type, *entry);
    return appendEntry(fonts, entry);
}

int processObjectFonts(linkedList* fonts, itemObject* object) {
    outlineTextUser* user = outlineTextOf(object);
    if (!user) return 0;
    const float extrusion = user->fontExtrusion();
    const bool axes = object->kind == KIND_AXES;
    const int32_t count = user->fontElementCount();
    for (int32_t element = 0; element < count; ++element) {
        if (axes) {
            const int32_t needs = user->fontNeeds(element);
            if (needs == 0) continue;
            if (needs & 2) {
                char label[32] = "";
                user->labelFontName(element, label);
                if (fontListData* entry = findEntry(fonts, label, false, 0, false, 0)) {
                    entry->used = 1;
                    if (entry->failed()) return ERR_NO_FONT_LIST;
                    user->setFontListBase(element, 2, entry->firstList);
                } else if (int err = processFont(fonts, object, element, needs, extrusion)) {
                    return err;
                }
            }
            if (!(needs & 1)) continue;
        }
        char face[32] = "";
        object->getFontName(face, element);
        if (!face[0]) continue;
        LOGFONTA font;
        const bool hasRecord = object->getLogFont(&font, element) != 0;
        const int32_t type = axes ? 1 : 0;
        if (fontListData* entry = findEntry(fonts, face, hasRecord, hasRecord ? -font.lfHeight : 0,
                                            true, extrusion)) {
            entry->used = 1;
            if (entry->failed()) {
                user->setFontListBase(element, type, 0);
                return ERR_NO_FONT_LIST;
            }
            giveBlock(object, user, element, type, *entry);
            continue;
        }
        if (int err = processFont(fonts, object, element, type, extrusion)) return err;
    }
    return 0;
}

int markUsedFont(linkedList* fonts, itemObject* object) {
    char face[32] = "";
    object->getFontName(face, 0);
    if (fontListData* entry = findEntry(fonts, face, false, 0, false, 0)) {
        entry->used = 1;
        return 0;
    }
    ZULHistoryNotice("BUG: markUsedFont\r");
    return ERR_NO_FONT_LIST;
}

void clearUsedFlags(linkedList* fonts) {
    forEachEntry(fonts, [](fontListData* entry) { entry->used = 0; });
}

void updatedUsedFonts(linkedList* fonts) {
    if (!fonts) return;
    const GLenum pending = glGetError();
    if (pending != GL_NO_ERROR) {
        char name[64];
        if (!glConstantName(pending, name)) std::snprintf(name, sizeof name, "%u", pending);
        char line[128];
        std::snprintf(line, sizeof line, "At %s openGL reports error=%s\r", "updatedUsedFonts",
                      name);
        ZULHistoryNotice(line);
    }
    listNode* node = fonts->head()->next;
    while (node) {
        listNode* next = node->next;
        fontListData* entry = entryOf(node);
        if (entry && !entry->used) {
            deleteBlock(*entry);
            fonts->remove(node);
        }
        node = next;
    }
}

void releaseAllFonts(linkedList* fonts) {
    clearUsedFlags(fonts);
    updatedUsedFonts(fonts);
}

}  // namespace trivex
