/*
 * Shows one drawing object's values in a modal dialog and stores what the user changed; a plain
 * rename dialog does the same for a name buffer. The run functions at the end name the dialog
 * class, whose constructor itself runs the dialog, so the members its overrides use must be set
 * before that call. initDialog fills the controls from the object, command reacts to pop-ups and
 * buttons, and validate answers OK. validate reads into locals and returns the id of the first bad
 * control, or 0 to end the dialog with the value in result. The object is written only after the
 * reads have passed, so a refused or cancelled dialog leaves it as it was.
 */
#include "ObjectDialogs.h"

#include "PropertyDialog.h"

#include "DrawObject.h"
#include "LightFog.h"
#include "Matrix4x4.h"
#include "NameRules.h"
#include "ObjectKinds.h"
#include "Primitives.h"
#include "Quadrics.h"
#include "StringItem.h"
#include "Texture.h"
#include "PlotWindow.h"

#include <hostsupport/TextUtil.h>
#include <hostsupport/Waves.h>

#include <commdlg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace trivex {
namespace {

// Template ids.
enum : int {
    // These values are handed to runModal and must agree with the ids of the dialog templates in
    // the program's resources.
    TEMPLATE_QUADRIC = 1102,
    TEMPLATE_LINE = 1112,
    TEMPLATE_TRIANGLE = 1113,
    TEMPLATE_QUAD = 1114,
    TEMPLATE_MATRIX = 1121,
    TEMPLATE_BOX = 1125,
    TEMPLATE_STRING = 1126,
    TEMPLATE_FOG = 1144,
    TEMPLATE_FREE_AXES_CUE = 1150,
    TEMPLATE_RENAME = 1151,
    TEMPLATE_TETRAHEDRON = 1153,
    TEMPLATE_PIE_WEDGE = 1154,
    TEMPLATE_TEXTURE = 1155,
};

// Number types a wave pop-up lists: real numbers of every size.
constexpr int32_t kNumericWaves = 126;

// The dialog of one object kind: the object, the list its name must be
// free in, and the end of an accepted OK.
template <class Object>
class objectDialog : public propertyDialog {
protected:
    // Only stores the references. The dialog cannot be run from here, because during a base
    // constructor virtual calls do not reach the overrides of the derived class; each derived
    // constructor calls runModal in its own body instead.
    objectDialog(Object& object, objectNameSpace* names)
        : object(object), names(objectNames(names)) {}

    // Every value is stored: the name last, then the dialog ends with 0.
    int accept(const char* name) {
        // An unchanged name is not set again. Callers reach this with a name that readName has
        // already accepted, after the other values are stored.
        if (std::strcmp(name, object.name) != 0) object.setName(name);
        result = 0;
        // The 0 is passed on by validate, where it means that no control is at fault; it is
        // separate from the 0 in result, which is what the dialog ends with.
        return 0;
    }

    // Not owned: the object has to outlive the modal run, and the overrides read its current
    // values from here until validate writes to it.
    Object& object;
    nameList names;
};

// The texture-coordinate controls of the quad and box dialogs, shown from
// user level 8 on: the coordinate type (pop-up 25, label 28) and, for
// "From Wave", the wave (pop-up 26, label 27).
class textureCoordControls {
public:
    // The four ids must stay consecutive, with TYPE first and TYPE_LABEL last, because init hides
    // them with one loop from 25 to 28.
    enum : int { TYPE = 25, WAVE = 26, WAVE_LABEL = 27, TYPE_LABEL = 28 };
    // init and read both ask this, so that below level 8 the hidden pop-ups are neither filled nor
    // read.
    static bool shown() { return userLevel >= 8; }

    // The pop-up entries are in the order of textureType: 0 is None, 1 Uniform and 2 From Wave, so
    // the stored number serves directly as the selection. Changing the order of the entries would
    // change the meaning of stored types.
    static void init(const propertyDialog& d, const itemObject& object) {
        if (!shown()) {
            for (int id = TYPE; id <= TYPE_LABEL; ++id) d.hideItem(id);
            // With the four controls gone, the "Calculate Normals" box is the lowest row left, so
            // OK and Cancel move up to it.
            d.placeButtonsBelow(kNormals);
            return;
        }
        d.setPopupItems(TYPE, "None;Uniform;From Wave");
        d.setPopupSelection(TYPE, object.textureType);
        d.fillWavePopupChecked(WAVE, object.textureCoordWave, kNumericWaves, 0, nullptr, 0);
        showWave(d, object.textureType);
    }

    // Run for any notification of the type pop-up, not just a change of selection; that does no
    // harm, as it only shows or hides the wave row again to suit the current selection. If no
    // selection can be read, type stays -1 and the wave row is hidden.
    static void typeChanged(const propertyDialog& d) {
        int type = -1;
        d.getPopupSelection(TYPE, &type);
        showWave(d, type);
    }

    // The type and wave into *type and *wave (which hold the object's);
    // 0, or the flagged pop-up when "From Wave" names no wave.
    static int read(const propertyDialog& d, int32_t* type, WaveHandle* wave) {
        // The controls are hidden, so the caller's type and wave stay what the object already had.
        if (!shown()) return 0;
        int selected = -1;
        if (d.getPopupSelection(TYPE, &selected) >= 0 && selected >= 0) *type = selected;
        // For None and Uniform *wave is left alone, so the object keeps the wave it had and shows
        // it again if the user later returns to From Wave.
        if (*type != 2) return 0;
        // "From Wave" needs one.
        WaveHandle chosen = nullptr;
        // *type may already be changed when this fails. The callers pass locals, so the object
        // does not see a half-finished choice.
        if (d.readChosenWave(WAVE, &chosen) != propertyDialog::kWaveNamed) {
            d.flagInvalidItem(WAVE);
            return WAVE;
        }
        *wave = chosen;
        return 0;
    }

private:
    static constexpr int kNormals = 100;

    // The wave row only for "From Wave"; OK and Cancel follow the lowest row
    // shown.
    static void showWave(const propertyDialog& d, int type) {
        // For type 2 the wave pop-up is the lowest row and the buttons go below it; for 0, 1 or -1
        // the row is hidden and they go below the type pop-up.
        d.showItemGroup(type == 2, WAVE, WAVE_LABEL);
        d.placeButtonsBelow(type == 2 ? WAVE : TYPE);
    }
};

// Line, triangle and quad: name field 10, X, Y, Z of each corner from
// field 11 on, "Calculate Normals" 100 (triangle and quad), the texture
// coordinates (quad).
class cornerDialog : public objectDialog<cornerObject> {
public:
    // One class serves three templates, chosen by the corner count: 2 is a line, 3 a triangle, and
    // any other count is handled as a quad here, although isQuad accepts 4 alone.
    cornerDialog(cornerObject& object, objectNameSpace* names) : objectDialog(object, names) {
        runModal(object.cornerCount == 2   ? TEMPLATE_LINE
                 : object.cornerCount == 3 ? TEMPLATE_TRIANGLE
                                           : TEMPLATE_QUAD);
    }

    intptr_t initDialog(HWND dialog) override {
        propertyDialog::initDialog(dialog);
        showName(kNameField, object.name, names, nameRule::listed);
        // Fields and coordinates run in step: value i is in field 11 + i. A line fills 11 to 16, a
        // triangle 11 to 19 and a quad 11 to 22, which stays clear of the texture controls from 25
        // on.
        setDoubles(kFirstVertex, object.vertices, valueCount());
        setCheck(kNormals, object.calcNormals ? 1 : 0);
        if (isQuad()) textureCoordControls::init(*this, object);
        return 1;
    }

    intptr_t command(HWND dialog, WPARAM wParam, LPARAM lParam) override {
        // The quad is the only corner object with the texture controls. The message still goes on
        // to the base class afterwards, so its own handling of commands is not lost.
        if (isQuad() && LOWORD(wParam) == textureCoordControls::TYPE)
            textureCoordControls::typeChanged(*this);
        return propertyDialog::command(dialog, wParam, lParam);
    }

    int validate() override {
        // Room for the largest case, 4 corners of 3 coordinates; a line uses the first 6 and a
        // triangle the first 9.
        double values[12];
        // The readers get the object's present values to start from, a pattern the other validate
        // methods follow too.
        std::copy_n(object.vertices, valueCount(), values);
        if (int bad = readDoubles(kFirstVertex, values, valueCount())) return bad;
        char name[32];
        if (int bad = readName(kNameField, object.name, names, nameRule::listed, name)) return bad;
        // For a line or triangle these two locals are never changed, so storing them below writes
        // back what the object had.
        int32_t type = object.textureType;
        WaveHandle wave = object.textureCoordWave;
        if (isQuad())
            if (int bad = textureCoordControls::read(*this, &type, &wave)) return bad;

        std::copy_n(values, valueCount(), object.vertices);
        // The template of a line has no "Calculate Normals" box, so the flag of a line is left as
        // it is.
        if (object.cornerCount > 2) object.calcNormals = checked(kNormals);
        object.textureType = type;
        object.textureCoordWave = wave;
        return accept(name);
    }

private:
    static constexpr int kNameField = 10;
    static constexpr int kFirstVertex = 11;
    static constexpr int kNormals = 100;
    // Three coordinates for each corner: 6, 9 or 12 values. Both directions use this count, so the
    // same fields are filled and read.
    int valueCount() const { return object.cornerCount * 3; }
    bool isQuad() const { return object.cornerCount == 4; }
};

// Name 20; length, width and height 10 to 12; "Calculate Normals" 100; the
// texture coordinates.
class boxDialog : public objectDialog<box> {
public:
    boxDialog(box& object, objectNameSpace* names) : objectDialog(object, names) {
        runModal(TEMPLATE_BOX);
    }

    intptr_t initDialog(HWND dialog) override {
        propertyDialog::initDialog(dialog);
        showName(kNameField, object.name, names, nameRule::legal);
        // The first three entries of vertices hold the length, width and height of a box, shown in
        // fields 10, 11 and 12.
        setDoubles(kFirstSize, object.vertices, 3);
        setCheck(kNormals, object.calcNormals ? 1 : 0);
        textureCoordControls::init(*this, object);
        return 1;
    }

    intptr_t command(HWND dialog, WPARAM wParam, LPARAM lParam) override {
        // No test of the object is needed as in the corner dialog, since the box template has the
        // texture controls at any rate; below user level 8 they are hidden.
        if (LOWORD(wParam) == textureCoordControls::TYPE) textureCoordControls::typeChanged(*this);
        return propertyDialog::command(dialog, wParam, lParam);
    }

    int validate() override {
        char name[32];
        if (int bad = readName(kNameField, object.name, names, nameRule::legal, name)) return bad;
        double sizes[3];
        std::copy_n(object.vertices, 3, sizes);
        // No lower limit is passed for the sizes, unlike the radii of the quadrics.
        if (int bad = readDoubles(kFirstSize, sizes, 3)) return bad;
        int32_t type = object.textureType;
        WaveHandle wave = object.textureCoordWave;
        if (int bad = textureCoordControls::read(*this, &type, &wave)) return bad;

        std::copy_n(sizes, 3, object.vertices);
        object.calcNormals = checked(kNormals);
        object.textureType = type;
        object.textureCoordWave = wave;
        return accept(name);
    }

private:
    static constexpr int kNameField = 20;
    static constexpr int kFirstSize = 10;
    static constexpr int kNormals = 100;
};

// Sphere, cylinder and disk: name 10; rows 11 to 17 (labels 101 to 107),
// hidden in the template, of which the kind shows its own, stacked from
// the top.
class quadricDialog : public objectDialog<quadricObject> {
public:
    // kind must be known before runModal starts, because initDialog and validate choose by it
    // which fields to use and which type to cast the object to.
    quadricDialog(quadricObject& object, int32_t kind, objectNameSpace* names)
        : objectDialog(object, names), kind(kind) {
        runModal(TEMPLATE_QUADRIC);
    }

    intptr_t initDialog(HWND dialog) override {
        propertyDialog::initDialog(dialog);
        showName(kNameField, object.name, names, nameRule::listed);
        struct Row {
            int field;
            const char* label;
        };
        // The rows are listed in the order they appear on screen. A sphere skips fields 12 and 13,
        // so its slices in field 14 come right below the radius once the rows are stacked.
        static const Row sphereRows[] = {{11, "Radius:"}, {14, "Slices:"}, {15, "Stacks:"}};
        static const Row cylinderRows[] = {{11, "Bottom Radius:"},
                                           {12, "Top Radius:"},
                                           {13, "Height:"},
                                           {14, "Slices:"},
                                           {15, "Stacks:"}};
        // A disk uses the slices and stacks fields like the others, but labels the second one
        // "Rings:"; the number is still kept in the object's stacks.
        static const Row diskRows[] = {{11, "Inner Radius:"}, {12, "Outer Radius:"},
                                       {14, "Slices:"},       {15, "Rings:"},
                                       {16, "Start Angle:"},  {17, "Sweep Angle:"}};
        const Row* rows = sphereRows;
        int count = 3;
        // The casts are unchecked, so kind must name the real type of the object. Any kind other
        // than sphere or cylinder is treated as a disk.
        if (kind == KIND_SPHERE) {
            setTitle("Sphere Properties");
            setDouble(11, static_cast<sphere&>(object).radius);
        } else if (kind == KIND_CYLINDER) {
            setTitle("Cylinder Properties");
            auto& c = static_cast<cylinder&>(object);
            setDouble(11, c.baseRadius);
            setDouble(12, c.topRadius);
            setDouble(13, c.height);
            rows = cylinderRows;
            count = 5;
        } else {
            setTitle("Disk Properties");
            auto& d = static_cast<disk&>(object);
            setDouble(11, d.innerRadius);
            setDouble(12, d.outerRadius);
            setDouble(16, d.startAngle);
            setDouble(17, d.sweepAngle);
            rows = diskRows;
            count = 6;
        }
        setLong(14, object.slices);
        setLong(15, object.stacks);
        // Comes after the fields are filled; until now the rows are still hidden, and those the
        // kind does not use remain so.
        stackRows(rows, count);
        return 1;
    }

    int validate() override {
        char name[32];
        if (int bad = readName(kNameField, object.name, names, nameRule::listed, name)) return bad;
        // Sizes may not be negative. Slices and stacks (rings) typed must
        // be greater than 0, while a 0 the object was given by its command
        // and left as it was stays (the drawing holds larger counts to what
        // it can draw).
        double v[4] = {};
        // Both start from the object's counts, which is how a 0 that the user did not touch gets
        // past the minimum of 1 below.
        int32_t slices = object.slices, stacks = object.stacks;
        if (kind == KIND_SPHERE) {
            v[0] = static_cast<sphere&>(object).radius;
            if (int bad = readDouble(11, &v[0], 0)) return bad;
        } else if (kind == KIND_CYLINDER) {
            auto& c = static_cast<cylinder&>(object);
            v[0] = c.baseRadius, v[1] = c.topRadius, v[2] = c.height;
            // For a cylinder v[i] belongs to field 11 + i: bottom radius 11, top radius 12 and
            // height 13.
            for (int i = 0; i < 3; ++i)
                if (int bad = readDouble(11 + i, &v[i], 0)) return bad;
        } else {
            auto& d = static_cast<disk&>(object);
            v[0] = d.innerRadius, v[1] = d.outerRadius, v[2] = d.startAngle, v[3] = d.sweepAngle;
            if (int bad = readDouble(11, &v[0], 0)) return bad;
            if (int bad = readDouble(12, &v[1], 0)) return bad;
            // The angles take no lower limit, so a negative start or sweep is accepted, while the
            // radii above must be at least 0.
            if (int bad = readDouble(16, &v[2])) return bad;
            if (int bad = readDouble(17, &v[3])) return bad;
        }
        if (int bad = readInt(14, &slices, kTypedSubdivisions)) return bad;
        if (int bad = readInt(15, &stacks, kTypedSubdivisions)) return bad;

        // From here on nothing can be refused any more. The second pass over the kinds repeats the
        // order in which v was filled, and the two must be kept in step.
        if (kind == KIND_SPHERE) {
            static_cast<sphere&>(object).radius = v[0];
        } else if (kind == KIND_CYLINDER) {
            auto& c = static_cast<cylinder&>(object);
            c.baseRadius = v[0], c.topRadius = v[1], c.height = v[2];
        } else {
            auto& d = static_cast<disk&>(object);
            d.innerRadius = v[0], d.outerRadius = v[1], d.startAngle = v[2], d.sweepAngle = v[3];
        }
        object.slices = slices;
        object.stacks = stacks;
        return accept(name);
    }

private:
    static constexpr int kNameField = 10;
    // Example: the first row has its field at 11 and its label at 101. The rows are placed by this
    // rule, so a new field needs a label 90 above it in the template.
    static constexpr int kLabelOffset = 90;  // label of field f: f + 90
    // The fewest slices and stacks (rings) a user may type.
    static constexpr int32_t kTypedSubdivisions = 1;

    // Shows the rows in order one below the other from where the first row
    // of the template is, and moves OK and Cancel (and the dialog's bottom)
    // up behind the last.
    template <class Row>
    void stackRows(const Row* rows, int count) {
        RECT first, label;
        HWND control;
        // Field 11 and its label are measured before anything is moved, since all rows take their
        // position and height from them.
        getItemRect(11, &control, &first);
        getItemRect(11 + kLabelOffset, &control, &label);
        // Labels and fields need not start at the same height; the difference in the template is
        // kept for each row.
        const int labelDrop = label.top - first.top;
        // A row takes the field's height and a third more as a gap: a field 21 pixels high gives a
        // step of 28, so three rows start at top, top + 28 and top + 56.
        const int step = (first.bottom - first.top) * 4 / 3;
        int top = first.top;
        for (int i = 0; i < count; ++i) {
            const int field = rows[i].field;
            setText(field + kLabelOffset, rows[i].label);
            moveItemTop(field, top);
            moveItemTop(field + kLabelOffset, top + labelDrop);
            showItem(field);
            showItem(field + kLabelOffset);
            top += step;
        }
        // rows[count - 1] requires at least one row; the kinds pass 3, 5 or 6.
        placeButtonsBelow(rows[count - 1].field);
    }

    int32_t kind;
};

// Name 10; "Mode:" pop-up 11; density, start and end 15 to 17; the colour's
// red, green, blue and alpha 18 to 21.
class fogDialog : public objectDialog<fog> {
public:
    fogDialog(fog& object, objectNameSpace* names) : objectDialog(object, names) {
        runModal(TEMPLATE_FOG);
    }

    intptr_t initDialog(HWND dialog) override {
        propertyDialog::initDialog(dialog);
        showName(kNameField, object.name, names, nameRule::legal);
        // The mode is shown by the name of its GL constant; validate turns the chosen name back
        // into the number with readGLConstant.
        showGLConstants(kMode, "GL_LINEAR;GL_EXP;GL_EXP2", object.fogMode);
        setFloat(15, object.fogDensity, 0);
        setFloat(16, object.fogStart, 0);
        setFloat(17, object.fogEnd, 0);
        setFloats(18, object.fogColor, 4);
        return 1;
    }

    int validate() override {
        // Starts as the object's mode, and the answer of readGLConstant is not looked at: if the
        // pop-up yields no constant and leaves mode alone, the present mode is stored again.
        int32_t mode = object.fogMode;
        readGLConstant(kMode, &mode);
        char name[32];
        if (int bad = readName(kNameField, object.name, names, nameRule::legal, name)) return bad;
        // GL takes no negative density.
        float values[3] = {object.fogDensity, object.fogStart, object.fogEnd};
        if (int bad = readFloat(15, &values[0], 0)) return bad;
        // Fields 16 and 17 go to values[1] and values[2], the start and the end; the density in
        // values[0] is read by itself because it alone has a lower limit.
        if (int bad = readFloats(16, values + 1, 2)) return bad;
        float color[4];
        std::copy_n(object.fogColor, 4, color);
        if (int bad = readFloats(18, color, 4)) return bad;

        // Density, start, end, colour and mode change together, after the last field has been
        // accepted.
        object.fogMode = mode;
        object.fogDensity = values[0];
        object.fogStart = values[1];
        object.fogEnd = values[2];
        std::copy_n(color, 4, object.fogColor);
        return accept(name);
    }

private:
    static constexpr int kNameField = 10;
    static constexpr int kMode = 11;
};

// Name 3; the offset's x, y, z 4 to 6 and the scale 7.
class freeAxesCueDialog : public objectDialog<freeAxesCue> {
public:
    freeAxesCueDialog(freeAxesCue& object, objectNameSpace* names) : objectDialog(object, names) {
        runModal(TEMPLATE_FREE_AXES_CUE);
    }

    intptr_t initDialog(HWND dialog) override {
        propertyDialog::initDialog(dialog);
        showName(kNameField, object.name, names, nameRule::legal);
        // The four values lie next to each other in vertices and in the fields: entries 0 to 2 are
        // the offset in fields 4 to 6, entry 3 is the scale in field 7.
        setDoubles(4, object.vertices, 4);
        return 1;
    }

    int validate() override {
        char name[32];
        if (int bad = readName(kNameField, object.name, names, nameRule::legal, name)) return bad;
        double values[4];
        std::copy_n(object.vertices, 4, values);
        if (int bad = readDoubles(4, values, 4)) return bad;
        // The values go in through place rather than by a copy into vertices, so that the object
        // itself takes on its new position and scale.
        object.place(values[0], values[1], values[2], values[3]);
        return accept(name);
    }

private:
    static constexpr int kNameField = 3;
};

// "Object Name:" 10; pop-up 11 of the 4 x 4 waves of the current folder.
class matrixDialog : public objectDialog<matrix4x4> {
public:
    matrixDialog(matrix4x4& object, objectNameSpace* names) : objectDialog(object, names) {
        runModal(TEMPLATE_MATRIX);
    }

    intptr_t initDialog(HWND dialog) override {
        propertyDialog::initDialog(dialog);
        showName(kNameField, object.name, names, nameRule::listed);
        // The pop-up is limited to waves of two dimensions with 4 rows and 4 columns.
        static const int32_t sizes[] = {4, 4, -1};
        fillWavePopupChecked(kWave, object.wave(), kNumericWaves, 2, sizes, 0);
        return 1;
    }

    int validate() override {
        WaveHandle wave = object.wave();
        // Only a missing wave stops OK here. Any other answer goes on, with wave either replaced
        // or still the object's own.
        if (readChosenWave(kWave, &wave) == kWaveMissing) return kWave;
        char name[32];
        if (int bad = readName(kNameField, object.name, names, nameRule::listed, name)) return bad;
        // Skips the set when there is no wave or the same one is still chosen. The name has been
        // checked before this point, so a bad name cannot leave the object with a new matrix.
        if (wave && wave != object.wave()) {
            if (int err = object.setWave(wave)) {
                // A failure to set the wave is not something to correct in a field: the dialog
                // closes, since 0 is returned, and its caller gets the error code. The name is not
                // stored in this case.
                result = err;
                return 0;
            }
        }
        return accept(name);
    }

private:
    static constexpr int kNameField = 10;
    static constexpr int kWave = 11;
};

// The first integer right behind the key in the text: 0 and the number,
// or -1 when the key is not there (or no number follows).
int findNoteInt(const char* text, const char* key, int* number) {
    // Only the first place where the key occurs is tried. With the key "LAYERS:" and the text
    // "LAYERS:3;" the scan starts at the 3 and stops at the semicolon, giving 3; blanks before the
    // number are skipped.
    const char* at = std::strstr(text, key);
    if (!at) return -1;
    return std::sscanf(at + std::strlen(key), "%d", number) == 1 ? 0 : -1;
}

// Name 3; source wave 4; the constants of format 7, wraps 8 and 9, filters
// 12 and 13, environment 14, coordinate generation 10 and 11; priority 15;
// width 25 and height 26; the S and T planes 29 to 32 and 33 to 36.
class textureDialog : public objectDialog<texture> {
public:
    textureDialog(texture& object, objectNameSpace* names) : objectDialog(object, names) {
        runModal(TEMPLATE_TEXTURE);
    }

    intptr_t initDialog(HWND dialog) override {
        propertyDialog::initDialog(dialog);
        setText(kNameField, object.name);
        fillWavePopupChecked(kSource, object.sourceWave, kNumericWaves, 0, nullptr, 0);
        // The eight pop-ups are driven by the table in constants, which ties a control to its list
        // of names and to the field it edits. A new constant needs a line there and a larger
        // kConstantCount.
        for (size_t i = 0; i < kConstantCount; ++i)
            showGLConstants(constants()[i].id, constants()[i].names,
                            object.*(constants()[i].field));
        setFloat(15, object.priority, 0);
        setLong(25, object.width);
        setLong(26, object.height);
        setFloats(29, object.sPlane, 4);
        setFloats(33, object.tPlane, 4);
        return 1;
    }

    intptr_t command(HWND dialog, WPARAM wParam, LPARAM lParam) override {
        const intptr_t answer = propertyDialog::command(dialog, wParam, lParam);
        // Reacts only to a changed selection in the source pop-up, after the base class has dealt
        // with the message, whose answer is what is returned.
        if (LOWORD(wParam) == kSource && HIWORD(wParam) == CBN_SELCHANGE) sourceChosen();
        return answer;
    }

    void invalidInput(int id) override {
        (void)id;
        // A bad field is reported with a sound alone; this replaces what the base class does for
        // invalid input.
        MessageBeep(0);
    }

    int validate() override {
        char name[32];
        if (int bad = readName(kNameField, object.name, names, nameRule::listed, name)) return bad;
        WaveHandle wave = object.sourceWave;
        // Reported in the history as well, because the beep of invalidInput does not tell what is
        // wrong.
        if (readChosenWave(kSource, &wave) == kWaveMissing) {
            ZULHistoryNotice("Texture wave not set.\r");
            return kSource;
        }
        float priority = object.priority;
        int32_t width = object.width, height = object.height;
        if (int bad = readRowFloat(15, &priority, object.properties(), "PRIORITY")) return bad;
        // Width and height must lie between 1 and texture::kMaxSize, both ends included.
        if (int bad = readInt(25, &width, 1, texture::kMaxSize)) return bad;
        if (int bad = readInt(26, &height, 1, texture::kMaxSize)) return bad;
        int32_t values[kConstantCount];
        for (size_t i = 0; i < kConstantCount; ++i) {
            // The object's constant is the starting value, so one that readGLConstant does not
            // replace is stored back unchanged.
            values[i] = object.*(constants()[i].field);
            readGLConstant(constants()[i].id, &values[i]);
        }
        float sPlane[4], tPlane[4];
        std::copy_n(object.sPlane, 4, sPlane);
        std::copy_n(object.tPlane, 4, tPlane);
        if (int bad = readFloats(29, sPlane, 4)) return bad;
        if (int bad = readFloats(33, tPlane, 4)) return bad;

        // Here the object begins to change; the checks that can refuse the input all come before.
        object.setSourceWave(wave);
        object.priority = priority;
        object.width = width;
        object.height = height;
        for (size_t i = 0; i < kConstantCount; ++i) object.*(constants()[i].field) = values[i];
        // Planes the user changed are given to the generation from now on.
        if (!std::equal(sPlane, sPlane + 4, object.sPlane)) object.sPlaneSet = 1;
        // The S and T planes are judged separately. Changing one number in fields 33 to 36 marks
        // the T plane alone, and a plane left as shown keeps its flag as it was.
        if (!std::equal(tPlane, tPlane + 4, object.tPlane)) object.tPlaneSet = 1;
        // Must follow the two comparisons: once copied, the planes would always be equal and a
        // change would go unnoticed.
        std::copy_n(sPlane, 4, object.sPlane);
        std::copy_n(tPlane, 4, object.tPlane);
        // The next draw uploads the texture with the new settings.
        releaseObjectResources(object);
        return accept(name);
    }

private:
    static constexpr int kNameField = 3;
    static constexpr int kSource = 4;
    static constexpr int kFormat = 7;
    static constexpr int kWidth = 25;
    static constexpr int kHeight = 26;
    static constexpr size_t kConstantCount = 8;

    struct Constant {
        int id;
        const char* names;
        // A pointer to member, so that one loop can read and write different fields of whichever
        // texture is being edited.
        int32_t texture::*field;
    };
    static const Constant* constants() {
        // Static, so it is built once and shared by all texture dialogs; the entries hold no state
        // of a particular object.
        static const Constant table[kConstantCount] = {
            {7, "GL_RED;GL_GREEN;GL_BLUE;GL_ALPHA;GL_RGB;GL_RGBA;GL_LUMINANCE;GL_LUMINANCE_ALPHA",
             &texture::dataFormat},
            {8, "GL_CLAMP;GL_REPEAT", &texture::wrapS},
            {9, "GL_CLAMP;GL_REPEAT", &texture::wrapT},
            {12, "GL_LINEAR;GL_NEAREST", &texture::magFilter},
            {13,
             "GL_LINEAR;GL_NEAREST;GL_NEAREST_MIPMAP_NEAREST;GL_LINEAR_MIPMAP_NEAREST;"
             "GL_NEAREST_MIPMAP_LINEAR;GL_LINEAR_MIPMAP_LINEAR;",
             &texture::minFilter},
            {14, "GL_MODULATE;GL_DECAL;GL_BLEND;GL_REPLACE;", &texture::envMode},
            {10, "GL_NONE;GL_OBJECT_LINEAR;GL_EYE_LINEAR;GL_SPHERE_MAP;", &texture::sGenMode},
            {11, "GL_NONE;GL_OBJECT_LINEAR;GL_EYE_LINEAR;GL_SPHERE_MAP;", &texture::tGenMode},
        };
        return table;
    }

    // A wave made as a texture says its size and layers in its note: show
    // them.
    void sourceChosen() {
        WaveHandle wave = nullptr;
        readWavePopupHandle(kSource, &wave);
        if (!wave) return;
        static char note[4096];
        // One byte less than the buffer is offered, which leaves room for the end of the text.
        // What a longer note says beyond that is not searched.
        CopyHandleText(GetWaveNoteHandle(wave), note, sizeof note - 1);
        if (!std::strstr(note, "WIDTHPIXELS") || !std::strstr(note, "TEXTUREMODE")) return;
        int width = 0, height = 0, layers = 0;
        // findNoteInt returns nonzero on failure, so the first missing number ends the chain. The
        // fields are touched only when all three were found, never with just a width.
        if (findNoteInt(note, "WIDTHPIXELS:", &width) ||
            findNoteInt(note, "HEIGHTPIXELS:", &height) || findNoteInt(note, "LAYERS:", &layers))
            return;
        setDouble(kWidth, width);
        setDouble(kHeight, height);
        // Example: a note with WIDTHPIXELS:256, HEIGHTPIXELS:128 and LAYERS:4 puts 256 and 128 in
        // fields 25 and 26 and selects GL_RGBA. A layer count other than 3 or 4 leaves the format
        // as it is.
        if (layers == 3) setPopupSelection(kFormat, findPopupItem(kFormat, "GL_RGB"));
        if (layers == 4) setPopupSelection(kFormat, findPopupItem(kFormat, "GL_RGBA"));
    }
};

// Name 20; the text 10; "Extrude:" 60; "Font" 40 chooses the font.
class stringDialog : public objectDialog<stringItem> {
public:
    stringDialog(stringItem& object, objectNameSpace* names) : objectDialog(object, names) {
        // The font is copied into members before the dialog runs, so the font button works on a
        // copy and Cancel leaves the object's font alone.
        copyName(fontName, object.fontName);
        std::memcpy(&font, object.logFont, sizeof font);
        runModal(TEMPLATE_STRING);
    }

    intptr_t initDialog(HWND dialog) override {
        propertyDialog::initDialog(dialog);
        showName(kNameField, object.name, names, nameRule::legal);
        setText(kText, object.text);
        setFloat(kExtrude, object.extrusion, 0);
        return 1;
    }

    intptr_t command(HWND dialog, WPARAM wParam, LPARAM lParam) override {
        // Opens the font dialog on top of this one; the click is then still passed on to the base
        // class.
        if (LOWORD(wParam) == kFont && HIWORD(wParam) == BN_CLICKED) chooseFont();
        return propertyDialog::command(dialog, wParam, lParam);
    }

    int validate() override {
        char name[32];
        if (int bad = readName(kNameField, object.name, names, nameRule::legal, name)) return bad;
        // Sized by the dialog support's own constant for text. An empty field is accepted, and the
        // string is then empty.
        char text[dialogbase::kDialogTextSize] = "";
        getText(kText, text);
        float extrusion = object.extrusion;
        // Without a lower limit, so the extrusion may also be typed as a negative number.
        if (int bad = readFloat(kExtrude, &extrusion)) return bad;

        object.setText(text);
        object.extrusion = extrusion;
        if (fontChanged) {
            object.setLogFont(&font);
            object.setFontName(fontName);
        }
        return accept(name);
    }

private:
    static constexpr int kText = 10;
    static constexpr int kNameField = 20;
    static constexpr int kFont = 40;
    static constexpr int kExtrude = 60;

    void chooseFont() {
        LOGFONTA chosen{};
        // The font dialog starts at the face in use, which CF_INITTOLOGFONTSTRUCT makes it take
        // from chosen. The size leaves the last byte of the zeroed structure as the end of the
        // name.
        copyName(chosen.lfFaceName, fontName, sizeof chosen.lfFaceName - 1);
        CHOOSEFONTA c{};
        // Windows requires the structure's size to be set; the owner makes the font dialog modal
        // to this dialog.
        c.lStructSize = sizeof c;
        c.hwndOwner = window;
        c.lpLogFont = &chosen;
        // Only TrueType screen fonts are offered and no size is preselected. CF_LIMITSIZE is what
        // makes the two size limits below count.
        c.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE | CF_TTONLY | CF_NOSIZESEL;
        c.nSizeMin = 0;
        c.nSizeMax = 150;
        // Cancel, or a failure to open, leaves the font copy and fontChanged as they were.
        if (!ChooseFontA(&c)) return;
        font = chosen;
        if (std::strcmp(chosen.lfFaceName, fontName) != 0) {
            fontChanged = true;
            copyName(fontName, chosen.lfFaceName);
        }
    }

    char fontName[32] = "";
    LOGFONTA font{};
    bool fontChanged = false;
};

// Name 3; style boxes 5, 6, 7, 42 and "Calculate normals" 47; the four
// vertices 8 to 19 (x, y, z each); their sphere radii 20 to 23, colours
// (buttons 24 to 27) and alphas 37 to 40; the line colour 43 and its alpha
// 44.
class tetrahedronDialog : public objectDialog<tetrahedron> {
public:
    tetrahedronDialog(tetrahedron& object, objectNameSpace* names) : objectDialog(object, names) {
        for (int k = 0; k < 4; ++k) {
            colors[k] = tripleFromColor(object.vertexColors[k]);
            // The buttons get the addresses of the members, so a colour picked while the dialog
            // runs lands in colors[k] and not in the object. This must be done before runModal,
            // and the array must stay in place while the dialog is open.
            addColorButton(24 + k, &colors[k]);
        }
        lineColor = tripleFromColor(object.wireColor);
        addColorButton(kLineColor, &lineColor);
        runModal(TEMPLATE_TETRAHEDRON);
    }

    intptr_t initDialog(HWND dialog) override {
        propertyDialog::initDialog(dialog);
        showName(kNameField, object.name, names, nameRule::listed);
        // Box k stands for bit k of the style: 5 is 1, 6 is 2, 7 is 4 and 42 is 8. A style of 5
        // therefore checks boxes 5 and 7.
        for (int k = 0; k < 4; ++k) setCheck(kStyleBoxes[k], (object.style & (1 << k)) ? 1 : 0);
        setCheck(kNormals, object.calcNormals ? 1 : 0);
        setDoubles(8, object.vertices, 12);
        setFloats(20, object.radii, 4);
        for (int k = 0; k < 4; ++k) setFloat(37 + k, object.vertexColors[k][3], 0);
        setFloat(kLineAlpha, object.wireColor[3], 0);
        // With a name list the name can be replaced at once by typing, as its text is selected.
        if (names.present()) selectItemText(kNameField);
        return 1;
    }

    intptr_t command(HWND dialog, WPARAM wParam, LPARAM lParam) override {
        // A click on one of the five colour buttons is finished here and does not reach the base
        // class.
        if (colorButtonClicked(wParam)) return 0;
        return propertyDialog::command(dialog, wParam, lParam);
    }

    int validate() override {
        char name[32];
        if (int bad = readName(kNameField, object.name, names, nameRule::listed, name)) return bad;
        double vertices[12];
        std::copy_n(object.vertices, 12, vertices);
        if (int bad = readDoubles(8, vertices, 12)) return bad;
        // The fifth alpha is that of the line colour; the first four belong to the vertices.
        float radii[4], alphas[5];
        for (int k = 0; k < 4; ++k) {
            radii[k] = object.radii[k];
            if (int bad = readFloat(20 + k, &radii[k], 0)) return bad;
        }
        for (int k = 0; k < 4; ++k) {
            alphas[k] = object.vertexColors[k][3];
            // Alphas must lie between 0 and 1, while the radii above have only the lower limit of
            // 0.
            if (int bad = readFloat(37 + k, &alphas[k], 0, 1)) return bad;
        }
        alphas[4] = object.wireColor[3];
        if (int bad = readFloat(kLineAlpha, &alphas[4], 0, 1)) return bad;

        // Rebuilt from the boxes, the reverse of initDialog: boxes 6 and 42 checked give 2 + 8 =
        // 10.
        int32_t style = 0;
        for (int k = 0; k < 4; ++k)
            if (checked(kStyleBoxes[k])) style |= 1 << k;
        object.style = style;
        object.calcNormals = checked(kNormals);
        std::copy_n(vertices, 12, object.vertices);
        std::copy_n(radii, 4, object.radii);
        for (int k = 0; k < 4; ++k) {
            tripleToColor(colors[k], object.vertexColors[k]);
            // The alpha has a field of its own and is not part of the triple behind the colour
            // button, so it is put in after the colour.
            object.vertexColors[k][3] = alphas[k];
        }
        tripleToColor(lineColor, object.wireColor);
        object.wireColor[3] = alphas[4];
        return accept(name);
    }

private:
    static constexpr int kNameField = 3;
    // A table, because the fourth box has an id away from the other three; the position in it is
    // the bit number.
    static constexpr int kStyleBoxes[4] = {5, 6, 7, 42};
    static constexpr int kNormals = 47;
    static constexpr int kLineColor = 43;
    static constexpr int kLineAlpha = 44;
    rgbTriple colors[4];
    rgbTriple lineColor;
};

// Name 3; inner and outer radius 4 and 5, z range 6 and 7, angles 8 and 9,
// translation 33 to 35; colour mode radio buttons 10 to 12; one colour:
// button 13, alpha 14; two colours: top and bottom 15 and 16, sides 17 and
// 18; "Calculate normals" 32.
class pieWedgeDialog : public objectDialog<pieWedge> {
public:
    pieWedgeDialog(pieWedge& object, objectNameSpace* names)
        : objectDialog(object, names), mode(object.colorMode) {
        top = tripleFromColor(object.topColor);
        sides = tripleFromColor(object.sidesColor);
        // Buttons 13 and 15 share one triple: the single colour and the top colour are the same
        // value, so a colour picked in one mode is still there after a change to the other.
        addColorButton(13, &top);
        addColorButton(15, &top);
        addColorButton(17, &sides);
        runModal(TEMPLATE_PIE_WEDGE);
    }

    intptr_t initDialog(HWND dialog) override {
        propertyDialog::initDialog(dialog);
        showName(kNameField, object.name, names, nameRule::listed);
        const float* values[6] = {&object.rMin, &object.rMax,       &object.zMin,
                                  &object.zMax, &object.startAngle, &object.endAngle};
        // The order of values decides the fields: inner radius 4, outer radius 5, z range 6 and 7,
        // start and end angle 8 and 9. validate builds its array in the same order.
        for (int i = 0; i < 6; ++i) setFloat(4 + i, *values[i], 0);
        setFloats(33, object.translation, 3);
        // The top alpha is shown twice, in the field for one colour and in the one for two;
        // validate reads only the one that belongs to the mode.
        setFloat(14, object.topColor[3], 0);
        setFloat(16, object.topColor[3], 0);
        setFloat(18, object.sidesColor[3], 0);
        setCheck(kNormals, object.calcNormals ? 1 : 0);
        if (names.present()) selectItemText(kNameField);
        // Comes last, to check the radio button of the object's mode and show just the controls of
        // that mode.
        updateControls();
        return 1;
    }

    intptr_t command(HWND dialog, WPARAM wParam, LPARAM lParam) override {
        if (colorButtonClicked(wParam)) return 0;
        const int id = LOWORD(wParam);
        // The radio ids 10 to 12 map to modes 0 to 2, so button 12 gives mode 2, two colours.
        if (id >= kNoColor && id <= kNoColor + 2 && HIWORD(wParam) == BN_CLICKED) {
            mode = id - kNoColor;
            updateControls();
        }
        return propertyDialog::command(dialog, wParam, lParam);
    }

    void invalidInput(int id) override {
        (void)id;
        MessageBeep(0);
    }

    void updateControls() override {
        // Sets all three buttons, so that exactly the one of the current mode is checked whatever
        // their state was.
        for (int k = 0; k < 3; ++k) setCheck(kNoColor + k, k == mode ? 1 : 0);
        // Mode 0 hides all three groups, mode 1 shows the single colour with its alpha, and mode 2
        // shows both the top and the side group.
        showItemGroup(mode == 1, 20, 28, 13, 14);
        showItemGroup(mode == 2, 27, 30, 15, 16);
        showItemGroup(mode == 2, 19, 31, 17, 18);
    }

    int validate() override {
        char name[32];
        if (int bad = readName(kNameField, object.name, names, nameRule::listed, name)) return bad;
        float values[6] = {object.rMin, object.rMax,       object.zMin,
                           object.zMax, object.startAngle, object.endAngle};
        if (int bad = readFloats(4, values, 6)) return bad;
        float translation[3];
        std::copy_n(object.translation, 3, translation);
        if (int bad = readFloats(33, translation, 3)) return bad;
        // The radio button checked, however it came to be.
        for (int k = 0; k < 3; ++k)
            if (checked(kNoColor + k)) mode = k;
        // An alpha whose field is hidden is not read, so a bad number left there cannot block OK.
        float topAlpha = object.topColor[3], sidesAlpha = object.sidesColor[3];
        if (mode == 1)
            if (int bad = readFloat(14, &topAlpha)) return bad;
        if (mode == 2) {
            if (int bad = readFloat(16, &topAlpha)) return bad;
            if (int bad = readFloat(18, &sidesAlpha)) return bad;
        }

        object.rMin = values[0], object.rMax = values[1];
        object.zMin = values[2], object.zMax = values[3];
        object.startAngle = values[4], object.endAngle = values[5];
        std::copy_n(translation, 3, object.translation);
        object.colorMode = mode;
        // Colours the mode does not use stay as they were: mode 0 stores neither, mode 1 only the
        // top colour, mode 2 both.
        if (mode >= 1) {
            tripleToColor(top, object.topColor);
            object.topColor[3] = topAlpha;
        }
        if (mode == 2) {
            tripleToColor(sides, object.sidesColor);
            object.sidesColor[3] = sidesAlpha;
        }
        object.calcNormals = checked(kNormals);
        return accept(name);
    }

private:
    static constexpr int kNameField = 3;
    static constexpr int kNoColor = 10;
    static constexpr int kNormals = 32;
    // Runs ahead of the object's colorMode while the dialog is open and is stored only by
    // validate.
    int32_t mode;
    rgbTriple top, sides;
};

// Has no object behind it and so derives from propertyDialog directly; the name is edited in the
// caller's buffer.
class renameDialog : public propertyDialog {
public:
    // The buffer holds the old name on entry and the new one after OK; on Cancel it is not
    // written.
    explicit renameDialog(char* buffer) : buffer(buffer) { runModal(TEMPLATE_RENAME); }

    intptr_t initDialog(HWND dialog) override {
        propertyDialog::initDialog(dialog);
        setText(kNameField, buffer);
        return 1;
    }

    int validate() override {
        char text[dialogbase::kDialogTextSize] = "";
        getText(kNameField, text);
        // Only the form of the name is checked here. There is no name list, so whether the name is
        // already taken is left to the caller.
        if (!isLegalName(text)) {
            flagInvalidItem(kNameField);
            return kNameField;
        }
        std::strcpy(buffer, text);
        result = 0;
        return 0;
    }

private:
    static constexpr int kNameField = 3;
    char* buffer;
};

}  // namespace

// Serves lines, triangles and quads alike; the corner count of the object selects the template.
int runCornerDialog(cornerObject& object, objectNameSpace* names) {
    return runPropertyDialog<cornerDialog>(object, names);
}

int runBoxDialog(box& object, objectNameSpace* names) {
    return runPropertyDialog<boxDialog>(object, names);
}

// kind has to match the object's real class, since the dialog casts by it without a check.
int runQuadricDialog(quadricObject& object, int32_t kind, objectNameSpace* names) {
    return runPropertyDialog<quadricDialog>(object, kind, names);
}

int runFogDialog(fog& object, objectNameSpace* names) {
    return runPropertyDialog<fogDialog>(object, names);
}

int runFreeAxesCueDialog(freeAxesCue& object, objectNameSpace* names) {
    return runPropertyDialog<freeAxesCueDialog>(object, names);
}

// Besides the usual endings this can give the error code of setWave, when the chosen wave could
// not be taken over.
int runMatrixDialog(matrix4x4& object, objectNameSpace* names) {
    return runPropertyDialog<matrixDialog>(object, names);
}

// An accepted dialog also releases the texture's drawing resources, even if nothing was changed,
// so the next draw uploads it again.
int runTextureDialog(texture& object, objectNameSpace* names) {
    return runPropertyDialog<textureDialog>(object, names);
}

int runStringDialog(stringItem& object, objectNameSpace* names) {
    return runPropertyDialog<stringDialog>(object, names);
}

int runTetrahedronDialog(tetrahedron& object, objectNameSpace* names) {
    return runPropertyDialog<tetrahedronDialog>(object, names);
}

int runPieWedgeDialog(pieWedge& object, objectNameSpace* names) {
    return runPropertyDialog<pieWedgeDialog>(object, names);
}

// The only argument is the buffer, which serves as input and output; 0 means that it now holds an
// accepted name.
int runRenameDialog(char* buffer) {
    return runPropertyDialog<renameDialog>(buffer);
}

}  // namespace trivex
