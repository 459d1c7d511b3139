// The axes object: its families of entries, the copy, the fit to the
// scene's limits, the fonts its entries draw with, and its drawing
// (entries, faces of the box, volume grids). Its property commands and
// recreation lines go through the rows of AxesProperties.h.
#include "Axes.h"

#include "BoxLimits.h"
#include "DrawContext.h"
#include "NameRules.h"
#include "ObjectKinds.h"
#include "TrivexErrors.h"
#include "WaveRef.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

namespace trivex {
namespace {

// The order of the faces is shared by planes, kFaceCorners and kFaceGrids: minimum then maximum Z,
// then Y, then X. Change one and the others must follow.
constexpr int32_t kFaceCount = 6;
constexpr int32_t kBoxEntries = 12;

}  // namespace

// ---- lifetime -----------------------------------------------------------

axes::axes() {
    kind = KIND_AXES;
    clipped = 0;
}

// The bases are default-constructed and assign does the copying. A constructor has no return code,
// so a failed copy shows only through incomplete, which the caller has to test.
axes::axes(const axes& source) : itemObject(), outlineTextUser() {
    kind = KIND_AXES;
    clipped = 0;
    if (assign(source) != 0) incomplete = true;
}

axes::~axes() = default;

// Builds the new entries aside and installs them last, so an unknown family or failed allocation
// leaves the object as it was. On success the old entries and their settings are gone.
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
        // Each entry gets its own bit beside the family code: entry 0 gets 1, entry 2 gets 4 and
        // entry 11 gets 0x800. Other methods test these bits to learn which axis an entry is.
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

// Copies step by step and returns the first error without rolling back. After a nonzero result the
// object may hold a mix of old and copied state, which is why the copy constructor marks it
// incomplete.
int axes::assign(const axes& other) {
    // An array that is already large enough is reused: going from 12 entries to 3 overwrites the
    // first three and lowers entryCount. An empty source still gets one allocated element, so
    // entries is not null after this step.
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
    // The test is on this object's own vertices, not the source's. Entries, name and attributes
    // have already been copied when it fails.
    if (vertices) {
        ZULHistoryNotice("Axes should not have data.\r");
        return ERR_BAD_VALUE;
    }
    if (other.waveRef) {
        // The word struct is needed because the member waveRef hides the type of the same name.
        // The copy is made before the old reference is deleted, so a failed allocation leaves the
        // old one in place.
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

// The axes add nothing to the bounds; the call only serves as the moment to bring tick waves up to
// date. One changed record is enough to have the records of all entries revalidated.
void axes::getBounds(boxLimits& record) {
    (void)record;
    if (!dataChanged()) return;
    for (int32_t i = 0; i < entryCount; ++i)
        if (entries[i].tickRecord) entries[i].tickRecord->revalidateTickWaves();
}

int axes::usesWave(WaveHandle wave) const {
    // Without this test a null handle would match every entry that has no tick wave set.
    if (!wave) return 0;
    for (int32_t i = 0; i < entryCount; ++i)
        if (entries[i].tickLevelWave == wave || entries[i].tickLabelWave == wave) return 1;
    return 0;
}

// ---- fitting --------------------------------------------------------------------

void axes::fitToLimits(boxLimits& limitsRecord, int32_t soleItem) {
    for (int32_t i = 0; i < entryCount; ++i) {
        axisEntry& e = entries[i];
        e.scaling = sceneScaling;
        // The limits can grow during this loop, so an entry is placed against limits already
        // widened by the entries before it, while those earlier entries are not placed again. The
        // order of the entries therefore matters.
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
        // Only automatic ticks may widen the scene's limits. An entry with other ticks, or one
        // whose computation failed above, leaves them alone.
        if (e.tickmarkType != kTicksAutomatic) continue;
        int32_t c = -1;
        if (e.axisType & kAxisAlongX)
            c = 0;
        else if (e.axisType & kAxisAlongY)
            c = 1;
        else if (e.axisType & kAxisAlongZ)
            c = 2;
        if (c < 0) continue;
        // The ticks may run downwards, so the two ends are sorted first. With X limits 0 to 9.7,
        // first 10 and last 0 give low 0 and high 10, and data[1] grows to 10. Limits only widen
        // here and do not shrink.
        const double low = first < last ? first : last;
        const double high = first < last ? last : first;
        if (limitsRecord.data[2 * c] > low) limitsRecord.data[2 * c] = low;
        if (limitsRecord.data[2 * c + 1] < high) limitsRecord.data[2 * c + 1] = high;
    }
    // Only the address is kept, so the caller's record must outlive its use through limits.
    limits = &limitsRecord;
}

void axes::showMainTickLabels() {
    // The mask 0x7 covers the bits setAxesType gives to entries 0, 1 and 2, one axis per
    // direction. The value 3 includes bit 2, the one needsFonts looks for.
    for (int32_t i = 0; i < entryCount; ++i)
        if (entries[i].axisType & 0x7) entries[i].ticks = 3;
}

void axes::resetTripletScale() {
    if (family != kAxisFamilyTriplet || entryCount < 3) return;
    // Each axis has only the end coordinate along its own direction set to 1; its start and its
    // other two end coordinates stay as they are.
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

// Returns a bit mask: 1 for a tick label font, 2 for an axis label font. Ticks without a label
// give 1, a label without ticks gives 2, and both give 3.
int32_t axes::fontNeeds(int32_t element) const {
    if (element < 0 || element >= entryCount) return 0;
    const axisEntry& e = entries[element];
    return (e.ticks != 0 ? 1 : 0) + (e.label ? 2 : 0);
}

void axes::labelFontName(int32_t element, char* buffer) const {
    // The buffer is emptied first, so a bad index or an entry without a label yields an empty
    // string rather than leftover text.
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

// Resets only the stored numbers to -1; the display lists themselves are not deleted here.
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

// Returns 0 and leaves the caller's font untouched when the index is out of range, so the result
// must be checked before the font is used.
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

bool axes::entriesAgree(const propertyRow<axisEntry>& row) const {
    // With no entries or no getter there is no common value to report, so the answer is false.
    // Comparing each entry with entry 0 is enough to show that all agree; a single entry agrees
    // with itself.
    if (entryCount <= 0 || !row.get) return false;
    propertyValue first;
    row.get(entries[0], first);
    for (int32_t i = 1; i < entryCount; ++i) {
        propertyValue value;
        row.get(entries[i], value);
        if (value.count != first.count || value.text != first.text || value.wave != first.wave)
            return false;
        // The counts are known to be equal here, so both arrays are read over the same range. NaN
        // differs even from NaN, so a NaN among these numbers makes two entries disagree.
        for (int32_t k = 0; k < value.count; ++k)
            if (!(value.numbers[k] == first.numbers[k])) return false;
    }
    return true;
}

// ---- drawing ---------------------------------------------------------------------------

void axes::draw(drawContext* context) {
    if (!entries || entryCount <= 0) return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // While lighting is on, OpenGL ignores glColor unless color material is enabled. This lets the
    // colors of entries, faces and grids act as their ambient and diffuse material.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    saveAndEnableColorMaterial(context);
    for (int32_t i = 0; i < entryCount; ++i)
        if (entries[i].visible) entries[i].draw();
    // The face and grid code indexes entries 0 to 11 without checking, so exactly twelve entries
    // must be present before it runs.
    if (family == kAxisFamilyBox && entryCount == kBoxEntries) {
        if (volumeGrids > 0) drawVolumeGrids();
        drawPlanes();
    }
    restoreColorMaterial(context);
    glPopAttrib();
}

void axes::drawText(drawContext* context) {
    if (!entries || entryCount <= 0) return;
    saveAndEnableColorMaterial(context);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    for (int32_t i = 0; i < entryCount; ++i)
        if (entries[i].axisType != 0 && entries[i].visible) entries[i].drawText(context);
    restoreColorMaterial(context);
}

void axes::drawPlanes() const {
    for (int32_t f = 0; f < kFaceCount; ++f) {
        const uint32_t type = planes[f].gridType;
        if (type == 0) continue;
        // Bit 1 fills the face and the other bits ask for grid lines, independently of each other.
        // A gridType of 5 fills the face and starts its first set of lines at the ticks.
        if (type & 1) drawPlane(f);
        if (type & (2 | 4 | 8 | 0x10)) drawPlaneGrid(f);
    }
}

namespace {

// The four corners of each face: entry and end (0 start, 1 end), in the
// order the quad is drawn.
struct corner {
    int32_t entry;
    int32_t end;
};
// Each row goes along one edge from start to end and back along the opposite edge from end to
// start. Listing both edges start to end would make the quad cross itself.
const corner kFaceCorners[6][4] = {
    {{0, 0}, {0, 1}, {9, 1}, {9, 0}},   {{11, 0}, {11, 1}, {10, 1}, {10, 0}},
    {{0, 0}, {0, 1}, {11, 1}, {11, 0}}, {{10, 0}, {10, 1}, {9, 1}, {9, 0}},
    {{1, 0}, {1, 1}, {6, 1}, {6, 0}},   {{7, 0}, {7, 1}, {8, 1}, {8, 0}},
};

// One set of grid lines of a face: the coordinate the lines run along, the
// two entries whose starts give their length, the entries whose tick
// points start them.
struct lineSet {
    int32_t along;
    int32_t lengthTo, lengthFrom;
    int32_t firstEntry, secondEntry;
};
struct faceGrid {
    int32_t normal;   // the coordinate across the face
    // The shift moves the lines slightly into the box, so that they do not lie in the same plane
    // as the filled face and fight with it in the depth buffer.
    double offset;    // +0.01 for a minimum face, -0.01 for a maximum face
    lineSet sets[2];  // first set (bit 4, primary count), second (bit 0x10)
};
// In the first row, set one runs along Y from the X axes 0 and 9. If these start at y -1 and 1,
// the length is 2: lines from the ticks of entry 0 go +2, and those from entry 9 go -2.
const faceGrid kFaceGrids[6] = {
    {2, 0.01, {{1, 9, 0, 0, 9}, {0, 8, 1, 1, 8}}},
    {2, -0.01, {{1, 11, 10, 10, 11}, {0, 7, 6, 6, 7}}},
    {1, 0.01, {{2, 11, 0, 0, 11}, {0, 5, 2, 2, 5}}},
    {1, -0.01, {{2, 10, 9, 9, 10}, {0, 4, 3, 3, 4}}},
    {0, 0.01, {{2, 6, 1, 1, 6}, {1, 3, 2, 2, 3}}},
    {0, -0.01, {{2, 8, 7, 7, 8}, {1, 5, 4, 4, 5}}},
};

// The length is signed, so a line can run either way from its starting point. The width is set
// before glBegin because OpenGL rejects glLineWidth between glBegin and glEnd.
void gridLine(const double from[3], int32_t along, double length, const planeRecord& p) {
    double to[3] = {from[0], from[1], from[2]};
    to[along] += length;
    glLineWidth(p.gridLineWidth);
    glBegin(GL_LINES);
    glColor4dv(p.gridLinesColor);
    glVertex3dv(from);
    glVertex3dv(to);
    glEnd();
}

}  // namespace

void axes::drawPlane(int32_t face) const {
    glColor4dv(planes[face].gridPlaneColor);
    glBegin(GL_QUADS);
    for (const corner& c : kFaceCorners[face]) glVertex3dv(entries[c.entry].axisRange[c.end]);
    glEnd();
}

void axes::drawPlaneGrid(int32_t face) const {
    const planeRecord& p = planes[face];
    const faceGrid& g = kFaceGrids[face];
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    for (int32_t s = 0; s < 2; ++s) {
        const lineSet& set = g.sets[s];
        const double delta = entries[set.lengthTo].axisRange[0][set.along] -
                             entries[set.lengthFrom].axisRange[0][set.along];
        // Each set chooses its own mode. With gridType 4 the first set follows the ticks, while
        // the second is still spaced evenly by gridSecondaryCount.
        const bool atTicks = (p.gridType & (s == 0 ? 4u : 0x10u)) != 0;
        if (atTicks) {
            const int32_t named[2] = {set.firstEntry, set.secondEntry};
            for (int32_t k = 0; k < 2; ++k) {
                const axisRecord* r = entries[named[k]].tickRecord.get();
                if (!r) continue;
                const double length = k == 0 ? delta : -delta;
                // The points are stored flat, three numbers each. Writing the test as t + 2 < size
                // copes with an empty array, where size - 2 would wrap around, and drops an
                // incomplete last point.
                for (size_t t = 0; t + 2 < r->tickPoints.size(); t += 3) {
                    double from[3] = {r->tickPoints[t], r->tickPoints[t + 1], r->tickPoints[t + 2]};
                    // A NaN first coordinate marks a point that gets no line.
                    if (std::isnan(from[0])) continue;
                    from[g.normal] += g.offset;
                    gridLine(from, set.along, length, p);
                }
            }
        } else {
            const int32_t parts = s == 0 ? p.gridPrimaryCount : p.gridSecondaryCount;
            // The count is a number of parts, not of lines: 4 parts give 3 lines, at 0.25, 0.5 and
            // 0.75 of the edge. One part or fewer has no inner division to draw.
            if (parts <= 1) continue;
            const axisEntry& e = entries[set.firstEntry];
            for (int32_t i = 1; i < parts; ++i) {
                const double f = static_cast<double>(i) / parts;
                double from[3];
                for (int c = 0; c < 3; ++c)
                    from[c] = e.axisRange[0][c] + f * (e.axisRange[1][c] - e.axisRange[0][c]);
                from[g.normal] += g.offset;
                gridLine(from, set.along, delta, p);
            }
        }
    }
    glPopAttrib();
}

void axes::drawVolumeGrids() const {
    // Picks the first of the four parallel edges that has usable ticks, or null if none has. Any
    // of them will do, because only the coordinate along the edge is read from its points.
    auto ticksOf = [this](std::initializer_list<int32_t> candidates) -> const axisRecord* {
        for (int32_t i : candidates) {
            const axisRecord* r = entries[i].tickRecord.get();
            if (r && r->count > 0 && !r->tickPoints.empty()) return r;
        }
        return nullptr;
    };
    const axisRecord* ticks[3] = {ticksOf({0, 9, 10, 11}), ticksOf({1, 6, 7, 8}),
                                  ticksOf({2, 3, 4, 5})};
    // Lines parallel to coordinate c run from the start of one entry to the
    // start of another along c, at every pair of ticks of the other two.
    struct span {
        int32_t fromEntry, toEntry;
    };
    const span spans[3] = {{1, 8}, {0, 9}, {0, 11}};
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    for (int32_t c = 0; c < 3; ++c) {
        // Bit c of volumeGrids turns on the lines parallel to coordinate c, so a value of 5 draws
        // those along X and Z but not Y.
        if (!(volumeGrids & (1 << c))) continue;
        const int32_t a = (c + 1) % 3, b = (c + 2) % 3;
        // The lines stand at crossings of two tick sets, so a direction is skipped if either set
        // is missing.
        if (!ticks[a] || !ticks[b]) continue;
        const planeRecord& p = volumeGridRecords[c];
        glLineWidth(p.gridLineWidth);
        const double low = entries[spans[c].fromEntry].axisRange[0][c];
        const double high = entries[spans[c].toEntry].axisRange[0][c];
        const auto& pa = ticks[a]->tickPoints;
        const auto& pb = ticks[b]->tickPoints;
        // Every tick of one axis is paired with every tick of the other, so 5 and 4 ticks give 20
        // lines, each crossing the whole box from low to high.
        for (size_t i = 0; i + 2 < pa.size(); i += 3) {
            if (std::isnan(pa[i])) continue;
            for (size_t j = 0; j + 2 < pb.size(); j += 3) {
                if (std::isnan(pb[j])) continue;
                double from[3], to[3];
                from[a] = to[a] = pa[i + a];
                from[b] = to[b] = pb[j + b];
                from[c] = low;
                to[c] = high;
                glBegin(GL_LINES);
                glColor4dv(p.gridLinesColor);
                glVertex3dv(from);
                glVertex3dv(to);
                glEnd();
            }
        }
    }
    glPopAttrib();
}

}  // namespace trivex
