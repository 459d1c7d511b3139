#include "Quadrics.h"

#include "BoxLimits.h"
#include "FieldRows.h"
#include "PropertyTable.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <cmath>

namespace trivex {
namespace {

// The three kinds share their keywords: a keyword of another kind's
// property is known but answers ERR_UNKNOWN_PROPERTY. A value not given,
// and a negative one where the field takes 0 or more, leaves the field.

// A size or an angle of the kind, stored by Set.
template <class Kind, int (*Set)(Kind&, const propertyValue&)>
constexpr propertyRow<Kind> realRow(const char* keyword) {
    return {keyword, valueShape::listNumbers, 1, Set, nullptr};
}

// The subdivisions, in every kind: a count of 0 or more is kept, however
// large; the drawing bounds what it draws (kMaxQuadricSubdivisions).
inline constexpr propertyRow<quadricObject> kSlicesRow{
    "SLICES",
    valueShape::listNumbers,
    1,
    setNumberAtLeast<&quadricObject::slices, kMinQuadricSubdivisions>,
    nullptr,
    nullptr,
    valueFormat::integer};
inline constexpr propertyRow<quadricObject> kStacksRow{
    "STACKS",
    valueShape::listNumbers,
    1,
    setNumberAtLeast<&quadricObject::stacks, kMinQuadricSubdivisions>,
    nullptr,
    nullptr,
    valueFormat::integer};

// Whether the quadric applies its material: every kind writes the line of
// a 0; only the sphere reads the keyword.
template <class Kind, bool Read>
constexpr propertyRow<Kind> colorTypeRow() {
    return {"COLORTYPE",
            Read ? valueShape::listNumbers : valueShape::plainNumbers,
            Read ? 1 : 0,
            [](Kind& item, const propertyValue& value) -> int {
                if (!Read) return ERR_UNKNOWN_PROPERTY;
                if (!std::isnan(value.numbers[0]))
                    item.colorType = TruncateToInt32(value.numbers[0]);
                return 0;
            },
            getNumber<&Kind::colorType>,
            ",property={colorType,",
            valueFormat::integer,
            [](const Kind& item) { return item.colorType == 0; },
            baseRow::kCommonCommand};
}

template <class Kind>
constexpr propertyRow<Kind> absent(const char* keyword) {
    return absentRow<Kind, ERR_UNKNOWN_PROPERTY>(keyword);
}

constexpr propertyRow<sphere> kSphereRows[] = {
    colorTypeRow<sphere, true>(),
    realRow<sphere, setNumberAtLeast<&sphere::radius, 0>>("RADIUS"),
    inheritedRow<sphere, baseRow::clipped>(),
    inheritedRow<sphere, kSlicesRow>(),
    inheritedRow<sphere, kStacksRow>(),
    inheritedRow<sphere, baseRow::colorMaterialFront>(),
    inheritedRow<sphere, baseRow::colorMaterialBack>(),
    inheritedRow<sphere, baseRow::shininess>(),
    absent<sphere>("BASERADIUS"),
    absent<sphere>("TOPRADIUS"),
    absent<sphere>("HEIGHT"),
    absent<sphere>("INNERRADIUS"),
    absent<sphere>("OUTERRADIUS"),
    absent<sphere>("STARTANGLE"),
    absent<sphere>("SWEEPANGLE"),
};
constexpr propertyTable kSphereProperties(kSphereRows);

constexpr propertyRow<cylinder> kCylinderRows[] = {
    colorTypeRow<cylinder, false>(),
    realRow<cylinder, setNumberAtLeast<&cylinder::baseRadius, 0>>("BASERADIUS"),
    realRow<cylinder, setNumberAtLeast<&cylinder::topRadius, 0>>("TOPRADIUS"),
    realRow<cylinder, setNumberAtLeast<&cylinder::height, 0>>("HEIGHT"),
    inheritedRow<cylinder, kSlicesRow>(),
    inheritedRow<cylinder, kStacksRow>(),
    inheritedRow<cylinder, baseRow::colorMaterialFront>(),
    inheritedRow<cylinder, baseRow::colorMaterialBack>(),
    inheritedRow<cylinder, baseRow::shininess>(),
    absent<cylinder>("RADIUS"),
    absent<cylinder>("INNERRADIUS"),
    absent<cylinder>("OUTERRADIUS"),
    absent<cylinder>("STARTANGLE"),
    absent<cylinder>("SWEEPANGLE"),
    absent<cylinder>("CLIPPED"),
};
constexpr propertyTable kCylinderProperties(kCylinderRows);

constexpr propertyRow<disk> kDiskRows[] = {
    colorTypeRow<disk, false>(),
    realRow<disk, setNumberAtLeast<&disk::innerRadius, 0>>("INNERRADIUS"),
    realRow<disk, setNumberAtLeast<&disk::outerRadius, 0>>("OUTERRADIUS"),
    realRow<disk, setGivenNumber<&disk::startAngle>>("STARTANGLE"),
    realRow<disk, setGivenNumber<&disk::sweepAngle>>("SWEEPANGLE"),
    inheritedRow<disk, kSlicesRow>(),
    inheritedRow<disk, kStacksRow>(),
    inheritedRow<disk, baseRow::colorMaterialFront>(),
    inheritedRow<disk, baseRow::colorMaterialBack>(),
    inheritedRow<disk, baseRow::shininess>(),
    absent<disk>("RADIUS"),
    absent<disk>("BASERADIUS"),
    absent<disk>("TOPRADIUS"),
    absent<disk>("HEIGHT"),
    absent<disk>("CLIPPED"),
};
constexpr propertyTable kDiskProperties(kDiskRows);

}  // namespace

quadricObject::quadricObject(const quadricObject& source)
    : itemObject(source),
      slices(source.slices),
      stacks(source.stacks),
      colorType(source.colorType) {}

quadricObject::~quadricObject() {
    releaseDrawResources(*this);
}

void quadricObject::setSubdivisions(double newSlices, double newStacks) {
    kSlicesRow.set(*this, oneNumber(newSlices));
    kStacksRow.set(*this, oneNumber(newStacks));
}

// ---- sphere ------------------------------------------------------------

const propertySet& sphere::properties() const {
    return kSphereProperties;
}

void sphere::getBounds(boxLimits& limits) {
    // The sphere's depth too: a box of its width alone clipped it to a
    // ring at its rim (a ring too thin to show for a large radius). A
    // negative radius draws the sphere of its size, turned inside out.
    const double r = radius;
    limits.reachViewBox(std::fabs(r));
    if (!std::isnan(r)) widenDataLimits(limits, -r, r);
}

// ---- cylinder ----------------------------------------------------------

const propertySet& cylinder::properties() const {
    return kCylinderProperties;
}

void cylinder::getBounds(boxLimits& limits) {
    // The height, not a radius, bounds the cylinder on every axis.
    if (!std::isnan(height)) widenDataLimits(limits, -height, height);
}

// ---- disk --------------------------------------------------------------

const propertySet& disk::properties() const {
    return kDiskProperties;
}

void disk::getBounds(boxLimits& limits) {
    if (!std::isnan(outerRadius)) widenDataLimits(limits, -outerRadius, outerRadius);
}

}  // namespace trivex
