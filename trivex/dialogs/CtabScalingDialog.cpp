#include "CtabScalingDialog.h"

#include "Item.h"
#include "PropertyDialog.h"

#include <algorithm>
#include <iterator>

namespace trivex {
namespace {

constexpr int kTemplate = 1156;

enum control : int {
    BELOW_ALPHA_FIELD = 3,
    BELOW_COLOR_BUTTON = 4,
    REVERSE_TABLE = 7,
    TABLE_ALPHA_FIELD = 9,
    FIRST_COLOR_BOX = 10,
    FIRST_VALUE_FIELD = 11,
    SPAN_POPUP = 12,
    LAST_VALUE_FIELD = 15,
    LAST_COLOR_BOX = 16,
    ABOVE_COLOR_BUTTON = 20,
    ABOVE_ALPHA_FIELD = 21,
    BELOW_COLOR_LABEL = 100,
    BELOW_ALPHA_LABEL = 101,
    BELOW_LABEL = 102,
    ABOVE_LABEL = 103,
    ABOVE_COLOR_LABEL = 104,
    ABOVE_ALPHA_LABEL = 105,
};

// The span pop-up's entries and the scaling flag each stands for (the first
// one: none of them, the scene's z range).
constexpr const char* kSpanNames =
    "Global Z range;X Range;Y Range;Object Z Range;sqrt(x^2+y^2) Range;"
    "sqrt(x^2+y^2+z^2) Range;Volumne Data";
constexpr uint32_t kSpanFlags[] = {0,
                                   CTAB_X_RANGE,
                                   CTAB_Y_RANGE,
                                   CTAB_OBJECT_Z_RANGE,
                                   CTAB_XY_RADIUS,
                                   CTAB_XYZ_RADIUS,
                                   CTAB_VOLUME_DATA};

// The entry of the first span flag set, else the first entry.
int spanEntry(uint32_t flags) {
    for (int i = 1; i < static_cast<int>(std::size(kSpanFlags)); ++i)
        if (flags & kSpanFlags[i]) return i;
    return 0;
}

// An alpha typed, held in 0..1; the one the field held stays as it is.
float clampedAlpha(float alpha, float held) {
    return sameNumber(alpha, held) ? alpha : std::clamp(alpha, 0.0f, 1.0f);
}

class ctabScalingDialog : public propertyDialog {
public:
    ctabScalingDialog(ctabScaling& scaling, HWND owner)
        : scaling(scaling),
          belowRgb(tripleFromColor(scaling.belowColor)),
          aboveRgb(tripleFromColor(scaling.aboveColor)) {
        addColorButton(BELOW_COLOR_BUTTON, &belowRgb);
        addColorButton(ABOVE_COLOR_BUTTON, &aboveRgb);
        runModal(kTemplate, nullptr, owner);
    }

    intptr_t initDialog(HWND dialog) override {
        myDialog::initDialog(dialog);
        setCheck(REVERSE_TABLE, scaling.inverse ? 1 : 0);
        setFloat(TABLE_ALPHA_FIELD, scaling.ctabAlpha, 0);
        setPopupItems(SPAN_POPUP, kSpanNames);
        setPopupSelection(SPAN_POPUP, spanEntry(scaling.scalingFlags));
        setCheck(FIRST_COLOR_BOX, (scaling.scalingFlags & CTAB_USER_MIN) ? 1 : 0);
        setDouble(FIRST_VALUE_FIELD, scaling.userMin);
        setFloat(BELOW_ALPHA_FIELD, scaling.belowColor[3], 0);
        setCheck(LAST_COLOR_BOX, (scaling.scalingFlags & CTAB_USER_MAX) ? 1 : 0);
        setDouble(LAST_VALUE_FIELD, scaling.userMax);
        setFloat(ABOVE_ALPHA_FIELD, scaling.aboveColor[3], 0);
        updateControls();
        return 1;
    }

    intptr_t command(HWND dialog, WPARAM wParam, LPARAM lParam) override {
        colorButtonClicked(wParam);
        updateControls();
        return propertyDialog::command(dialog, wParam, lParam);
    }

    // Each limit's value, colour and alpha are shown only while its box is
    // checked.
    void updateControls() override {
        int first = 0, last = 0;
        getCheck(FIRST_COLOR_BOX, &first);
        getCheck(LAST_COLOR_BOX, &last);
        showItemGroup(first, FIRST_VALUE_FIELD, BELOW_COLOR_BUTTON, BELOW_ALPHA_FIELD,
                      BELOW_COLOR_LABEL);
        showItemGroup(first, BELOW_ALPHA_LABEL, BELOW_LABEL);
        showItemGroup(last, LAST_VALUE_FIELD, ABOVE_COLOR_BUTTON, ABOVE_ALPHA_FIELD,
                      ABOVE_COLOR_LABEL);
        showItemGroup(last, ABOVE_ALPHA_LABEL, ABOVE_LABEL);
        if (first) redrawItem(BELOW_COLOR_BUTTON);
        if (last) redrawItem(ABOVE_COLOR_BUTTON);
    }

    // Everything is read into a copy; the record takes it whole. An empty
    // field keeps its value, an alpha is held within 0..1; a text that is
    // no number ("3-3") and a number no line can write back ("nan",
    // "1e999") are refused.
    int validate() override {
        ctabScaling edited = scaling;
        edited.scalingFlags = 0;
        edited.inverse = checked(REVERSE_TABLE);
        int entry = -1;
        if (getPopupSelection(SPAN_POPUP, &entry) >= 0 && entry >= 0 &&
            entry < static_cast<int>(std::size(kSpanFlags)))
            edited.scalingFlags |= kSpanFlags[entry];
        if (int bad = readFloat(TABLE_ALPHA_FIELD, &edited.ctabAlpha)) return bad;
        edited.ctabAlpha = clampedAlpha(edited.ctabAlpha, scaling.ctabAlpha);
        if (checked(FIRST_COLOR_BOX)) {
            edited.scalingFlags |= CTAB_USER_MIN;
            if (int bad = readLimit(FIRST_VALUE_FIELD, &edited.userMin, belowRgb, BELOW_ALPHA_FIELD,
                                    edited.belowColor))
                return bad;
        }
        if (checked(LAST_COLOR_BOX)) {
            edited.scalingFlags |= CTAB_USER_MAX;
            if (int bad = readLimit(LAST_VALUE_FIELD, &edited.userMax, aboveRgb, ABOVE_ALPHA_FIELD,
                                    edited.aboveColor))
                return bad;
        }
        scaling = edited;
        result = 0;
        return 0;
    }

private:
    int readLimit(int valueId, double* value, const rgbTriple& rgb, int alphaId,
                  float* color) const {
        if (int bad = readDouble(valueId, value)) return bad;
        tripleToColor(rgb, color);
        const float held = color[3];
        if (int bad = readFloat(alphaId, &color[3])) return bad;
        color[3] = clampedAlpha(color[3], held);
        return 0;
    }

    ctabScaling& scaling;
    rgbTriple belowRgb;
    rgbTriple aboveRgb;
};

}  // namespace

int runCtabScalingDialog(ctabScaling& scaling, HWND owner) {
    return runPropertyDialog<ctabScalingDialog>(scaling, owner);
}

}  // namespace trivex
