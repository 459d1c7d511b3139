#include "SurfaceDialog.h"

#include "CtabScalingDialog.h"
#include "PlotDialog.h"

#include "IsoSurface.h"
#include "NameRules.h"
#include "Surface.h"
#include "PlotWindow.h"
#include "WaveRef.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>

namespace trivex {
namespace {

constexpr int kTemplate = 1118;

enum control : int {
    NAME_FIELD = 10,
    DATA_WAVE = 11,
    FILL_SURFACE_BOX = 12,
    DRAW_POINTS_BOX = 13,
    SOURCE_POPUP = 14,
    FRONT_LABEL = 20,
    FRONT_BUTTON = 21,
    FRONT_ALPHA_LABEL = 22,
    FRONT_ALPHA = 23,
    BACK_LABEL = 24,
    BACK_BUTTON = 25,
    BACK_ALPHA_LABEL = 26,
    BACK_ALPHA = 27,
    SURFACE_TABLE = 28,
    SURFACE_WAVE = 29,
    GRID_LINES_BOX = 31,
    LINE_WIDTH_BOX = 32,
    LINE_WIDTH = 33,
    LINE_BUTTON = 34,
    LINE_ALPHA_LABEL = 35,
    LINE_ALPHA = 36,
    CALC_NORMALS_BOX = 37,
    SURFACE_RADIO = 41,  // 41 to 44: no colour, constant, table, wave
    TEXTURE_TYPE_LABEL = 46,
    TEXTURE_WAVE_LABEL = 47,
    LINE_RADIO = 51,  // 51 to 54
    LINE_TABLE = 60,
    LINE_WAVE = 61,
    NUMBER_LABEL = 80,
    NUMBER_FIELD = 81,
    SURFACE_DETAILS = 142,
    LINE_DETAILS = 143,
    TEXTURE_TYPE = 144,
    TEXTURE_WAVE = 145,
};

// The source codes in the order of the source pop-up's entries.
constexpr int32_t kSources[] = {SRC_MATRIX,         SRC_TRIANGLES,      SRC_VOLUME,
                                SRC_PARAMETRIC,     SRC_QUADS,          SRC_DISJOINT_QUADS,
                                SRC_VOLUME_Z_PLANE, SRC_VOLUME_Y_PLANE, SRC_VOLUME_X_PLANE};
constexpr char kSourceNames[] =
    "Matrix wave;Triangles wave;Volume wave;Parametric wave;Quad Wave;Disjoint Quad Wave;"
    "Volume ZPlane;Volume YPlane;Volume XPlane";

int sourceEntry(int32_t code) {
    for (int i = 0; i < static_cast<int>(std::size(kSources)); ++i)
        if (kSources[i] == code) return i;
    return -1;
}

// The volume sources, whose number field is the plane.
bool volumeSource(int32_t code) {
    return code == SRC_VOLUME || code == SRC_VOLUME_Z_PLANE || code == SRC_VOLUME_Y_PLANE ||
           code == SRC_VOLUME_X_PLANE;
}

// The user levels from which the texture settings are offered.
bool texturesOffered() {
    return userLevel > 7;
}

class surfaceDialog : public plotDialog {
public:
    surfaceDialog(surface& object, surfaceDialogMode mode, objectNameSpace* names)
        : object(object),
          iso(mode == SURFACE_DIALOG_ISO ? dynamic_cast<isoSurface*>(&object) : nullptr),
          list(objectNames(names)),
          surfaceType(object.surfaceColorType),
          lineType(object.lineColorType),
          source(object.srcMode),
          surfaceScaling(object.surfaceScaling),
          lineScaling(object.lineScaling) {
        addColorButton(FRONT_BUTTON, &front);
        addColorButton(BACK_BUTTON, &back);
        addColorButton(LINE_BUTTON, &line);
        runModal(kTemplate);
    }

    intptr_t initDialog(HWND dialog) override {
        myDialog::initDialog(dialog);
        showName(NAME_FIELD, object.name, list, nameRule::listed);
        fillColorTables(LINE_TABLE, object.lineCTab);
        fillColorTables(SURFACE_TABLE, object.surfaceCTab);
        setPopupItems(SOURCE_POPUP, kSourceNames);
        setPopupSelection(SOURCE_POPUP, sourceEntry(source));

        if (iso) {
            setTitle("Iso-Surface");
            disableItem(SOURCE_POPUP);
            setText(NUMBER_LABEL, "Iso value:");
            setDouble(NUMBER_FIELD, iso->isoValue);
            for (int id : {SURFACE_RADIO + 2, SURFACE_RADIO + 3, LINE_RADIO + 2, LINE_RADIO + 3})
                disableItem(id);
            // A new isosurface is not offered a colouring that cannot be
            // chosen here: its fill and lines take a constant colour (an
            // existing one keeps what it has, until the user changes it).
            const bool fresh = !waveOf(object.waveRef);
            if (fresh && (surfaceType == COLOR_TYPE_TABLE || surfaceType == COLOR_TYPE_WAVE))
                surfaceType = COLOR_TYPE_CONSTANT;
            if (fresh && (lineType == COLOR_TYPE_TABLE || lineType == COLOR_TYPE_WAVE))
                lineType = COLOR_TYPE_CONSTANT;
        } else {
            showPlane();
        }
        showItemGroup(iso || volumeSource(source), NUMBER_LABEL, NUMBER_FIELD);

        setCheck(CALC_NORMALS_BOX, object.calcNormals ? 1 : 0);
        setCheck(LINE_WIDTH_BOX, object.lineWidthType == 1 ? 1 : 0);
        setCheck(FILL_SURFACE_BOX, (object.fillMode & FILL_SURFACE) ? 1 : 0);
        setCheck(GRID_LINES_BOX, (object.fillMode & FILL_GRID_LINES) ? 1 : 0);
        setCheck(DRAW_POINTS_BOX, (object.fillMode & FILL_POINTS) ? 1 : 0);

        fillDataWaves();
        // A new isosurface (no volume yet) is offered the middle of its
        // volume's values, where a surface is sure to lie.
        if (iso && !waveOf(object.waveRef)) proposeIsoValue();
        fillSurfaceColorWaves();
        fillShapedWaves(LINE_WAVE, waveOf(object.lineColorWave.get()), {{0, {-1}}});

        front = tripleFromColor(object.frontColor);
        back = tripleFromColor(object.backColor);
        line = tripleFromColor(object.lineColor);
        setDouble(FRONT_ALPHA, object.frontColor[3]);
        setDouble(BACK_ALPHA, object.backColor[3]);
        setDouble(LINE_WIDTH, object.lineWidth);
        setDouble(LINE_ALPHA, object.lineColor[3]);

        if (texturesOffered()) {
            setPopupItems(TEXTURE_TYPE, "None;Uniform;From Wave;");
            setPopupSelection(TEXTURE_TYPE, object.textureType);
            fillShapedWaves(TEXTURE_WAVE, object.textureCoordWave, {{0, {-1}}});
            showItemGroup(object.textureType == 2, TEXTURE_WAVE, TEXTURE_WAVE_LABEL);
        } else {
            showItemGroup(0, TEXTURE_TYPE, TEXTURE_WAVE, TEXTURE_TYPE_LABEL, TEXTURE_WAVE_LABEL);
        }
        updateControls();
        return 1;
    }

    intptr_t command(HWND dialog, WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam);
        const int note = HIWORD(wParam);
        if (note == CBN_SELCHANGE && id == TEXTURE_TYPE) {
            int type = -1;
            getPopupSelection(TEXTURE_TYPE, &type);
            showItemGroup(type == 2, TEXTURE_WAVE, TEXTURE_WAVE_LABEL);
        } else if (note == CBN_SELCHANGE && id == SOURCE_POPUP) {
            sourceChanged();
        } else if (note == CBN_SELCHANGE && id == DATA_WAVE && iso) {
            // Another volume: a proposal the user has not changed follows it.
            double typed = 0;
            getDouble(NUMBER_FIELD, &typed);
            if (typed == proposedIso) proposeIsoValue();
        } else if (note == BN_CLICKED) {
            if (id >= SURFACE_RADIO && id < SURFACE_RADIO + 4) {
                surfaceType = id - SURFACE_RADIO;
                if (surfaceType == COLOR_TYPE_TABLE)
                    selectColorTable(SURFACE_TABLE, object.surfaceCTab);
            } else if (id >= LINE_RADIO && id < LINE_RADIO + 4) {
                lineType = id - LINE_RADIO;
                if (lineType == COLOR_TYPE_TABLE) selectColorTable(LINE_TABLE, object.lineCTab);
            } else if (id == SURFACE_DETAILS || id == LINE_DETAILS) {
                // Both edit the dialog's copies; the surface takes them at OK.
                runCtabScalingDialog(id == SURFACE_DETAILS ? surfaceScaling : lineScaling,
                                     topWindow());
            } else if (!colorButtonClicked(wParam)) {
                return propertyDialog::command(dialog, wParam, lParam);
            }
            updateControls();
            return 0;
        }
        return propertyDialog::command(dialog, wParam, lParam);
    }

    void updateControls() override {
        CheckRadioButton(window, SURFACE_RADIO, SURFACE_RADIO + 3, SURFACE_RADIO + surfaceType);
        CheckRadioButton(window, LINE_RADIO, LINE_RADIO + 3, LINE_RADIO + lineType);
        const bool constant = surfaceType == COLOR_TYPE_CONSTANT;
        for (int id = FRONT_LABEL; id <= BACK_ALPHA; ++id) showItemGroup(constant, id, id);
        showItemGroup(surfaceType == COLOR_TYPE_TABLE && !iso, SURFACE_TABLE, SURFACE_DETAILS);
        showItemGroup(surfaceType == COLOR_TYPE_WAVE, SURFACE_WAVE, SURFACE_WAVE);

        showItemGroup(lineType == COLOR_TYPE_CONSTANT, LINE_BUTTON, LINE_ALPHA_LABEL, LINE_ALPHA);
        showItemGroup(lineType == COLOR_TYPE_TABLE, LINE_TABLE, LINE_DETAILS);
        showItemGroup(lineType == COLOR_TYPE_WAVE, LINE_WAVE, LINE_WAVE);
    }

    // Everything is read and checked first; the surface changes only when
    // every value is accepted.
    int validate() override {
        // What is drawn, and the line width.
        // The boxes set or clear their own bits; the others stay.
        int32_t fillMode = object.fillMode & ~(FILL_SURFACE | FILL_GRID_LINES | FILL_POINTS);
        fillMode |= (checked(FILL_SURFACE_BOX) ? FILL_SURFACE : 0) |
                    (checked(GRID_LINES_BOX) ? FILL_GRID_LINES : 0) |
                    (checked(DRAW_POINTS_BOX) ? FILL_POINTS : 0);
        const int32_t lineWidthType = checked(LINE_WIDTH_BOX);
        double lineWidth = object.lineWidth;
        if (lineWidthType == 1)
            if (int bad = readWidth(LINE_WIDTH, &lineWidth, true)) return bad;

        // The colouring of lines and points.
        double lineColor[4];
        std::memcpy(lineColor, object.lineColor, sizeof lineColor);
        char lineTable[32];
        std::memcpy(lineTable, object.lineCTab, sizeof lineTable);
        std::unique_ptr<waveRef> lineWave;
        if (lineType == COLOR_TYPE_CONSTANT) {
            tripleToColor(line, lineColor);
            if (int bad = readDouble(LINE_ALPHA, &lineColor[3], 0, 1)) return bad;
        } else if (lineType == COLOR_TYPE_TABLE) {
            readColorTable(LINE_TABLE, lineTable);
        } else if (lineType == COLOR_TYPE_WAVE) {
            if (readWaveChoice(LINE_WAVE, object.lineColorWave.get(), lineWave)) return LINE_WAVE;
        }

        // The colouring of the fill.
        double frontColor[4], backColor[4];
        std::memcpy(frontColor, object.frontColor, sizeof frontColor);
        std::memcpy(backColor, object.backColor, sizeof backColor);
        char surfaceTable[32];
        std::memcpy(surfaceTable, object.surfaceCTab, sizeof surfaceTable);
        std::unique_ptr<waveRef> surfaceWave;
        if (surfaceType == COLOR_TYPE_CONSTANT) {
            tripleToColor(front, frontColor);
            tripleToColor(back, backColor);
            if (int bad = readDouble(FRONT_ALPHA, &frontColor[3], 0, 1)) return bad;
            if (int bad = readDouble(BACK_ALPHA, &backColor[3], 0, 1)) return bad;
        } else if (surfaceType == COLOR_TYPE_TABLE) {
            readColorTable(SURFACE_TABLE, surfaceTable);
        } else if (surfaceType == COLOR_TYPE_WAVE) {
            if (readWaveChoice(SURFACE_WAVE, object.surfaceColorWave.get(), surfaceWave))
                return SURFACE_WAVE;
        }

        // The source and its data wave; the plane (or the iso value).
        std::unique_ptr<waveRef> data;
        if (readWaveChoice(DATA_WAVE, object.waveRef, data)) return DATA_WAVE;
        int32_t plane = object.plane;
        double isoValue = iso ? iso->isoValue : 0;
        if (iso) {
            if (int bad = readDouble(NUMBER_FIELD, &isoValue)) return bad;
        } else if (volumeSource(source)) {
            if (int bad = readInt(NUMBER_FIELD, &plane, 0)) return bad;
        }

        // The texture settings, offered from user level 8 on.
        int32_t textureType = object.textureType;
        WaveHandle textureWave = object.textureCoordWave;
        if (texturesOffered()) {
            int entry = -1;
            if (getPopupSelection(TEXTURE_TYPE, &entry) >= 0 && entry >= 0)
                textureType = entry < 2 ? entry : 2;
            if (textureType == 2 && readChosenWave(TEXTURE_WAVE, &textureWave) != kWaveNamed) {
                flagInvalidItem(TEXTURE_WAVE);
                return TEXTURE_WAVE;
            }
        }

        char name[32];
        if (int bad = readName(NAME_FIELD, object.name, list, nameRule::listed, name)) return bad;

        // ---- accepted: store ----
        object.surfaceColorType = surfaceType;
        object.lineColorType = lineType;
        object.lineWidthType = lineWidthType;
        object.fillMode = fillMode;
        object.calcNormals = checked(CALC_NORMALS_BOX);
        object.lineWidth = lineWidth;
        std::memcpy(object.lineColor, lineColor, sizeof lineColor);
        std::memcpy(object.lineCTab, lineTable, sizeof lineTable);
        if (lineWave) object.lineColorWave = std::move(lineWave);
        std::memcpy(object.frontColor, frontColor, sizeof frontColor);
        std::memcpy(object.backColor, backColor, sizeof backColor);
        std::memcpy(object.surfaceCTab, surfaceTable, sizeof surfaceTable);
        if (surfaceWave) object.surfaceColorWave = std::move(surfaceWave);
        takeDataWave(std::move(data));
        object.plane = plane;
        if (iso) iso->isoValue = isoValue;
        // The next draw loads both tables again, with their names and
        // inverse flags as they are now.
        object.surfaceColors.reset();
        object.lineColors.reset();
        object.surfaceColorCount = object.lineColorCount = 0;
        object.textureType = textureType;
        object.textureCoordWave = textureWave;
        object.surfaceScaling = surfaceScaling;
        object.lineScaling = lineScaling;
        if (std::strcmp(name, object.name) != 0) object.setName(name);
        result = 0;
        return 0;
    }

private:
    static WaveHandle waveOf(const waveRef* ref) { return ref ? ref->wave : nullptr; }

    // The source code and data wave are taken together: a new wave or a
    // new layout has its limits computed again, and the object counts as
    // changed at the next check.
    void takeDataWave(std::unique_ptr<waveRef> data) {
        const bool newWave = !object.waveRef || object.waveRef->wave != data->wave;
        const bool newSource = object.srcMode != source;
        delete object.waveRef;
        object.waveRef = data.release();
        object.srcMode = source;
        if (newWave || newSource) {
            computeWaveLimits(object.waveRef, limitsLayoutOf(source));
            object.savedDataStamp = 0;
        }
    }

    // "Plane #:" with the surface's plane.
    void showPlane() const {
        setText(NUMBER_LABEL, "Plane #:");
        setLong(NUMBER_FIELD, object.plane);
    }

    void sourceChanged() {
        int entry = -1;
        getPopupSelection(SOURCE_POPUP, &entry);
        if (entry < 0 || entry >= static_cast<int>(std::size(kSources))) return;
        const int32_t code = kSources[entry];
        if (code == source) return;
        source = code;
        if (volumeSource(code)) showPlane();
        showItemGroup(volumeSource(code), NUMBER_LABEL, NUMBER_FIELD);
        // The wave chosen so far stays chosen when the new source lists it.
        char chosen[dialogbase::kDialogTextSize] = "";
        int index = -1;
        if (getPopupSelection(DATA_WAVE, &index) >= 0 && index >= 0)
            getPopupItemText(DATA_WAVE, index, chosen, -1);
        fillDataWaves();
        if (chosen[0] && findPopupItem(DATA_WAVE, chosen) >= 0)
            setPopupSelection(DATA_WAVE, findPopupItem(DATA_WAVE, chosen));
        fillSurfaceColorWaves();
    }

    // The data waves the source can read.
    void fillDataWaves() const {
        const WaveHandle current = waveOf(object.waveRef);
        switch (source) {
            case SRC_MATRIX:
            case SRC_TRIANGLES: fillShapedWaves(DATA_WAVE, current, {{2, {-1}}}); break;
            case SRC_PARAMETRIC: fillShapedWaves(DATA_WAVE, current, {{3, {0, 0, 3, -1}}}); break;
            case SRC_QUADS: fillShapedWaves(DATA_WAVE, current, {{3, {0, 4, 3, -1}}}); break;
            case SRC_DISJOINT_QUADS: fillShapedWaves(DATA_WAVE, current, {{2, {0, 12, -1}}}); break;
            default: fillShapedWaves(DATA_WAVE, current, {{3, {-1}}}); break;
        }
    }

    // The colour waves of the fill: one RGBA colour per data element (the
    // volume sources colour by any 2D or 3D wave).
    void fillSurfaceColorWaves() const {
        const WaveHandle current = waveOf(object.surfaceColorWave.get());
        if (volumeSource(source))
            fillShapedWaves(SURFACE_WAVE, current, {{3, {-1}}, {2, {-1}}});
        else if (source == SRC_QUADS)
            fillShapedWaves(SURFACE_WAVE, current, {{3, {0, 4, 4, -1}}, {2, {0, 4, -1}}});
        else
            fillShapedWaves(SURFACE_WAVE, current, {{3, {0, 0, 4, -1}}, {2, {0, 4, -1}}});
    }

    // The middle of the values of the volume chosen in the wave pop-up, into
    // the iso value field; nothing when no volume is chosen or it cannot be
    // read.
    void proposeIsoValue() {
        WaveHandle wave = nullptr;
        if (readChosenWave(DATA_WAVE, &wave) != kWaveNamed || !wave) return;
        waveRef volume;
        volume.wave = wave;
        volume.limits.valueMin = volume.limits.valueMax = std::nan("");
        if (computeWaveLimits(&volume, kLayoutByShape) != 0) return;
        const double middle = (volume.limits.valueMin + volume.limits.valueMax) / 2;
        if (!std::isfinite(middle)) return;
        setDouble(NUMBER_FIELD, middle);
        // As the field shows it, so that an untouched proposal is known.
        proposedIso = middle;
        getDouble(NUMBER_FIELD, &proposedIso);
    }

    surface& object;
    isoSurface* iso;
    // The iso value last proposed (NaN: none).
    double proposedIso = std::nan("");
    nameList list;
    // The choices of the radios and the source pop-up, taken at OK.
    int32_t surfaceType;
    int32_t lineType;
    int32_t source;
    rgbTriple front, back, line;
    // What the Details buttons edit; the surface takes them at OK.
    ctabScaling surfaceScaling;
    ctabScaling lineScaling;
};

}  // namespace

int runSurfaceDialog(surface& object, surfaceDialogMode mode, objectNameSpace* names) {
    return runPropertyDialog<surfaceDialog>(object, mode, names);
}

}  // namespace trivex
