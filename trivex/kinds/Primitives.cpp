/*
 * Supplies the drawable primitives of the trivex scene: corner shapes (line, triangle, quad), box,
 * tetrahedron and pie wedge. Each kind has a constant table of property rows, returned by its
 * properties(), whose setters store parsed numbers in the object's fields and whose getters and
 * conditions feed the recreation text. Drawing reads the same fields later and turns them into
 * immediate-mode OpenGL calls, so a bad value has to be stopped in a setter or tolerated in
 * draw(). Textured kinds share a small protocol: fetch the coordinate pairs, consume one pair per
 * corner, then record the wave's change stamp.
 */
#include "Primitives.h"

#include "ArgReaders.h"
#include "CubeFaces.h"
#include "BoxLimits.h"
#include "DrawContext.h"
#include "ExactNumber.h"
#include "Normals.h"
#include "PropertyTable.h"
#include "RecreationText.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace trivex {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Whether a colour differs from opaque black and so is written.
bool colorIsSet(const float c[4]) {
    // The sum stands for "some of red, green or blue is not 0", which holds while the components
    // are not negative; setColorComponents keeps to 0 to 1. {0, 0, 0, 1} gives false, {0, 0, 0,
    // 0.5} gives true through its alpha.
    return c[0] + c[1] + c[2] != 0 || c[3] != 1;
}

// ---- properties --------------------------------------------------------

// Each of the four numbers that lies between 0 and 1 replaces its
// component of the colour; the others leave theirs.
int setColorComponents(float color[4], const propertyValue& value) {
    // NaN fails both comparisons, so it counts as leaving the component alone. Setting (0.5, -1,
    // 2, NaN) changes red to 0.5 and keeps green, blue and alpha.
    for (int i = 0; i < 4; ++i) {
        const double component = value.numbers[i];
        if (component >= 0 && component <= 1) color[i] = static_cast<float>(component);
    }
    // Out-of-range components are not an error here: the command goes on and reports success.
    return 0;
}

// count single-precision numbers as the value.
void getFloats(const float* numbers, int32_t count, propertyValue& value) {
    value.count = count;
    for (int32_t i = 0; i < count; ++i) value.numbers[i] = numbers[i];
}

// A number of 0 or more into a float; any other (NaN too) leaves it.
int setNonNegative(float& field, const propertyValue& value) {
    // Returning 0 for a refused number means the command succeeds while the field keeps its former
    // value; -5 for an outer radius of 2 leaves it at 2.
    if (value.numbers[0] >= 0) field = static_cast<float>(value.numbers[0]);
    return 0;
}

// Every number but NaN into a float.
int setAnyNumber(float& field, const propertyValue& value) {
    if (!std::isnan(value.numbers[0])) field = static_cast<float>(value.numbers[0]);
    return 0;
}

// The kind's own "CLIPPED,0" line, written besides the one every object
// writes; the property itself is the base's.
template <class Kind>
constexpr propertyRow<Kind> clippedWithLine() {
    return inheritedRow<Kind, baseRow::clipped>(
        [](const Kind& item, propertyValue& value) { value = oneNumber(item.clipped); },
        " property={ CLIPPED,", valueFormat::integer,
        [](const Kind& item) { return item.clipped == 0; });
}

// The shared keywords of the line, triangle, quad and box that are the
// base's properties.
template <class Kind>
constexpr propertyRow<Kind> kShapeBaseRows[] = {
    inheritedRow<Kind, baseRow::calcNormals>(),
    inheritedRow<Kind, baseRow::textureType>(),
    inheritedRow<Kind, baseRow::textureCoordWave>(),
    inheritedRow<Kind, baseRow::colorMaterialFront>(),
    inheritedRow<Kind, baseRow::colorMaterialBack>(),
    inheritedRow<Kind, baseRow::shininess>(),
};

// COLORVALUE: the corner's number, then its RGBA, each number required.
// One row per corner writes that corner's line; reading stops at the
// first row of the keyword, whose setter serves every corner.
template <int32_t Corner>
constexpr propertyRow<cornerObject> colorValueRow() {
    // The corner is a template argument, so the getter and the condition know it without a
    // capture. The setter ignores it and takes the corner from the first number of the command
    // instead.
    return {"COLORVALUE",
            valueShape::numberRun,
            5,
            [](cornerObject& item, const propertyValue& value) -> int {
                // The unsigned cast folds two tests into one: -1 becomes 4294967295 and fails the
                // upper bound, so no negative index reaches the array.
                const auto at = static_cast<uint32_t>(TruncateToInt32(value.numbers[0]));
                // The bound is the object's own corner count, not the number of rows: corner 2 is
                // accepted for a triangle and refused for a line. The test comes before the first
                // store, so a refused command changes no colour.
                if (at >= static_cast<uint32_t>(item.cornerCount)) return ERR_BAD_VALUE;
                for (int i = 0; i < 4; ++i)
                    item.colors[at][i] = static_cast<float>(value.numbers[1 + i]);
                return 0;
            },
            [](const cornerObject& item, propertyValue& value) {
                const float* c = item.colors[Corner];
                // The text has the order that the setter reads, corner number first and then red,
                // green, blue and alpha, so that a written line can be read back.
                value.text = std::to_string(Corner);
                for (int i = 0; i < 4; ++i) (value.text += ',') += exactFloat(c[i]).text;
            },
            " property={ COLORVALUE,",
            valueFormat::plainText,
            [](const cornerObject& item) {
                // Colour 0 for the whole object, or one per corner.
                const int32_t written = item.colorType == 2  ? item.cornerCount
                                        : item.colorType > 0 ? 1
                                                             : 0;
                // A line with colorType 2 has written equal to 2, so the rows for corners 0 and 1
                // write and those for 2 and 3 stay silent. With colorType 1 the row for corner 0
                // alone writes, and with 0 none does.
                return Corner < written;
            }};
}

// The line (two corners), triangle (three) and quad (four), in the order
// of their lines.
template <int32_t Corners>
constexpr propertyRow<cornerObject> kCornerRows[] = {
    {"COLORTYPE", valueShape::optionalNumbers, 1,
     [](cornerObject& item, const propertyValue& value) -> int {
         // As an unsigned number a negative type becomes very large, so the one comparison with 2
         // leaves exactly 0 (no colour), 1 (one for the object) and 2 (one per corner).
         const auto type = static_cast<uint32_t>(TruncateToInt32(value.numbers[0]));
         if (type > 2) return ERR_BAD_VALUE;
         item.colorType = static_cast<int32_t>(type);
         return 0;
     },
     [](const cornerObject& item, propertyValue& value) { value = oneNumber(item.colorType); },
     " property={ COLORTYPE,", valueFormat::integer,
     [](const cornerObject& item) { return item.colorType != 0; }},
    colorValueRow<0>(),
    colorValueRow<1>(),
    colorValueRow<2>(),
    colorValueRow<3>(),
    clippedWithLine<cornerObject>(),
    // Nothing is stored until every number has been read.
    {"VERTEX", valueShape::numberRun, 3 * Corners,
     [](cornerObject& item, const propertyValue& value) -> int {
         // The constructor does not look at the result of allocateVertices, so a failed allocation
         // first shows here, as an error of the command. The draw methods test the same pointer
         // and draw nothing.
         if (!item.vertices) return ERR_NOMEM;
         std::copy(value.numbers, value.numbers + 3 * Corners, item.vertices);
         return 0;
     },
     nullptr},
    kShapeBaseRows<cornerObject>[0],
    kShapeBaseRows<cornerObject>[1],
    kShapeBaseRows<cornerObject>[2],
    kShapeBaseRows<cornerObject>[3],
    kShapeBaseRows<cornerObject>[4],
    kShapeBaseRows<cornerObject>[5],
};
// The template argument sets how many numbers VERTEX needs: 6 for the line, 9 for the triangle, 12
// for the quad. The COLORVALUE rows are the same four in each table; their conditions silence
// those beyond the object's corners.
constexpr propertyTable kLineProperties(kCornerRows<2>);
constexpr propertyTable kTriangleProperties(kCornerRows<3>);
constexpr propertyTable kQuadProperties(kCornerRows<4>);

// The box has the shapes' keywords but no corners or colours.
constexpr propertyRow<box> kBoxRows[] = {
    absentRow<box, ERR_UNKNOWN_PROPERTY>("COLORTYPE"),
    absentRow<box, ERR_UNKNOWN_PROPERTY>("COLORVALUE"),
    absentRow<box, ERR_UNKNOWN_PROPERTY>("VERTEX"),
    inheritedRow<box, baseRow::clipped>(),
    kShapeBaseRows<box>[0],
    kShapeBaseRows<box>[1],
    kShapeBaseRows<box>[2],
    kShapeBaseRows<box>[3],
    kShapeBaseRows<box>[4],
    kShapeBaseRows<box>[5],
};
// The shared rows are listed by index because an array cannot be expanded inside another's
// initializer. A row added to kShapeBaseRows therefore reaches the box and the corner shapes only
// when its index is added to both kBoxRows and kCornerRows.
constexpr propertyTable kBoxProperties(kBoxRows);

// VERTEX0 to VERTEX3: x, y and z of a vertex.
template <int32_t Vertex>
constexpr propertyRow<tetrahedron> tetrahedronVertexRow(const char* keyword, const char* line) {
    return {keyword,
            valueShape::listNumbers,
            3,
            [](tetrahedron& item, const propertyValue& value) -> int {
                if (!item.vertices) return ERR_NOMEM;
                // The twelve coordinates lie vertex after vertex, so VERTEX2 fills elements 6 to
                // 8. Each vertex has its own command, and setting one leaves the other three as
                // they were.
                std::copy(value.numbers, value.numbers + 3, item.vertices + 3 * Vertex);
                return 0;
            },
            [](const tetrahedron& item, propertyValue& value) {
                value.count = 3;
                // Without an array the numbers stay untouched; the row's condition is false in
                // that case too, so no line is written from them.
                if (item.vertices)
                    std::copy(item.vertices + 3 * Vertex, item.vertices + 3 * Vertex + 3,
                              value.numbers);
            },
            line,
            valueFormat::exactDouble,
            [](const tetrahedron& item) { return item.vertices != nullptr; }};
}

// RGBA0 to RGBA3: the colour of a vertex.
template <int32_t Vertex>
constexpr propertyRow<tetrahedron> tetrahedronColorRow(const char* keyword, const char* line) {
    return {keyword,
            valueShape::listNumbers,
            4,
            [](tetrahedron& item, const propertyValue& value) -> int {
                return setColorComponents(item.vertexColors[Vertex], value);
            },
            [](const tetrahedron& item, propertyValue& value) {
                getFloats(item.vertexColors[Vertex], 4, value);
            },
            line,
            valueFormat::exactFloat,
            [](const tetrahedron& item) { return colorIsSet(item.vertexColors[Vertex]); }};
}

constexpr propertyRow<tetrahedron> kTetrahedronRows[] = {
    tetrahedronVertexRow<0>("VERTEX0", " property={ vertex0,"),
    tetrahedronVertexRow<1>("VERTEX1", " property={ vertex1,"),
    tetrahedronVertexRow<2>("VERTEX2", " property={ vertex2,"),
    tetrahedronVertexRow<3>("VERTEX3", " property={ vertex3,"),
    {"STYLE", valueShape::listNumbers, 1,
     [](tetrahedron& item, const propertyValue& value) -> int {
         const int32_t style = TruncateToInt32(value.numbers[0]);
         // The style is a set of bits that draw() tests one by one, and bits it does not test have
         // no effect there. A negative number is ignored and the old style stays.
         if (style >= 0) item.style = style;
         return 0;
     },
     [](const tetrahedron& item, propertyValue& value) { value = oneNumber(item.style); },
     " property={ style,", valueFormat::integer},
    // A radius below 0 (or not given) stops the keyword; the radii before
    // it stay.
    {"RADII", valueShape::optionalNumbers, 4,
     [](tetrahedron& item, const propertyValue& value) -> int {
         for (int i = 0; i < 4; ++i) {
             // Written as a negated comparison so that NaN is refused as well, which "< 0" would
             // let through. With 1, 2, -1, 4 the first two radii are stored, the third returns the
             // error, and radii 2 and 3 keep their old values.
             if (!(value.numbers[i] >= 0)) return ERR_OUT_OF_RANGE;
             item.radii[i] = static_cast<float>(value.numbers[i]);
         }
         return 0;
     },
     [](const tetrahedron& item, propertyValue& value) { getFloats(item.radii, 4, value); },
     " property={ radii,", valueFormat::exactFloat,
     [](const tetrahedron& item) { return (item.style & TETRA_SPHERES) != 0; }},
    tetrahedronColorRow<0>("RGBA0", " property={ RGBA0,"),
    tetrahedronColorRow<1>("RGBA1", " property={ RGBA1,"),
    tetrahedronColorRow<2>("RGBA2", " property={ RGBA2,"),
    tetrahedronColorRow<3>("RGBA3", " property={ RGBA3,"),
    {"WIRERGBA", valueShape::listNumbers, 4,
     [](tetrahedron& item, const propertyValue& value) -> int {
         return setColorComponents(item.wireColor, value);
     },
     [](const tetrahedron& item, propertyValue& value) { getFloats(item.wireColor, 4, value); },
     " property={ wireRGBA,", valueFormat::exactFloat,
     [](const tetrahedron& item) { return colorIsSet(item.wireColor); }},
    clippedWithLine<tetrahedron>(),
    inheritedRow<tetrahedron, baseRow::calcNormals>(),
};
constexpr propertyTable kTetrahedronProperties(kTetrahedronRows);

// A single-precision number of the wedge, written always.
template <float pieWedge::*Field, int (*Set)(float&, const propertyValue&)>
constexpr propertyRow<pieWedge> wedgeNumberRow(const char* keyword, const char* line) {
    // The field and its setter are template arguments, so the lambdas need no capture and one
    // function serves both the radii and angles, which refuse negatives, and the heights, which
    // accept them.
    return {
        keyword,
        valueShape::listNumbers,
        1,
        [](pieWedge& item, const propertyValue& value) -> int { return Set(item.*Field, value); },
        [](const pieWedge& item, propertyValue& value) { value = oneNumber(item.*Field); },
        line,
        valueFormat::exactFloat};
}

// The top or the sides colour.
template <float (pieWedge::*Field)[4]>
constexpr propertyRow<pieWedge> wedgeColorRow(const char* keyword, const char* line,
                                              bool (*written)(const pieWedge&)) {
    return {keyword,
            valueShape::listNumbers,
            4,
            [](pieWedge& item, const propertyValue& value) -> int {
                return setColorComponents(item.*Field, value);
            },
            [](const pieWedge& item, propertyValue& value) { getFloats(item.*Field, 4, value); },
            line,
            valueFormat::exactFloat,
            written};
}

constexpr propertyRow<pieWedge> kPieWedgeRows[] = {
    wedgeNumberRow<&pieWedge::rMin, setNonNegative>("RMIN", " property={ rMin,"),
    wedgeNumberRow<&pieWedge::rMax, setNonNegative>("RMAX", " property={ rMax,"),
    wedgeNumberRow<&pieWedge::zMin, setAnyNumber>("ZMIN", " property={ zMin,"),
    wedgeNumberRow<&pieWedge::zMax, setAnyNumber>("ZMAX", " property={ zMax,"),
    wedgeNumberRow<&pieWedge::startAngle, setNonNegative>("STARTANGLE", " property={ startAngle,"),
    wedgeNumberRow<&pieWedge::endAngle, setNonNegative>("ENDANGLE", " property={ endAngle,"),
    {"COLORMODE", valueShape::listNumbers, 1,
     [](pieWedge& item, const propertyValue& value) -> int {
         // Any whole number is stored. Drawing and writing react to 1 (one colour) and 2 (separate
         // colour for the sides); with other values the wedge sets no colour of its own.
         item.colorMode = TruncateToInt32(value.numbers[0]);
         return 0;
     },
     [](const pieWedge& item, propertyValue& value) { value = oneNumber(item.colorMode); },
     " property={ colorMode,", valueFormat::integer},
    wedgeColorRow<&pieWedge::topColor>(
        "TOPRGBA", " property={ topRGBA,",
        [](const pieWedge& item) { return item.colorMode == 1 || item.colorMode == 2; }),
    wedgeColorRow<&pieWedge::sidesColor>("SIDESRGBA", " property={ sidesRGBA,",
                                         [](const pieWedge& item) { return item.colorMode == 2; }),
    {"SLICES", valueShape::listNumbers, 1,
     [](pieWedge& item, const propertyValue& value) -> int {
         const int32_t count = TruncateToInt32(value.numbers[0]);
         // Zero is accepted, and wedgeSteps guards its division for that case. A negative count
         // keeps the old one.
         if (count >= 0) item.slices = count;
         return 0;
     },
     [](const pieWedge& item, propertyValue& value) { value = oneNumber(item.slices); },
     " property={ slices,", valueFormat::integer},
    {"TRANSLATE", valueShape::listNumbers, 3,
     [](pieWedge& item, const propertyValue& value) -> int {
         for (int i = 0; i < 3; ++i) item.translation[i] = static_cast<float>(value.numbers[i]);
         return 0;
     },
     [](const pieWedge& item, propertyValue& value) { getFloats(item.translation, 3, value); },
     " property={ translate,", valueFormat::exactFloat},
    clippedWithLine<pieWedge>(),
    // The wedge reads its flag as a whole number, and a command without
    // one clears it: its own row, not the base's.
    {"CALCNORMALS", valueShape::listNumbers, 1,
     [](pieWedge& item, const propertyValue& value) -> int {
         const double number = value.numbers[0];
         // NaN is replaced by 0 before the truncation, which is what makes a command without a
         // number clear the flag. 2.5 becomes 1; 0.9 truncates to 0 and -3 is not above 0, so both
         // clear it.
         item.calcNormals = (std::isnan(number) ? 0 : TruncateToInt32(number)) > 0 ? 1 : 0;
         return 0;
     },
     nullptr},
    // Moves the wedge by the distance along its middle angle.
    {"RADIALOFFSET", valueShape::listNumbers, 1,
     [](pieWedge& item, const propertyValue& value) -> int {
         const double offset = value.numbers[0];
         if (std::isnan(offset)) return 0;
         // The angles are read at the moment of the command, so they have to be set before it;
         // changing them afterwards does not turn the offset. From 0 to 90 degrees the middle is
         // 45, and an offset of 2 gives x and y of about 1.414.
         const double middle = (item.startAngle + item.endAngle) / 2 * kPi / 180;
         // The offset replaces the x and y of an earlier TRANSLATE instead of adding to them, and
         // z stays. The result is kept only as the translation, so the TRANSLATE row is what
         // carries it into the recreation text.
         item.translation[0] = static_cast<float>(offset * std::cos(middle));
         item.translation[1] = static_cast<float>(offset * std::sin(middle));
         return 0;
     },
     nullptr},
    inheritedRow<pieWedge, baseRow::colorMaterialFront>(),
    inheritedRow<pieWedge, baseRow::colorMaterialBack>(),
    inheritedRow<pieWedge, baseRow::shininess>(),
};
constexpr propertyTable kPieWedgeProperties(kPieWedgeRows);

// ---- drawing -----------------------------------------------------------

// The texture-coordinate pairs for an object of textureType 2 that needs
// pointCount values: the data of its single-precision wave, or null when
// the object draws without them. A missing wave drops the texture type
// quietly; an unusable one is dropped with a line in the history.
const float* textureCoordinates(itemObject& item, int32_t pointCount) {
    // Callers ask for two values per corner: 8 for the quad's four corners, 48 for the box's six
    // faces of four. Type 1 also returns null here, because faceTextureCoordinate generates its
    // pairs without a wave.
    if (item.textureType != 2) return nullptr;
    if (!item.textureCoordWave) {
        item.textureType = 0;
        return nullptr;
    }
    // Both tests must pass before the data is used: the faces step through it as floats without a
    // further bound, so a short wave would be read past its end and another number type would be
    // misread.
    if (GetWavePointCount(item.textureCoordWave) < pointCount ||
        GetWaveNumType(item.textureCoordWave) != NT_FP32) {
        ZULHistoryNotice("Bad texture coordinate wave assignment.\r");
        // Clearing the wave and the type changes the object for good, so the notice appears once
        // and not at every redraw.
        item.textureCoordWave = nullptr;
        item.textureType = 0;
        return nullptr;
    }
    return static_cast<const float*>(GetWaveDataPtr(item.textureCoordWave));
}

// The texture coordinate of the k-th corner of a face: generated, or the
// next pair of the wave.
void faceTextureCoordinate(const itemObject& item, int corner, const float*& pairs) {
    // Walks around the unit square in corner order, so a generated texture covers each face
    // exactly once.
    static constexpr float kCorner[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    if (item.textureType == 1) {
        glTexCoord2fv(kCorner[corner]);
    } else if (pairs) {
        glTexCoord2fv(pairs);
        // The pointer is the caller's own, passed by reference, so it keeps advancing from face to
        // face. On the box, corner 1 of the third face takes pair 9, which is floats 18 and 19 of
        // the wave.
        pairs += 2;
    }
}

// Remembers which state of the wave was drawn. It runs after the drawing, when textureCoordinates
// may have dropped the wave, and so tests type and wave again.
void noteTextureStamp(itemObject& item) {
    if (item.textureType == 2 && item.textureCoordWave)
        item.textureCoordStamp = GetWaveChangeStamp(item.textureCoordWave);
}

// The per-axis range of the corners, widening the record's data limits
// unless a coordinate of the first corner leaves a range without a value.
void widenByCorners(const double* v, int32_t corners, boxLimits& limits) {
    double low[3], high[3];
    for (int axis = 0; axis < 3; ++axis) {
        // Starting from the first corner means a NaN there stays, since every comparison with it
        // is false; the test below then leaves the limits alone. A NaN in a later corner loses
        // both comparisons and is passed over.
        low[axis] = high[axis] = v[axis];
        for (int32_t k = 1; k < corners; ++k) {
            const double c = v[3 * k + axis];
            if (c < low[axis]) low[axis] = c;
            if (c > high[axis]) high[axis] = c;
        }
        if (std::isnan(low[axis]) || std::isnan(high[axis])) return;
    }
    // Reached only when all three axes have a range, so the limits are never widened on some axes
    // and not on others.
    widenDataLimits(limits, low, high);
}

}  // namespace

int usesTextureWave(const itemObject& item, WaveHandle wave) {
    // The first test keeps a null wave from matching an object that has no texture wave.
    return wave && wave == item.textureCoordWave ? 1 : 0;
}

// ---- line, triangle, quad ---------------------------------------------

cornerObject::cornerObject(int32_t corners) : cornerCount(corners) {
    // Three coordinates per corner, stored corner after corner; the VERTEX setter, draw() and
    // getBounds() all rely on this layout.
    allocateVertices(3 * corners);
}

const propertySet* cornerObject::properties() const {
    if (cornerCount == 2) return &kLineProperties;
    if (cornerCount == 3) return &kTriangleProperties;
    // Any corner count other than 2 or 3 is taken as a quad, so a new corner shape needs its own
    // test before this line.
    return &kQuadProperties;
}

void line::draw(drawContext* context) {
    (void)context;
    if (!vertices) return;
    applyMaterial();
    glBegin(GL_LINES);
    // The current colour is OpenGL state and lasts until it is replaced, so with colorType 1 this
    // one call colours both ends. With type 2 the second end gets its own colour, and the line
    // blends between them.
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
        // A degenerate triangle has no direction, and then no normal is sent and the current one
        // stays in force. For corners (0,0,0), (1,0,0), (0,1,0) the factors are (1,0,0) and
        // (0,-1,0), and their product is (0,0,-1).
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
    // Fetched before glBegin because this call may also drop an unusable wave and reset the
    // texture type, which faceTextureCoordinate then reads for each corner.
    const float* pairs = textureCoordinates(*this, 8);
    glShadeModel(GL_SMOOTH);
    // Corners after a degenerate one keep the zero vector.
    double normals[12] = {};
    if (calcNormals) quadCornerNormals(vertices, normals);
    glBegin(GL_QUADS);
    if (colorType == 1) glColor4fv(colors[0]);
    for (int k = 0; k < 4; ++k) {
        // Normal, colour and texture coordinate must precede glVertex: OpenGL attaches the values
        // current at that call to the corner.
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
    // The three elements of the box are its sizes along x, y and z, not a corner. They start as a
    // unit cube, and are filled only if the allocation succeeded.
    if (allocateVertices(3) == 0) vertices[0] = vertices[1] = vertices[2] = 1;
}

const propertySet* box::properties() const {
    return &kBoxProperties;
}

void box::draw(drawContext* context) {
    (void)context;
    if (!vertices || vertexCount < 3) return;
    const float* pairs = textureCoordinates(*this, 48);
    // The box is centred on the origin, so its corners lie half a size to each side. Sizes 2, 4, 6
    // give halves 1, 2, 3, and the signs (1, -1, 1) give the corner (1, -2, 3).
    const double h[3] = {vertices[0] / 2, vertices[1] / 2, vertices[2] / 2};
    // Each face's corners are signs of the half sizes.
    for (const cubeFace& face : kCubeFaces) {
        glBegin(GL_QUADS);
        // One normal is enough for the four corners of a flat face, as it stays current until the
        // next face sets its own.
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
    // Only a NaN in the first size can still be in m here, since a NaN in the other two fails its
    // comparison and is skipped.
    if (std::isnan(m)) return;
    widenDataLimits(limits, -m, m);
}

// ---- tetrahedron -------------------------------------------------------

tetrahedron::tetrahedron() {
    // Four vertices of three coordinates, in the layout that the VERTEX0 to VERTEX3 rows and
    // draw() index.
    allocateVertices(12);
}

const propertySet* tetrahedron::properties() const {
    return &kTetrahedronProperties;
}

int tetrahedron::writeRecreation(recreationText& text) {
    return text.appendLineFormatted("\tAppendToTrivex tetrahedron=%s", name);
}
void tetrahedron::draw(drawContext* context) {
    (void)context;
    if (!vertices) return;
    const double* at[4] = {vertices, vertices + 3, vertices + 6, vertices + 9};
    enum { A, B, C, D };
    // One strip through all six edges: AB, BC, CA, AD, DC, CB, BD. Four corners with three edges
    // each cannot be traced without a repeat, so BC is passed twice.
    static constexpr int kStrip[8] = {A, B, C, A, D, C, B, D};
    // The style bits are independent, so one tetrahedron may show edges, wire, faces and spheres
    // together, drawn in this order.
    if (style & TETRA_EDGES) {
        glBegin(GL_LINE_STRIP);
        for (int k : kStrip) {
            glColor4fv(vertexColors[k]);
            glVertex3dv(at[k]);
        }
        glEnd();
    }
    if (style & TETRA_WIRE) {
        // The wire follows the same strip as the edges but in a single colour, set once before it,
        // where the edges blend between their vertex colours.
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
                    // Same orientation as the triangle's normal, (second - first) x (first -
                    // third). For face A, B, D the table gives p = A, q = D, r = B, so the factors
                    // are B - A and A - D. Changing a row of kFaces means changing the matching
                    // row of kNormalOf.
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
        // gluNewQuadric returns null when memory runs out; the spheres are then left out, and what
        // was drawn before them stays.
        if (!sphere) return;
        // Clockwise polygons count as front faces while the spheres are drawn. The setting is
        // global, so it is put back to counter-clockwise, OpenGL's default, right after the loop.
        glFrontFace(GL_CW);
        for (int k = 0; k < 4; ++k) {
            // Each sphere is moved to its vertex from the same starting matrix; without the push
            // and pop the four translations would add up.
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

const propertySet* pieWedge::properties() const {
    return &kPieWedgeProperties;
}

int pieWedge::writeRecreation(recreationText& text) {
    return text.appendLineFormatted("\tAppendToTrivex pieWedge=%s", name);
}
namespace {

// The angles of a wedge's steps, accumulated in single precision, with
// their sines and cosines rounded to it.
struct wedgeSteps {
    // Both are in radians, although the wedge stores its angles in degrees.
    float start, step;
    int32_t count;

    wedgeSteps(float startDegrees, float endDegrees, int32_t slices) {
        const float toRadians = static_cast<float>(kPi / 180);
        start = startDegrees * toRadians;
        const float end = endDegrees * toRadians;
        count = slices;
        // With no slices the step is 0 instead of a division by zero. From 0 to 90 degrees in 9
        // slices it is 10 degrees, about 0.1745.
        step = slices > 0 ? (end - start) / static_cast<float>(slices) : 0.0f;
    }
    // Calls visit(cos, sin) for the angles from step first to step count.
    template <typename Visit>
    void each(int32_t first, Visit visit) const {
        float angle = start;
        // The skipped steps are added one at a time, not multiplied out, so that each angle
        // carries the same rounding whichever step the walk starts from. Faces and curved sides
        // thus share identical rim points.
        for (int32_t i = 0; i < first; ++i) angle += step;
        // The end is included, so count slices give count + 1 angles: 9 slices visit 10, and 0
        // slices visit the start alone.
        for (int32_t i = first; i <= count; ++i) {
            visit(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)));
            angle += step;
        }
    }
};

// The bottom or the top face: a strip between the radii, or a fan closed
// at the centre when the inner radius is 0.
void wedgeFace(const wedgeSteps& steps, float r0, float r1, float z) {
    // With an inner radius of 0 the strip's inner points would all fall on the centre, so a
    // polygon around the centre is used instead.
    if (r0 != 0) {
        glBegin(GL_QUAD_STRIP);
        steps.each(0, [&](float c, float s) {
            glVertex3f(r0 * c, r0 * s, z);
            glVertex3f(r1 * c, r1 * s, z);
        });
    } else {
        glBegin(GL_POLYGON);
        glVertex3f(0, 0, z);
        // The start angle is sent here and the walk continues from step 1. For 0 to 90 degrees in
        // 2 slices the points are centre, 0, 45, 90 degrees and centre again.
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
    // (-s, c) is the radius direction (c, s) turned by 90 degrees, so it is perpendicular to the
    // side; at angle 0 it is (0, 1, 0).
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
        // cos and sin already form a vector of length 1, so the normal needs no scaling; the sign
        // alone tells an outer wall from an inner one.
        if (normals) glNormal3f(outward * c, outward * s, 0);
        glVertex3f(r * c, r * s, zLow);
        glVertex3f(r * c, r * s, zHigh);
    });
    glEnd();
}

}  // namespace

void pieWedge::draw(drawContext* context) {
    // Paired with restoreColorMaterial at the end. There is no return between them, and one added
    // there would have to restore the state and pop the matrix as well.
    saveAndEnableColorMaterial(context);
    applyMaterial();
    // Set before the faces are drawn, this colour covers both of them, and in mode 1 the sides
    // too, since nothing replaces it.
    if (colorMode == 1 || colorMode == 2)
        safeColor4d(topColor[0], topColor[1], topColor[2], topColor[3]);
    glPushMatrix();
    // Applies only up to glPopMatrix, so the translation does not reach the objects drawn next.
    glTranslatef(translation[0], translation[1], translation[2]);
    const bool normals = calcNormals != 0;
    if (normals) glNormal3f(0, 0, -1);
    const wedgeSteps steps(startAngle, endAngle, slices);
    wedgeFace(steps, rMin, rMax, zMin);
    wedgeFace(steps, rMin, rMax, zMax);
    // Has to stand after the two faces and before the sides: OpenGL colours whatever follows the
    // call.
    if (colorMode == 2) safeColor4d(sidesColor[0], sidesColor[1], sidesColor[2], sidesColor[3]);
    const float toRadians = static_cast<float>(kPi / 180);
    wedgeSide(endAngle * toRadians, rMin, rMax, zMin, zMax, normals);
    wedgeSide(steps.start, rMin, rMax, zMin, zMax, normals);
    wedgeCurve(steps, rMax, zMin, zMax, normals, 1);
    // With an inner radius of 0 the wedge reaches the axis and has no inner wall to draw.
    if (rMin != 0) wedgeCurve(steps, rMin, zMin, zMax, normals, -1);
    glPopMatrix();
    restoreColorMaterial(context);
}

}  // namespace trivex
