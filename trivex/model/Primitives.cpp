#include "Primitives.h"

#include "ArgReaders.h"
#include "CubeFaces.h"
#include "BoxLimits.h"
#include "ExactNumber.h"
#include "FieldRows.h"
#include "Normals.h"
#include "PropertyTable.h"
#include "RecreationText.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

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
    return c[0] + c[1] + c[2] != 0 || c[3] != 1;
}

// ---- properties --------------------------------------------------------

// Each of the four numbers that lies between 0 and 1 replaces its
// component of the colour; the others leave theirs.
int setColorComponents(float color[4], const propertyValue& value) {
    for (int i = 0; i < 4; ++i) {
        const double component = value.numbers[i];
        if (component >= 0 && component <= 1) color[i] = static_cast<float>(component);
    }
    return 0;
}

// count single-precision numbers as the value.
void getFloats(const float* numbers, int32_t count, propertyValue& value) {
    value.count = count;
    for (int32_t i = 0; i < count; ++i) value.numbers[i] = numbers[i];
}

// The kind's own "CLIPPED,0" line, written besides the one every object
// writes; the property itself is the base's.
template <class Kind>
constexpr propertyRow<Kind> clippedWithLine() {
    return inheritedRow<Kind, baseRow::clipped>(getNumber<&Kind::clipped>, " property={ CLIPPED,",
                                                valueFormat::integer,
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
    return {"COLORVALUE",
            valueShape::numberRun,
            5,
            [](cornerObject& item, const propertyValue& value) -> int {
                const auto at = static_cast<uint32_t>(TruncateToInt32(value.numbers[0]));
                if (at >= static_cast<uint32_t>(item.cornerCount)) return ERR_BAD_VALUE;
                // The row's rule holds the numbers to finite doubles; the
                // colour is kept in floats.
                for (int i = 1; i < 5; ++i)
                    if (!numberKept(valueFormat::exactFloat, value.numbers[i]))
                        return ERR_BAD_PARAMETER;
                for (int i = 0; i < 4; ++i)
                    item.colors[at][i] = static_cast<float>(value.numbers[1 + i]);
                return 0;
            },
            [](const cornerObject& item, propertyValue& value) {
                const float* c = item.colors[Corner];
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
                return Corner < written;
            }};
}

// The line (two corners), triangle (three) and quad (four), in the order
// of their lines.
template <int32_t Corners>
constexpr propertyRow<cornerObject> kCornerRows[] = {
    // A type that is no whole number is refused as one out of its range.
    refusing<cornerObject>(
        ERR_BAD_VALUE,
        {"COLORTYPE", valueShape::optionalNumbers, 1,
         [](cornerObject& item, const propertyValue& value) -> int {
             const auto type = static_cast<uint32_t>(TruncateToInt32(value.numbers[0]));
             if (type > 2) return ERR_BAD_VALUE;
             item.colorType = static_cast<int32_t>(type);
             return 0;
         },
         getNumber<&cornerObject::colorType>, " property={ COLORTYPE,", valueFormat::integer,
         [](const cornerObject& item) { return item.colorType != 0; }}),
    colorValueRow<0>(),
    colorValueRow<1>(),
    colorValueRow<2>(),
    colorValueRow<3>(),
    clippedWithLine<cornerObject>(),
    // Nothing is stored until every number has been read.
    {"VERTEX", valueShape::numberRun, 3 * Corners,
     [](cornerObject& item, const propertyValue& value) -> int {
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
constexpr propertyTable kBoxProperties(kBoxRows);

// VERTEX0 to VERTEX3: x, y and z of a vertex.
template <int32_t Vertex>
constexpr propertyRow<tetrahedron> tetrahedronVertexRow(const char* keyword, const char* line) {
    return {keyword,
            valueShape::listNumbers,
            3,
            [](tetrahedron& item, const propertyValue& value) -> int {
                if (!item.vertices) return ERR_NOMEM;
                std::copy(value.numbers, value.numbers + 3, item.vertices + 3 * Vertex);
                return 0;
            },
            [](const tetrahedron& item, propertyValue& value) {
                value.count = 3;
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
    // A component outside 0 to 1 is passed over; one that is no finite
    // number is refused, and the colour stays as it was.
    return refusing<tetrahedron>(
        ERR_OUT_OF_RANGE,
        {keyword, valueShape::listNumbers, 4,
         [](tetrahedron& item, const propertyValue& value) -> int {
             return setColorComponents(item.vertexColors[Vertex], value);
         },
         [](const tetrahedron& item, propertyValue& value) {
             getFloats(item.vertexColors[Vertex], 4, value);
         },
         line, valueFormat::exactFloat,
         [](const tetrahedron& item) { return colorIsSet(item.vertexColors[Vertex]); }});
}

constexpr propertyRow<tetrahedron> kTetrahedronRows[] = {
    tetrahedronVertexRow<0>("VERTEX0", " property={ vertex0,"),
    tetrahedronVertexRow<1>("VERTEX1", " property={ vertex1,"),
    tetrahedronVertexRow<2>("VERTEX2", " property={ vertex2,"),
    tetrahedronVertexRow<3>("VERTEX3", " property={ vertex3,"),
    {"STYLE", valueShape::listNumbers, 1, setCount<&tetrahedron::style>,
     getNumber<&tetrahedron::style>, " property={ style,", valueFormat::integer},
    // A radius below 0 (or not given) stops the keyword; the radii before
    // it stay.
    refusing<tetrahedron>(
        ERR_OUT_OF_RANGE,
        {"RADII", valueShape::optionalNumbers, 4,
         [](tetrahedron& item, const propertyValue& value) -> int {
             for (int i = 0; i < 4; ++i) {
                 if (!(value.numbers[i] >= 0)) return ERR_OUT_OF_RANGE;
                 item.radii[i] = static_cast<float>(value.numbers[i]);
             }
             return 0;
         },
         getNumbers<&tetrahedron::radii>, " property={ radii,", valueFormat::exactFloat,
         [](const tetrahedron& item) { return (item.style & TETRA_SPHERES) != 0; }}),
    tetrahedronColorRow<0>("RGBA0", " property={ RGBA0,"),
    tetrahedronColorRow<1>("RGBA1", " property={ RGBA1,"),
    tetrahedronColorRow<2>("RGBA2", " property={ RGBA2,"),
    tetrahedronColorRow<3>("RGBA3", " property={ RGBA3,"),
    refusing<tetrahedron>(
        ERR_OUT_OF_RANGE,
        {"WIRERGBA", valueShape::listNumbers, 4,
         [](tetrahedron& item, const propertyValue& value) -> int {
             return setColorComponents(item.wireColor, value);
         },
         getNumbers<&tetrahedron::wireColor>, " property={ wireRGBA,", valueFormat::exactFloat,
         [](const tetrahedron& item) { return colorIsSet(item.wireColor); }}),
    clippedWithLine<tetrahedron>(),
    inheritedRow<tetrahedron, baseRow::calcNormals>(),
};
constexpr propertyTable kTetrahedronProperties(kTetrahedronRows);

// The top or the sides colour.
template <float (pieWedge::*Field)[4]>
constexpr propertyRow<pieWedge> wedgeColorRow(const char* keyword, const char* line,
                                              bool (*written)(const pieWedge&)) {
    // A component outside 0 to 1 is passed over; one that is no finite
    // number is refused, and the colour stays as it was.
    return refusing<pieWedge>(
        ERR_OUT_OF_RANGE,
        {keyword, valueShape::listNumbers, 4,
         [](pieWedge& item, const propertyValue& value) -> int {
             return setColorComponents(item.*Field, value);
         },
         [](const pieWedge& item, propertyValue& value) { getFloats(item.*Field, 4, value); }, line,
         valueFormat::exactFloat, written});
}

constexpr propertyRow<pieWedge> kPieWedgeRows[] = {
    {"RMIN", valueShape::listNumbers, 1, setNumberAtLeast<&pieWedge::rMin, 0>,
     getNumber<&pieWedge::rMin>, " property={ rMin,", valueFormat::exactFloat},
    {"RMAX", valueShape::listNumbers, 1, setNumberAtLeast<&pieWedge::rMax, 0>,
     getNumber<&pieWedge::rMax>, " property={ rMax,", valueFormat::exactFloat},
    {"ZMIN", valueShape::listNumbers, 1, setGivenNumber<&pieWedge::zMin>,
     getNumber<&pieWedge::zMin>, " property={ zMin,", valueFormat::exactFloat},
    {"ZMAX", valueShape::listNumbers, 1, setGivenNumber<&pieWedge::zMax>,
     getNumber<&pieWedge::zMax>, " property={ zMax,", valueFormat::exactFloat},
    {"STARTANGLE", valueShape::listNumbers, 1, setNumberAtLeast<&pieWedge::startAngle, 0>,
     getNumber<&pieWedge::startAngle>, " property={ startAngle,", valueFormat::exactFloat},
    {"ENDANGLE", valueShape::listNumbers, 1, setNumberAtLeast<&pieWedge::endAngle, 0>,
     getNumber<&pieWedge::endAngle>, " property={ endAngle,", valueFormat::exactFloat},
    {"COLORMODE", valueShape::listNumbers, 1, setNumber<&pieWedge::colorMode>,
     getNumber<&pieWedge::colorMode>, " property={ colorMode,", valueFormat::integer},
    wedgeColorRow<&pieWedge::topColor>(
        "TOPRGBA", " property={ topRGBA,",
        [](const pieWedge& item) { return item.colorMode == 1 || item.colorMode == 2; }),
    wedgeColorRow<&pieWedge::sidesColor>("SIDESRGBA", " property={ sidesRGBA,",
                                         [](const pieWedge& item) { return item.colorMode == 2; }),
    {"SLICES", valueShape::listNumbers, 1, setCount<&pieWedge::slices>,
     getNumber<&pieWedge::slices>, " property={ slices,", valueFormat::integer},
    {"TRANSLATE", valueShape::listNumbers, 3, setNumbers<&pieWedge::translation>,
     getNumbers<&pieWedge::translation>, " property={ translate,", valueFormat::exactFloat},
    clippedWithLine<pieWedge>(),
    // The wedge reads its flag as a whole number, and a command without
    // one clears it: its own row, not the base's.
    {"CALCNORMALS", valueShape::listNumbers, 1,
     [](pieWedge& item, const propertyValue& value) -> int {
         const double number = value.numbers[0];
         item.calcNormals = (std::isnan(number) ? 0 : TruncateToInt32(number)) > 0 ? 1 : 0;
         return 0;
     },
     nullptr},
    // Moves the wedge by the distance along its middle angle: the distance
    // lands in the translation's floats, so it is held to their range.
    {"RADIALOFFSET", valueShape::listNumbers, 1,
     [](pieWedge& item, const propertyValue& value) -> int {
         const double offset = value.numbers[0];
         if (std::isnan(offset)) return 0;
         const double middle = (item.startAngle + item.endAngle) / 2 * kPi / 180;
         item.translation[0] = static_cast<float>(offset * std::cos(middle));
         item.translation[1] = static_cast<float>(offset * std::sin(middle));
         return 0;
     },
     nullptr, nullptr, valueFormat::exactFloat},
    inheritedRow<pieWedge, baseRow::colorMaterialFront>(),
    inheritedRow<pieWedge, baseRow::colorMaterialBack>(),
    inheritedRow<pieWedge, baseRow::shininess>(),
};
constexpr propertyTable kPieWedgeProperties(kPieWedgeRows);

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

// ---- line, triangle, quad ---------------------------------------------

cornerObject::cornerObject(int32_t corners) : cornerCount(corners) {
    allocateVertices(3 * corners);
}

const propertySet& cornerObject::properties() const {
    if (cornerCount == 2) return kLineProperties;
    if (cornerCount == 3) return kTriangleProperties;
    return kQuadProperties;
}

void triangle::getBounds(boxLimits& limits) {
    if (vertices) widenByCorners(vertices, 3, limits);
}

void quad::getBounds(boxLimits& limits) {
    if (vertices) widenByCorners(vertices, 4, limits);
}

// ---- box ---------------------------------------------------------------

box::box() {
    if (allocateVertices(3) == 0) vertices[0] = vertices[1] = vertices[2] = 1;
}

const propertySet& box::properties() const {
    return kBoxProperties;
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

const propertySet& tetrahedron::properties() const {
    return kTetrahedronProperties;
}

int tetrahedron::writeRecreation(recreationText& text) {
    return text.appendLineFormatted("\tAppendToTrivex tetrahedron=%s", name);
}

// ---- pie wedge ---------------------------------------------------------

const propertySet& pieWedge::properties() const {
    return kPieWedgeProperties;
}

int pieWedge::writeRecreation(recreationText& text) {
    return text.appendLineFormatted("\tAppendToTrivex pieWedge=%s", name);
}
}  // namespace trivex
