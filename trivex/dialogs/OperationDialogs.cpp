/*
 * Lets the user edit the name and parameters of a scene's display list operations in modal Windows
 * dialogs. The launchers at the end hand the caller's buffers to a dialog class defined here or to
 * the shared constants dialog, and plain rows of numbers or pop-ups are described by layout tables
 * instead of classes. Each class here runs its dialog inside its own constructor: initDialog()
 * fills the controls from the buffers and validate() reads them back. Parameters travel as
 * doubles, GL constants and bit masks included. These classes write to the caller's buffers after
 * the entries have been read and checked, so a refused entry leaves them as they were.
 */
#include "OperationDialogs.h"

#include "AttributeDialogs.h"
#include "DisplayList.h"
#include "Item.h"
#include "NameRules.h"
#include "ObjectKinds.h"
#include "ObjectList.h"

#include <algorithm>
#include <cstring>

namespace trivex {
namespace {

// Dialog resource ids. The control ids in the layouts and classes below have to match the controls
// of these templates.
enum : int {
    TEMPLATE_COLOR_MATERIAL = 1103,
    TEMPLATE_TRANSLATE = 1105,
    TEMPLATE_SCALE = 1106,
    TEMPLATE_ROTATE = 1107,
    TEMPLATE_MATRIX_MODE = 1108,
    TEMPLATE_CLEAR = 1109,
    TEMPLATE_ENABLE = 1110,
    TEMPLATE_ORTHO = 1119,
    TEMPLATE_LOOK_AT = 1120,
    TEMPLATE_MATRIX_OPERATION = 1122,
    TEMPLATE_VIEWPORT = 1133,
    TEMPLATE_PERSPECTIVE = 1134,
    TEMPLATE_PUSH_ATTRIBUTE = 1142,
    TEMPLATE_FRONT_FACE = 1143,
    TEMPLATE_HINT = 1145,
    TEMPLATE_LIGHT_MODEL = 1146,
    TEMPLATE_SHADE_MODEL = 1147,
    TEMPLATE_CLIP_PLANE = 1158,
};

// OpenGL constants the dialogs store.
enum : int32_t {
    // These equal the GL enumerants, since the chosen one is stored as the operation's parameter:
    // GL_LIGHT_MODEL_LOCAL_VIEWER, 0xB51, is kept as the double 2897.
    LIGHT_MODEL_LOCAL_VIEWER = 0xB51,
    LIGHT_MODEL_TWO_SIDE = 0xB52,
    LIGHT_MODEL_AMBIENT = 0xB53,
    SHADE_FLAT = 0x1D00,
    SHADE_SMOOTH = 0x1D01,
};

// Adapter between the untyped owner of a nameList and displayList. The cast holds because
// operationNames() pairs this function with a displayList pointer and nothing else.
int operationNameFree(const void* owner, const char* name) {
    return static_cast<const displayList*>(owner)->isNameFree(name);
}

// ---- number fields: transformations, projections, viewport, clip plane ----------
struct numberField {
    // Control id of the edit field in the template.
    int id;
    // Has to be below both kMaxValues and the operation's value count, because validate() copies
    // back just that many values.
    int index;  // into the parameters
};

// Describes one dialog of number fields, so that numbersDialog can serve many operations without
// code of their own.
struct numbersLayout {
    // The operation whose values the dialog edits: they pass the command's
    // own check (operationRefusedValue) before they are stored.
    int32_t operation;
    int templateId;
    // Control id of the name field, which differs between templates (10, 13 or 14).
    int nameField;
    nameRule rule;
    // Listed in the order validate() reads them, which decides the field that is flagged first
    // when several are bad.
    const numberField* fields;
    // Has to match the length of the array above; nothing derives it.
    int fieldCount;
    // The ortho and frustum dialog: buttons that shift every field by +1
    // and -1.
    bool shifts = false;
};

// Edits up to nine doubles in place, driven by a numbersLayout. The text in the fields is the
// working copy; the caller's values change at an accepted OK.
class numbersDialog final : public propertyDialog {
public:
    // The members are initialised before runModal(), which needs them in initDialog(). Calling it
    // from the constructor body reaches the overrides below because the class is final and its own
    // part is already in place.
    numbersDialog(const numbersLayout& layout, char* name, double* values, const char* title,
                  const nameList& names)
        : layout(layout), name(name), values(values), title(title), names(names) {
        runModal(layout.templateId);
    }

    // The base goes first, as in the other dialogs here, and the caption is replaced just when a
    // title was given; otherwise the template's own stays.
    intptr_t initDialog(HWND dialog) override {
        propertyDialog::initDialog(dialog);
        if (title) setTitle(title);
        // A parameter that has no field in the layout is not shown, but validate() still carries
        // it along.
        for (int i = 0; i < layout.fieldCount; ++i)
            setDouble(layout.fields[i].id, values[layout.fields[i].index]);
        showName(layout.nameField, name, names, layout.rule);
        return 1;
    }

    // Handles the shift buttons, then passes every message on to the base, which sees the clicks
    // on them too.
    intptr_t command(HWND dialog, WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam);
        // The high word is tested because other notifications of the same button arrive with the
        // same id.
        if (layout.shifts && (id == BUTTON_UP || id == BUTTON_DOWN) &&
            HIWORD(wParam) == BN_CLICKED) {
            // The same step goes to every field, so a box keeps its size: sides at -1 and 1 become
            // 0 and 2 after one click on the up button.
            const double step = id == BUTTON_UP ? 1 : -1;
            for (int i = 0; i < layout.fieldCount; ++i) {
                double value = 0;
                // Works on the text on screen, not on the stored values, so repeated clicks add up
                // and Cancel drops them. A field that does not read as a number is left alone.
                if (getDouble(layout.fields[i].id, &value) == 1)
                    setDouble(layout.fields[i].id, value + step);
            }
        }
        return propertyDialog::command(dialog, wParam, lParam);
    }

    // The +1 button: red, framed in black, with its label.
    intptr_t drawItem(int id, DRAWITEMSTRUCT* item) override {
        if (!layout.shifts || id != BUTTON_UP || !item) return 0;
        // A created brush has to be deleted after use; the stock brush for the frame belongs to
        // the system and is not.
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(item->hDC, &item->rcItem, red);
        DeleteObject(red);
        FrameRect(item->hDC, &item->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        char label[16] = "";
        GetWindowTextA(item->hwndItem, label, sizeof label);
        // Without this the text would be drawn on a box of the background colour instead of on the
        // red.
        SetBkMode(item->hDC, TRANSPARENT);
        SetTextColor(item->hDC, RGB(255, 255, 255));
        // A copy, so that shrinking it for the focus rectangle leaves the item's own rectangle
        // unchanged.
        RECT rect = item->rcItem;
        DrawTextA(item->hDC, label, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (item->itemState & ODS_FOCUS) {
            InflateRect(&rect, -3, -3);
            DrawFocusRect(item->hDC, &rect);
        }
        return 0;
    }

    // The numbers, then the name. Numbers the command would pass over (a
    // viewport's negative size, a projection box with two equal sides, a
    // frustum's plane behind the eye) flag the first such field, and the
    // dialog stays open with the entry as it was.
    int validate() override {
        // The cap keeps the copies within the nine slots of read.
        const int32_t count = std::min<int32_t>(operationValueCount(layout.operation), kMaxValues);
        double read[kMaxValues] = {};
        // Starting from the stored values lets a parameter without a field pass through unchanged,
        // as parameter 0 of the clip plane does.
        std::copy_n(values, count, read);
        for (int i = 0; i < layout.fieldCount; ++i)
            if (int bad = readDouble(layout.fields[i].id, &read[layout.fields[i].index]))
                return bad;
        // The check needs the whole set, since a refusal may depend on two values together, such
        // as two equal sides. It therefore runs after every field has been read.
        if (const int bad = refusedField(operationRefusedValue(layout.operation, read)))
            return refuseValue(bad);
        char newName[32];
        // The name is read into a local buffer and the values are stored after it passes, so a bad
        // name leaves both the numbers and the name untouched.
        if (int bad = readName(layout.nameField, name, names, layout.rule, newName)) return bad;
        std::copy_n(read, count, values);
        return acceptName(name, newName);
    }

private:
    // kMaxValues is set by the largest layout, the nine values of look-at. The button ids lie just
    // past its last field, 19.
    enum : int { BUTTON_UP = 20, BUTTON_DOWN = 21, kMaxValues = 9 };
    // The field of a value (its index, as operationRefusedValue gives it);
    // 0 for none.
    int refusedField(int32_t index) const {
        // Turns a parameter index into a control id. For rotation, index 0 gives control 14 and
        // index 1 gives control 10. Control ids start at 10 here, which leaves 0 free to mean
        // none.
        for (int i = 0; i < layout.fieldCount; ++i)
            if (layout.fields[i].index == index) return layout.fields[i].id;
        return 0;
    }
    // Held by reference, so a layout has to outlive the dialog; the constexpr tables below do.
    const numbersLayout& layout;
    char* name;
    double* values;
    const char* title;
    nameList names;
};

// Shared by translate and scale.
constexpr numberField kXYZ[] = {{10, 0}, {11, 1}, {12, 2}};
// Parameter 0 sits in control 14, after the name in 13, while controls 10 to 12 hold parameters 1
// to 3. The table lists 14 first, so it is read first.
constexpr numberField kRotation[] = {{14, 0}, {10, 1}, {11, 2}, {12, 3}};
constexpr numberField kLookAt[] = {{11, 0}, {12, 1}, {13, 2}, {14, 3}, {15, 4},
                                   {16, 5}, {17, 6}, {18, 7}, {19, 8}};
constexpr numberField kOrtho[] = {{11, 0}, {12, 1}, {13, 2}, {14, 3}, {15, 4}, {16, 5}};
// Shared by perspective and viewport; their layouts name different operations, so the same four
// fields are checked against different limits.
constexpr numberField kFour[] = {{11, 0}, {12, 1}, {13, 2}, {14, 3}};
// The indexes start at 1: parameter 0 has no field and is kept by validate().
constexpr numberField kPlane[] = {{10, 1}, {11, 2}, {12, 3}, {13, 4}};

// The layouts with nameRule::legal are run without a name list, those with nameRule::listed with
// the one the caller passes.
constexpr numbersLayout kTranslateLayout{
    OP_TRANSLATE, TEMPLATE_TRANSLATE, 13, nameRule::legal, kXYZ, 3};
constexpr numbersLayout kScaleLayout{OP_SCALE, TEMPLATE_SCALE, 13, nameRule::legal, kXYZ, 3};
constexpr numbersLayout kRotationLayout{OP_ROTATE,       TEMPLATE_ROTATE, 13,
                                        nameRule::legal, kRotation,       4};
constexpr numbersLayout kLookAtLayout{OP_LOOK_AT,       TEMPLATE_LOOK_AT, 10,
                                      nameRule::listed, kLookAt,          9};
// One template serves the ortho and the frustum entry, which GL holds to
// ranges of their own.
constexpr numbersLayout kOrthoLayout{OP_ORTHO, TEMPLATE_ORTHO, 10, nameRule::listed, kOrtho, 6,
                                     true};
constexpr numbersLayout kFrustumLayout{OP_FRUSTUM, TEMPLATE_ORTHO, 10, nameRule::listed, kOrtho, 6,
                                       true};
constexpr numbersLayout kPerspectiveLayout{
    OP_PERSPECTIVE, TEMPLATE_PERSPECTIVE, 10, nameRule::listed, kFour, 4};
constexpr numbersLayout kViewPortLayout{
    OP_VIEWPORT, TEMPLATE_VIEWPORT, 10, nameRule::listed, kFour, 4};
constexpr numbersLayout kClipPlaneLayout{
    OP_CLIP_PLANE, TEMPLATE_CLIP_PLANE, 14, nameRule::legal, kPlane, 4};

// Without names the dialog gets an empty list, and a null title keeps the template's caption.
int runNumbers(const numbersLayout& layout, char* name, double* values, const nameList& names = {},
               const char* title = nullptr) {
    return runPropertyDialog<numbersDialog>(layout, name, values, title, names);
}

// ---- pop-ups of constants ----------------------------------------------------------
constexpr constantPopup kMatrixModePopup[] = {{11, "GL_MODELVIEW;GL_PROJECTION;GL_TEXTURE", 0}};
constexpr constantPopup kPushAttributePopup[] = {
    {11,
     "GL_ACCUM_BUFFER_BIT;GL_COLOR_BUFFER_BIT;GL_CURRENT_BIT;GL_DEPTH_BUFFER_BIT;"
     "GL_ENABLE_BIT;GL_EVAL_BIT;GL_FOG_BIT;GL_HINT_BIT;GL_LIGHTING_BIT;GL_LINE_BIT;"
     "GL_LIST_BIT;GL_PIXEL_MODE_BIT;GL_POINT_BIT;GL_POLYGON_BIT;GL_POLYGON_STIPPLE_BIT;"
     "GL_SCISSOR_BIT;GL_STENCIL_BUFFER_BIT;GL_TEXTURE_BIT;GL_TRANSFORM_BIT;GL_VIEWPORT_BIT",
     0}};
constexpr constantPopup kEnablePopup[] = {
    {11,
     "GL_ALPHA_TEST;GL_AUTO_NORMAL;GL_BLEND;GL_CLIP_PLANE0;GL_CLIP_PLANE1;GL_CLIP_PLANE2;"
     "GL_CLIP_PLANE3;GL_CLIP_PLANE4;GL_CLIP_PLANE5;GL_COLOR_MATERIAL;GL_CULL_FACE;"
     "GL_DEPTH_TEST;GL_DITHER;GL_FOG;GL_LIGHT0;GL_LIGHT1;GL_LIGHT2;GL_LIGHT3;GL_LIGHT4;"
     "GL_LIGHT5;GL_LIGHT6;GL_LIGHT7;GL_LIGHTING;GL_LINE_SMOOTH;GL_LINE_STIPPLE;GL_LOGIC_OP;"
     "GL_MAP1_COLOR_4;GL_MAP1_INDEX;GL_MAP1_NORMAL;GL_MAP1_TEXTURE_COORD_1;"
     "GL_MAP1_TEXTURE_COORD_2;GL_MAP1_TEXTURE_COORD_3;GL_MAP1_TEXTURE_COORD_4;"
     "GL_MAP1_VERTEX_3;GL_MAP1_VERTEX_4;GL_MAP2_COLOR_4;GL_MAP2_INDEX;GL_MAP2_NORMAL;"
     "GL_MAP2_TEXTURE_COORD_1;GL_MAP2_TEXTURE_COORD_2;GL_MAP2_TEXTURE_COORD_3;"
     "GL_MAP2_TEXTURE_COORD_4;GL_MAP2_VERTEX_3;GL_MAP2_VERTEX_4;GL_NORMALIZE;"
     "GL_POINT_SMOOTH;GL_POLYGON_SMOOTH;GL_POLYGON_STIPPLE;GL_SCISSOR_TEST;GL_STENCIL_TEST;"
     "GL_TEXTURE_1D;GL_TEXTURE_2D;GL_TEXTURE_GEN_Q;GL_TEXTURE_GEN_R;GL_TEXTURE_GEN_S;"
     "GL_TEXTURE_GEN_T",
     0}};
// Two pop-ups, so the launcher takes an array of values where the dialogs with one pop-up take a
// single value. The hint dialog does the same.
constexpr constantPopup kColorMaterialPopups[] = {
    {10, "GL_FRONT;GL_BACK;GL_FRONT_AND_BACK", 0},
    {11, "GL_EMISSION;GL_AMBIENT;GL_DIFFUSE;GL_SPECULAR;GL_AMBIENT_AND_DIFFUSE", 1}};
constexpr constantPopup kFrontFacePopup[] = {{11, "GL_CW;GL_CCW", 0}};
constexpr constantPopup kHintPopups[] = {
    {10,
     "GL_FOG_HINT;GL_LINE_SMOOTH_HINT;GL_POINT_SMOOTH_HINT;GL_POLYGON_SMOOTH_HINT;"
     "GL_PERSPECTIVE_CORRECTION_HINT",
     0},
    {11, "GL_FASTEST;GL_NICEST;GL_DONT_CARE", 1}};

// The counts after the rule and after the pop-up table have to follow the table when a pop-up is
// added or removed.
constexpr constantsLayout kMatrixModeLayout{TEMPLATE_MATRIX_MODE, nullptr, 10, nameRule::legal, 1,
                                            kMatrixModePopup,     1};
constexpr constantsLayout kPushAttributeLayout{
    TEMPLATE_PUSH_ATTRIBUTE, nullptr, 10, nameRule::legal, 1, kPushAttributePopup, 1};
constexpr constantsLayout kEnableLayout{
    TEMPLATE_ENABLE, nullptr, 10, nameRule::legal, 1, kEnablePopup, 1, 0, 0, true};
constexpr constantsLayout kColorMaterialLayout{
    TEMPLATE_COLOR_MATERIAL, nullptr, 12, nameRule::legal, 2, kColorMaterialPopups, 2};
constexpr constantsLayout kFrontFaceLayout{TEMPLATE_FRONT_FACE, nullptr, 10, nameRule::legal, 1,
                                           kFrontFacePopup,     1};
constexpr constantsLayout kHintLayout{
    TEMPLATE_HINT, nullptr, 12, nameRule::legal, 2, kHintPopups, 2, 0, 0, false, true};

// ---- matrix operations ---------------------------------------------------------------
// Chooses one of the 4×4 matrix objects of the scene whose display list
// holds the entry.
class matrixOpDialog final : public propertyDialog {
public:
    // A null list is allowed: there are then no objects to offer and the name list is empty.
    matrixOpDialog(char* name, itemObject** matrix, displayList* list)
        : name(name),
          matrix(matrix),
          objects(list ? list->objectItems() : nullptr),
          names(operationNames(list)) {
        runModal(TEMPLATE_MATRIX_OPERATION);
    }

    intptr_t initDialog(HWND dialog) override {
        propertyDialog::initDialog(dialog);
        clearPopup(POPUP_MATRIX);
        const int32_t count = objects ? objects->count() : 0;
        for (int32_t i = 0; i < count; ++i) {
            itemObject* object = objects->getAt(i);
            // Objects of other kinds are skipped, so a position in the pop-up is not a position in
            // the object list. With a sphere, matrix A, a fog and matrix B, B is entry 1 of the
            // pop-up but object 3 of the list.
            if (object && object->kind == KIND_MATRIX) addPopupItem(POPUP_MATRIX, object->name);
        }
        // Keeps the pop-up from being empty, so that the selection of entry 0 below has something
        // to select.
        if (getPopupCount(POPUP_MATRIX) == 0) addPopupItem(POPUP_MATRIX, kNone);
        setPopupSelection(POPUP_MATRIX, 0);
        // A null matrix means none was chosen yet. If the current one is not in the pop-up, the
        // first entry stays selected and OK would take that.
        if (*matrix) {
            const int index = findPopupItem(POPUP_MATRIX, (*matrix)->name);
            if (index >= 0) setPopupSelection(POPUP_MATRIX, index);
        }
        showName(FIELD_NAME, name, names, nameRule::listed);
        return 1;
    }

    // Goes back from the selected text to the object by name, because the pop-up's index cannot be
    // used in the object list.
    int validate() override {
        int index = -1;
        char chosen[dialogbase::kDialogTextSize] = "";
        if (getPopupSelection(POPUP_MATRIX, &index) >= 0 && index >= 0)
            getPopupItemText(POPUP_MATRIX, index, chosen, kMaxNameLength);
        // chosen stays empty when nothing is selected, which gives a null object here.
        itemObject* object = objects && chosen[0] ? objects->findByName(chosen) : nullptr;
        // The placeholder ends here as well: it names no matrix object, so OK is refused while the
        // scene has none. The kind is tested again because the lookup by name covers objects of
        // every kind.
        if (!object || object->kind != KIND_MATRIX) {
            flagInvalidItem(POPUP_MATRIX);
            return POPUP_MATRIX;
        }
        char newName[32];
        // Checked before the matrix pointer is stored, so a refused name changes neither.
        if (int bad = readName(FIELD_NAME, name, names, nameRule::listed, newName)) return bad;
        *matrix = object;
        return acceptName(name, newName);
    }

private:
    enum : int { FIELD_NAME = 10, POPUP_MATRIX = 11 };
    static constexpr const char* kNone = "_None_";
    char* name;
    itemObject** matrix;
    // The object list belongs to the display list and is only read here.
    objectList* objects;
    nameList names;
};

// ---- clear -------------------------------------------------------------------------------
class clearDialog final : public propertyDialog {
public:
    clearDialog(char* name, double* value) : name(name), value(value) { runModal(TEMPLATE_CLEAR); }

    intptr_t initDialog(HWND dialog) override {
        propertyDialog::initDialog(dialog);
        // The mask is stored as a double and has to be an integer again before its bits can be
        // tested. A value of 16640, 0x4100, ticks box 11 (colour) and box 12 (depth).
        const int32_t mask = static_cast<int32_t>(*value);
        for (int i = 0; i < 4; ++i) setCheck(FIRST_BOX + i, (mask & kBits[i]) ? 1 : 0);
        showName(FIELD_NAME, name, {}, nameRule::legal);
        return 1;
    }

    int validate() override {
        // Built from nothing, so bits outside kBits do not survive an OK. With no box ticked the
        // mask is 0, which is accepted.
        int32_t mask = 0;
        for (int i = 0; i < 4; ++i)
            if (checked(FIRST_BOX + i)) mask |= kBits[i];
        char newName[32];
        if (int bad = readName(FIELD_NAME, name, {}, nameRule::legal, newName)) return bad;
        *value = mask;
        return acceptName(name, newName);
    }

private:
    // The four boxes have consecutive ids in the order of kBits; box FIRST_BOX + i stands for
    // kBits[i].
    enum : int { FIELD_NAME = 10, FIRST_BOX = 11 };
    // Colour, depth, accumulation and stencil buffer bits, boxes 11 to 14.
    static constexpr int32_t kBits[4] = {0x4000, 0x100, 0x200, 0x400};
    char* name;
    double* value;
};

// ---- light model -------------------------------------------------------------------------
// The parameter, then one value (local viewer, two sides) or four colour
// components (ambient). The name is shown, not edited.
class lightModelDialog final : public propertyDialog {
public:
    // values needs room for five doubles: the parameter and up to four components.
    lightModelDialog(char* name, double* values) : name(name), values(values) {
        runModal(TEMPLATE_LIGHT_MODEL);
    }

    intptr_t initDialog(HWND dialog) override {
        propertyDialog::initDialog(dialog);
        // values[0] decides how the rest is read: as one flag in values[1], or as four components
        // from values[1] on. Just the controls of the current parameter are filled.
        switch (static_cast<int32_t>(values[0])) {
            case LIGHT_MODEL_LOCAL_VIEWER:
                setCheck(RADIO_LOCAL_VIEWER, 1);
                setCheck(BOX_LOCAL_VIEWER, values[1] != 0);
                break;
            case LIGHT_MODEL_TWO_SIDE:
                setCheck(RADIO_TWO_SIDES, 1);
                setCheck(BOX_TWO_SIDES, values[1] != 0);
                break;
            case LIGHT_MODEL_AMBIENT:
                setCheck(RADIO_AMBIENT, 1);
                // Fills the four consecutive fields 20 to 23, which validate() reads by the same
                // offsets.
                setDoubles(FIELD_AMBIENT, values + 1, 4);
                break;
            default: break;
        }
        setText(FIELD_NAME, name);
        selectItemText(FIELD_NAME);
        return 1;
    }

    int validate() override {
        if (checked(RADIO_AMBIENT)) {
            double ambient[4];
            // Collects all four components in a local array, so a bad third field does not leave
            // the first two already changed. For a stored 0.5, typing 1.5 gives 1 and typing -0.2
            // gives 0; a stored 1.5 that is not edited remains 1.5.
            for (int i = 0; i < 4; ++i) {
                ambient[i] = values[1 + i];
                if (int bad = readDouble(FIELD_AMBIENT + i, &ambient[i])) return bad;
                // A number typed is held in 0..1; one left as it was stays.
                if (!sameNumber(ambient[i], values[1 + i]))
                    ambient[i] = ambient[i] > 1 ? 1 : ambient[i] < 0 ? 0 : ambient[i];
            }
            // Stored after the comparisons above, which need the old values.
            values[0] = LIGHT_MODEL_AMBIENT;
            std::memcpy(values + 1, ambient, sizeof ambient);
        } else if (checked(RADIO_LOCAL_VIEWER)) {
            // Only the first two values are written in this branch and the next; values[2] to
            // values[4] keep what they held.
            values[0] = LIGHT_MODEL_LOCAL_VIEWER;
            values[1] = checked(BOX_LOCAL_VIEWER);
        } else {
            // Reached whenever neither of the other two radio buttons is checked, without testing
            // this one.
            values[0] = LIGHT_MODEL_TWO_SIDE;
            values[1] = checked(BOX_TWO_SIDES);
        }
        // Set directly because the name is not read back here, so the dialog does not end through
        // acceptName() as the others do.
        result = 0;
        return 0;
    }

private:
    enum : int {
        FIELD_NAME = 10,
        RADIO_AMBIENT = 11,
        RADIO_LOCAL_VIEWER = 12,
        RADIO_TWO_SIDES = 13,
        FIELD_AMBIENT = 20,
        BOX_LOCAL_VIEWER = 30,
        BOX_TWO_SIDES = 31,
    };
    char* name;
    double* values;
};

// ---- shading model ------------------------------------------------------------------------
class shadingModelDialog final : public propertyDialog {
public:
    shadingModelDialog(char* name, double* value) : name(name), value(value) {
        runModal(TEMPLATE_SHADE_MODEL);
    }

    intptr_t initDialog(HWND dialog) override {
        propertyDialog::initDialog(dialog);
        // Any stored value other than SHADE_FLAT shows as smooth, and OK then stores SHADE_SMOOTH
        // unless the user picks flat.
        setCheck(static_cast<int32_t>(*value) == SHADE_FLAT ? RADIO_FLAT : RADIO_SMOOTH, 1);
        setText(FIELD_NAME, name);
        selectItemText(FIELD_NAME);
        return 1;
    }

    int validate() override {
        *value = checked(RADIO_FLAT) ? SHADE_FLAT : SHADE_SMOOTH;
        // As in the light model dialog, acceptance is recorded here since there is no name to
        // accept.
        result = 0;
        return 0;
    }

private:
    enum : int { FIELD_NAME = 10, RADIO_FLAT = 11, RADIO_SMOOTH = 12 };
    char* name;
    double* value;
};

}  // namespace

// The result points at the list without owning it, so the list has to stay alive while the names
// are in use. A null list gives an empty nameList, with no list to ask whether a name is free.
nameList operationNames(displayList* list) {
    return list ? nameList{list, operationNameFree} : nameList{};
}

int runTranslateDialog(char* name, double* values) {
    return runNumbers(kTranslateLayout, name, values);
}

// values[0] is the parameter shown in control 14; the other three follow in controls 10 to 12.
int runRotationDialog(char* name, double* values) {
    return runNumbers(kRotationLayout, name, values);
}

int runScaleDialog(char* name, double* values) {
    return runNumbers(kScaleLayout, name, values);
}

int runMatrixModeDialog(char* name, double* value) {
    return runConstantsDialog(kMatrixModeLayout, name, value, {});
}

int runLookAtDialog(char* name, double* values, const nameList& names) {
    return runNumbers(kLookAtLayout, name, values, names);
}

// Takes the display list itself rather than a nameList, because the dialog needs both its objects
// and its names. The matrix pointer is read to preselect an entry and replaced at OK.
int runMatrixOpDialog(char* name, itemObject** matrix, displayList* list) {
    return runPropertyDialog<matrixOpDialog>(name, matrix, list);
}

// Any operation other than OP_FRUSTUM opens the ortho form. The title is passed because both share
// one template, whose caption could not fit both.
int runOrthoDialog(int32_t operation, char* name, double* values, const nameList& names) {
    const bool frustum = operation == OP_FRUSTUM;
    return runNumbers(frustum ? kFrustumLayout : kOrthoLayout, name, values, names,
                      frustum ? "Frustum" : "Ortho");
}

int runPerspectiveDialog(char* name, double* values, const nameList& names) {
    return runNumbers(kPerspectiveLayout, name, values, names);
}

int runViewPortDialog(char* name, double* values, const nameList& names) {
    return runNumbers(kViewPortLayout, name, values, names);
}

int runPushAttributeDialog(char* name, double* value) {
    return runConstantsDialog(kPushAttributeLayout, name, value, {});
}

int runEnableDialog(char* name, double* value) {
    return runConstantsDialog(kEnableLayout, name, value, {});
}

// The value is one bit mask, not one value per box.
int runClearDialog(char* name, double* value) {
    return runPropertyDialog<clearDialog>(name, value);
}

int runColorMaterialDialog(char* name, double* values) {
    return runConstantsDialog(kColorMaterialLayout, name, values, {});
}

int runFrontFaceDialog(char* name, double* value) {
    return runConstantsDialog(kFrontFaceLayout, name, value, {});
}

int runHintDialog(char* name, double* values) {
    return runConstantsDialog(kHintLayout, name, values, {});
}

// The name is displayed but not written, and the meaning of values[1] onwards can change with the
// parameter chosen.
int runLightModelDialog(char* name, double* values) {
    return runPropertyDialog<lightModelDialog>(name, values);
}

int runShadingModelDialog(char* name, double* value) {
    return runPropertyDialog<shadingModelDialog>(name, value);
}

// The dialog edits values[1] to values[4]; values[0] has to be set by the caller and comes back
// unchanged.
int runClipPlaneDialog(char* name, double* values) {
    return runNumbers(kClipPlaneLayout, name, values);
}

}  // namespace trivex
