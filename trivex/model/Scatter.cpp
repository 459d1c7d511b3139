/*
 * Holds the settings of a marker plot and carries them between commands, recreation lines and
 * drawing. Commands and recreation lines share the table that properties() returns, whose rows
 * work on the fields; the OBJECTNAME row goes through setMarkerByName. That method asks
 * markerLeadsBack before it links another object, and sets markerObject, pendingName and shape
 * together. getBounds refreshes the cached limits of the data wave when that wave has changed,
 * while otherWavesChanged covers the auxiliary waves. Wave references, colour table and pending
 * name belong to one scatter, but the marker object is only borrowed.
 */
#include "Scatter.h"

#include "BoxLimits.h"
#include "CtabScalingRows.h"
#include "FieldRows.h"
#include "NameRules.h"
#include "ObjectKinds.h"
#include "PropertyTable.h"
#include "SmallRoutines.h"
#include "Surface.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <new>

namespace trivex {
namespace {

// The longest chain of scatters whose marker objects are followed when a
// new marker is checked: more scatters than any scene holds.
constexpr int32_t kMaxMarkerChain = 100000;

}  // namespace

scatter::scatter() {
    // markerLeadsBack casts an itemObject to a scatter on the strength of kind alone, so kind must
    // be right before other objects can reach this one.
    kind = KIND_SCATTER;
    markerScaling.present = 1;
}

// The initialisers take the plain settings; arrays and owned memory follow in the body. Fields not
// named keep their header defaults: drawing starts at 0 and markerList at -1, so a copy neither
// counts as being drawn nor calls a GL list of the source.
scatter::scatter(const scatter& source)
    : itemObject(source),
      outlineTextUser(),
      scene(source.scene),
      markerObject(source.markerObject),
      markerType(source.markerType),
      scatterColorType(source.scatterColorType),
      sizeType(source.sizeType),
      rotationType(source.rotationType),
      dropLines(source.dropLines),
      markerColorCount(source.markerColorCount),
      dropLineColorType(source.dropLineColorType),
      rotateFirst(source.rotateFirst),
      markerScaling(source.markerScaling),
      quaternary(source.quaternary),
      textFontList(source.textFontList),
      textDepth(source.textDepth),
      shape(source.shape),
      size(source.size),
      dropLineWidth(source.dropLineWidth) {
    std::memcpy(fontName, source.fontName, sizeof fontName);
    std::memcpy(color, source.color, sizeof color);
    std::memcpy(dropLineRGBA, source.dropLineRGBA, sizeof dropLineRGBA);
    std::memcpy(markerCTab, source.markerCTab, sizeof markerCTab);
    // Each pair joins a source reference, which may be null, to its owner in the copy. The loop
    // goes on after a failure, so that the remaining references are still copied.
    const std::pair<const struct waveRef*, std::unique_ptr<struct waveRef>*> references[] = {
        {source.typeWave.get(), &typeWave},
        {source.colorWave.get(), &colorWave},
        {source.sizeWave.get(), &sizeWave},
        {source.rotationWave.get(), &rotationWave},
        {source.textWave.get(), &textWave}};
    for (const auto& r : references)
        if (copyWaveRef(r.first, *r.second)) incomplete = true;
    if (source.pendingName) {
        // A constructor has no result code, so the allocation must not throw: a failure leaves the
        // pointer null and shows in incomplete. The whole buffer is copied, whatever the length of
        // the name.
        pendingName.reset(new (std::nothrow) char[NAME_BUFFER_SIZE]);
        if (pendingName)
            std::memcpy(pendingName.get(), source.pendingName.get(), NAME_BUFFER_SIZE);
        else
            incomplete = true;
    }
    if (source.colorTable && source.markerColorCount > 0) {
        // The size must follow the n + 2 rule of the source, because the memcpy reads that many
        // floats from it. With markerColorCount 100 this is 3 * 102 = 306 floats, or 1224 bytes.
        const size_t floats = 3 * static_cast<size_t>(source.markerColorCount + 2);
        colorTable.reset(new (std::nothrow) float[floats]);
        if (colorTable)
            std::memcpy(colorTable.get(), source.colorTable.get(), floats * sizeof(float));
        else
            incomplete = true;
    }
}

// The unique_ptr members free what the scatter owns. markerObject and scene are plain pointers and
// are left alone.
scatter::~scatter() = default;

// A text also matches when it names the marker object or satisfies that object's own nameEquals,
// so with scatters as markers the question travels along the chain. This applies only while shape
// is MARKER_OBJECT; a pending name is not compared here.
int scatter::nameEquals(const char* text) const {
    if (itemObject::nameEquals(text)) return 1;
    if (shape != MARKER_OBJECT || !markerObject || !text) return 0;
    return std::strcmp(markerObject->name, text) == 0 || markerObject->nameEquals(text) ? 1 : 0;
}

// Walks from marker to marker, starting at the candidate. If A draws B and B draws this scatter, a
// call with A visits A, B and this one, and returns 1. A null candidate, or a chain that simply
// ends, gives 0.
int scatter::markerLeadsBack(const itemObject* candidate) const {
    const itemObject* step = candidate;
    for (int32_t n = 0; step && n < kMaxMarkerChain; ++n) {
        if (step == this) return 1;
        // An object of another kind ends the walk, which also makes the cast below valid.
        if (step->kind != KIND_SCATTER) return 0;
        const auto* next = static_cast<const scatter*>(step);
        // A markerObject can remain set while another shape is selected. It is followed only under
        // MARKER_OBJECT; with a sphere selected the chain ends here.
        step = next->shape == MARKER_OBJECT ? next->markerObject : nullptr;
    }
    // A chain that long can only be a loop among other scatters.
    return step ? 1 : 0;
}

int scatter::setMarkerByName(const char* objectName) {
    itemObject* found = scene ? scene->findByName(objectName) : nullptr;
    if (found) {
        // The refusal comes before any field is changed, so the previous marker stays in use.
        if (markerLeadsBack(found)) return ERR_BAD_PARAMETER;
        markerObject = found;
        pendingName.reset();
        shape = MARKER_OBJECT;
        return 0;
    }
    // The buffer is obtained before the old state is touched, so ERR_NOMEM leaves the marker as it
    // was. Without a scene every name takes this path and stays pending.
    std::unique_ptr<char[]> kept(new (std::nothrow) char[NAME_BUFFER_SIZE]);
    if (!kept) return ERR_NOMEM;
    copyName(kept.get(), objectName);
    pendingName = std::move(kept);
    markerObject = nullptr;
    shape = MARKER_PENDING_OBJECT;
    return 0;
}

// Any object other than the current marker is ignored. The shape is left alone, so MARKER_OBJECT
// with a null markerObject is a state that code must expect: nameEquals, markerLeadsBack and the
// OBJECTNAME line condition all test for it.
void scatter::forgetMarker(const itemObject* object) {
    if (!object || markerObject != object) return;
    markerObject = nullptr;
    markerType = 2;
}

namespace {

// A string literal cannot be a template argument, but a named array can; the DROPLINEWIDTH row
// passes this one to its setter.
inline constexpr char kDropLineWidthName[] = "DropLineWidth";

// A reference to the wave given, which must have `dims` dimensions and,
// when lastSize is above 0, that many columns; a refused wave leaves the
// field empty.
template <auto Field, int32_t dims, int32_t lastSize>
int setWave(scatter& item, const propertyValue& value) {
    // The assignment drops the previous reference even when the new wave is refused. COLORWAVE
    // asks for 2 dimensions and 4 columns, so a 10 by 3 wave gives ERR_BAD_WAVE_SPEC and an empty
    // colorWave.
    item.*Field = makeWaveReference(value.wave, dims, lastSize, -1, 0);
    return item.*Field ? 0 : ERR_BAD_WAVE_SPEC;
}

template <auto Field>
void getWave(const scatter& item, propertyValue& value) {
    // An empty field reads as a null wave rather than being dereferenced.
    value.wave = item.*Field ? (item.*Field)->wave : nullptr;
}

using markerScaling = ctabScalingRows<scatter, &scatter::markerScaling>;

// In the order of the recreation lines.
constexpr propertyRow<scatter> kScatterRows[] = {
    {"SCATTERCOLORTYPE", valueShape::listNumbers, 1, setCount<&scatter::scatterColorType>,
     getNumber<&scatter::scatterColorType>, " property={ scatterColorType,", valueFormat::integer},
    {"MARKERTYPE", valueShape::listNumbers, 1, setCount<&scatter::markerType>,
     getNumber<&scatter::markerType>, " property={ markerType,", valueFormat::integer},
    {"SIZETYPE", valueShape::listNumbers, 1, setCount<&scatter::sizeType>,
     getNumber<&scatter::sizeType>, " property={ sizeType,", valueFormat::integer},
    {"ROTATIONTYPE", valueShape::listNumbers, 1, setCount<&scatter::rotationType>,
     getNumber<&scatter::rotationType>, " property={ rotationType,", valueFormat::integer},
    // A marker object still to be found is written as the object marker
    // with its name, as it was set: the macro is the same before and after
    // a draw finds the object.
    {"SHAPE", valueShape::listNumbers, 1, setCount<&scatter::shape>,
     [](const scatter& item, propertyValue& value) {
         // Shape 17 is thus written as 7. When the lines are read back, the later OBJECTNAME row
         // calls setMarkerByName, which settles on 7 or 17 by whether the object is found.
         value = oneNumber(item.shape == MARKER_PENDING_OBJECT ? MARKER_OBJECT : item.shape);
     },
     " property={ Shape,", valueFormat::integer},
    {"SIZE", valueShape::listNumbers, 1, setNumberAtLeast<&scatter::size, 0>,
     getNumber<&scatter::size>, " property={ size,"},
    {"COLOR", valueShape::listNumbers, 4, setNumbers<&scatter::color>, getNumbers<&scatter::color>,
     " property={ color,", valueFormat::exactDouble,
     [](const scatter& item) { return item.scatterColorType == SCATTER_COLOR_FIXED; }},
    {"TYPEWAVE", valueShape::wave, 0, setWave<&scatter::typeWave, 1, 0>,
     getWave<&scatter::typeWave>, " property={ typeWave,", valueFormat::wavePath,
     [](const scatter& item) { return item.markerType == 1 && item.typeWave; }},
    {"COLORWAVE", valueShape::wave, 0, setWave<&scatter::colorWave, 2, 4>,
     getWave<&scatter::colorWave>, " property={ colorWave,", valueFormat::wavePath,
     [](const scatter& item) {
         // A wave can be held while another colour source is selected; it is then left out of the
         // recreation lines.
         return item.scatterColorType == SCATTER_COLOR_WAVE && item.colorWave;
     }},
    {"ROTATIONWAVE", valueShape::wave, 0, setWave<&scatter::rotationWave, 2, 4>,
     getWave<&scatter::rotationWave>, " property={ rotationWave,", valueFormat::wavePath,
     [](const scatter& item) { return item.rotationType == 1 && item.rotationWave; }},
    {"SIZEWAVE", valueShape::wave, 0, setWave<&scatter::sizeWave, 2, 3>,
     getWave<&scatter::sizeWave>, " property={ sizeWave,", valueFormat::wavePath,
     [](const scatter& item) { return item.sizeType == 1 && item.sizeWave; }},
    {"MARKERCTAB", valueShape::colorTableName, 0,
     setColorTable<&scatter::markerCTab, &scatter::colorTable>, getText<&scatter::markerCTab>,
     " property={ markerCTab,", valueFormat::plainText,
     // No table named yet writes no line: an empty name reads back as none.
     [](const scatter& item) {
         return item.scatterColorType == SCATTER_COLOR_TABLE && item.markerCTab[0];
     }},
    markerScaling::inverse<&scatter::colorTable>("INVERSECTAB", " property={ inverseCTAB,"),
    markerScaling::alpha("CTABALPHA", " property={ CTABALPHA,"),
    markerScaling::flags("CTABSCALING", " property={ CTABScaling,"),
    markerScaling::minimum("MINRGBA", " property={ MinRGBA,"),
    markerScaling::maximum("MAXRGBA", " property={ MaxRGBA,"),
    {"OBJECTNAME", valueShape::name, 0,
     [](scatter& item, const propertyValue& value) -> int {
         return item.setMarkerByName(value.text.c_str());
     },
     [](const scatter& item, propertyValue& value) {
         value.text = item.markerObject ? item.markerObject->name : item.pendingMarkerName();
     },
     " property={ objectName,", valueFormat::plainText,
     [](const scatter& item) {
         // A line needs both a state that uses a name and a name to write. After forgetMarker the
         // shape is still MARKER_OBJECT but the object is null, so nothing is written.
         return (item.shape == MARKER_OBJECT && item.markerObject) ||
                (item.shape == MARKER_PENDING_OBJECT && item.pendingMarkerName());
     }},
    {"TEXTWAVE", valueShape::wave, 0,
     [](scatter& item, const propertyValue& value) -> int {
         if (int err = setWave<&scatter::textWave, 0, 0>(item, value)) return err;
         // The markers' texts: a numeric wave is refused.
         if (GetWaveNumType(item.textWave->wave) != NT_TEXT) {
             // setWave has already stored the reference, so it must be taken out again; otherwise
             // the refused wave would stay in use.
             item.textWave.reset();
             return ERR_BAD_WAVE_SPEC;
         }
         return 0;
     },
     getWave<&scatter::textWave>, " property={ TextWave,", valueFormat::wavePath,
     [](const scatter& item) {
         return item.shape == MARKER_TEXT && item.textWave && item.textWave->wave;
     }},
    {"DROPLINES", valueShape::listNumbers, 1, setCount<&scatter::dropLines>,
     getNumber<&scatter::dropLines>, " property={ DropLines,", valueFormat::integer,
     [](const scatter& item) { return item.dropLines != 0; }},
    {"DROPLINECOLORTYPE", valueShape::listNumbers, 1, setCount<&scatter::dropLineColorType>,
     getNumber<&scatter::dropLineColorType>, " property={ DropLineColorType,", valueFormat::integer,
     [](const scatter& item) { return item.dropLineColorType != 0; }},
    {"DROPLINERGBA", valueShape::listNumbers, 4, setNumbers<&scatter::dropLineRGBA>,
     getNumbers<&scatter::dropLineRGBA>, " property={ dropLineRGBA,", valueFormat::exactDouble,
     [](const scatter& item) { return item.dropLineColorType != 0; }},
    {"DROPLINEWIDTH", valueShape::listNumbers, 1,
     setWidthNotNegative<&scatter::dropLineWidth, isGLWidthOrNone, kDropLineWidthName>,
     getNumber<&scatter::dropLineWidth>, " property={ DropLineWidth,", valueFormat::exactDouble,
     [](const scatter& item) { return item.dropLineWidth != 1; }},
    {"ROTATEFIRST", valueShape::listNumbers, 1, setNonZeroFlag<&scatter::rotateFirst>,
     getNumber<&scatter::rotateFirst>, " property={ RotateFirst,", valueFormat::integer,
     [](const scatter& item) { return item.rotateFirst != 0; }},
    {"QUATERNARY", valueShape::listNumbers, 1, setQuaternary<&scatter::quaternary>,
     getNumber<&scatter::quaternary>, " property={ quaternary,", valueFormat::integer,
     [](const scatter& item) { return item.quaternary != 0; }},
    inheritedRow<scatter, baseRow::clipped>(getNumber<&scatter::clipped>, " property={ CLIPPED,",
                                            valueFormat::integer,
                                            [](const scatter& item) { return item.clipped == 0; }),
    // The material settings every object writes among its common lines.
    inheritedRow<scatter, baseRow::colorMaterialFront>(),
    inheritedRow<scatter, baseRow::colorMaterialBack>(),
    inheritedRow<scatter, baseRow::shininess>(),
};
constexpr propertyTable kScatterProperties(kScatterRows);

}  // namespace

// The table is a compile-time constant shared by all scatters, so the reference stays valid for
// the whole run.
const propertySet& scatter::properties() const {
    return kScatterProperties;
}

// Without a data wave the caller's limits stay untouched.
void scatter::getBounds(boxLimits& limits) {
    if (!waveRef) return;
    if (dataChanged()) {
        computeWaveLimits(waveRef, kLayoutByShape);
        // The stamp is saved after the limits are computed, so that later calls can reuse them
        // until the wave changes again.
        if (waveRef->wave) savedDataStamp = GetWaveChangeStamp(waveRef->wave);
    }
    gridLimits& cached = waveRef->limits;
    if (quaternary) {
        holdCompositionBox(*waveRef);
    } else {
        double values[6];
        boundsValues(cached, scalingMode, sceneScaling, values);
        // Finds the largest magnitude of the six values. A NaN is taken as soon as it is met and
        // then stays, since no comparison with NaN is true: 1, NaN, 5 ends as NaN, not 5.
        double largest = 0;
        for (double v : values)
            largest = std::isnan(v) || std::fabs(v) > largest ? std::fabs(v) : largest;
        // The view box reaches beyond the farthest value: values from -4 to 3 give 1.75 * 4 = 7.
        const double r = 1.75 * largest;
        limits.reachViewBox(r);
    }
    // Needed after both branches: holdCompositionBox is given only the wave reference, so in the
    // quaternary case this is the step that reaches the caller's limits.
    waveRef->extendLimits(limits);
}

// Sums over all five references instead of stopping at the first change, so takeWaveChange is
// called for each of them every time. Empty fields are passed as null.
int32_t scatter::otherWavesChanged() const {
    int32_t changed = 0;
    for (const auto* ref : {&typeWave, &colorWave, &sizeWave, &rotationWave, &textWave})
        changed += takeWaveChange(ref->get());
    return changed;
}

// All text markers share one font, so the element is ignored. A buffer that is not null must have
// room for the 32 bytes of fontName.
void scatter::getFontName(char* buffer, int32_t element) {
    (void)element;
    if (buffer) std::strcpy(buffer, fontName);
}

// At most one font element is reported by fontElementCount, so a single base is enough and a later
// call replaces it.
void scatter::setFontListBase(int32_t element, int32_t type, uint32_t base) {
    (void)element;
    (void)type;
    textFontList = base;
}

void scatter::getColorTableScaling(ctabScaling* scaling) const {
    *scaling = markerScaling;
}

// The buffer must not be null and needs room for the 32 bytes of markerCTab; with no table named
// it receives an empty string.
void scatter::getColorTableName(char* buffer) const {
    std::strcpy(buffer, markerCTab);
}

}  // namespace trivex
