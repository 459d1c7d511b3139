/*
 * Runs the modal dialogs that edit one scene attribute's name and numbers in the caller's own
 * storage. Each class starts its dialog from its constructor, shows the caller's values in
 * initDialog and reads the fields back in validate. There the values go into local copies first,
 * then through the caller's check and the name test, and reach the caller only when nothing was
 * refused. A nonzero answer from validate means a refused field. The launchers at the end pass
 * their arguments on to the class, and the dialogs of constants share one class that is driven by
 * layout tables.
 */
#include "AttributeDialogs.h"

#include "AttributeList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace trivex {
namespace {

enum : int {
    TEMPLATE_COLOR = 1101,
    TEMPLATE_SIZE = 1104,
    TEMPLATE_BLEND = 1111,
    TEMPLATE_QUADRIC_STYLE = 1117,
    TEMPLATE_MATERIAL = 1131,
    TEMPLATE_SHININESS = 1132,
    TEMPLATE_ALPHA_TEST = 1157,
};

constexpr const char* kFaces = "GL_FRONT;GL_BACK;GL_FRONT_AND_BACK";

// The callback half of the pair made by attributeNames: owner must be the attributeList stored
// beside it, since the cast back from void cannot check the type.
int attributeNameFree(const void* owner, const char* name) {
    return static_cast<const attributeList*>(owner)->isNameFree(name);
}

// A colour component of a swatch: the value × 65535 cut toward zero.
uint16_t swatchComponent(double value) {
    // Written as a negation so that NaN, which fails every comparison, also gives 0; converting
    // NaN to an integer is undefined.
    if (!(value > 0)) return 0;
    // Held here because a product above 65535 does not fit the 16-bit result.
    if (value >= 1) return 65535;
    // For example 0.5 gives 32767.5, which is cut to 32767.
    return static_cast<uint16_t>(value * 65535.0);
}

// ---- colour ----------------------------------------------------------------
// The swatch follows red, green and blue as they are typed, held in 0..1,
// and OK takes them so; the targets change only at OK.
class colorDialog final : public propertyDialog {
public:
    // The components and the swatch button must be in place before runModal, because initDialog
    // shows the components and derives the swatch from them.
    colorDialog(char* name, double* red, double* green, double* blue, double* alpha,
                const nameList& names, const valuesCheck& check)
        : name(name), targets{red, green, blue, alpha}, names(names), check(check) {
        for (int i = 0; i < 4; ++i) components[i] = *targets[i];
        addColorButton(BUTTON_SWATCH, &swatch);
        runModal(TEMPLATE_COLOR);
    }

    intptr_t initDialog(HWND dialog) override {
        propertyDialog::initDialog(dialog);
        // Setting a field's text raises EN_CHANGE. Without the flag, command would read the three
        // shown decimals back as typing, and a component of 0.12345 would become 0.123.
        writing = true;
        for (int i = 0; i < 4; ++i) setFormatted(FIELD_RED + i, components[i], "%.3lf");
        writing = false;
        setSwatch();
        showName(FIELD_NAME, name, names, nameRule::listed);
        return 1;
    }

    intptr_t command(HWND dialog, WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam);
        // Kept to tell whether the colour button changed anything. Taking the swatch back
        // unconditionally would coarsen the components: 0.5 is held as 32767, which returns as
        // about 0.49999.
        const rgbTriple before = swatch;
        if (id >= FIELD_RED && id <= FIELD_BLUE && HIWORD(wParam) == EN_CHANGE && !writing) {
            // The swatch follows a number as it is typed, held in 0..1;
            // the text stays as it is typed (a text on its way to another
            // number, "1e9" of "1e999", is not rewritten) for OK to read.
            double& c = components[id - FIELD_RED];
            double typed = c;
            if (getDouble(id, &typed) == 1 && std::isfinite(typed))
                c = typed > 1 ? 1 : typed < 0 ? 0 : typed;
            setSwatch();
        } else if (colorButtonClicked(wParam) &&
                   (swatch.red != before.red || swatch.green != before.green ||
                    swatch.blue != before.blue)) {
            // Dividing by 65535 maps the full button value back to exactly 1. The fields are then
            // rewritten to match the new components.
            components[0] = swatch.red / 65535.0;
            components[1] = swatch.green / 65535.0;
            components[2] = swatch.blue / 65535.0;
            showComponents();
        }
        drawColorButtonItem(window, BUTTON_SWATCH, swatch);
        return propertyDialog::command(dialog, wParam, lParam);
    }

    void updateControls() override { drawColorButtonItem(window, BUTTON_SWATCH, swatch); }

    // Reads all four numbers, then runs the check, then the name test. The targets are written
    // after the last point that can refuse, so a refusal leaves the caller's colour whole.
    int validate() override {
        double read[4];
        for (int i = 0; i < 4; ++i) {
            read[i] = components[i];
            // The first three are red, green and blue, which are clamped; alpha is not.
            if (int bad = readComponent(FIELD_RED + i, &read[i], i < 3)) return bad;
        }
        // The check answers the index of the value it refuses, or a negative number for none. The
        // index is added to the first field's id, so 3 flags field 13, the alpha.
        if (const int32_t refused = check(read); refused >= 0 && refused < 4)
            return refuseValue(FIELD_RED + refused);
        char newName[32];
        if (int bad = readName(FIELD_NAME, name, names, nameRule::listed, newName)) return bad;
        for (int i = 0; i < 4; ++i) *targets[i] = read[i];
        return acceptName(name, newName);
    }

private:
    // Red, green, blue and alpha have the consecutive ids 10 to 13, which the loops rely on; alpha
    // has no name of its own here.
    enum : int { FIELD_RED = 10, FIELD_BLUE = 12, FIELD_NAME = 14, BUTTON_SWATCH = 15 };

    // A component as the field shows it: a field left as the dialog wrote
    // it reads back as the component itself, kept whatever its value; a
    // red, green or blue typed is held in 0..1, as the swatch shows it, and
    // an alpha typed above 1 is refused.
    int readComponent(int id, double* value, bool held) const {
        double typed = *value;
        if (getDouble(id, &typed) == 1 && typed == *value) return 0;
        // Put back to the component, because the getDouble above may have replaced it with the
        // typed number.
        typed = *value;
        // A colour is read without limits so that an excess is clamped instead of refused: 1.5
        // becomes 1 in red but is refused in alpha. Alpha has no lower limit at this step.
        if (int bad = readDouble(id, &typed, -HUGE_VAL, held ? HUGE_VAL : 1)) return bad;
        *value = held ? std::clamp(typed, 0.0, 1.0) : typed;
        return 0;
    }

    // Writes three fields only, since the swatch carries no alpha. The flag keeps the new texts
    // from being taken for typing.
    void showComponents() {
        writing = true;
        for (int i = 0; i < 3; ++i) {
            setFormatted(FIELD_RED + i, components[i], "%.3lf");
            redrawItem(FIELD_RED + i);
        }
        writing = false;
    }

    void setSwatch() {
        swatch = {swatchComponent(components[0]), swatchComponent(components[1]),
                  swatchComponent(components[2])};
    }

    char* name;
    // Point into the caller's storage, which must outlive the dialog.
    double* targets[4];
    nameList names;
    valuesCheck check;
    // The working values behind the swatch; command changes them while the targets still hold the
    // original colour.
    double components[4];
    rgbTriple swatch;
    // Set while the dialog writes its own fields, whose change
    // notifications are no typing.
    bool writing = false;
};

// ---- material --------------------------------------------------------------
class materialDialog final : public propertyDialog {
public:
    // values must hold five doubles: red, green, blue, alpha and the face.
    materialDialog(char* name, double* values, const nameList& names, const valuesCheck& check)
        : name(name), values(values), names(names), check(check) {
        runModal(TEMPLATE_MATERIAL);
    }

    intptr_t initDialog(HWND dialog) override {
        propertyDialog::initDialog(dialog);
        setDoubles(FIELD_RED, values, 4);
        showGLConstants(POPUP_FACE, kFaces, values[4]);
        showName(FIELD_NAME, name, names, nameRule::listed);
        return 1;
    }

    int validate() override {
        double read[5];
        // Starts from the caller's values so that a face the pop-up cannot name survives OK.
        std::memcpy(read, values, sizeof read);
        for (int i = 0; i < 4; ++i)
            if (int bad = readDouble(FIELD_RED + i, &read[i], -HUGE_VAL, 1)) return bad;
        int32_t face = 0;
        if (readGLConstant(POPUP_FACE, &face)) read[4] = face;
        // Indices 0 to 3 belong to the fields 10 to 13; a higher one can only mean the face.
        if (const int32_t refused = check(read); refused >= 0)
            return refused < 4 ? refuseValue(FIELD_RED + refused) : refuseValue(POPUP_FACE);
        char newName[32];
        if (int bad = readName(FIELD_NAME, name, names, nameRule::listed, newName)) return bad;
        std::memcpy(values, read, sizeof read);
        return acceptName(name, newName);
    }

private:
    enum : int { FIELD_RED = 10, FIELD_NAME = 14, POPUP_FACE = 20 };
    char* name;
    double* values;
    nameList names;
    valuesCheck check;
};

// ---- shininess -------------------------------------------------------------
class shininessDialog final : public propertyDialog {
public:
    // values must hold two doubles, the shininess and then the face.
    shininessDialog(char* name, double* values, const nameList& names, const valuesCheck& check)
        : name(name), values(values), names(names), check(check) {
        runModal(TEMPLATE_SHININESS);
    }

    intptr_t initDialog(HWND dialog) override {
        propertyDialog::initDialog(dialog);
        setDouble(FIELD_VALUE, values[0]);
        showGLConstants(POPUP_FACE, kFaces, values[1]);
        showName(FIELD_NAME, name, names, nameRule::listed);
        return 1;
    }

    int validate() override {
        // The current face stays in read[1] when the pop-up yields no known constant.
        double read[2] = {values[0], values[1]};
        if (int bad = readDouble(FIELD_VALUE, &read[0])) return bad;
        int32_t face = 0;
        if (readGLConstant(POPUP_FACE, &face)) read[1] = face;
        if (const int32_t refused = check(read); refused >= 0)
            return refuseValue(refused == 0 ? FIELD_VALUE : POPUP_FACE);
        char newName[32];
        if (int bad = readName(FIELD_NAME, name, names, nameRule::listed, newName)) return bad;
        values[0] = read[0];
        values[1] = read[1];
        return acceptName(name, newName);
    }

private:
    enum : int { FIELD_NAME = 10, FIELD_VALUE = 11, POPUP_FACE = 20 };
    char* name;
    double* values;
    nameList names;
    valuesCheck check;
};

// ---- point size and line width -------------------------------------------------
class linewidthDialog final : public propertyDialog {
public:
    linewidthDialog(char* name, double* value, const nameList& names, const char* label,
                    const valuesCheck& check)
        : name(name), value(value), names(names), label(label), check(check) {
        runModal(TEMPLATE_SIZE);
    }

    intptr_t initDialog(HWND dialog) override {
        propertyDialog::initDialog(dialog);
        // Without a label the text of the template stays.
        if (label) setText(LABEL_SIZE, label);
        setDouble(FIELD_VALUE, *value);
        showName(FIELD_NAME, name, names, nameRule::listed);
        return 1;
    }

    int validate() override {
        double size = *value;
        if (int bad = readWidth(FIELD_VALUE, &size)) return bad;
        // The check sees a single value, so any index it answers means this field.
        if (check(&size) >= 0) return refuseValue(FIELD_VALUE);
        char newName[32];
        if (int bad = readName(FIELD_NAME, name, names, nameRule::listed, newName)) return bad;
        *value = size;
        return acceptName(name, newName);
    }

private:
    enum : int { FIELD_NAME = 10, FIELD_VALUE = 11, LABEL_SIZE = 30 };
    char* name;
    double* value;
    nameList names;
    const char* label;
    valuesCheck check;
};

// ---- pop-ups of constants: blend function, alpha test, quadric styles, and
// the operations that set constants ----------------------------------------
class constantsDialog final : public propertyDialog {
public:
    // The layout decides which template, pop-ups and number field are used; each pop-up is tied to
    // its value by valueIndex, not by its position.
    constantsDialog(const constantsLayout& layout, char* name, double* values,
                    const nameList& names, const valuesCheck& check)
        : layout(layout), name(name), values(values), names(names), check(check) {
        runModal(layout.templateId);
    }

    intptr_t initDialog(HWND dialog) override {
        propertyDialog::initDialog(dialog);
        if (layout.title) setTitle(layout.title);
        for (int i = 0; i < layout.popupCount; ++i) {
            const constantPopup& popup = layout.popups[i];
            showGLConstants(popup.id, popup.entries, values[popup.valueIndex]);
        }
        if (layout.numberField) setDouble(layout.numberField, values[layout.numberIndex]);
        showName(layout.nameField, name, names, layout.rule);
        if (layout.focusName) selectItemText(layout.nameField);
        return 1;
    }

    int validate() override {
        // The copies below use layout.valueCount, so a layout with more than kMaxConstantValues
        // values would overrun this array.
        double read[kMaxConstantValues] = {};
        std::memcpy(read, values, sizeof(double) * layout.valueCount);
        bool known = true;
        for (int i = 0; i < layout.popupCount; ++i) {
            int32_t constant = 0;
            // A pop-up without a known constant leaves the value copied from the caller and is
            // only noted, for the result further down.
            if (readGLConstant(layout.popups[i].id, &constant))
                read[layout.popups[i].valueIndex] = constant;
            else
                known = false;
        }
        if (layout.numberField)
            if (int bad = readDouble(layout.numberField, &read[layout.numberIndex])) return bad;
        // numberIndex is 0 by default, so a match counts only when the layout has a number field.
        // With the blend layout, a refused index 0 therefore goes to pop-up 11.
        if (const int32_t refused = check(read); refused >= 0)
            return refuseValue(refused == layout.numberIndex && layout.numberField
                                   ? layout.numberField
                                   : popupOf(refused));
        char newName[32];
        if (int bad = readName(layout.nameField, name, names, layout.rule, newName)) return bad;
        std::memcpy(values, read, sizeof(double) * layout.valueCount);
        // Copies the full 32 bytes, so the caller's buffer must have that size.
        std::memcpy(name, newName, sizeof newName);
        // The values and the name are stored in either case; 1 only tells the caller that some
        // pop-up held no known constant.
        result = !known && layout.unknownEndsWithOne ? 1 : 0;
        return 0;
    }

private:
    // The pop-up that sets the value.
    int popupOf(int32_t index) const {
        for (int i = 0; i < layout.popupCount; ++i)
            if (layout.popups[i].valueIndex == index) return layout.popups[i].id;
        // An index that no pop-up sets still needs a control to flag, and the name field is the
        // one each layout gives.
        return layout.nameField;
    }
    // Held by reference, so a layout must live until the dialog ends; those below are constants
    // with static storage.
    const constantsLayout& layout;
    char* name;
    double* values;
    nameList names;
    valuesCheck check;
};

// Pop-up 11 sets values[0] and pop-up 12 sets values[1]. The lists differ: the destination colour
// and the saturate factor are offered only in the first, the source colour only in the second.
constexpr constantPopup kBlendPopups[] = {
    {11,
     "GL_ZERO;GL_ONE;GL_DST_COLOR;GL_ONE_MINUS_DST_COLOR;GL_SRC_ALPHA;GL_ONE_MINUS_SRC_ALPHA;"
     "GL_DST_ALPHA;GL_ONE_MINUS_DST_ALPHA;GL_SRC_ALPHA_SATURATE",
     0},
    {12,
     "GL_ZERO;GL_ONE;GL_SRC_COLOR;GL_ONE_MINUS_SRC_COLOR;GL_SRC_ALPHA;GL_ONE_MINUS_SRC_ALPHA;"
     "GL_DST_ALPHA;GL_ONE_MINUS_DST_ALPHA",
     1},
};
constexpr constantPopup kAlphaTestPopup[] = {
    {4, "GL_NEVER;GL_ALWAYS;GL_LESS;GL_LEQUAL;GL_EQUAL;GL_GEQUAL;GL_GREATER;GL_NOTEQUAL", 0},
};
constexpr constantPopup kDrawStylePopup[] = {{11, "GLU_POINT;GLU_LINE;GLU_SILHOUETTE;GLU_FILL", 0}};
constexpr constantPopup kOrientationPopup[] = {{11, "GLU_OUTSIDE;GLU_INSIDE", 0}};
constexpr constantPopup kNormalsPopup[] = {{11, "GLU_NONE;GLU_FLAT;GLU_SMOOTH", 0}};

constexpr constantsLayout kBlendLayout{TEMPLATE_BLEND, nullptr, 10, nameRule::listed, 2,
                                       kBlendPopups,   2};
// The last two numbers make field 5 edit values[1], beside the function that pop-up 4 sets in
// values[0].
constexpr constantsLayout kAlphaTestLayout{
    TEMPLATE_ALPHA_TEST, nullptr, 10, nameRule::listed, 2, kAlphaTestPopup, 1, 5, 1};
// The order is the style index computed in runQdsDialog. The last row has no pop-up, so its dialog
// edits the name alone and the value passes through unchanged.
constexpr constantsLayout kQuadricStyleLayouts[] = {
    {TEMPLATE_QUADRIC_STYLE, "Draw Style", 10, nameRule::listed, 1, kDrawStylePopup, 1},
    {TEMPLATE_QUADRIC_STYLE, "Orientation", 10, nameRule::listed, 1, kOrientationPopup, 1},
    {TEMPLATE_QUADRIC_STYLE, "Normals", 10, nameRule::listed, 1, kNormalsPopup, 1},
    {TEMPLATE_QUADRIC_STYLE, nullptr, 10, nameRule::listed, 1, nullptr, 0},
};

}  // namespace

nameList attributeNames(attributeList* list) {
    return list ? nameList{list, attributeNameFree} : nameList{};
}

int runColorDialog(char* name, double* red, double* green, double* blue, double* alpha,
                   const nameList& names, const valuesCheck& check) {
    return runPropertyDialog<colorDialog>(name, red, green, blue, alpha, names, check);
}

int runMaterialDialog(char* name, double* values, const nameList& names, const valuesCheck& check) {
    return runPropertyDialog<materialDialog>(name, values, names, check);
}

int runShininessDialog(char* name, double* values, const nameList& names,
                       const valuesCheck& check) {
    return runPropertyDialog<shininessDialog>(name, values, names, check);
}

int runLinewidthDialog(char* name, double* value, const nameList& names, const char* label,
                       const valuesCheck& check) {
    return runPropertyDialog<linewidthDialog>(name, value, names, label, check);
}

int runConstantsDialog(const constantsLayout& layout, char* name, double* values,
                       const nameList& names, const valuesCheck& check) {
    return runPropertyDialog<constantsDialog>(layout, name, values, names, check);
}

// Passes no check, so the values end at the constants chosen or already there.
int runBlendDialog(char* name, double* values, const nameList& names) {
    return runConstantsDialog(kBlendLayout, name, values, names);
}

int runAlphaTestDialog(char* name, double* values, const nameList& names,
                       const valuesCheck& check) {
    return runConstantsDialog(kAlphaTestLayout, name, values, names, check);
}

// value is a single double, matching the valueCount of 1 in the quadric layouts.
int runQdsDialog(char* name, double* value, const nameList& names, const char* label) {
    const char first = label ? label[0] : '\0';
    // The comparison is case-sensitive: "Draw Style" gives 0 and "Normals" gives 2, while a null
    // or unmatched label gives 3, the layout without a pop-up.
    const int style = first == 'D' ? 0 : first == 'O' ? 1 : first == 'N' ? 2 : 3;
    return runConstantsDialog(kQuadricStyleLayouts[style], name, value, names);
}

}  // namespace trivex
