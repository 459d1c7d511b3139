#include "VoxelDialog.h"

#include "NameRules.h"
#include "PropertyDialog.h"
#include "Voxelgram.h"
#include "WaveRef.h"

#include <cmath>
#include <memory>

namespace trivex {
namespace {

constexpr int kTemplate = 1141;

enum control : int {
    NAME_FIELD = 10,
    WAVE_POPUP = 11,
    POINT_SIZE_FIELD = 12,
    CUBES_RADIO = 14,
    POINTS_RADIO = 15,
    CALC_NORMALS = 16,
    IN_USE_BOX = 20,   // 20 to 24, one per row
    VALUE_FIELD = 30,  // 30 to 34
    TOLERANCE_FIELD = 36,
    COLOR_BUTTON = 40,  // 40 to 44
    ALPHA_FIELD = 50,   // 50 to 54
};

// Real waves of every number type.
constexpr int32_t kRealTypes = 0x7e;

class voxelDialog : public propertyDialog {
public:
    voxelDialog(voxelgram& object, objectNameSpace* names)
        : object(object), list(objectNames(names)) {
        for (int r = 0; r < kVoxelLevels; ++r) {
            const double rgb[3] = {object.levelRed[r], object.levelGreen[r], object.levelBlue[r]};
            colors[r] = r < object.levelCount ? tripleFromColor(rgb) : rgbTriple{};
            addColorButton(COLOR_BUTTON + r, &colors[r]);
        }
        runModal(kTemplate);
    }

    intptr_t initDialog(HWND dialog) override {
        myDialog::initDialog(dialog);
        fillWavePopup(WAVE_POPUP, object.waveRef, kRealTypes, 3, nullptr, 0);
        showName(NAME_FIELD, object.name, list, nameRule::listed);
        setDouble(POINT_SIZE_FIELD, object.lineWidth);
        setCheck(CUBES_RADIO, object.mode == 1 ? 1 : 0);
        setCheck(POINTS_RADIO, object.mode == 0 ? 1 : 0);
        setCheck(CALC_NORMALS, object.calcNormals ? 1 : 0);
        setDouble(TOLERANCE_FIELD, object.tolerance);
        for (int r = 0; r < kVoxelLevels; ++r) {
            const bool inUse = r < object.levelCount;
            setCheck(IN_USE_BOX + r, inUse ? 1 : 0);
            setDouble(VALUE_FIELD + r, inUse ? object.levelValue[r] : 0);
            setDouble(ALPHA_FIELD + r, inUse ? object.levelAlpha[r] : 1);
        }
        updateControls();
        return 1;
    }

    intptr_t command(HWND dialog, WPARAM wParam, LPARAM lParam) override {
        colorButtonClicked(wParam);
        updateControls();
        return propertyDialog::command(dialog, wParam, lParam);
    }

    // A row's value, colour and alpha are shown while its box is checked.
    void updateControls() override {
        for (int r = 0; r < kVoxelLevels; ++r) {
            const int inUse = checked(IN_USE_BOX + r);
            showItemGroup(inUse, VALUE_FIELD + r, COLOR_BUTTON + r, ALPHA_FIELD + r);
            if (inUse) redrawItem(COLOR_BUTTON + r);
        }
    }

    // Everything is read and checked first; the voxelgram takes it only
    // when all is accepted. The rows in use become levels 0, 1, ... in
    // their order, so that every row in use is drawn (drawing tests levels
    // 0 to levelCount - 1); the levels after them are cleared.
    int validate() override {
        double values[kVoxelLevels], alphas[kVoxelLevels];
        rgbTriple rowColors[kVoxelLevels];
        int count = 0;
        for (int r = 0; r < kVoxelLevels; ++r) {
            if (!checked(IN_USE_BOX + r)) continue;
            // The row's level as it stands (a level in use has a value: one
            // of no value, NaN, would match nothing and end the levels that
            // the recreation lines replay, and the field refuses it).
            double value = r < object.levelCount ? object.levelValue[r] : 0;
            double alpha = r < object.levelCount ? object.levelAlpha[r] : 1;
            if (int bad = readDouble(VALUE_FIELD + r, &value)) return bad;
            if (int bad = readDouble(ALPHA_FIELD + r, &alpha)) return bad;
            values[count] = value;
            alphas[count] = alpha;
            rowColors[count] = colors[r];
            ++count;
        }
        // The tolerance is taken when 0 or more; a negative point size is
        // refused, as the keywords treat them.
        double tolerance = object.tolerance, typedTolerance = tolerance;
        if (int bad = readDouble(TOLERANCE_FIELD, &typedTolerance)) return bad;
        if (typedTolerance >= 0) tolerance = typedTolerance;
        std::unique_ptr<waveRef> wave;
        if (!readWaveRef(WAVE_POPUP, object.waveRef, wave)) return WAVE_POPUP;
        double pointSize = object.lineWidth;
        if (int bad = readWidth(POINT_SIZE_FIELD, &pointSize, true)) return bad;
        char name[32];
        if (int bad = readName(NAME_FIELD, object.name, list, nameRule::listed, name)) return bad;

        // ---- accepted: store ----
        object.mode = checked(CUBES_RADIO) ? 1 : 0;
        object.calcNormals = checked(CALC_NORMALS);
        object.tolerance = tolerance;
        for (int l = 0; l < kVoxelLevels; ++l) {
            if (l < count) {
                double rgb[3] = {object.levelRed[l], object.levelGreen[l], object.levelBlue[l]};
                tripleToColor(rowColors[l], rgb);
                object.levelValue[l] = values[l];
                object.levelRed[l] = rgb[0];
                object.levelGreen[l] = rgb[1];
                object.levelBlue[l] = rgb[2];
                object.levelAlpha[l] = alphas[l];
            } else {
                object.levelValue[l] = std::nan("");
            }
        }
        object.levelCount = count;
        if (wave->wave != (object.waveRef ? object.waveRef->wave : nullptr))
            object.savedDataStamp = 0;
        delete object.waveRef;
        object.waveRef = wave.release();
        object.lineWidth = pointSize;
        copyName(object.name, name);
        result = 0;
        return 0;
    }

private:
    voxelgram& object;
    nameList list;
    rgbTriple colors[kVoxelLevels];
};

}  // namespace

int runVoxelDialog(voxelgram& object, objectNameSpace* names) {
    return runPropertyDialog<voxelDialog>(object, names);
}

}  // namespace trivex
