#include "Primitives.h"

#include "ArgReaders.h"
#include "CubeFaces.h"
#include "BoxLimits.h"
#include "Normals.h"
#include "RecreationText.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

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

int box::parseProperty() {
    return parseShapeProperty(*this, nullptr);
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

}  // namespace trivex
