/*
 * Runs one modal dialog that edits either a path or a ribbon, told apart by the object's kind. The
 * colour type, button colour and table scaling are held in working members, which clicks change
 * while updateControls shows the controls that fit. At OK, validate reads the remaining fields
 * into locals and returns the id of the first refused one. It stores into the object after the
 * last check has passed, so a refusal leaves the object as it was.
 */
#include "PathDialog.h"

#include "CtabScalingDialog.h"
#include "PlotDialog.h"

#include "NameRules.h"
#include "ObjectKinds.h"
#include "Path.h"
#include "WaveRef.h"

#include <cstring>
#include <memory>

namespace trivex {
namespace {

constexpr int kTemplate = 1116;

enum control : int {
    NAME_FIELD = 10,
    DATA_WAVE = 11,
    LINE_WIDTH = 17,
    DETAILS = 19,
    COLOR_BUTTON = 21,
    LINE_WIDTH_BOX = 28,
    ALPHA = 29,
    ALPHA_LABEL = 30,
    COLOR_WAVE = 33,
    TABLE = 34,
    // The four radios must stay consecutive and in the order of kRadioTypes: radioOf and command
    // convert by adding or subtracting NO_COLOR_RADIO, so 42 gives entry 2, PATH_COLOR_TABLE.
    NO_COLOR_RADIO = 40,
    CONSTANT_RADIO = 41,
    TABLE_RADIO = 42,
    WAVE_RADIO = 43,
    CALC_NORMALS_BOX = 100,
};

// The colour type of each radio, from 40 on.
constexpr int32_t kRadioTypes[] = {PATH_COLOR_NONE, PATH_COLOR_FIXED, PATH_COLOR_TABLE,
                                   PATH_COLOR_WAVE};

int radioOf(int32_t type) {
    for (int i = 0; i < 4; ++i)
        if (kRadioTypes[i] == type) return NO_COLOR_RADIO + i;
    // 0 is no radio's id, so an unknown type leaves none of the four checked.
    return 0;
}

class pathDialog : public plotDialog {
public:
    pathDialog(path& object, objectNameSpace* names)
        : object(object),
          ribbon(object.kind == KIND_RIBBON),
          list(objectNames(names)),
          colorType(object.pathColorType),
          scaling(object.pathScaling) {
        // The modal session runs inside the constructor, so the members its handlers use must be
        // initialised and the button registered before runModal. color can wait, because
        // initDialog fills it.
        addColorButton(COLOR_BUTTON, &color);
        runModal(kTemplate);
    }

    intptr_t initDialog(HWND dialog) override {
        myDialog::initDialog(dialog);
        if (ribbon) {
            setTitle("Ribbon Dialog");
            // Both width controls stay hidden for a ribbon; updateControls skips LINE_WIDTH there
            // and so cannot bring it back.
            showItemGroup(0, LINE_WIDTH, LINE_WIDTH_BOX);
        } else {
            setTitle("Path Dialog");
            hideItem(CALC_NORMALS_BOX);
        }
        setCheck(CALC_NORMALS_BOX, object.calcNormals ? 1 : 0);
        setCheck(LINE_WIDTH_BOX, object.lineWidthType == 1 ? 1 : 0);
        showName(NAME_FIELD, object.name, list, nameRule::listed);
        // Two dimensions, any number of rows and exactly 3 columns; the colour wave below needs 4
        // columns.
        fillShapedWaves(DATA_WAVE, object.waveRef ? object.waveRef->wave : nullptr,
                        {{2, {0, 3, -1}}});
        fillShapedWaves(COLOR_WAVE, object.pathColorWave ? object.pathColorWave->wave : nullptr,
                        {{2, {0, 4, -1}}});
        setDouble(LINE_WIDTH, object.lineWidth);
        color = tripleFromColor(object.pathColor);
        setDouble(ALPHA, object.pathColor[3]);
        fillColorTables(TABLE, object.pathCTab);
        // This has to follow setCheck, because it reads the width box to show or hide LINE_WIDTH.
        updateControls();
        return 1;
    }

    intptr_t command(HWND dialog, WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam);
        if (HIWORD(wParam) == BN_CLICKED) {
            if (id >= NO_COLOR_RADIO && id <= WAVE_RADIO) {
                colorType = kRadioTypes[id - NO_COLOR_RADIO];
            } else if (id == DETAILS) {
                // It edits the dialog's copy; the object takes it at OK.
                runCtabScalingDialog(scaling, topWindow());
            } else if (id != LINE_WIDTH_BOX && !colorButtonClicked(wParam)) {
                return propertyDialog::command(dialog, wParam, lParam);
            }
            updateControls();
            return 0;
        }
        return propertyDialog::command(dialog, wParam, lParam);
    }

    void updateControls() override {
        CheckRadioButton(window, NO_COLOR_RADIO, WAVE_RADIO, radioOf(colorType));
        if (!ribbon) showItemGroup(checked(LINE_WIDTH_BOX), LINE_WIDTH, LINE_WIDTH);
        showItemGroup(colorType == PATH_COLOR_FIXED, COLOR_BUTTON, ALPHA, ALPHA_LABEL);
        showItemGroup(colorType == PATH_COLOR_WAVE, COLOR_WAVE, COLOR_WAVE);
        showItemGroup(colorType == PATH_COLOR_TABLE, TABLE, TABLE);
    }

    // Everything is read and checked first; the object changes only when
    // every value is accepted.
    int validate() override {
        const int32_t lineWidthType = ribbon ? object.lineWidthType : checked(LINE_WIDTH_BOX);
        // The stored width stands when the field is hidden, so text in an unused field cannot
        // block OK.
        double lineWidth = object.lineWidth;
        if (lineWidthType == 1 && !ribbon)
            if (int bad = readWidth(LINE_WIDTH, &lineWidth, true)) return bad;

        double pathColor[4];
        std::memcpy(pathColor, object.pathColor, sizeof pathColor);
        std::unique_ptr<waveRef> colorWave;
        char table[32];
        std::memcpy(table, object.pathCTab, sizeof table);
        // Just the colour source in use is checked. tripleToColor sets three components, so alpha,
        // the fourth, is read separately.
        if (colorType == PATH_COLOR_FIXED) {
            tripleToColor(color, pathColor);
            if (int bad = readDouble(ALPHA, &pathColor[3], 0, 1)) return bad;
        } else if (colorType == PATH_COLOR_WAVE) {
            if (readWaveChoice(COLOR_WAVE, object.pathColorWave.get(), colorWave))
                return COLOR_WAVE;
        } else if (colorType == PATH_COLOR_TABLE) {
            readColorTable(TABLE, table);
        }

        std::unique_ptr<waveRef> data;
        if (readWaveChoice(DATA_WAVE, object.waveRef, data)) return DATA_WAVE;

        char name[32];
        if (int bad = readName(NAME_FIELD, object.name, list, nameRule::listed, name)) return bad;

        // ---- accepted: store ----
        object.lineWidthType = lineWidthType;
        object.lineWidth = lineWidth;
        object.pathColorType = colorType;
        std::memcpy(object.pathColor, pathColor, sizeof pathColor);
        if (colorWave) object.pathColorWave = std::move(colorWave);
        if (colorType == PATH_COLOR_TABLE) {
            // The next draw loads the table again, with its name and inverse
            // flag as they are now.
            std::memcpy(object.pathCTab, table, sizeof table);
            object.colorTable.reset();
            object.pathColorCount = 0;
        }
        // Limits are computed and the stamp cleared for a first or different wave; choosing the
        // same wave again skips both. The test needs the old reference, so it must come before the
        // delete.
        if (!object.waveRef || object.waveRef->wave != data->wave) {
            computeWaveLimits(data.get(), 0);
            object.savedDataStamp = 0;
        }
        // The object owns this raw pointer: the old reference is freed, and release() keeps data
        // from freeing the new one.
        delete object.waveRef;
        object.waveRef = data.release();
        if (ribbon) object.calcNormals = checked(CALC_NORMALS_BOX);
        object.pathScaling = scaling;
        if (std::strcmp(name, object.name) != 0) object.setName(name);
        result = 0;
        return 0;
    }

private:
    path& object;
    bool ribbon;
    nameList list;
    // The radios' choice and the colour button's colour, taken at OK.
    int32_t colorType;
    rgbTriple color;
    // What the Details button edits; the object takes it at OK.
    ctabScaling scaling;
};

}  // namespace

int runPathDialog(path& object, objectNameSpace* names) {
    return runPropertyDialog<pathDialog>(object, names);
}

}  // namespace trivex
