// The axes object: its families of entries, the copy, the property
// keywords, the fit to the scene's limits, the fonts its entries draw with,
// and its drawing (entries, faces of the box, volume grids).
#include "Axes.h"

#include "ArgReaders.h"
#include "BoxLimits.h"
#include "NameRules.h"
#include "ObjectKinds.h"
#include "TrivexErrors.h"
#include "WaveRef.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

namespace trivex {
namespace {

// The property keywords, in the order of their numbers.
enum axesKeyword : int32_t {
    AX_AXISSCALINGMODE,
    AX_AXISTYPE,
    AX_LINEWIDTH,
    AX_AXISCOLOR,
    AX_AXISSCALE,
    AX_AXISRANGE,
    AX_TICKS,
    AX_DELTAS,
    AX_LABELROTATIONAXIS,
    AX_LABELROTATIONANGLE,
    AX_LABELOFFSET,
    AX_TICKSCALING,
    AX_CANONICALTICK,
    AX_CANONICALINCREMENT,
    AX_CANONICALPOWER,
    AX_CANONICALDIGITS,
    AX_LABELCOLOR,
    AX_FONTSCALEFACTOR,
    AX_AXISMODE,
    AX_GRIDTYPE,
    AX_GRIDPLANECOLOR,
    AX_GRIDLINESCOLOR,
    AX_GRIDPRIMARYCOUNT,
    AX_GRIDSECONDARYCOUNT,
    AX_NUMTICKS,
    AX_EXTRUDE,
    AX_AXISMINVALUE,
    AX_AXISMAXVALUE,
    AX_HIGHTRIP,
    AX_LOWTRIP,
    AX_FONTNAME,
    AX_TICKLEVELWAVE,
    AX_TICKLABELWAVE,
    AX_TICKMARKTYPE,
    AX_AXISLABEL,
    AX_AXISLABELFONT,
    AX_AXISLABELTILT,
    AX_AXISLABELRGB,
    AX_AXISLABELRGBA,
    AX_AXISLABELSCALE,
    AX_AXISLABELDISTANCE,
    AX_AXISLABELCENTER,
    AX_AXISLABELTEXT,
    AX_AXISLABELFLIP,
    AX_VISIBLE,
    AX_CLIPPED,
    AX_GRIDLINEWIDTH,
    AX_VOLUMEGRIDS,
    AX_VOLUMEGRIDSRGBA,
    AX_VOLUMEGRIDSLINEWIDTH,
};

const char* const kAxesKeywords[] = {"AXISSCALINGMODE",
                                     "AXISTYPE",
                                     "LINEWIDTH",
                                     "AXISCOLOR",
                                     "AXISSCALE",
                                     "AXISRANGE",
                                     "TICKS",
                                     "DELTAS",
                                     "LABELROTATIONAXIS",
                                     "LABELROTATIONANGLE",
                                     "LABELOFFSET",
                                     "TICKSCALING",
                                     "CANONICALTICK",
                                     "CANONICALINCREMENT",
                                     "CANONICALPOWER",
                                     "CANONICALDIGITS",
                                     "LABELCOLOR",
                                     "FONTSCALEFACTOR",
                                     "AXISMODE",
                                     "GRIDTYPE",
                                     "GRIDPLANECOLOR",
                                     "GRIDLINESCOLOR",
                                     "GRIDPRIMARYCOUNT",
                                     "GRIDSECONDARYCOUNT",
                                     "NUMTICKS",
                                     "EXTRUDE",
                                     "AXISMINVALUE",
                                     "AXISMAXVALUE",
                                     "HIGHTRIP",
                                     "LOWTRIP",
                                     "FONTNAME",
                                     "TICKLEVELWAVE",
                                     "TICKLABELWAVE",
                                     "TICKMARKTYPE",
                                     "AXISLABEL",
                                     "AXISLABELFONT",
                                     "AXISLABELTILT",
                                     "AXISLABELRGB",
                                     "AXISLABELRGBA",
                                     "AXISLABELSCALE",
                                     "AXISLABELDISTANCE",
                                     "AXISLABELCENTER",
                                     "AXISLABELTEXT",
                                     "AXISLABELFLIP",
                                     "VISIBLE",
                                     "CLIPPED",
                                     "GRIDLINEWIDTH",
                                     "VOLUMEGRIDS",
                                     "VOLUMEGRIDSRGBA",
                                     "VOLUMEGRIDSLINEWIDTH",
                                     ""};
static_assert(sizeof kAxesKeywords / sizeof kAxesKeywords[0] == 51, "fifty keywords");

// A plain number of the command line, after an optional ",".
int readNumber(double* value) {
    if (PeekCmdChar() == ',') TakeCmdChar();
    return ParseCmdNumber(value);
}

// n plain numbers separated by commas; the targets change only when all
// were read.
int readNumbers(double* values, int32_t n) {
    double read[6];
    for (int32_t i = 0; i < n; ++i)
        if (int err = readNumber(&read[i])) return err;
    for (int32_t i = 0; i < n; ++i) values[i] = read[i];
    return 0;
}

// A colour: r, g, b (and a when withAlpha) through the value readers that
// take GL constant names, the last value as a plain number.
int readColor(double color[4], bool withAlpha) {
    double read[4] = {color[0], color[1], color[2], color[3]};
    const int32_t last = withAlpha ? 3 : 2;
    for (int32_t i = 0; i < last; ++i)
        if (int err = parseDouble(&read[i])) return err;
    if (PeekCmdChar() == ',') TakeCmdChar();
    if (int err = ParseCmdNumberOpt(&read[last], kListValueEnd)) return err;
    for (int32_t i = 0; i <= last; ++i) color[i] = read[i];
    return 0;
}

// The font name of a keyword: 0 and the name, or ERR_BAD_PARAMETER after
// "Bad font name." in the history for a name too long for a face.
int readFontName(char* face) {
    char text[TEXT_BUFFER_SIZE] = "";
    if (int err = ParseCmdString(text)) return err;
    if (std::strlen(text) >= 32) {
        ZULHistoryNotice("Bad font name.\r");
        return ERR_BAD_PARAMETER;
    }
    std::strcpy(face, text);
    return 0;
}
}  // namespace

// ---- lifetime -----------------------------------------------------------

axes::axes() {
    kind = KIND_AXES;
    clipped = 0;
}

axes::axes(const axes& source) : itemObject(), outlineTextUser() {
    kind = KIND_AXES;
    clipped = 0;
    if (assign(source) != 0) incomplete = true;
}

axes::~axes() = default;

int axes::setAxesType(int32_t newFamily) {
    int32_t count = 0;
    switch (newFamily) {
        case kAxisFamilyCustom: count = 1; break;
        case kAxisFamilyTriplet: count = 3; break;
        case kAxisFamilyBox: count = kBoxEntries; break;
        default: return ERR_UNKNOWN_AXES_TYPE;
    }
    std::unique_ptr<axisEntry[]> made(new (std::nothrow) axisEntry[static_cast<size_t>(count)]);
    if (!made) return ERR_NOMEM;
    static const double kTripletColors[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int32_t j = 0; j < count; ++j) {
        axisEntry& e = made[j];
        if (newFamily == kAxisFamilyCustom) {
            e.axisType = kAxisFamilyCustom | kAxisCustom;
            continue;
        }
        e.axisType = (1u << j) | static_cast<uint32_t>(newFamily);
        // Triplet axes are red, green and blue; box axes keep their black.
        if (newFamily == kAxisFamilyTriplet)
            for (int c = 0; c < 4; ++c) e.axisColor[c] = kTripletColors[j][c];
    }
    entries = std::move(made);
    entryCount = count;
    family = newFamily;
    return 0;
}

int axes::assign(const axes& other) {
    if (entryCount < other.entryCount || !entries) {
        std::unique_ptr<axisEntry[]> made(
            new (std::nothrow)
                axisEntry[static_cast<size_t>(other.entryCount > 0 ? other.entryCount : 1)]);
        if (!made) return ERR_NOMEM;
        entries = std::move(made);
    }
    entryCount = other.entryCount;
    for (int32_t i = 0; i < entryCount; ++i)
        if (int err = entries[i].copyFrom(other.entries[i])) return err;
    family = other.family;
    savedDataStamp = other.savedDataStamp;
    kind = other.kind;
    copyName(name, other.name);
    scalingMode = other.scalingMode;
    sceneScaling = other.sceneScaling;
    clearObjectAttributes();
    if (other.attributeNames)
        if (int err = copyObjectAttributes(other)) return err;
    if (vertices) {
        ZULHistoryNotice("Axes should not have data.\r");
        return ERR_BAD_VALUE;
    }
    if (other.waveRef) {
        auto* copy = new (std::nothrow) struct waveRef(*other.waveRef);
        if (!copy) return ERR_NOMEM;
        delete waveRef;
        waveRef = copy;
    }
    axisMode = other.axisMode;
    for (int32_t f = 0; f < kFaceCount; ++f) planes[f] = other.planes[f];
    extrude = other.extrude;
    lastDialogTab = other.lastDialogTab;
    return 0;
}

// ---- item operations -------------------------------------------------------

int axes::dataChanged() const {
    for (int32_t i = 0; i < entryCount; ++i)
        if (entries[i].tickRecord && entries[i].tickRecord->tickWavesChanged()) return 1;
    return 0;
}

void axes::getBounds(boxLimits& record) {
    (void)record;
    if (!dataChanged()) return;
    for (int32_t i = 0; i < entryCount; ++i)
        if (entries[i].tickRecord) entries[i].tickRecord->revalidateTickWaves();
}

int axes::usesWave(WaveHandle wave) const {
    if (!wave) return 0;
    for (int32_t i = 0; i < entryCount; ++i)
        if (entries[i].tickLevelWave == wave || entries[i].tickLabelWave == wave) return 1;
    return 0;
}

// ---- property keywords -------------------------------------------------------

namespace {

// Reads the values of one keyword and applies them to the entries, faces or
// volume grids that the index addresses. 0 or the first failure.
int applyAxesKeyword(axes& item, int32_t keyword, int32_t index, bool indexGiven) {
    axisEntry* entries = item.entries.get();
    const int32_t entryCount = item.entryCount;
    planeRecord* planes = item.planes;
    planeRecord* volumeGridRecords = item.volumeGridRecords;
    // The entries a per-axis keyword addresses.
    const int32_t from = index < 0 ? 0 : index;
    const int32_t to = index < 0 ? entryCount : index + 1;
    auto each = [&](auto apply) {
        for (int32_t i = from; i < to; ++i) apply(entries[i]);
    };
    // The faces a face keyword addresses: 0..5, or all six for -1.
    auto faces = [&](auto apply) -> int {
        if (index >= kFaceCount) return ERR_BAD_VALUE;
        const int32_t first = index < 0 ? 0 : index;
        const int32_t last = index < 0 ? kFaceCount : index + 1;
        for (int32_t f = first; f < last; ++f) apply(planes[f]);
        return 0;
    };
    // The volume-grid records of the index bits (all three for -1).
    auto grids = [&](auto apply) {
        for (int32_t g = 0; g < 3; ++g)
            if (index < 0 || (index & (1 << g))) apply(volumeGridRecords[g]);
    };
    auto labels = [&](auto apply) {
        each([&](axisEntry& e) {
            if (e.label) apply(*e.label);
        });
    };

    // A (p) value left NaN was not read (the command ended there): the
    // setting stays.
    double v = std::nan("");
    double triple[6] = {};
    switch (keyword) {
        case AX_AXISSCALINGMODE:
        case AX_AXISTYPE:
            if (int err = parseDouble(&v)) return err;
            if (std::isnan(v)) return 0;
            each([&](axisEntry& e) {
                if (keyword == AX_AXISTYPE)
                    e.axisType = static_cast<uint32_t>(TruncateToInt32(v));
                else
                    e.axisScalingMode = TruncateToInt32(v);
            });
            return 0;
        case AX_LINEWIDTH:
            if (int err = parseDouble(&v)) return err;
            if (std::isnan(v)) return 0;
            each([&](axisEntry& e) { e.lineWidth = v; });
            return 0;
        case AX_AXISCOLOR:
        case AX_LABELCOLOR: {
            double color[4] = {0, 0, 0, 1};
            if (int err = readColor(color, true)) return err;
            each([&](axisEntry& e) {
                double* target = keyword == AX_AXISCOLOR ? e.axisColor : e.labelColor;
                for (int c = 0; c < 4; ++c) target[c] = color[c];
            });
            return 0;
        }
        case AX_AXISSCALE:
            if (int err = parseDouble(&v)) return err;
            // A negative scale would turn the axis inside out: it keeps
            // its previous scale.
            if (std::isnan(v) || v < 0) return 0;
            each([&](axisEntry& e) { e.axisScale = v; });
            return 0;
        case AX_AXISRANGE:
            if (int err = readNumbers(triple, 6)) return err;
            each([&](axisEntry& e) {
                for (int c = 0; c < 3; ++c) {
                    e.axisRange[0][c] = triple[c];
                    e.axisRange[1][c] = triple[3 + c];
                }
            });
            return 0;
        case AX_TICKS:
            if (int err = parseDouble(&v)) return err;
            if (std::isnan(v)) return 0;
            each([&](axisEntry& e) { e.ticks = TruncateToInt32(v); });
            return 0;
        case AX_DELTAS: return 0;
        case AX_LABELROTATIONAXIS:
        case AX_LABELOFFSET:
            if (int err = readNumbers(triple, 3)) return err;
            each([&](axisEntry& e) {
                double* target = keyword == AX_LABELOFFSET ? e.labelOffset : e.labelRotationAxis;
                for (int c = 0; c < 3; ++c) target[c] = triple[c];
            });
            return 0;
        case AX_LABELROTATIONANGLE:
        case AX_TICKSCALING:
        case AX_CANONICALTICK:
        case AX_CANONICALINCREMENT:
        case AX_FONTSCALEFACTOR:
            if (int err = parseDouble(&v)) return err;
            if (std::isnan(v)) return 0;
            each([&](axisEntry& e) {
                switch (keyword) {
                    case AX_LABELROTATIONANGLE: e.labelRotationAngle = v; break;
                    case AX_TICKSCALING: e.tickScaling = v; break;
                    case AX_CANONICALTICK: e.canonicalTick = v; break;
                    case AX_CANONICALINCREMENT: e.canonicalIncrement = v; break;
                    default: e.fontScaleFactor = v; break;
                }
            });
            return 0;
        case AX_CANONICALPOWER:
        case AX_CANONICALDIGITS:
            if (int err = parseDouble(&v)) return err;
            if (PeekCmdChar() == ',') TakeCmdChar();
            if (std::isnan(v)) return 0;
            each([&](axisEntry& e) {
                (keyword == AX_CANONICALPOWER ? e.canonicalPower : e.canonicalDigits) =
                    TruncateToInt32(v);
            });
            return 0;
        case AX_AXISMODE:
            if (int err = parseDouble(&v)) return err;
            if (std::isnan(v)) return 0;
            item.axisMode = TruncateToInt32(v);
            return 0;
        case AX_GRIDTYPE:
        case AX_GRIDPRIMARYCOUNT:
        case AX_GRIDSECONDARYCOUNT:
            if (int err = ParseCmdNumber(&v)) return err;
            return faces([&](planeRecord& p) {
                const int32_t value = TruncateToInt32(v);
                if (keyword == AX_GRIDTYPE)
                    p.gridType = static_cast<uint32_t>(value);
                else if (keyword == AX_GRIDPRIMARYCOUNT)
                    p.gridPrimaryCount = value;
                else
                    p.gridSecondaryCount = value;
            });
        case AX_GRIDPLANECOLOR:
        case AX_GRIDLINESCOLOR: {
            if (index >= kFaceCount) return ERR_BAD_VALUE;
            double color[4] = {0, 0, 0, 1};
            if (int err = readColor(color, true)) return err;
            return faces([&](planeRecord& p) {
                double* target = keyword == AX_GRIDPLANECOLOR ? p.gridPlaneColor : p.gridLinesColor;
                for (int c = 0; c < 4; ++c) target[c] = color[c];
            });
        }
        case AX_GRIDLINEWIDTH:
            if (index >= kFaceCount) return ERR_BAD_VALUE;
            if (int err = parseDouble(&v)) return err;
            if (std::isnan(v) || v < 0) return 0;
            return faces([&](planeRecord& p) { p.gridLineWidth = static_cast<float>(v); });
        case AX_NUMTICKS:
        case AX_TICKMARKTYPE:
        case AX_VISIBLE:
            if (int err = ParseCmdNumber(&v)) return err;
            each([&](axisEntry& e) {
                const int32_t value = TruncateToInt32(v);
                if (keyword == AX_NUMTICKS)
                    e.numTicks = value;
                else if (keyword == AX_TICKMARKTYPE)
                    e.tickmarkType = value;
                else
                    e.visible = value;
            });
            return 0;
        case AX_EXTRUDE:
            if (int err = ParseCmdNumber(&v)) return err;
            item.extrude = static_cast<float>(v);
            return 0;
        case AX_AXISMINVALUE:
        case AX_AXISMAXVALUE:
        case AX_HIGHTRIP:
        case AX_LOWTRIP:
            if (int err = ParseCmdNumber(&v)) return err;
            each([&](axisEntry& e) {
                switch (keyword) {
                    case AX_AXISMINVALUE: e.axisMinValue = v; break;
                    case AX_AXISMAXVALUE: e.axisMaxValue = v; break;
                    case AX_HIGHTRIP: e.highTrip = v; break;
                    default: e.lowTrip = v; break;
                }
            });
            return 0;
        case AX_FONTNAME: {
            char face[32] = "";
            if (int err = readFontName(face)) return err;
            if (index < 0)
                item.setFontName(face);
            else
                copyName(entries[index].fontName, face);
            return 0;
        }
        case AX_TICKLEVELWAVE:
        case AX_TICKLABELWAVE: {
            if (!indexGiven || index < 0) return ERR_BAD_AXIS_NUMBER;
            WaveHandle wave = ParseCmdWave();
            if (!wave) return ERR_BAD_WAVE_SPEC;
            axisEntry& e = entries[index];
            const int err =
                keyword == AX_TICKLEVELWAVE ? e.setTickLevelWave(wave) : e.setTickLabelWave(wave);
            return err ? ERR_NOMEM : 0;
        }
        case AX_AXISLABEL:
            if (int err = ParseCmdNumber(&v)) return err;
            each([&](axisEntry& e) { e.setHasLabel(TruncateToInt32(v)); });
            return 0;
        case AX_AXISLABELFONT: {
            char face[32] = "";
            if (int err = readFontName(face)) return err;
            labels([&](axisLabel& l) { l.setFontName(face); });
            return 0;
        }
        case AX_AXISLABELTILT:
        case AX_AXISLABELSCALE:
        case AX_AXISLABELDISTANCE:
        case AX_AXISLABELCENTER:
        case AX_AXISLABELFLIP:
            if (int err = ParseCmdNumber(&v)) return err;
            labels([&](axisLabel& l) {
                switch (keyword) {
                    case AX_AXISLABELTILT: l.tilt = static_cast<float>(v); break;
                    case AX_AXISLABELSCALE: l.scale = static_cast<float>(v); break;
                    case AX_AXISLABELDISTANCE: l.distance = static_cast<float>(v); break;
                    case AX_AXISLABELCENTER: l.centre = static_cast<float>(v); break;
                    default: l.flip = TruncateToInt32(v); break;
                }
            });
            return 0;
        case AX_AXISLABELRGB:
        case AX_AXISLABELRGBA: {
            double color[4] = {0, 0, 0, 1};
            const bool withAlpha = keyword == AX_AXISLABELRGBA;
            if (int err = readColor(color, withAlpha)) return err;
            labels([&](axisLabel& l) {
                for (int c = 0; c < (withAlpha ? 4 : 3); ++c)
                    l.color[c] = static_cast<float>(color[c]);
            });
            return 0;
        }
        case AX_AXISLABELTEXT: {
            TextHandle text = ParseCmdStringHandle();
            if (!text) return ERR_NOMEM;
            const int32_t length = static_cast<int32_t>(GetHandleSize(text));
            int result = 0;
            if (length >= 256) {
                result = ERR_BAD_PARAMETER;
            } else {
                char buffer[256] = "";
                std::memcpy(buffer, *text, static_cast<size_t>(length));
                buffer[length] = 0;
                labels([&](axisLabel& l) { std::strcpy(l.text, buffer); });
            }
            DisposeHandle(text);
            return result;
        }
        case AX_CLIPPED:
            if (int err = parseDouble(&v)) return err;
            if (std::isnan(v)) return 0;
            item.clipped = v > 0 ? 1 : 0;
            return 0;
        case AX_VOLUMEGRIDS:
            if (int err = parseDouble(&v)) return err;
            if (std::isnan(v)) return 0;
            item.volumeGrids = v > 0 ? TruncateToInt32(v) : 0;
            return 0;
        case AX_VOLUMEGRIDSRGBA: {
            double color[4] = {0, 0, 0, 1};
            if (int err = readColor(color, true)) return err;
            grids([&](planeRecord& p) {
                for (int c = 0; c < 4; ++c) p.gridLinesColor[c] = color[c];
            });
            return 0;
        }
        case AX_VOLUMEGRIDSLINEWIDTH:
            if (int err = parseDouble(&v)) return err;
            if (std::isnan(v)) return 0;
            grids([&](planeRecord& p) { p.gridLineWidth = static_cast<float>(v); });
            return 0;
        default: return VORN_ERR_BAD_KEYWORD;
    }
}

}  // namespace

int axes::parseProperty() {
    skipEqualSign();
    if (PeekCmdChar() != '{') return ERR_BAD_VALUE;
    TakeCmdChar();
    int32_t index = -1;
    bool indexGiven = false;
    const int next = PeekCmdChar();
    if (next == CMD_NUMBER_NEXT || next == '-' || next == '+' || next == '.' ||
        (next >= '0' && next <= '9')) {
        if (int err = parseInt(&index)) return err;
        indexGiven = true;
        if (index < -1 || index >= entryCount) return ERR_BAD_AXIS_NUMBER;
    }
    int32_t keyword = -1;
    {
        const int err = ParseCmdKeyword(kAxesKeywords, &keyword);
        if (err == CMD_AT_END) return VORN_ERR_BAD_KEYWORD;
        if (err) return err;
    }
    skipEqualSign();
    if (PeekCmdChar() == ',') TakeCmdChar();
    if (int err = applyAxesKeyword(*this, keyword, index, indexGiven)) return err;
    endProperty();
    return 0;
}

// ---- fitting --------------------------------------------------------------------

void axes::fitToLimits(boxLimits& limitsRecord, int32_t soleItem) {
    for (int32_t i = 0; i < entryCount; ++i) {
        axisEntry& e = entries[i];
        e.scaling = sceneScaling;
        e.place(limitsRecord, axisMode, soleItem);
        double first = 0, last = 0;
        if (const int err = e.computeTicks(&first, &last)) {
            // The entry has been reset to automatic ticks; the next fit
            // computes them.
            if (err == ERR_TOO_MANY_TICKS) {
                char line[96];
                std::snprintf(line, sizeof line, "%s\r", kTooManyTicksNotice);
                ZULHistoryNotice(line);
            }
            continue;
        }
        if (e.tickmarkType != kTicksAutomatic) continue;
        int32_t c = -1;
        if (e.axisType & kAxisAlongX)
            c = 0;
        else if (e.axisType & kAxisAlongY)
            c = 1;
        else if (e.axisType & kAxisAlongZ)
            c = 2;
        if (c < 0) continue;
        const double low = first < last ? first : last;
        const double high = first < last ? last : first;
        if (limitsRecord.data[2 * c] > low) limitsRecord.data[2 * c] = low;
        if (limitsRecord.data[2 * c + 1] < high) limitsRecord.data[2 * c + 1] = high;
    }
    limits = &limitsRecord;
}

void axes::showMainTickLabels() {
    for (int32_t i = 0; i < entryCount; ++i)
        if (entries[i].axisType & 0x7) entries[i].ticks = 3;
}

void axes::resetTripletScale() {
    if (family != kAxisFamilyTriplet || entryCount < 3) return;
    entries[0].axisRange[1][0] = 1;
    entries[1].axisRange[1][1] = 1;
    entries[2].axisRange[1][2] = 1;
}

// ---- fonts ------------------------------------------------------------------------

int axes::needsFonts() const {
    for (int32_t i = 0; i < entryCount; ++i)
        if ((entries[i].ticks & 2) || entries[i].label) return 1;
    return 0;
}

int32_t axes::fontNeeds(int32_t element) const {
    if (element < 0 || element >= entryCount) return 0;
    const axisEntry& e = entries[element];
    return (e.ticks != 0 ? 1 : 0) + (e.label ? 2 : 0);
}

void axes::labelFontName(int32_t element, char* buffer) const {
    buffer[0] = 0;
    if (element < 0 || element >= entryCount || !entries[element].label) return;
    entries[element].label->getFontName(buffer);
}

void axes::setFontListBase(int32_t element, int32_t type, uint32_t base) {
    if (element < 0 || element >= entryCount) return;
    if (type >= 2)
        entries[element].axisLabelFontBase = static_cast<int32_t>(base);
    else
        entries[element].tickLabelFontBase = static_cast<int32_t>(base);
}

void axes::forgetFontLists() {
    for (int32_t i = 0; i < entryCount; ++i) {
        entries[i].tickLabelFontBase = -1;
        entries[i].axisLabelFontBase = -1;
    }
}

void axes::getFontName(char* buffer, int32_t element) {
    buffer[0] = 0;
    if (element < 0 || element >= entryCount) return;
    copyName(buffer, entries[element].fontName);
}

void axes::setFontName(const char* fontName) {
    for (int32_t i = 0; i < entryCount; ++i) copyName(entries[i].fontName, fontName);
}

int axes::getLogFont(tagLOGFONTA* font, int32_t element) {
    if (element < 0 || element >= entryCount) return 0;
    std::memcpy(font, entries[element].tickLabelFont, sizeof(LOGFONTA));
    return 1;
}

void axes::setFontMetrics(const int32_t metrics[6], int32_t element) {
    if (element < 0 || element >= entryCount) return;
    unpackFontMetrics(metrics, entries[element].glyphMetrics);
}

// ---- recreation comparison ---------------------------------------------------------

int axes::ticksAgree(int32_t recreationKind) const {
    if (entryCount <= 0) return 0;
    double first[6];
    const int32_t count = entries[0].getValues(recreationKind, first);
    if (count < 0) return 0;
    for (int32_t i = 1; i < entryCount; ++i) {
        double values[6];
        if (entries[i].getValues(recreationKind, values) != count) return 0;
        for (int32_t k = 0; k < count; ++k)
            if (!(values[k] == first[k])) return 0;
    }
    return 1;
}

}  // namespace trivex
