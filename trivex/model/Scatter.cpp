#include "Scatter.h"

#include "ArgReaders.h"
#include "BoxLimits.h"
#include "NameRules.h"
#include "ObjectKinds.h"
#include "RecreationText.h"
#include "SmallRoutines.h"
#include "Surface.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <new>

namespace trivex {
namespace {

enum {
    K_SCATTERCOLORTYPE,
    K_MARKERTYPE,
    K_SIZETYPE,
    K_ROTATIONTYPE,
    K_SHAPE,
    K_SIZE,
    K_COLOR,
    K_TYPEWAVE,
    K_COLORWAVE,
    K_SIZEWAVE,
    K_ROTATIONWAVE,
    K_MARKERCTAB,
    K_OBJECTNAME,
    K_TEXTWAVE,
    K_DROPLINES,
    K_DROPLINECOLORTYPE,
    K_DROPLINERGBA,
    K_DROPLINEWIDTH,
    K_CTABSCALING,
    K_MINRGBA,
    K_MAXRGBA,
    K_CTABALPHA,
    K_INVERSECTAB,
    K_COLORMATERIALFRONT,
    K_COLORMATERIALBACK,
    K_SHININESS,
    K_ROTATEFIRST,
    K_QUATERNARY,
    K_CLIPPED,
};

const char* const kScatterKeywords[] = {
    "SCATTERCOLORTYPE",
    "MARKERTYPE",
    "SIZETYPE",
    "ROTATIONTYPE",
    "SHAPE",
    "SIZE",
    "COLOR",
    "TYPEWAVE",
    "COLORWAVE",
    "SIZEWAVE",
    "ROTATIONWAVE",
    "MARKERCTAB",
    "OBJECTNAME",
    "TEXTWAVE",
    "DROPLINES",
    "DROPLINECOLORTYPE",
    "DROPLINERGBA",
    "DROPLINEWIDTH",
    "CTABSCALING",
    "MINRGBA",
    "MAXRGBA",
    "CTABALPHA",
    "INVERSECTAB",
    "COLORMATERIALFRONT",
    "COLORMATERIALBACK",
    "SHININESS",
    "ROTATEFIRST",
    "QUATERNARY",
    "CLIPPED",
    "",
};

// The longest chain of scatters whose marker objects are followed when a
// new marker is checked: more scatters than any scene holds.
constexpr int32_t kMaxMarkerChain = 100000;

// An integer that a negative value leaves alone.
int readCount(int32_t* field) {
    int32_t value = -1;
    if (int err = parseInt(&value)) return err;
    if (value >= 0) *field = value;
    return 0;
}

// Replaces the field with a reference to the wave named next; the field is
// emptied and ERR_BAD_WAVE_SPEC returned when there is none.
int readWave(std::unique_ptr<waveRef>& field, int32_t dims, int32_t lastSize) {
    skipComma();
    field = parseWaveReference(dims, lastSize, -1, 0);
    return field ? 0 : ERR_BAD_WAVE_SPEC;
}

}  // namespace

scatter::scatter() {
    kind = KIND_SCATTER;
    markerScaling.present = 1;
}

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
    const std::pair<const struct waveRef*, std::unique_ptr<struct waveRef>*> references[] = {
        {source.typeWave.get(), &typeWave},
        {source.colorWave.get(), &colorWave},
        {source.sizeWave.get(), &sizeWave},
        {source.rotationWave.get(), &rotationWave},
        {source.textWave.get(), &textWave}};
    for (const auto& r : references)
        if (copyWaveRef(r.first, *r.second)) incomplete = true;
    if (source.pendingName) {
        pendingName.reset(new (std::nothrow) char[NAME_BUFFER_SIZE]);
        if (pendingName)
            std::memcpy(pendingName.get(), source.pendingName.get(), NAME_BUFFER_SIZE);
        else
            incomplete = true;
    }
    if (source.colorTable && source.markerColorCount > 0) {
        const size_t floats = 3 * static_cast<size_t>(source.markerColorCount + 2);
        colorTable.reset(new (std::nothrow) float[floats]);
        if (colorTable)
            std::memcpy(colorTable.get(), source.colorTable.get(), floats * sizeof(float));
        else
            incomplete = true;
    }
}

scatter::~scatter() = default;

int scatter::nameEquals(const char* text) const {
    if (itemObject::nameEquals(text)) return 1;
    if (shape != MARKER_OBJECT || !markerObject || !text) return 0;
    return std::strcmp(markerObject->name, text) == 0 || markerObject->nameEquals(text) ? 1 : 0;
}

int scatter::markerLeadsBack(const itemObject* candidate) const {
    const itemObject* step = candidate;
    for (int32_t n = 0; step && n < kMaxMarkerChain; ++n) {
        if (step == this) return 1;
        if (step->kind != KIND_SCATTER) return 0;
        const auto* next = static_cast<const scatter*>(step);
        step = next->shape == MARKER_OBJECT ? next->markerObject : nullptr;
    }
    // A chain that long can only be a loop among other scatters.
    return step ? 1 : 0;
}

int scatter::setMarkerByName(const char* objectName) {
    itemObject* found = scene ? scene->findByName(objectName) : nullptr;
    if (found) {
        if (markerLeadsBack(found)) return ERR_BAD_PARAMETER;
        markerObject = found;
        pendingName.reset();
        shape = MARKER_OBJECT;
        return 0;
    }
    std::unique_ptr<char[]> kept(new (std::nothrow) char[NAME_BUFFER_SIZE]);
    if (!kept) return ERR_NOMEM;
    copyName(kept.get(), objectName);
    pendingName = std::move(kept);
    markerObject = nullptr;
    shape = MARKER_PENDING_OBJECT;
    return 0;
}

void scatter::forgetMarker(const itemObject* object) {
    if (!object || markerObject != object) return;
    markerObject = nullptr;
    markerType = 2;
}

int scatter::parseProperty() {
    int32_t index = -1;
    if (int err = beginProperty(kScatterKeywords, &index)) return err;
    int err = 0;
    switch (index) {
        case K_SCATTERCOLORTYPE: err = readCount(&scatterColorType); break;
        case K_MARKERTYPE: err = readCount(&markerType); break;
        case K_SIZETYPE: err = readCount(&sizeType); break;
        case K_ROTATIONTYPE: err = readCount(&rotationType); break;
        case K_SHAPE: err = readCount(&shape); break;
        case K_SIZE: err = parseNonNegative(&size); break;
        case K_COLOR: err = parseDoubles(color, 4); break;
        case K_TYPEWAVE: err = readWave(typeWave, 1, 0); break;
        case K_COLORWAVE: err = readWave(colorWave, 2, 4); break;
        case K_SIZEWAVE: err = readWave(sizeWave, 2, 3); break;
        case K_ROTATIONWAVE: err = readWave(rotationWave, 2, 4); break;
        case K_TEXTWAVE:
            err = readWave(textWave, 0, 0);
            if (err == 0 && GetWaveNumType(textWave->wave) != 0) {
                textWave.reset();
                err = ERR_BAD_WAVE_SPEC;
            }
            break;
        case K_MARKERCTAB: {
            skipComma();
            char table[NAME_BUFFER_SIZE] = "";
            err = parseColorTableName(table);
            if (err == 0) {
                copyName(markerCTab, table);
                colorTable.reset();
            }
            break;
        }
        case K_OBJECTNAME: {
            skipComma();
            char objectName[NAME_BUFFER_SIZE] = "";
            err = ParseCmdName(objectName);
            if (err == 0) err = setMarkerByName(objectName);
            break;
        }
        case K_DROPLINES: err = readCount(&dropLines); break;
        case K_DROPLINECOLORTYPE: err = readCount(&dropLineColorType); break;
        case K_DROPLINERGBA: err = parseDoubles(dropLineRGBA, 4); break;
        case K_DROPLINEWIDTH: err = parseNonNegative(&dropLineWidth); break;
        case K_CTABSCALING: {
            int32_t flags = static_cast<int32_t>(markerScaling.scalingFlags);
            err = parseInt(&flags);
            if (err == 0) markerScaling.scalingFlags = static_cast<uint32_t>(flags);
            break;
        }
        case K_MINRGBA:
            err = parseLimitColor(&markerScaling.userMin, markerScaling.belowColor);
            if (err == 0) markerScaling.scalingFlags |= CTAB_USER_MIN;
            break;
        case K_MAXRGBA:
            err = parseLimitColor(&markerScaling.userMax, markerScaling.aboveColor);
            if (err == 0) markerScaling.scalingFlags |= CTAB_USER_MAX;
            break;
        case K_CTABALPHA: err = parseFloat(&markerScaling.ctabAlpha); break;
        case K_INVERSECTAB: err = parseFlag(&markerScaling.inverse, flagRule::nonZero); break;
        // The material settings every object writes among its common lines:
        // taken as the base takes them, so that a scatter's lines replay.
        case K_COLORMATERIALFRONT: err = readCount(&colorMaterialFront); break;
        case K_COLORMATERIALBACK: err = readCount(&colorMaterialBack); break;
        case K_SHININESS: err = readCount(&shininess); break;
        case K_ROTATEFIRST: err = parseFlag(&rotateFirst, flagRule::nonZero); break;
        case K_QUATERNARY: err = parseFlag(&quaternary, flagRule::nonZero); break;
        case K_CLIPPED: {
            double value = std::nan("");
            err = parseDouble(&value);
            if (err == 0 && !std::isnan(value)) clipped = value > 0 ? 1 : 0;
            break;
        }
        default: err = ERR_UNKNOWN_PROPERTY; break;
    }
    if (err) return err;
    endProperty();
    return 0;
}

int scatter::writeRecreation(recreationText& out) {
    char prefix[96];
    std::snprintf(prefix, sizeof prefix, "\tModifyTrivex ModifyObject=%s property={", name);
    auto line = [&](const char* format, auto... values) {
        return out.appendLineFormatted(format, prefix, values...);
    };
    auto number = [](double v) { return exactDouble(v); };
    auto wave = [&](const char* format, const struct waveRef* ref) {
        char path[FOLDER_PATH_BUFFER_SIZE + NAME_BUFFER_SIZE + 8];
        if (int err = getWavePath(ref->wave, path)) return err;
        return line(format, path);
    };
    if (int err = line("%s scatterColorType,%d}", scatterColorType)) return err;
    if (int err = line("%s markerType,%d}", markerType)) return err;
    if (int err = line("%s sizeType,%d}", sizeType)) return err;
    if (int err = line("%s rotationType,%d}", rotationType)) return err;
    if (int err = line("%s Shape,%d}", shape)) return err;
    if (int err = line("%s size,%s}", number(size).text)) return err;
    if (scatterColorType == SCATTER_COLOR_FIXED)
        if (int err = line("%s color,%s,%s,%s,%s}", number(color[0]).text, number(color[1]).text,
                           number(color[2]).text, number(color[3]).text))
            return err;
    if (markerType == 1 && typeWave)
        if (int err = wave("%s typeWave,%s}", typeWave.get())) return err;
    if (scatterColorType == SCATTER_COLOR_WAVE && colorWave)
        if (int err = wave("%s colorWave,%s}", colorWave.get())) return err;
    if (rotationType == 1 && rotationWave)
        if (int err = wave("%s rotationWave,%s}", rotationWave.get())) return err;
    if (sizeType == 1 && sizeWave)
        if (int err = wave("%s sizeWave,%s}", sizeWave.get())) return err;
    if (scatterColorType == SCATTER_COLOR_TABLE)
        if (int err = line("%s markerCTab,%s}", markerCTab)) return err;
    if (markerScaling.inverse)
        if (int err = line("%s inverseCTAB,1}")) return err;
    if (markerScaling.ctabAlpha != 1)
        if (int err = line("%s CTABALPHA,%s}", exactFloat(markerScaling.ctabAlpha).text))
            return err;
    if (markerScaling.scalingFlags != 0) {
        if (int err = line("%s CTABScaling,%d}", static_cast<int>(markerScaling.scalingFlags)))
            return err;
        const float* below = markerScaling.belowColor;
        const float* above = markerScaling.aboveColor;
        if (markerScaling.scalingFlags & CTAB_USER_MIN)
            if (int err = line("%s MinRGBA,%s,%s,%s,%s,%s}", number(markerScaling.userMin).text,
                               exactFloat(below[0]).text, exactFloat(below[1]).text,
                               exactFloat(below[2]).text, exactFloat(below[3]).text))
                return err;
        if (markerScaling.scalingFlags & CTAB_USER_MAX)
            if (int err = line("%s MaxRGBA,%s,%s,%s,%s,%s}", number(markerScaling.userMax).text,
                               exactFloat(above[0]).text, exactFloat(above[1]).text,
                               exactFloat(above[2]).text, exactFloat(above[3]).text))
                return err;
    }
    if (shape == MARKER_OBJECT && markerObject)
        if (int err = line("%s objectName,%s}", markerObject->name)) return err;
    if (shape == MARKER_TEXT && textWave && textWave->wave)
        if (int err = wave("%s TextWave,%s}", textWave.get())) return err;
    if (dropLines != 0)
        if (int err = line("%s DropLines,%d}", dropLines)) return err;
    if (dropLineColorType != 0) {
        if (int err = line("%s DropLineColorType,%d}", dropLineColorType)) return err;
        if (int err = line("%s dropLineRGBA,%s,%s,%s,%s}", number(dropLineRGBA[0]).text,
                           number(dropLineRGBA[1]).text, number(dropLineRGBA[2]).text,
                           number(dropLineRGBA[3]).text))
            return err;
    }
    if (dropLineWidth != 1)
        if (int err = line("%s DropLineWidth,%s}", number(dropLineWidth).text)) return err;
    if (rotateFirst)
        if (int err = line("%s RotateFirst,1}")) return err;
    if (quaternary)
        if (int err = line("%s quaternary,1}")) return err;
    if (clipped == 0)
        if (int err = line("%s CLIPPED,0}")) return err;
    return 0;
}

void scatter::getBounds(boxLimits& limits) {
    if (!waveRef) return;
    if (dataChanged()) {
        computeWaveLimits(waveRef, kLayoutByShape);
        if (waveRef->wave) savedDataStamp = GetWaveChangeStamp(waveRef->wave);
    }
    gridLimits& cached = waveRef->limits;
    if (quaternary) {
        cached.xMin = cached.yMin = cached.zMin = -1;
        cached.xMax = cached.yMax = cached.zMax = 1;
    } else {
        double values[6];
        boundsValues(cached, scalingMode, sceneScaling, values);
        double largest = 0;
        for (double v : values)
            largest = std::isnan(v) || std::fabs(v) > largest ? std::fabs(v) : largest;
        const double r = 1.75 * largest;
        limits.reachViewBox(r);
    }
    waveRef->extendLimits(limits);
}

int scatter::usesWave(WaveHandle wave) const {
    if (!wave) return 0;
    if (waveRef && waveRef->wave == wave) return 1;
    for (const auto* ref : {&typeWave, &colorWave, &sizeWave, &rotationWave, &textWave})
        if (*ref && (*ref)->wave == wave) return 1;
    return 0;
}

int32_t scatter::otherWavesChanged() const {
    int32_t changed = 0;
    for (const auto* ref : {&typeWave, &colorWave, &sizeWave, &rotationWave, &textWave})
        changed += takeWaveChange(ref->get());
    return changed;
}

void scatter::getFontName(char* buffer, int32_t element) {
    (void)element;
    if (buffer) std::strcpy(buffer, fontName);
}

void scatter::setFontListBase(int32_t element, int32_t type, uint32_t base) {
    (void)element;
    (void)type;
    textFontList = base;
}

void scatter::getColorTableScaling(ctabScaling* scaling) const {
    *scaling = markerScaling;
}

void scatter::getColorTableName(char* buffer) const {
    std::strcpy(buffer, markerCTab);
}

}  // namespace trivex
