#include "Quadrics.h"

#include "ArgReaders.h"
#include "BoxLimits.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <cmath>

namespace trivex {
namespace {

// One table serves the three kinds; each handles the keywords it has.
enum {
    Q_RADIUS,
    Q_SLICES,
    Q_STACKS,
    Q_BASERADIUS,
    Q_TOPRADIUS,
    Q_HEIGHT,
    Q_INNERRADIUS,
    Q_OUTERRADIUS,
    Q_STARTANGLE,
    Q_SWEEPANGLE,
    Q_COLORMATERIALFRONT,
    Q_COLORMATERIALBACK,
    Q_SHININESS,
    Q_CLIPPED,
    Q_COLORTYPE,
};
const char* const kQuadricKeywords[] = {"RADIUS",
                                        "SLICES",
                                        "STACKS",
                                        "BASERADIUS",
                                        "TOPRADIUS",
                                        "HEIGHT",
                                        "INNERRADIUS",
                                        "OUTERRADIUS",
                                        "STARTANGLE",
                                        "SWEEPANGLE",
                                        "COLORMATERIALFRONT",
                                        "COLORMATERIALBACK",
                                        "SHININESS",
                                        "CLIPPED",
                                        "COLORTYPE",
                                        ""};

// Where the keyword's value goes in a kind: a double, an integer, or
// nowhere (the kind does not handle the keyword).
struct quadricTarget {
    double* real = nullptr;
    int32_t* integer = nullptr;
    // Negative values are ignored.
    bool nonNegative = true;
    // The integer is 1 for a value above 0, else 0.
    bool flag = false;
};

// The keyword's target in every kind; the kind fills in its own fields.
quadricTarget commonTarget(quadricObject& item, int32_t index) {
    quadricTarget t;
    switch (index) {
        case Q_SLICES: t.integer = &item.slices; break;
        case Q_STACKS: t.integer = &item.stacks; break;
        case Q_COLORMATERIALFRONT: t.integer = &item.colorMaterialFront; break;
        case Q_COLORMATERIALBACK: t.integer = &item.colorMaterialBack; break;
        case Q_SHININESS: t.integer = &item.shininess; break;
        default: break;
    }
    return t;
}

// The property steps for a kind whose targets the function gives.
template <typename Targets>
int parseQuadricProperty(quadricObject& item, Targets kindTarget) {
    int32_t index = -1;
    if (int err = itemObject::beginProperty(kQuadricKeywords, &index)) return err;
    quadricTarget t = commonTarget(item, index);
    if (!t.real && !t.integer) t = kindTarget(index);
    if (!t.real && !t.integer) return ERR_UNKNOWN_PROPERTY;
    // A command that ends where the value belongs leaves the field alone.
    double value = std::nan("");
    if (int err = parseDouble(&value)) return err;
    // Negative values of fields that must be 0 or more are ignored.
    const bool ignored = std::isnan(value) || (t.nonNegative && !t.flag && value < 0);
    if (!ignored) {
        if (t.flag)
            *t.integer = value > 0 ? 1 : 0;
        else if (t.real)
            *t.real = value;
        else
            *t.integer = TruncateToInt32(value);
    }
    itemObject::endProperty();
    return 0;
}

}  // namespace

quadricObject::quadricObject(const quadricObject& source)
    : itemObject(source),
      slices(source.slices),
      stacks(source.stacks),
      colorType(source.colorType) {}

quadricObject::~quadricObject() {
    releaseDrawResources(*this);
}

// ---- sphere ------------------------------------------------------------

int sphere::parseProperty() {
    return parseQuadricProperty(*this, [this](int32_t index) {
        quadricTarget t;
        switch (index) {
            case Q_RADIUS: t.real = &radius; break;
            case Q_CLIPPED: t.integer = &clipped, t.flag = true; break;
            case Q_COLORTYPE: t.integer = &colorType, t.nonNegative = false; break;
            default: break;
        }
        return t;
    });
}

void sphere::getBounds(boxLimits& limits) {
    const double r = radius;
    double* box = limits.viewBox;
    if (box[3] > -r) box[3] = -r;
    if (box[2] < r) box[2] = r;
    if (box[0] > -r) box[0] = -r;
    if (box[1] < r) box[1] = r;
    if (!std::isnan(r)) widenDataLimits(limits, -r, r);
}

// ---- cylinder ----------------------------------------------------------

int cylinder::parseProperty() {
    return parseQuadricProperty(*this, [this](int32_t index) {
        quadricTarget t;
        switch (index) {
            case Q_BASERADIUS: t.real = &baseRadius; break;
            case Q_TOPRADIUS: t.real = &topRadius; break;
            case Q_HEIGHT: t.real = &height; break;
            default: break;
        }
        return t;
    });
}

void cylinder::getBounds(boxLimits& limits) {
    // The height, not a radius, bounds the cylinder on every axis.
    if (!std::isnan(height)) widenDataLimits(limits, -height, height);
}

// ---- disk --------------------------------------------------------------

int disk::parseProperty() {
    return parseQuadricProperty(*this, [this](int32_t index) {
        quadricTarget t;
        switch (index) {
            case Q_INNERRADIUS: t.real = &innerRadius; break;
            case Q_OUTERRADIUS: t.real = &outerRadius; break;
            case Q_STARTANGLE: t.real = &startAngle, t.nonNegative = false; break;
            case Q_SWEEPANGLE: t.real = &sweepAngle, t.nonNegative = false; break;
            default: break;
        }
        return t;
    });
}

void disk::getBounds(boxLimits& limits) {
    if (!std::isnan(outerRadius)) widenDataLimits(limits, -outerRadius, outerRadius);
}

}  // namespace trivex
