// The recreation lines of an axes object: its own settings, its faces and
// volume grids, then the settings of its entries, each written once for all
// entries when they agree and once per entry otherwise.
#include "Axes.h"

#include "RecreationText.h"
#include "SmallRoutines.h"

#include <hostsupport/ZULHost.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

namespace trivex {
namespace {

// The number of recreation kinds of an entry.
constexpr int32_t kRecreationKinds = 41;

// ",\"text\"" with the text's quotes and backslashes escaped, so that the
// line replays the text as it is.
std::string quotedValue(const char* text) {
    // The buffer is sized for the worst case, a backslash before every character plus the closing
    // zero: a"b has 3 characters and gets 7 bytes.
    std::string escaped(2 * std::strlen(text) + 1, '\0');
    escapeQuotedText(text, escaped.data(), static_cast<int32_t>(escaped.size()));
    // Cuts the string back to the characters before the first zero byte; without this the unused
    // zeros would stay inside the std::string ahead of the closing quote.
    escaped.resize(std::strlen(escaped.c_str()));
    return ",\"" + escaped + "\"";
}

// The keyword of each kind that has one, and whether it writes integers.
struct kindLine {
    const char* keyword;
    bool integers;
};
// Indexed by kind, so the position of a row is its number and an entry cannot be moved or dropped
// without renumbering the switches below. A null keyword marks a kind that gives no line. The
// integers flag counts just for kinds that reach the default branch of writeRecreationLine; those
// with a case of their own choose their format there.
const kindLine kKindLines[kRecreationKinds] = {
    {"axisRange", false},
    {"lineWidth", false},
    {"axisType", true},
    {"axisScalingMode", true},
    {"axisColor", false},
    {"axisScale", false},
    {"ticks", true},
    {"labelRotationAxis", false},
    {"labelRotationAngle", false},
    {"labelOffset", false},
    {"tickScaling", false},
    {"canonicalTick", false},
    {"canonicalIncrement", false},
    {"canonicalPower", true},
    {"canonicalDigits", true},
    {"labelColor", false},
    {"fontScaleFactor", false},
    {nullptr, false},
    {nullptr, false},
    {nullptr, false},
    {nullptr, false},
    {nullptr, false},
    {"numTicks", true},
    {nullptr, false},
    {"axisMinValue", false},
    {"axisMaxValue", false},
    {"highTrip", false},
    {"lowTrip", false},
    {"tickmarkType", true},
    {"tickLevelWave", false},
    {"tickLabelWave", false},
    {"axisLabel", true},
    {"axisLabelText", false},
    {"axisLabelCenter", false},
    {"axisLabelDistance", false},
    {"axisLabelScale", false},
    {"axisLabelRGBA", false},
    {"axisLabelTilt", false},
    {"axisLabelFont", false},
    {"axisLabelFlip", true},
    {"visible", true},
};

bool isCustom(const axisEntry& e) {
    return (e.axisType & kAxisCustom) != 0;
}

// Whether the entry writes the kind at all.
bool writesKind(const axisEntry& e, int32_t kind) {
    // May be null. Every label kind below tests it, which is what lets writeRecreationLine use the
    // label without a test of its own.
    const axisLabel* l = e.label.get();
    switch (kind) {
        case 0: return true;
        case 1: return e.lineWidth != 1;
        case 2: return !isCustom(e);
        case 3: return e.axisScalingMode != 2;
        case 4: return true;
        case 5: return e.axisScale != 1;
        case 6: return e.ticks != 0;
        // The rotation axis and the angle go together: with a zero angle the axis turns nothing,
        // so neither is written even if the axis is set.
        case 7: return e.labelRotationAngle != 0;
        case 8: return e.labelRotationAngle != 0;
        case 9: return e.labelOffset[0] != 0 || e.labelOffset[1] != 0 || e.labelOffset[2] != 0;
        case 10: return e.tickScaling != 1;
        case 11: return e.canonicalTick != 0;
        // An exact comparison with the double 0.1. A value that came through a float differs from
        // it in the last digits and is written.
        case 12: return e.canonicalIncrement != 0.1;
        case 13: return e.canonicalPower != 0;
        case 14: return e.canonicalDigits != 1;
        case 15:
            return e.labelColor[0] != 0 || e.labelColor[1] != 0 || e.labelColor[2] != 0 ||
                   e.labelColor[3] != 1;
        case 16: return e.fontScaleFactor != 1;
        case 22: return e.numTicks != 5;
        case 24:
        case 25: return isCustom(e);
        case 26: return e.highTrip != 100000;
        case 27: return e.lowTrip != 0.00001;
        case 28: return e.tickmarkType != 0;
        case 29: return e.tickLevelWave != nullptr;
        case 30: return e.tickLabelWave != nullptr;
        case 31:
        case 33:
        case 34:
        case 36: return l != nullptr;
        case 32: return l && l->text[0];
        case 35: return l && l->scale != 1;
        case 37: return l && l->tilt != 0;
        case 38: return l && std::string(l->fontName) != "Geneva";
        case 39: return l && l->flip != 0;
        case 40: return e.visible == 0;
        default: return false;
    }
}

}  // namespace

// Fills values with the numbers of one kind and returns how many there are, at most four. 0 means
// the kind has no value; -1 means it is not answered here, as for the range, the custom limits,
// the tick waves and everything of the label.
int32_t axisEntry::getValues(int32_t kind, double values[6]) const {
    // The braces of the initializer list refuse a narrowing conversion, which is why integer
    // fields are cast to double at each call. A 32-bit integer fits a double exactly, so nothing
    // is lost.
    auto put = [values](std::initializer_list<double> list) {
        int32_t n = 0;
        for (double v : list) values[n++] = v;
        return n;
    };
    switch (kind) {
        case 1: return put({lineWidth});
        case 2: return put({static_cast<double>(axisType)});
        case 3: return put({static_cast<double>(axisScalingMode)});
        case 4: return put({axisColor[0], axisColor[1], axisColor[2], axisColor[3]});
        case 5: return put({axisScale});
        case 6: return put({static_cast<double>(ticks)});
        case 7: return put({labelRotationAxis[0], labelRotationAxis[1], labelRotationAxis[2]});
        case 8: return put({labelRotationAngle});
        case 9: return put({labelOffset[0], labelOffset[1], labelOffset[2]});
        case 10: return put({tickScaling});
        case 11: return put({canonicalTick});
        case 12: return put({canonicalIncrement});
        case 13: return put({static_cast<double>(canonicalPower)});
        case 14: return put({static_cast<double>(canonicalDigits)});
        case 15: return put({labelColor[0], labelColor[1], labelColor[2], labelColor[3]});
        case 16: return put({fontScaleFactor});
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
        case 23: return 0;
        case 22: return put({static_cast<double>(numTicks)});
        case 26: return put({highTrip});
        case 27: return put({lowTrip});
        case 28: return put({static_cast<double>(tickmarkType)});
        default: return -1;
    }
}

// Appends at most one line. 0 covers both a line written and a kind that needs none; any other
// result comes from appendLine. With index 2, kind 6 and ticks 3 the braces hold {2,ticks,3}.
int axisEntry::writeRecreationLine(recreationText& text, const char* itemName, int32_t kind,
                                   int32_t index) const {
    // The range test must come first, as it guards the table lookup after it.
    if (kind < 0 || kind >= kRecreationKinds || !kKindLines[kind].keyword) return 0;
    if (!writesKind(*this, kind)) return 0;
    std::string line = "\tModifyTrivex ModifyObject=" + std::string(itemName) + ",property={" +
                       std::to_string(index) + "," + kKindLines[kind].keyword;
    auto number = [&line](double v) {
        line += ",";
        line += exactDouble(v).text;
    };
    // Floats are formatted as floats: widened to double, 0.1f would be 0.10000000149..., digits
    // the field never held.
    auto single = [&line](float v) {
        line += ",";
        line += exactFloat(v).text;
    };
    auto integer = [&line](int64_t v) { line += "," + std::to_string(v); };
    const axisLabel* l = label.get();
    switch (kind) {
        case 0:
            // Six numbers, the three coordinates of the first end and then those of the second.
            for (int end = 0; end < 2; ++end)
                for (int c = 0; c < 3; ++c) number(axisRange[end][c]);
            break;
        case 24: number(axisMinValue); break;
        case 25: number(axisMaxValue); break;
        case 29:
        case 30: {
            char path[FOLDER_PATH_BUFFER_SIZE + NAME_BUFFER_SIZE + 8] = "";
            // A wave without a path drops this line and not the whole recreation: the result is 0
            // and the partly built text is discarded, since nothing is appended before the end.
            if (getWavePath(kind == 29 ? tickLevelWave : tickLabelWave, path)) return 0;
            line += ",";
            line += path;
            break;
        }
        // Comes before the other label kinds because the kinds are written in rising order. Making
        // a label through setHasLabel resets centre and distance, so their values have to follow
        // it.
        case 31: integer(1); break;
        case 32: line += quotedValue(l->text); break;
        case 33: single(l->centre); break;
        case 34: single(l->distance); break;
        case 35: single(l->scale); break;
        case 36:
            for (float c : l->color) single(c);
            break;
        case 37: single(l->tilt); break;
        case 38: line += quotedValue(l->fontName); break;
        // Any non-zero flip is written as 1.
        case 39: integer(1); break;
        case 40: integer(0); break;
        default: {
            double values[6];
            const int32_t n = getValues(kind, values);
            for (int32_t k = 0; k < n; ++k) {
                if (kKindLines[kind].integers)
                    integer(static_cast<int64_t>(values[k]));
                else
                    number(values[k]);
            }
            break;
        }
    }
    line += "}";
    return text.appendLine(line.c_str());
}

// Writes the object's own settings first, then those of its entries. The first error ends the work
// and is returned; lines appended before it remain in the text. An index of -1 addresses the
// object as a whole, or all entries at once.
int axes::writeRecreation(recreationText& text) {
    const std::string prefix = "\tModifyTrivex ModifyObject=" + std::string(name) + ",property={";
    auto put = [&text, &prefix](const std::string& rest) {
        return text.appendLine((prefix + rest + "}").c_str());
    };
    auto d = [](double v) { return std::string(exactDouble(v).text); };
    auto f = [](float v) { return std::string(exactFloat(v).text); };
    auto color = [&d](const double c[4]) {
        return d(c[0]) + "," + d(c[1]) + "," + d(c[2]) + "," + d(c[3]);
    };

    if (axisMode != 0)
        if (int err = put("-1,axisMode," + std::to_string(axisMode))) return err;
    // An extrusion within 0.001 of zero, of either sign, counts as none.
    if (std::fabs(extrude) > 0.001)
        if (int err = put("-1,extrude," + f(extrude))) return err;
    if (volumeGrids > 0) {
        if (int err = put("-1,volumeGrids," + std::to_string(volumeGrids))) return err;
        // Each grid is addressed by its bit and not its position: volumeGrids 5 writes records 0
        // and 2, under the indexes 1 and 4.
        for (int32_t g = 0; g < 3; ++g) {
            if (!(volumeGrids & (1 << g))) continue;
            const std::string bit = std::to_string(1 << g);
            const planeRecord& p = volumeGridRecords[g];
            if (int err = put(bit + ",VOLUMEGRIDSRGBA," + color(p.gridLinesColor))) return err;
            if (int err = put(bit + ",volumeGridsLineWidth," + f(p.gridLineWidth))) return err;
        }
    }
    if (family == kAxisFamilyBox) {
        for (int32_t face = 0; face < 6; ++face) {
            const planeRecord& p = planes[face];
            // A face without a grid type is skipped whole, its line width included.
            if (p.gridType == 0) continue;
            const std::string at = std::to_string(face);
            if (int err = put(at + ",gridType," + std::to_string(p.gridType))) return err;
            // Bit 1 brings the plane colour and bit 0x20 the line colour and counts, so a gridType
            // of 0x21 writes both groups. The line width below depends on neither bit.
            if (p.gridType & 1)
                if (int err = put(at + ",gridPlaneColor," + color(p.gridPlaneColor))) return err;
            if (p.gridType & 0x20) {
                if (int err = put(at + ",gridLinesColor," + color(p.gridLinesColor))) return err;
                if (int err = put(at + ",gridPrimaryCount," + std::to_string(p.gridPrimaryCount)))
                    return err;
                if (int err =
                        put(at + ",gridSecondaryCount," + std::to_string(p.gridSecondaryCount)))
                    return err;
            }
            if (p.gridLineWidth != 1)
                if (int err = put(at + ",gridLineWidth," + f(p.gridLineWidth))) return err;
        }
    }
    if (clipped == 1)
        if (int err = text.appendLine((prefix + "CLIPPED,1}").c_str())) return err;

    if (!entries || entryCount <= 0) return 0;
    // A custom axis has its settings in entry 0, which is written under index 0 without asking
    // whether entries agree.
    if (family == kAxisFamilyCustom) {
        for (int32_t kind = 0; kind < kRecreationKinds; ++kind)
            if (int err = entries[0].writeRecreationLine(text, name, kind, 0)) return err;
        return 0;
    }
    // True when each entry of a box has just the role its position gives it, for example bit 8
    // with the box family for entry 3. The axisType lines would then say nothing new and are left
    // out.
    bool ownRoles = family == kAxisFamilyBox;
    for (int32_t i = 0; ownRoles && i < entryCount; ++i)
        ownRoles = entries[i].axisType == ((1u << i) | kAxisFamilyBox);
    for (int32_t kind = 0; kind < kRecreationKinds; ++kind) {
        if (kind == 2 && ownRoles) continue;
        // Entry 0 speaks for all under index -1. When the shared value is the one writesKind
        // leaves out, no line results.
        if (ticksAgree(kind)) {
            if (int err = entries[0].writeRecreationLine(text, name, kind, -1)) return err;
            continue;
        }
        // Each entry still decides for itself: line widths 1, 2, 1 disagree, yet just entry 1
        // writes a line, as 1 is left out.
        for (int32_t i = 0; i < entryCount; ++i)
            if (int err = entries[i].writeRecreationLine(text, name, kind, i)) return err;
    }
    return 0;
}

}  // namespace trivex
