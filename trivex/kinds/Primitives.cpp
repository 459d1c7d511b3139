#include "Primitives.h"

#include "ArgReaders.h"
#include "CubeFaces.h"
#include "BoxLimits.h"
#include "DrawContext.h"
#include "Normals.h"
#include "RecreationText.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace trivex {
namespace {

// ---- keywords ----------------------------------------------------------

// The table of the line, triangle, quad and box.
enum {
    SHAPE_COLORTYPE,
    SHAPE_COLORVALUE,
    SHAPE_CALCNORMALS,
    SHAPE_VERTEX,
    SHAPE_TEXTURETYPE,
    SHAPE_TEXTURECWAVE,
    SHAPE_COLORMATERIALFRONT,
    SHAPE_COLORMATERIALBACK,
    SHAPE_SHININESS,
    SHAPE_CLIPPED,
};
const char* const kShapeKeywords[] = {"COLORTYPE",
                                      "COLORVALUE",
                                      "CALCNORMALS",
                                      "VERTEX",
                                      "TEXTURETYPE",
                                      "TEXTURECWAVE",
                                      "COLORMATERIALFRONT",
                                      "COLORMATERIALBACK",
                                      "SHININESS",
                                      "CLIPPED",
                                      ""};

enum {
    TETRA_STYLE,
    TETRA_RGBA0,
    TETRA_RGBA3 = TETRA_RGBA0 + 3,
    TETRA_RADII,
    TETRA_VERTEX0,
    TETRA_VERTEX3 = TETRA_VERTEX0 + 3,
    TETRA_WIRERGBA,
    TETRA_CALCNORMALS,
    TETRA_CLIPPED,
};
const char* const kTetrahedronKeywords[] = {
    "STYLE",   "RGBA0",   "RGBA1",   "RGBA2",    "RGBA3",       "RADII",   "VERTEX0",
    "VERTEX1", "VERTEX2", "VERTEX3", "WIRERGBA", "CALCNORMALS", "CLIPPED", ""};

enum {
    WEDGE_RMIN,
    WEDGE_RMAX,
    WEDGE_ZMIN,
    WEDGE_ZMAX,
    WEDGE_STARTANGLE,
    WEDGE_ENDANGLE,
    WEDGE_COLORMODE,
    WEDGE_TOPRGBA,
    WEDGE_SIDESRGBA,
    WEDGE_SLICES,
    WEDGE_TRANSLATE,
    WEDGE_CALCNORMALS,
    WEDGE_RADIALOFFSET,
    WEDGE_COLORMATERIALFRONT,
    WEDGE_COLORMATERIALBACK,
    WEDGE_SHININESS,
    WEDGE_CLIPPED,
};
const char* const kPieWedgeKeywords[] = {"RMIN",
                                         "RMAX",
                                         "ZMIN",
                                         "ZMAX",
                                         "STARTANGLE",
                                         "ENDANGLE",
                                         "COLORMODE",
                                         "TOPRGBA",
                                         "SIDESRGBA",
                                         "SLICES",
                                         "TRANSLATE",
                                         "CALCNORMALS",
                                         "RADIALOFFSET",
                                         "COLORMATERIALFRONT",
                                         "COLORMATERIALBACK",
                                         "SHININESS",
                                         "CLIPPED",
                                         ""};

constexpr double kPi = 3.14159265358979323846;

// What a value stays when the command ends where it belongs: no number
// read gives one, and the field it was meant for stays as it was.
const double kNoValue = std::nan("");

// Four numbers, each replacing its component of the colour when it lies
// between 0 and 1.
int readColorComponents(float color[4]) {
    for (int i = 0; i < 4; ++i) {
        double value = -1;
        if (int err = parseDouble(&value)) return err;
        if (value >= 0 && value <= 1) color[i] = static_cast<float>(value);
    }
    return 0;
}

// count numbers with Vorn's own reader, the last one ended by "," or "}".
int readPlainNumbers(double* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const int err = i + 1 < count ? ParseCmdNumber(&values[i])
                                      : ParseCmdNumberOpt(&values[i], kListValueEnd);
        if (err) return err;
    }
    return 0;
}

// The keywords of the line, triangle, quad and box; the box has no corners
// and answers ERR_UNKNOWN_PROPERTY for the corner keywords.
int parseShapeProperty(itemObject& item, cornerObject* corners) {
    int32_t index = -1;
    if (int err = itemObject::beginProperty(kShapeKeywords, &index)) return err;
    int err = 0;
    double value = kNoValue;
    switch (index) {
        case SHAPE_COLORTYPE: {
            if (!corners) return ERR_UNKNOWN_PROPERTY;
            if ((err = parseDouble(&value))) break;
            const uint32_t type = static_cast<uint32_t>(TruncateToInt32(value));
            if (type > 2) return ERR_BAD_VALUE;
            corners->colorType = static_cast<int32_t>(type);
            break;
        }
        case SHAPE_COLORVALUE: {
            if (!corners) return ERR_UNKNOWN_PROPERTY;
            if ((err = ParseCmdNumber(&value))) break;
            const uint32_t at = static_cast<uint32_t>(TruncateToInt32(value));
            if (at >= static_cast<uint32_t>(corners->cornerCount)) return ERR_BAD_VALUE;
            float* color = corners->colors[at];
            // Each component is stored as soon as it is read.
            for (int i = 0; i < 4 && !err; ++i) {
                err = i < 3 ? ParseCmdNumber(&value) : ParseCmdNumberOpt(&value, kListValueEnd);
                if (!err) color[i] = static_cast<float>(value);
            }
            break;
        }
        case SHAPE_VERTEX: {
            if (!corners) return ERR_UNKNOWN_PROPERTY;
            if (!corners->vertices) return ERR_NOMEM;
            double values[12];
            const int32_t count = 3 * corners->cornerCount;
            // Nothing is stored until every number has been read.
            if ((err = readPlainNumbers(values, count))) break;
            std::memcpy(corners->vertices, values, sizeof(double) * static_cast<size_t>(count));
            break;
        }
        case SHAPE_CALCNORMALS: err = parseFlag(&item.calcNormals, flagRule::positive); break;
        case SHAPE_TEXTURETYPE:
            if ((err = parseDouble(&value))) break;
            if (!(value >= 0 && value <= 2)) return ERR_BAD_PARAMETER;
            item.textureType = TruncateToInt32(value);
            break;
        case SHAPE_TEXTURECWAVE: {
            if (PeekCmdChar() == ',') TakeCmdChar();
            WaveHandle wave = ParseCmdWave();
            if (!wave) return ERR_NO_WAVE;
            item.textureCoordWave = wave;
            break;
        }
        case SHAPE_COLORMATERIALFRONT: err = parseNonNegative(&item.colorMaterialFront); break;
        case SHAPE_COLORMATERIALBACK: err = parseNonNegative(&item.colorMaterialBack); break;
        case SHAPE_SHININESS: err = parseNonNegative(&item.shininess); break;
        case SHAPE_CLIPPED: err = parseFlag(&item.clipped, flagRule::positive); break;
        default: return ERR_UNKNOWN_PROPERTY;
    }
    if (!err) itemObject::endProperty();
    return err;
}

// ---- recreation --------------------------------------------------------

// The lines of a kind: each formed from the property prefix that names the
// object and the rest of the line.
class propertyLines {
public:
    propertyLines(recreationText& text, const char* name) : text_(text) {
        std::snprintf(prefix_, sizeof prefix_, "\tModifyTrivex ModifyObject=%s property={", name);
    }
    // The prefix followed by the formatted rest; the text's code.
    template <typename... Args>
    int add(const char* format, Args... args) {
        char rest[256];
        std::snprintf(rest, sizeof rest, format, args...);
        char line[96 + sizeof rest];
        std::snprintf(line, sizeof line, "%s %s", prefix_, rest);
        return text_.appendLine(line);
    }
    int addColor(const char* keyword, const float c[4]) {
        return add("%s,%s,%s,%s,%s}", keyword, exactFloat(c[0]).text, exactFloat(c[1]).text,
                   exactFloat(c[2]).text, exactFloat(c[3]).text);
    }

private:
    recreationText& text_;
    char prefix_[96];
};

// Whether a colour differs from opaque black and so is written.
bool colorIsSet(const float c[4]) {
    return c[0] + c[1] + c[2] != 0 || c[3] != 1;
}

// ---- drawing -----------------------------------------------------------

// The texture-coordinate pairs for an object of textureType 2 that needs
// pointCount values: the data of its single-precision wave, or null when
// the object draws without them. A missing wave drops the texture type
// quietly; an unusable one is dropped with a line in the history.
const float* textureCoordinates(itemObject& item, int32_t pointCount) {
    if (item.textureType != 2) return nullptr;
    if (!item.textureCoordWave) {
        item.textureType = 0;
        return nullptr;
    }
    if (GetWavePointCount(item.textureCoordWave) < pointCount ||
        GetWaveNumType(item.textureCoordWave) != NT_FP32) {
        ZULHistoryNotice("Bad texture coordinate wave assignment.\r");
        item.textureCoordWave = nullptr;
        item.textureType = 0;
        return nullptr;
    }
    return static_cast<const float*>(GetWaveDataPtr(item.textureCoordWave));
}

// The texture coordinate of the k-th corner of a face: generated, or the
// next pair of the wave.
void faceTextureCoordinate(const itemObject& item, int corner, const float*& pairs) {
    static constexpr float kCorner[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    if (item.textureType == 1) {
        glTexCoord2fv(kCorner[corner]);
    } else if (pairs) {
        glTexCoord2fv(pairs);
        pairs += 2;
    }
}

void noteTextureStamp(itemObject& item) {
    if (item.textureType == 2 && item.textureCoordWave)
        item.textureCoordStamp = GetWaveChangeStamp(item.textureCoordWave);
}

// The per-axis range of the corners, widening the record's data limits
// unless a coordinate of the first corner leaves a range without a value.
void widenByCorners(const double* v, int32_t corners, boxLimits& limits) {
    double low[3], high[3];
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = high[axis] = v[axis];
        for (int32_t k = 1; k < corners; ++k) {
            const double c = v[3 * k + axis];
            if (c < low[axis]) low[axis] = c;
            if (c > high[axis]) high[axis] = c;
        }
        if (std::isnan(low[axis]) || std::isnan(high[axis])) return;
    }
    widenDataLimits(limits, low, high);
}

}  // namespace

int usesTextureWave(const itemObject& item, WaveHandle wave) {
    return wave && wave == item.textureCoordWave ? 1 : 0;
}

// ---- line, triangle, quad ---------------------------------------------

cornerObject::cornerObject(int32_t corners) : cornerCount(corners) {
    allocateVertices(3 * corners);
}

int cornerObject::parseProperty() {
    return parseShapeProperty(*this, this);
}

int cornerObject::writeRecreation(recreationText& text) {
    propertyLines lines(text, name);
    if (colorType != 0)
        if (int err = lines.add("COLORTYPE,%d}", colorType)) return err;
    const int32_t written = colorType == 2 ? cornerCount : colorType > 0 ? 1 : 0;
    for (int32_t k = 0; k < written; ++k) {
        const float* c = colors[k];
        if (int err =
                lines.add("COLORVALUE,%d,%s,%s,%s,%s}", k, exactFloat(c[0]).text,
                          exactFloat(c[1]).text, exactFloat(c[2]).text, exactFloat(c[3]).text))
            return err;
    }
    if (clipped == 0)
        if (int err = lines.add("CLIPPED,0}")) return err;
    return writeCommonRecreation(text);
}

void line::draw(drawContext* context) {
    (void)context;
    if (!vertices) return;
    applyMaterial();
    glBegin(GL_LINES);
    if (colorType != 0) glColor4fv(colors[0]);
    glVertex3dv(vertices);
    if (colorType == 2) glColor4fv(colors[1]);
    glVertex3dv(vertices + 3);
    glEnd();
}

void triangle::draw(drawContext* context) {
    (void)context;
    if (!vertices) return;
    applyMaterial();
    glBegin(GL_TRIANGLES);
    if (calcNormals) {
        // Oriented as the quad's corner normals: (V1 - V0) x (V0 - V2).
        double u[3], v[3], normal[3];
        for (int i = 0; i < 3; ++i) {
            u[i] = vertices[3 + i] - vertices[i];
            v[i] = vertices[i] - vertices[6 + i];
        }
        if (crossNormal(u, v, normal) == 0) glNormal3dv(normal);
    }
    if (colorType == 1) glColor4fv(colors[0]);
    for (int k = 0; k < 3; ++k) {
        if (colorType == 2) glColor4fv(colors[k]);
        glVertex3dv(vertices + 3 * k);
    }
    glEnd();
}

void triangle::getBounds(boxLimits& limits) {
    if (vertices) widenByCorners(vertices, 3, limits);
}

void quad::draw(drawContext* context) {
    (void)context;
    if (!vertices) return;
    applyMaterial();
    const float* pairs = textureCoordinates(*this, 8);
    glShadeModel(GL_SMOOTH);
    // Corners after a degenerate one keep the zero vector.
    double normals[12] = {};
    if (calcNormals) quadCornerNormals(vertices, normals);
    glBegin(GL_QUADS);
    if (colorType == 1) glColor4fv(colors[0]);
    for (int k = 0; k < 4; ++k) {
        if (calcNormals) glNormal3dv(normals + 3 * k);
        if (colorType == 2) glColor4fv(colors[k]);
        faceTextureCoordinate(*this, k, pairs);
        glVertex3dv(vertices + 3 * k);
    }
    glEnd();
    noteTextureStamp(*this);
}

void quad::getBounds(boxLimits& limits) {
    if (vertices) widenByCorners(vertices, 4, limits);
}

// ---- box ---------------------------------------------------------------

box::box() {
    if (allocateVertices(3) == 0) vertices[0] = vertices[1] = vertices[2] = 1;
}

int box::parseProperty() {
    return parseShapeProperty(*this, nullptr);
}

void box::draw(drawContext* context) {
    (void)context;
    if (!vertices || vertexCount < 3) return;
    const float* pairs = textureCoordinates(*this, 48);
    const double h[3] = {vertices[0] / 2, vertices[1] / 2, vertices[2] / 2};
    // Each face's corners are signs of the half sizes.
    for (const cubeFace& face : kCubeFaces) {
        glBegin(GL_QUADS);
        if (calcNormals) glNormal3d(face.normal[0], face.normal[1], face.normal[2]);
        for (int k = 0; k < 4; ++k) {
            faceTextureCoordinate(*this, k, pairs);
            const int* s = face.corners[k];
            glVertex3d(s[0] * h[0], s[1] * h[1], s[2] * h[2]);
        }
        glEnd();
    }
    noteTextureStamp(*this);
}

void box::getBounds(boxLimits& limits) {
    if (!vertices || vertexCount < 3) return;
    double m = vertices[0];
    if (vertices[1] > m) m = vertices[1];
    if (vertices[2] > m) m = vertices[2];
    if (std::isnan(m)) return;
    widenDataLimits(limits, -m, m);
}

// ---- tetrahedron -------------------------------------------------------

tetrahedron::tetrahedron() {
    allocateVertices(12);
}

int tetrahedron::parseProperty() {
    int32_t index = -1;
    if (int err = beginProperty(kTetrahedronKeywords, &index)) return err;
    int err = 0;
    if (index >= TETRA_RGBA0 && index <= TETRA_RGBA3) {
        err = readColorComponents(vertexColors[index - TETRA_RGBA0]);
    } else if (index >= TETRA_VERTEX0 && index <= TETRA_VERTEX3) {
        if (!vertices) return ERR_NOMEM;
        double* vertex = vertices + 3 * (index - TETRA_VERTEX0);
        for (int i = 0; i < 3 && !err; ++i) err = parseDouble(&vertex[i]);
    } else {
        switch (index) {
            case TETRA_STYLE: {
                int32_t value = -1;
                if ((err = parseInt(&value))) break;
                if (value >= 0) style = value;
                break;
            }
            case TETRA_RADII:
                // A radius below 0 stops the keyword; the radii before it stay.
                for (int i = 0; i < 4 && !err; ++i) {
                    double value = -1;
                    if ((err = parseDouble(&value))) break;
                    if (!(value >= 0)) return ERR_OUT_OF_RANGE;
                    radii[i] = static_cast<float>(value);
                }
                break;
            case TETRA_WIRERGBA: err = readColorComponents(wireColor); break;
            case TETRA_CALCNORMALS: err = parseFlag(&calcNormals, flagRule::positive); break;
            case TETRA_CLIPPED: err = parseFlag(&clipped, flagRule::positive); break;
            default: return ERR_UNKNOWN_PROPERTY;
        }
    }
    if (!err) endProperty();
    return err;
}

int tetrahedron::writeRecreation(recreationText& text) {
    char creation[96];
    std::snprintf(creation, sizeof creation, "\tAppendToTrivex tetrahedron=%s", name);
    if (int err = text.appendLine(creation)) return err;
    propertyLines lines(text, name);
    for (int k = 0; k < 4; ++k) {
        const double* v = vertices ? vertices + 3 * k : nullptr;
        if (!v) break;
        if (int err = lines.add("vertex%d,%s,%s,%s}", k, exactDouble(v[0]).text,
                                exactDouble(v[1]).text, exactDouble(v[2]).text))
            return err;
    }
    if (int err = lines.add("style,%d}", style)) return err;
    if (style & TETRA_SPHERES)
        if (int err = lines.add("radii,%s,%s,%s,%s}", exactFloat(radii[0]).text,
                                exactFloat(radii[1]).text, exactFloat(radii[2]).text,
                                exactFloat(radii[3]).text))
            return err;
    for (int k = 0; k < 4; ++k) {
        if (!colorIsSet(vertexColors[k])) continue;
        char keyword[8];
        std::snprintf(keyword, sizeof keyword, "RGBA%d", k);
        if (int err = lines.addColor(keyword, vertexColors[k])) return err;
    }
    if (colorIsSet(wireColor))
        if (int err = lines.addColor("wireRGBA", wireColor)) return err;
    if (clipped == 0)
        if (int err = lines.add("CLIPPED,0}")) return err;
    return 0;
}

void tetrahedron::draw(drawContext* context) {
    (void)context;
    if (!vertices) return;
    const double* at[4] = {vertices, vertices + 3, vertices + 6, vertices + 9};
    enum { A, B, C, D };
    static constexpr int kStrip[8] = {A, B, C, A, D, C, B, D};
    if (style & TETRA_EDGES) {
        glBegin(GL_LINE_STRIP);
        for (int k : kStrip) {
            glColor4fv(vertexColors[k]);
            glVertex3dv(at[k]);
        }
        glEnd();
    }
    if (style & TETRA_WIRE) {
        glColor4fv(wireColor);
        glBegin(GL_LINE_STRIP);
        for (int k : kStrip) glVertex3dv(at[k]);
        glEnd();
    }
    if (style & TETRA_FACES) {
        static constexpr int kFaces[4][3] = {{A, B, D}, {B, C, D}, {C, A, D}, {A, C, B}};
        // Each face's normal comes from its corners taken as (p, r, q).
        static constexpr int kNormalOf[4][3] = {{A, D, B}, {B, D, C}, {C, D, A}, {A, B, C}};
        glBegin(GL_TRIANGLES);
        for (int f = 0; f < 4; ++f) {
            if (calcNormals) {
                const double* p = at[kNormalOf[f][0]];
                const double* q = at[kNormalOf[f][1]];
                const double* r = at[kNormalOf[f][2]];
                double u[3], v[3];
                for (int i = 0; i < 3; ++i) {
                    u[i] = r[i] - p[i];
                    v[i] = p[i] - q[i];
                }
                float normal[3];
                if (crossNormalFloat(u, v, normal) == 0) glNormal3fv(normal);
            }
            for (int k : kFaces[f]) {
                glColor4fv(vertexColors[k]);
                glVertex3dv(at[k]);
            }
        }
        glEnd();
    }
    if (style & TETRA_SPHERES) {
        GLUquadric* sphere = gluNewQuadric();
        if (!sphere) return;
        glFrontFace(GL_CW);
        for (int k = 0; k < 4; ++k) {
            glPushMatrix();
            glColor4fv(vertexColors[k]);
            glTranslated(at[k][0], at[k][1], at[k][2]);
            gluSphere(sphere, radii[k], 25, 25);
            glPopMatrix();
        }
        glFrontFace(GL_CCW);
        gluDeleteQuadric(sphere);
    }
}

// ---- pie wedge ---------------------------------------------------------

int pieWedge::parseProperty() {
    int32_t index = -1;
    if (int err = beginProperty(kPieWedgeKeywords, &index)) return err;
    int err = 0;
    double value = kNoValue;
    switch (index) {
        case WEDGE_RMIN: err = parseNonNegative(&rMin); break;
        case WEDGE_RMAX: err = parseNonNegative(&rMax); break;
        case WEDGE_ZMIN:
            if (!(err = parseDouble(&value)) && !std::isnan(value))
                zMin = static_cast<float>(value);
            break;
        case WEDGE_ZMAX:
            if (!(err = parseDouble(&value)) && !std::isnan(value))
                zMax = static_cast<float>(value);
            break;
        case WEDGE_STARTANGLE: err = parseNonNegative(&startAngle); break;
        case WEDGE_ENDANGLE: err = parseNonNegative(&endAngle); break;
        case WEDGE_COLORMODE: err = parseInt(&colorMode); break;
        case WEDGE_TOPRGBA: err = readColorComponents(topColor); break;
        case WEDGE_SIDESRGBA: err = readColorComponents(sidesColor); break;
        case WEDGE_SLICES: {
            int32_t count = -1;
            if ((err = parseInt(&count))) break;
            if (count >= 0) slices = count;
            break;
        }
        case WEDGE_TRANSLATE:
            for (int i = 0; i < 3 && !err; ++i) err = parseFloat(&translation[i]);
            break;
        case WEDGE_CALCNORMALS: {
            int32_t flag = 0;
            if (!(err = parseInt(&flag))) calcNormals = flag > 0 ? 1 : 0;
            break;
        }
        case WEDGE_RADIALOFFSET: {
            if ((err = parseDouble(&value)) || std::isnan(value)) break;
            const double middle = (startAngle + endAngle) / 2 * kPi / 180;
            translation[0] = static_cast<float>(value * std::cos(middle));
            translation[1] = static_cast<float>(value * std::sin(middle));
            break;
        }
        case WEDGE_COLORMATERIALFRONT: err = parseNonNegative(&colorMaterialFront); break;
        case WEDGE_COLORMATERIALBACK: err = parseNonNegative(&colorMaterialBack); break;
        case WEDGE_SHININESS: err = parseNonNegative(&shininess); break;
        case WEDGE_CLIPPED: err = parseFlag(&clipped, flagRule::positive); break;
        default: return ERR_UNKNOWN_PROPERTY;
    }
    if (!err) endProperty();
    return err;
}

int pieWedge::writeRecreation(recreationText& text) {
    char creation[96];
    std::snprintf(creation, sizeof creation, "\tAppendToTrivex pieWedge=%s", name);
    if (int err = text.appendLine(creation)) return err;
    propertyLines lines(text, name);
    const struct {
        const char* keyword;
        float value;
    } numbers[] = {{"rMin", rMin},
                   {"rMax", rMax},
                   {"zMin", zMin},
                   {"zMax", zMax},
                   {"startAngle", startAngle},
                   {"endAngle", endAngle}};
    for (const auto& n : numbers)
        if (int err = lines.add("%s,%s}", n.keyword, exactFloat(n.value).text)) return err;
    if (int err = lines.add("colorMode,%d}", colorMode)) return err;
    if (colorMode == 1 || colorMode == 2)
        if (int err = lines.addColor("topRGBA", topColor)) return err;
    if (colorMode == 2)
        if (int err = lines.addColor("sidesRGBA", sidesColor)) return err;
    if (int err = lines.add("slices,%d}", slices)) return err;
    if (int err = lines.add("translate,%s,%s,%s}", exactFloat(translation[0]).text,
                            exactFloat(translation[1]).text, exactFloat(translation[2]).text))
        return err;
    if (clipped == 0)
        if (int err = lines.add("CLIPPED,0}")) return err;
    return 0;
}

namespace {

// The angles of a wedge's steps, accumulated in single precision, with
// their sines and cosines rounded to it.
struct wedgeSteps {
    float start, step;
    int32_t count;

    wedgeSteps(float startDegrees, float endDegrees, int32_t slices) {
        const float toRadians = static_cast<float>(kPi / 180);
        start = startDegrees * toRadians;
        const float end = endDegrees * toRadians;
        count = slices;
        step = slices > 0 ? (end - start) / static_cast<float>(slices) : 0.0f;
    }
    // Calls visit(cos, sin) for the angles from step first to step count.
    template <typename Visit>
    void each(int32_t first, Visit visit) const {
        float angle = start;
        for (int32_t i = 0; i < first; ++i) angle += step;
        for (int32_t i = first; i <= count; ++i) {
            visit(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)));
            angle += step;
        }
    }
};

// The bottom or the top face: a strip between the radii, or a fan closed
// at the centre when the inner radius is 0.
void wedgeFace(const wedgeSteps& steps, float r0, float r1, float z) {
    if (r0 != 0) {
        glBegin(GL_QUAD_STRIP);
        steps.each(0, [&](float c, float s) {
            glVertex3f(r0 * c, r0 * s, z);
            glVertex3f(r1 * c, r1 * s, z);
        });
    } else {
        glBegin(GL_POLYGON);
        glVertex3f(0, 0, z);
        glVertex3f(r1 * static_cast<float>(std::cos(steps.start)),
                   r1 * static_cast<float>(std::sin(steps.start)), z);
        steps.each(1, [&](float c, float s) { glVertex3f(r1 * c, r1 * s, z); });
        glVertex3f(0, 0, z);
    }
    glEnd();
}

// A flat side at one angle, from the inner to the outer radius.
void wedgeSide(float angle, float r0, float r1, float zLow, float zHigh, bool normals) {
    const float c = static_cast<float>(std::cos(angle));
    const float s = static_cast<float>(std::sin(angle));
    glBegin(GL_POLYGON);
    if (normals) glNormal3f(-s, c, 0);
    glVertex3f(r0 * c, r0 * s, zHigh);
    glVertex3f(r0 * c, r0 * s, zLow);
    glVertex3f(r1 * c, r1 * s, zLow);
    glVertex3f(r1 * c, r1 * s, zHigh);
    glEnd();
}

// The curved side on one radius, its normals pointing away from the axis
// (outward 1) or towards it (-1).
void wedgeCurve(const wedgeSteps& steps, float r, float zLow, float zHigh, bool normals,
                float outward) {
    glBegin(GL_QUAD_STRIP);
    steps.each(0, [&](float c, float s) {
        if (normals) glNormal3f(outward * c, outward * s, 0);
        glVertex3f(r * c, r * s, zLow);
        glVertex3f(r * c, r * s, zHigh);
    });
    glEnd();
}

}  // namespace

void pieWedge::draw(drawContext* context) {
    saveAndEnableColorMaterial(context);
    applyMaterial();
    if (colorMode == 1 || colorMode == 2)
        safeColor4d(topColor[0], topColor[1], topColor[2], topColor[3]);
    glPushMatrix();
    glTranslatef(translation[0], translation[1], translation[2]);
    const bool normals = calcNormals != 0;
    if (normals) glNormal3f(0, 0, -1);
    const wedgeSteps steps(startAngle, endAngle, slices);
    wedgeFace(steps, rMin, rMax, zMin);
    wedgeFace(steps, rMin, rMax, zMax);
    if (colorMode == 2) safeColor4d(sidesColor[0], sidesColor[1], sidesColor[2], sidesColor[3]);
    const float toRadians = static_cast<float>(kPi / 180);
    wedgeSide(endAngle * toRadians, rMin, rMax, zMin, zMax, normals);
    wedgeSide(steps.start, rMin, rMax, zMin, zMax, normals);
    wedgeCurve(steps, rMax, zMin, zMax, normals, 1);
    if (rMin != 0) wedgeCurve(steps, rMin, zMin, zMax, normals, -1);
    glPopMatrix();
    restoreColorMaterial(context);
}

}  // namespace trivex
