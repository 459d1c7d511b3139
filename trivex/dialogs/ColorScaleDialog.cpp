/*
 * Shows a colour scale's settings in a modal dialog and writes them back only once all the input
 * has passed. The constructor runs the dialog: initDialog copies the scale into the controls,
 * command follows the source radios and the axis colour button, and validate reads, checks and
 * then stores. Meanwhile the chosen source and axis colour live in the dialog's own mode and
 * axisRgb, so cancelling has nothing to undo. The source decides which pop-up is enabled and, at
 * OK, which one is read.
 */
#include "ColorScaleDialog.h"

#include "ColorScale.h"
#include "CtabScaling.h"
#include "NameRules.h"
#include "ObjectList.h"
#include "PropertyDialog.h"

#include <cstring>
#include <memory>

namespace trivex {
namespace {

constexpr int kTemplate = 1152;

// Control ids of the dialog template. The number blocks are read and written as a first id and a
// count, so their ids must stay consecutive: six floats from V1_FIELDS cover 6 to 11, and
// TRANSLATION_FIELDS + 6 = 18 starts the three scale factors in 18 to 20.
enum control : int {
    NAME_FIELD = 3,
    DRAW_FRAME = 4,
    DRAW_AXIS = 5,
    V1_FIELDS = 6,            // 6 to 8, then V2 in 9 to 11
    TRANSLATION_FIELDS = 12,  // 12 to 14, rotation 15 to 17, scale 18 to 20
    WIDTH_FIELD = 21,
    ALPHA_FIELD = 22,
    DEPENDS_POPUP = 24,
    TABLE_POPUP = 26,
    MIN_VALUE_FIELD = 27,
    INCREMENT_FIELD = 28,
    TICKS_FIELD = 29,
    WAVE_POPUP = 30,
    REVERSE_TABLE = 45,
    FRAME_WIDTH_FIELD = 46,
    TICK_LENGTH_FIELD = 47,
    FONT_SCALE_FIELD = 48,
    AXIS_COLOR_BUTTON = 49,
    DEPTH_FIELD = 122,
    // CheckRadioButton clears the whole id range from DEPENDS_RADIO to WAVE_RADIO before it checks
    // one, so the three radios must keep consecutive ids (123 to 125) with no other control among
    // them.
    DEPENDS_RADIO = 123,
    TABLE_RADIO = 124,
    WAVE_RADIO = 125,
    CALC_NORMALS = 130,
};

// The values of the scale's mode. MODE_OBJECT_Z has no radio of its own: it shows as the object
// radio and survives OK while an object is picked, but a click on any source radio replaces it.
enum sourceMode : int32_t { MODE_TABLE = 1, MODE_OBJECT = 2, MODE_OBJECT_Z = 3, MODE_WAVE = 4 };

// Numeric waves of any type but complex and text.
constexpr int32_t kColorWaveTypes = 126;

class colorScaleDialog : public propertyDialog {
public:
    // The dialog runs inside the constructor, so the members must be initialised before runModal,
    // and the result is ready when construction ends. Virtual calls made from here reach this
    // class's overrides, but not those of a class derived from it. The colour button is registered
    // by the address of axisRgb, which initDialog fills.
    colorScaleDialog(colorScale* scale, objectNameSpace* names)
        : scale(scale), names(names), list(objectNames(names)), mode(scale->mode) {
        addColorButton(AXIS_COLOR_BUTTON, &axisRgb);
        runModal(kTemplate);
    }

    intptr_t initDialog(HWND dialog) override {
        myDialog::initDialog(dialog);
        setCheck(DRAW_FRAME, scale->drawFrame ? 1 : 0);
        setCheck(DRAW_AXIS, scale->drawAxis ? 1 : 0);
        setCheck(REVERSE_TABLE, scale->inverse ? 1 : 0);
        setCheck(CALC_NORMALS, scale->calcNormals ? 1 : 0);
        showName(NAME_FIELD, scale->name, list, nameRule::listed);
        // Without a name list the name cannot change, so its text is preselected for typing only
        // when there is one.
        if (list.present()) selectItemText(NAME_FIELD);
        fillObjectPopup();
        // The list of table names is a new[] array that this scope owns and frees once the pop-up
        // has been filled; a null list leaves the pop-up unfilled.
        if (std::unique_ptr<char[]> tables{colorTableNameList()})
            setPopupItems(TABLE_POPUP, tables.get());
        if (scale->colorTable[0]) selectEntry(TABLE_POPUP, scale->colorTable);
        setFloats(V1_FIELDS, scale->position, 6);
        setFloats(TRANSLATION_FIELDS, scale->offset, 3);
        setFloats(TRANSLATION_FIELDS + 3, scale->rotation, 3);
        setFloats(TRANSLATION_FIELDS + 6, scale->scale, 3);
        setFloat(WIDTH_FIELD, scale->width, 0);
        setFloat(ALPHA_FIELD, scale->alpha, 0);
        setDouble(MIN_VALUE_FIELD, scale->firstValue);
        setDouble(INCREMENT_FIELD, scale->increment);
        setLong(TICKS_FIELD, scale->tickCount);
        setFloat(FRAME_WIDTH_FIELD, scale->frameLineWidth, 0);
        setFloat(TICK_LENGTH_FIELD, scale->tickLength, 0);
        setFloat(FONT_SCALE_FIELD, scale->fontScale, 0);
        axisRgb = tripleFromColor(scale->axisColor);
        clearPopup(WAVE_POPUP);
        fillWavePopupChecked(WAVE_POPUP, scale->colorWave, kColorWaveTypes, 0, nullptr, 0);
        setFloat(DEPTH_FIELD, scale->depth, 0);
        // Comes last, so that the radio and the enabled pop-up follow the mode taken from the
        // scale.
        updateControls();
        return 1;
    }

    // Handles the clicks of this dialog's own buttons, then passes the message on in every case,
    // so that the base class still sees it.
    intptr_t command(HWND dialog, WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam);
        if (HIWORD(wParam) == BN_CLICKED) {
            switch (id) {
                case AXIS_COLOR_BUTTON:
                    if (chooseColor(dialog, axisRgb)) redrawItem(AXIS_COLOR_BUTTON);
                    break;
                // The source radios change the dialog's mode; the colour
                // scale takes it at OK.
                case DEPENDS_RADIO:
                    mode = MODE_OBJECT;
                    updateControls();
                    break;
                case TABLE_RADIO:
                    mode = MODE_TABLE;
                    updateControls();
                    break;
                case WAVE_RADIO:
                    mode = MODE_WAVE;
                    updateControls();
                    break;
                default: break;
            }
        }
        return propertyDialog::command(dialog, wParam, lParam);
    }

    // Derives the checked radio and the enabled controls from mode alone, so a change of mode must
    // be followed by a call. Modes 2 and 3 both give the object radio, and a value other than 1 to
    // 3 counts as a wave. Reversing applies to a colour table, so its box is enabled with the
    // table pop-up.
    void updateControls() override {
        const int radio = mode == MODE_TABLE                             ? TABLE_RADIO
                          : mode == MODE_OBJECT || mode == MODE_OBJECT_Z ? DEPENDS_RADIO
                                                                         : WAVE_RADIO;
        CheckRadioButton(window, DEPENDS_RADIO, WAVE_RADIO, radio);
        const bool table = radio == TABLE_RADIO;
        enableIf(DEPENDS_POPUP, radio == DEPENDS_RADIO);
        enableIf(TABLE_POPUP, table);
        enableIf(REVERSE_TABLE, table);
        enableIf(WAVE_POPUP, radio == WAVE_RADIO);
    }

    // The id of the field is ignored: the user gets the default sound and no message.
    void invalidInput(int) override { MessageBeep(0); }

    // Everything is read and checked first; the colour scale changes only
    // when all is accepted.
    int validate() override {
        char name[32];
        if (int bad = readName(NAME_FIELD, scale->name, list, nameRule::listed, name)) return bad;

        // The source: the wave must be one of the current data folder that
        // can colour a scale.
        WaveHandle wave = scale->colorWave;
        char dependsOn[32] = "";
        char table[32];
        std::strcpy(table, scale->colorTable);
        // The mode to store is kept apart from the dialog's own: a field refused further down
        // leaves the dialog open, and the radios must still match what the user chose.
        int32_t newMode = mode;
        if (mode == MODE_TABLE) {
            int entry = -1;
            // A table name too long for the colour scale keeps the table.
            if (getPopupSelection(TABLE_POPUP, &entry) >= 0 &&
                getPopupItemText(TABLE_POPUP, entry, table, sizeof table - 1) <= 0)
                std::strcpy(table, scale->colorTable);
        } else if (mode == MODE_OBJECT || mode == MODE_OBJECT_Z) {
            int entry = -1;
            if (getPopupSelection(DEPENDS_POPUP, &entry) >= 0)
                getPopupItemText(DEPENDS_POPUP, entry, dependsOn, sizeof dependsOn - 1);
            // With no object picked there is nothing to depend on, so the scale falls back to a
            // colour table: the one it already has, since table was filled from it above.
            if (!dependsOn[0]) newMode = MODE_TABLE;
        } else {
            int entry = -1;
            char waveName[MAX_OBJ_NAME + 1] = "";
            if (getPopupSelection(WAVE_POPUP, &entry) >= 0) {
                getPopupItemText(WAVE_POPUP, entry, waveName, MAX_OBJ_NAME);
                // The wave is looked up again by its name, in the current data folder. The handle
                // the scale had is kept only when the pop-up has no selection.
                wave = FindWaveByName(waveName);
                if (!wave || !usableColorWave(wave)) {
                    // Returning 0 flags no field, so this is not a refusal that keeps the dialog
                    // open: it ends with result 1. Nothing is stored, because the writes to the
                    // scale all come further down.
                    result = 1;
                    return 0;
                }
            }
        }

        // Working copies that start from the scale's values, so a field the readers leave alone
        // stores back what was there, and a refusal halfway through cannot leave the scale partly
        // changed.
        float position[6], offset[3], rotation[3], scaling[3];
        std::memcpy(position, scale->position, sizeof position);
        std::memcpy(offset, scale->offset, sizeof offset);
        std::memcpy(rotation, scale->rotation, sizeof rotation);
        std::memcpy(scaling, scale->scale, sizeof scaling);
        if (int bad = readFloats(V1_FIELDS, position, 6)) return bad;
        if (int bad = readFloats(TRANSLATION_FIELDS, offset, 3)) return bad;
        if (int bad = readFloats(TRANSLATION_FIELDS + 3, rotation, 3)) return bad;
        if (int bad = readFloats(TRANSLATION_FIELDS + 6, scaling, 3)) return bad;
        float depth = scale->depth, width = scale->width, alpha = scale->alpha;
        if (int bad = readFloat(DEPTH_FIELD, &depth)) return bad;
        // A negative width, an alpha outside 0..1 or a number of ticks that
        // is negative or beyond a 32-bit count is flagged, and the dialog
        // stays open with the colour scale unchanged. Any count of ticks is
        // kept: it sets the bar's range, and the axis aims at no more ticks
        // than it can draw.
        if (int bad = readFloat(WIDTH_FIELD, &width, 0)) return bad;
        if (int bad = readFloat(ALPHA_FIELD, &alpha, 0, 1)) return bad;
        double first = scale->firstValue, increment = scale->increment;
        if (int bad = readDouble(MIN_VALUE_FIELD, &first)) return bad;
        if (int bad = readDouble(INCREMENT_FIELD, &increment)) return bad;
        int32_t ticks = scale->tickCount;
        if (int bad = readInt(TICKS_FIELD, &ticks, 0)) return bad;
        float frameWidth = scale->frameLineWidth;
        if (int bad = readWidth(FRAME_WIDTH_FIELD, &frameWidth, true)) return bad;
        float tickLength = scale->tickLength, fontScale = scale->fontScale;
        if (int bad = readFloat(TICK_LENGTH_FIELD, &tickLength)) return bad;
        if (int bad = readFloat(FONT_SCALE_FIELD, &fontScale)) return bad;

        // ---- accepted: store ----
        copyName(scale->name, name);
        scale->drawFrame = checked(DRAW_FRAME);
        scale->drawAxis = checked(DRAW_AXIS);
        // The scale holds the reversal twice, for itself and in its scaling record; both must be
        // set together or they disagree.
        scale->inverse = scale->scaling.inverse = checked(REVERSE_TABLE);
        scale->calcNormals = checked(CALC_NORMALS);
        scale->depth = depth;
        std::memcpy(scale->position, position, sizeof position);
        std::memcpy(scale->offset, offset, sizeof offset);
        std::memcpy(scale->rotation, rotation, sizeof rotation);
        std::memcpy(scale->scale, scaling, sizeof scaling);
        scale->width = width;
        scale->alpha = alpha;
        scale->firstValue = first;
        scale->increment = increment;
        scale->tickCount = ticks;
        scale->mode = newMode;
        // References the new mode does not use are cleared, so that no old one lingers: table mode
        // drops the object and the wave, object mode drops the wave, wave mode drops the object.
        // setColorTable is called in table mode only.
        if (newMode == MODE_TABLE) {
            scale->dependsOn[0] = 0;
            scale->colorWave = nullptr;
            scale->setColorTable(table);
        } else if (newMode == MODE_OBJECT || newMode == MODE_OBJECT_Z) {
            copyName(scale->dependsOn, dependsOn);
            scale->colorWave = nullptr;
        } else {
            scale->setColorWave(wave);
            scale->dependsOn[0] = 0;
        }
        scale->frameLineWidth = frameWidth;
        scale->tickLength = tickLength;
        scale->fontScale = fontScale;
        tripleToColor(axisRgb, scale->axisColor);
        // Must follow the stores above, since the geometry is to be rebuilt from the new values.
        scale->updateGeometry();
        result = 0;
        return 0;
    }

private:
    void enableIf(int id, bool on) const {
        if (on)
            enableItem(id);
        else
            disableItem(id);
    }

    // Selects the entry with this text; a text the pop-up does not hold, such as the name of an
    // object since removed, leaves the selection alone.
    void selectEntry(int id, const char* text) const {
        const int entry = findPopupItem(id, text);
        if (entry >= 0) setPopupSelection(id, entry);
    }

    // The other objects of the scene that holds the colour scale (the
    // dialog's list, else that of the scene the colour scale was added to,
    // which every colour scale of a scene knows): "_None_" alone when the
    // colour scale is the only one.
    void fillObjectPopup() const {
        const objectList* objects = dynamic_cast<const objectList*>(names);
        if (!objects) objects = dynamic_cast<const objectList*>(scale->scene);
        clearPopup(DEPENDS_POPUP);
        if (objects && objects->count() == 1) {
            addPopupItem(DEPENDS_POPUP, "_None_");
        } else if (objects) {
            char objectName[256];
            for (int32_t i = 0; i < objects->count(); ++i)
                if (objects->nameAtExcept(i, objectName, scale->name) == 0)
                    addPopupItem(DEPENDS_POPUP, objectName);
        }
        // The selection is made by text, so it has to wait until the entries are in place.
        if (scale->dependsOn[0]) selectEntry(DEPENDS_POPUP, scale->dependsOn);
    }

    // A 2D wave of 3 or 4 columns.
    static bool usableColorWave(WaveHandle wave) {
        // The number of rows does not matter: 256 x 3 and 10 x 4 pass, while 256 x 2, a plain 1D
        // wave and 256 x 4 x 2 (three dimensions) fail. A wave whose sizes cannot be read fails
        // too.
        int32_t dims = 0;
        int32_t sizes[WAVE_SIZE_ARRAY_LENGTH] = {};
        if (GetWaveDimSizes(wave, &dims, sizes)) return false;
        return dims == 2 && (sizes[1] == 3 || sizes[1] == 4);
    }

    // Borrowed from the caller, like names, and not freed here; it must outlive the dialog.
    colorScale* scale;
    // May be null or a name space other than an objectList; fillObjectPopup then turns to the
    // scale's own scene.
    objectNameSpace* names;
    nameList list;
    // The source chosen with the radios (the colour scale's MODE).
    int32_t mode;
    rgbTriple axisRgb;
};

}  // namespace

// Building the dialog object runs it, so this returns only after the user has closed the dialog or
// it could not be shown.
int runColorScaleDialog(colorScale* scale, objectNameSpace* names) {
    return runPropertyDialog<colorScaleDialog>(scale, names);
}

}  // namespace trivex
