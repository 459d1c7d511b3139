/*
 * Runs two modal dialogs: one edits a scatter's markers, colour, size, rotation and name, the
 * other its drop lines. Each constructor copies the current settings into members and then runs
 * the dialog, so the whole session takes place inside the constructor. Commands change those
 * members, updateControls derives the radio buttons and visible or enabled controls from them, and
 * validate reads the remaining fields at OK before it stores anything. The drop-line dialog is
 * opened from the scatter dialog and edits that dialog's copy, so its OK reaches the scatter only
 * when the outer dialog is accepted too.
 */
#include "ScatterDialogs.h"

#include "CtabScalingDialog.h"

#include "CtabScaling.h"
#include "NameRules.h"
#include "ObjectList.h"
#include "Scatter.h"
#include "WaveRef.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace trivex {
namespace {

// Both template numbers go to runModal; the control ids in the enums below have to match the
// controls of these templates.
constexpr int kScatterTemplate = 1115;
constexpr int kDropLinesTemplate = 1149;

// Real waves of every number type.
constexpr int32_t kRealTypes = 0x7e;

// Some ids have to stay neighbours, because updateControls hands them to showItemGroup in pairs:
// 27 and 28, 29 and 30, 31 and 32, 41 and 42.
enum scatterControl : int {
    NAME_FIELD = 10,
    SCATTER_WAVE_POPUP = 11,
    SHAPE_RADIO = 12,
    SHAPE_POPUP = 13,
    TYPE_WAVE_RADIO = 14,
    TYPE_WAVE_POPUP = 15,
    FIXED_SIZE_RADIO = 16,
    SIZE_FIELD = 17,
    SIZE_WAVE_RADIO = 18,
    SIZE_WAVE_POPUP = 19,
    FIXED_COLOR_RADIO = 20,
    COLOR_BUTTON = 21,
    COLOR_WAVE_RADIO = 22,
    COLOR_WAVE_POPUP = 23,
    NO_COLOR_RADIO = 24,
    COLOR_TABLE_RADIO = 25,
    ROTATION_WAVE_POPUP = 26,
    MARKER_OBJECT_POPUP = 27,
    MARKER_OBJECT_LABEL = 28,
    ALPHA_FIELD = 29,
    ALPHA_LABEL = 30,
    COLOR_TABLE_POPUP = 31,
    DETAILS_BUTTON = 32,
    FIXED_ROTATION_RADIO = 34,
    ROTATION_WAVE_RADIO = 35,
    TEXT_WAVE_POPUP = 41,
    TEXT_WAVE_LABEL = 42,
    DROP_LINES_BUTTON = 50,
};

// The order is fixed: the entry's index plus 1 is the shape stored in the scatter. Point, entry 0,
// is shape 1 and Cone Shell, entry 15, is shape 16. A name added or moved here also needs the
// clamp to 1..16 in the constructor and the marker constants to agree.
constexpr const char* kShapeNames =
    "Point;Sphere;Cylinder;Disk;Box;Axes;Object;Text;Cone;Double Cone;Cone and Disk;Ring;"
    "Double Rings;Sphere Shell;Cylinder Shell;Cone Shell";
// Shown when colorTableNameList gives no list or an empty one, so that the pop-up still has
// entries.
constexpr const char* kFallbackTables =
    "Grays;Rainbow;YellowHot;BlueHot;BlueRedGreen;PlanetEarth;RedWhiteBlue;Terrain";
// Placeholder for a list without candidates; readMarkerObject turns it into a null marker because
// no object is found under it.
constexpr const char* kNoObject = "_None_";

// Required sizes of the wave pop-ups: rows of any count, then the columns.
constexpr int32_t kThreeColumns[] = {0, 3, -1};
constexpr int32_t kFourColumns[] = {0, 4, -1};

// Limits a typed alpha to 0..1 before it is narrowed: 1.7 becomes 1 and -0.2 becomes 0. validate
// skips this for an alpha the user left alone.
float clampedAlpha(double alpha) {
    return static_cast<float>(std::clamp(alpha, 0.0, 1.0));
}

class scatterDialog : public propertyDialog {
public:
    // The order matters: runModal returns only when the dialog has closed, and initDialog,
    // updateControls and validate read these members while it runs. Every copy and the colour
    // button's binding must therefore be in place before that call.
    scatterDialog(scatter& object, objectNameSpace* names)
        : object(object), names(names), list(objectNames(names)) {
        colorRgb = tripleFromColor(object.color);
        colorAlpha = object.color[3];
        drops.flags = object.dropLines;
        drops.color = tripleFromColor(object.dropLineRGBA);
        drops.alpha = object.dropLineRGBA[3];
        drops.width = object.dropLineWidth;
        drops.colorType = object.dropLineColorType;
        scaling = object.markerScaling;
        markerType = object.markerType == 1 ? 1 : 0;
        // A marker object still known only by name is shown as the Object shape. Other values are
        // clamped, so 0 becomes 1 and 40 becomes 16, which keeps shape - 1 a valid index into the
        // sixteen pop-up entries.
        shape =
            object.shape == MARKER_PENDING_OBJECT ? MARKER_OBJECT : std::clamp(object.shape, 1, 16);
        sizeType = object.sizeType == 1 ? 1 : 0;
        colorType = object.scatterColorType;
        // An unknown colour type is treated as no colour, so that one of the four radio buttons is
        // always checked.
        if (colorType != SCATTER_COLOR_FIXED && colorType != SCATTER_COLOR_WAVE &&
            colorType != SCATTER_COLOR_TABLE)
            colorType = SCATTER_COLOR_NONE;
        rotationType = object.rotationType == 1 ? 1 : 0;
        addColorButton(COLOR_BUTTON, &colorRgb);
        runModal(kScatterTemplate);
    }

    // Fills every pop-up and field, including those of modes not chosen now, so that switching a
    // radio button only has to show controls that are ready. updateControls comes last and hides
    // what the current modes do not use.
    intptr_t initDialog(HWND dialog) override {
        myDialog::initDialog(dialog);
        showName(NAME_FIELD, object.name, list, nameRule::listed);
        fillWavePopup(SCATTER_WAVE_POPUP, object.waveRef, kRealTypes, 2, kThreeColumns, 0);
        fillWavePopup(TYPE_WAVE_POPUP, object.typeWave.get(), kRealTypes, 1, nullptr, 0);
        fillWavePopup(TEXT_WAVE_POPUP, object.textWave.get(), 0, 1, nullptr, 1);
        fillWavePopup(SIZE_WAVE_POPUP, object.sizeWave.get(), kRealTypes, 2, kThreeColumns, 0);
        fillWavePopup(COLOR_WAVE_POPUP, object.colorWave.get(), kRealTypes, 2, kFourColumns, 0);
        fillWavePopup(ROTATION_WAVE_POPUP, object.rotationWave.get(), kRealTypes, 2, kFourColumns,
                      0);
        setPopupItems(SHAPE_POPUP, kShapeNames);
        // Pop-up entries count from 0 and shapes from 1; command adds the 1 back.
        setPopupSelection(SHAPE_POPUP, shape - 1);
        fillObjectPopup();
        setDouble(SIZE_FIELD, object.size);
        setDouble(ALPHA_FIELD, colorAlpha);
        // The list is an array this method has to free; the unique_ptr does so after setPopupItems
        // has been given the text.
        std::unique_ptr<char[]> tables{colorTableNameList()};
        setPopupItems(COLOR_TABLE_POPUP, tables && tables[0] ? tables.get() : kFallbackTables);
        const int table = findPopupItem(COLOR_TABLE_POPUP, object.markerCTab);
        if (table >= 0) setPopupSelection(COLOR_TABLE_POPUP, table);
        updateControls();
        return 1;
    }

    // Turns clicks and shape changes into member values, refreshes the controls from them, and
    // only then passes the event to the base class for the standard handling. The pop-ups other
    // than the shape, and the text fields, are not followed here; validate reads them at OK.
    intptr_t command(HWND dialog, WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam);
        const int note = HIWORD(wParam);
        if (id == SHAPE_POPUP && note == CBN_SELCHANGE) {
            int entry = -1;
            // Without a valid selection the shape stays as it was, so it cannot drop to 0.
            if (getPopupSelection(SHAPE_POPUP, &entry) >= 0 && entry >= 0) shape = entry + 1;
        } else if (note == BN_CLICKED) {
            switch (id) {
                case SHAPE_RADIO: markerType = 0; break;
                case TYPE_WAVE_RADIO: markerType = 1; break;
                case FIXED_SIZE_RADIO: sizeType = 0; break;
                case SIZE_WAVE_RADIO: sizeType = 1; break;
                case FIXED_COLOR_RADIO: colorType = SCATTER_COLOR_FIXED; break;
                case COLOR_WAVE_RADIO: colorType = SCATTER_COLOR_WAVE; break;
                case NO_COLOR_RADIO: colorType = SCATTER_COLOR_NONE; break;
                case COLOR_TABLE_RADIO: colorType = SCATTER_COLOR_TABLE; break;
                case FIXED_ROTATION_RADIO: rotationType = 0; break;
                case ROTATION_WAVE_RADIO: rotationType = 1; break;
                // Both edit the dialog's copies; the scatter takes them at OK.
                case DETAILS_BUTTON: runCtabScalingDialog(scaling, topWindow()); break;
                case DROP_LINES_BUTTON: runDropLinesDialog(drops, topWindow()); break;
                // Any other click may belong to the colour button; colorButtonClicked ignores ids
                // that are not bound with addColorButton.
                default: colorButtonClicked(wParam); break;
            }
        }
        updateControls();
        return propertyDialog::command(dialog, wParam, lParam);
    }

    // Works from the members alone, not from the state of the controls, so it can run after any
    // event and gives the same result when repeated.
    void updateControls() override {
        checkOne({SHAPE_RADIO, TYPE_WAVE_RADIO}, markerType == 1 ? TYPE_WAVE_RADIO : SHAPE_RADIO);
        checkOne({FIXED_SIZE_RADIO, SIZE_WAVE_RADIO},
                 sizeType == 1 ? SIZE_WAVE_RADIO : FIXED_SIZE_RADIO);
        checkOne({FIXED_COLOR_RADIO, COLOR_WAVE_RADIO, NO_COLOR_RADIO, COLOR_TABLE_RADIO},
                 colorRadio());
        checkOne({FIXED_ROTATION_RADIO, ROTATION_WAVE_RADIO},
                 rotationType == 1 ? ROTATION_WAVE_RADIO : FIXED_ROTATION_RADIO);

        const bool byShape = markerType == 0;
        showItemGroup(byShape ? 0 : 1, TYPE_WAVE_POPUP, TYPE_WAVE_POPUP);
        showItemGroup(byShape ? 1 : 0, SHAPE_POPUP, SHAPE_POPUP);
        // The object pop-up, and likewise the text wave pop-up below, needs both conditions: with
        // markers taken from a type wave they stay hidden whatever shape is selected.
        showItemGroup(byShape && shape == MARKER_OBJECT, MARKER_OBJECT_POPUP, MARKER_OBJECT_LABEL);
        showItemGroup(byShape && shape == MARKER_TEXT, TEXT_WAVE_POPUP, TEXT_WAVE_LABEL);

        const bool fixed = colorType == SCATTER_COLOR_FIXED;
        const bool table = colorType == SCATTER_COLOR_TABLE;
        showItemGroup(fixed, ALPHA_FIELD, ALPHA_LABEL, COLOR_BUTTON);
        showItemGroup(colorType == SCATTER_COLOR_WAVE, COLOR_WAVE_POPUP, COLOR_WAVE_POPUP);
        showItemGroup(table, COLOR_TABLE_POPUP, DETAILS_BUTTON);
        // The button is owner-drawn, so it has to be painted again to show a triple the user has
        // just chosen.
        if (fixed) redrawItem(COLOR_BUTTON);

        showItemGroup(sizeType == 0, SIZE_FIELD, SIZE_FIELD);
        showItemGroup(sizeType == 1, SIZE_WAVE_POPUP, SIZE_WAVE_POPUP);
        showItemGroup(rotationType == 1, ROTATION_WAVE_POPUP, ROTATION_WAVE_POPUP);
    }

    // Every control is read and checked into working copies first; the
    // scatter takes them only when all are accepted, so that a refused
    // value or Cancel leaves it exactly as it was. A refused control is
    // flagged and its id answered (the dialog stays open).
    int validate() override {
        // The new references are held by unique_ptr, so every early return below frees those
        // already read. Once readWaveRef has succeeded, mainWave is not null and can be used
        // without a test in the store step.
        std::unique_ptr<waveRef> mainWave;
        if (!readWaveRef(SCATTER_WAVE_POPUP, object.waveRef, mainWave)) return SCATTER_WAVE_POPUP;

        itemObject* marker = object.markerObject;
        // Only the references needed by the chosen modes are read; the others stay null. The store
        // step tests the same modes before it moves one, so a scatter set to a fixed size, for
        // example, keeps its earlier size wave instead of having it replaced by null.
        std::unique_ptr<waveRef> typeWave, textWave, colorWave, sizeWave, rotationWave;
        if (markerType == 0) {
            if (shape == MARKER_OBJECT) {
                if (int bad = readMarkerObject(&marker)) return bad;
            } else if (shape == MARKER_TEXT) {
                if (!readWaveRef(TEXT_WAVE_POPUP, object.textWave.get(), textWave))
                    return TEXT_WAVE_POPUP;
            }
        } else if (!readWaveRef(TYPE_WAVE_POPUP, object.typeWave.get(), typeWave)) {
            return TYPE_WAVE_POPUP;
        }

        // Starts at the held value, which readDouble keeps for an empty field. The colour itself
        // needs no reading, as the colour button has already put it into colorRgb.
        double alpha = colorAlpha;
        // Starts as the current table name and is replaced only when the selected entry yields
        // text, so a pop-up with no selection keeps the scatter's table.
        char table[sizeof object.markerCTab];
        std::strcpy(table, object.markerCTab);
        if (colorType == SCATTER_COLOR_FIXED) {
            if (int bad = readDouble(ALPHA_FIELD, &alpha)) return bad;
        } else if (colorType == SCATTER_COLOR_WAVE) {
            if (!readWaveRef(COLOR_WAVE_POPUP, object.colorWave.get(), colorWave))
                return COLOR_WAVE_POPUP;
        } else if (colorType == SCATTER_COLOR_TABLE) {
            int entry = -1;
            char chosen[dialogbase::kDialogTextSize] = "";
            if (getPopupSelection(COLOR_TABLE_POPUP, &entry) >= 0 && entry >= 0 &&
                getPopupItemText(COLOR_TABLE_POPUP, entry, chosen, -1) > 0)
                copyName(table, chosen, sizeof table - 1);
        }
        // In fixed-size mode the first test ends the condition, so a wave pop-up that is hidden
        // can never refuse OK.
        if (sizeType == 1 && !readWaveRef(SIZE_WAVE_POPUP, object.sizeWave.get(), sizeWave))
            return SIZE_WAVE_POPUP;
        if (rotationType == 1 &&
            !readWaveRef(ROTATION_WAVE_POPUP, object.rotationWave.get(), rotationWave))
            return ROTATION_WAVE_POPUP;

        // A negative size is refused, as the size keyword refuses it.
        double size = object.size;
        // The minimum of 0 admits a size of 0 and refuses a typed -1; a negative size the scatter
        // already held passes if the field was left as it was.
        if (sizeType == 0)
            if (int bad = readDouble(SIZE_FIELD, &size, 0)) return bad;

        char name[32];
        // The last check that can refuse. Nothing above has touched the scatter, and nothing below
        // returns early.
        if (int bad = readName(NAME_FIELD, object.name, list, nameRule::listed, name)) return bad;

        // ---- accepted: store ----
        if (mainWave->wave != (object.waveRef ? object.waveRef->wave : nullptr))
            object.savedDataStamp = 0;
        // This reference is a raw pointer that the scatter owns, unlike the other waves: the old
        // one is deleted by hand and release() passes the new one over without freeing it.
        delete object.waveRef;
        object.waveRef = mainWave.release();
        if (markerType == 0) {
            if (shape == MARKER_OBJECT) {
                // May be null, when the pop-up showed the placeholder or the named object is gone.
                object.markerObject = marker;
            } else {
                // Another shape lets go of the marker object, whereas switching to a type wave, in
                // the branch below, leaves it in place.
                object.markerObject = nullptr;
                if (shape == MARKER_TEXT) object.textWave = std::move(textWave);
            }
        } else {
            object.typeWave = std::move(typeWave);
        }
        object.markerType = markerType;
        object.dropLines = drops.flags;
        object.scatterColorType = colorType;
        // Only the chosen colour mode writes its data. The fixed colour, colour wave and table
        // name of the other modes survive, and are offered again when the dialog is next opened.
        if (colorType == SCATTER_COLOR_FIXED) {
            tripleToColor(colorRgb, object.color);
            // An alpha typed is held in 0..1; one left as it was stays.
            object.color[3] = sameNumber(alpha, colorAlpha) ? alpha : clampedAlpha(alpha);
        } else if (colorType == SCATTER_COLOR_WAVE) {
            object.colorWave = std::move(colorWave);
        } else if (colorType == SCATTER_COLOR_TABLE) {
            std::strcpy(object.markerCTab, table);
        }
        object.sizeType = sizeType;
        if (sizeType == 1) object.sizeWave = std::move(sizeWave);
        object.rotationType = rotationType;
        if (rotationType == 1) object.rotationWave = std::move(rotationWave);
        // Stored in type-wave mode too, so the shape picked earlier is still there when the user
        // returns to a fixed shape.
        object.shape = shape;
        object.size = size;
        copyName(object.name, name);
        // Components whose 16-bit value did not change keep their exact stored value, so opening
        // the dialog and pressing OK does not round the drop-line colour.
        tripleToColor(drops.color, object.dropLineRGBA);
        object.dropLineRGBA[3] = drops.alpha;
        object.dropLineWidth = drops.width;
        object.dropLineColorType = drops.colorType;
        object.markerScaling = scaling;
        // The next draw loads the (possibly other) table again.
        object.colorTable.reset();
        result = 0;
        return 0;
    }

private:
    // The default branch stands for SCATTER_COLOR_NONE, the only other value the constructor and
    // command let through.
    int colorRadio() const {
        switch (colorType) {
            case SCATTER_COLOR_FIXED: return FIXED_COLOR_RADIO;
            case SCATTER_COLOR_WAVE: return COLOR_WAVE_RADIO;
            case SCATTER_COLOR_TABLE: return COLOR_TABLE_RADIO;
            default: return NO_COLOR_RADIO;
        }
    }

    // Sets each radio button explicitly, on or off, so exactly one of the group ends up checked
    // whatever their state was before; on has to be one of the listed ids.
    void checkOne(std::initializer_list<int> radios, int on) const {
        for (int id : radios) setCheck(id, id == on ? 1 : 0);
    }

    // The list the marker objects come from: the dialog's, else that of
    // the scene the scatter was added to (every scatter of a scene knows
    // it).
    const objectList* markerCandidates() const {
        // names may be null or some other kind of name space; the cast then gives null and the
        // scene is tried. When both fail the result is null, which the callers test for.
        if (const auto* objects = dynamic_cast<const objectList*>(names)) return objects;
        return dynamic_cast<const objectList*>(object.scene);
    }

    // Every other object that can be drawn as this scatter's marker: never
    // the scatter itself, nor a scatter whose marker leads back to it.
    void fillObjectPopup() const {
        clearPopup(MARKER_OBJECT_POPUP);
        const objectList* objects = markerCandidates();
        char objectName[256];
        for (int32_t i = 0; objects && i < objects->count(); ++i) {
            const itemObject* candidate = objects->getAt(i);
            // A nonzero answer skips the entry; passing the scatter's own name keeps it out of its
            // own list.
            if (objects->nameAtExcept(i, objectName, object.name) != 0) continue;
            // Leaves out candidates whose chain of markers returns to this scatter, since drawing
            // such a marker would come back to the scatter being drawn.
            if (object.markerLeadsBack(candidate)) continue;
            addPopupItem(MARKER_OBJECT_POPUP, objectName);
        }
        if (getPopupCount(MARKER_OBJECT_POPUP) == 0) addPopupItem(MARKER_OBJECT_POPUP, kNoObject);
        // Without a resolved marker object the name still pending, if there is one, is looked up
        // instead. If neither is in the list, the first entry is selected.
        const char* current = object.shape == MARKER_OBJECT && object.markerObject
                                  ? object.markerObject->name
                                  : object.pendingMarkerName();
        const int entry = current ? findPopupItem(MARKER_OBJECT_POPUP, current) : -1;
        setPopupSelection(MARKER_OBJECT_POPUP, entry >= 0 ? entry : 0);
    }

    // The object the pop-up names; null for "_None_" or a name no longer in
    // the list. 0, or the pop-up's id when the object would lead back here.
    int readMarkerObject(itemObject** marker) const {
        *marker = nullptr;
        int entry = -1;
        char chosen[dialogbase::kDialogTextSize] = "";
        // Nothing selected, or an entry without text, counts as no marker object rather than as an
        // error: 0 is returned and the marker stays null.
        if (getPopupSelection(MARKER_OBJECT_POPUP, &entry) < 0 || entry < 0 ||
            getPopupItemText(MARKER_OBJECT_POPUP, entry, chosen, -1) <= 0)
            return 0;
        const objectList* objects = markerCandidates();
        itemObject* found = objects ? objects->findByName(chosen) : nullptr;
        // Tests the object itself, whereas the pop-up was filtered by the scatter's name. It is
        // the last barrier before validate stores the marker, so a marker that loops back is never
        // stored.
        if (found && (found == &object || object.markerLeadsBack(found))) {
            flagInvalidItem(MARKER_OBJECT_POPUP);
            return MARKER_OBJECT_POPUP;
        }
        *marker = found;
        return 0;
    }

    // Held by reference and written only in the store step of validate; the scatter must outlive
    // the modal run.
    scatter& object;
    objectNameSpace* names;
    nameList list;
    // The dialog's copies, taken by the scatter at OK.
    int32_t markerType = 0;
    int32_t shape = MARKER_SPHERE;
    int32_t sizeType = 0;
    int32_t colorType = SCATTER_COLOR_FIXED;
    int32_t rotationType = 0;
    rgbTriple colorRgb;
    // Not changed after the constructor. validate compares the alpha it read with this value to
    // tell a typed alpha from one left alone.
    double colorAlpha = 1;
    dropLineSettings drops;
    ctabScaling scaling;
};

// updateControls walks the ids 4 to 21 without a gap, so a new control inside that range is
// enabled and disabled with the rest. SHOW_DROP_LINES, 3, lies outside it on purpose: it has to
// stay usable while everything else is disabled.
enum dropLinesControl : int {
    SHOW_DROP_LINES = 3,
    FIRST_LINE_BOX = 4,  // 4 to 14: bits 0x1 to 0x400
    LAST_LINE_BOX = 14,
    LINE_COLOR_BUTTON = 15,
    LINE_WIDTH_FIELD = 16,
    LINE_WIDTH_LABEL = 17,
    LINE_COLOR_LABEL = 18,
    LINE_ALPHA_LABEL = 19,
    LINE_ALPHA_FIELD = 20,
    SPECIFY_COLOR_BOX = 21,
};

// Edits the caller's settings through working copies: show and color follow the clicks, the other
// values stay in their controls until OK. The caller's structure is written once, at the end of
// validate, so Cancel leaves it untouched.
class dropLinesDialog : public propertyDialog {
public:
    // Drop lines count as shown when at least one line bit is set; there is no separate flag for
    // it in the settings.
    dropLinesDialog(dropLineSettings& settings, HWND owner)
        : settings(settings), color(settings.color), show(settings.flags != 0) {
        addColorButton(LINE_COLOR_BUTTON, &color);
        runModal(kDropLinesTemplate, nullptr, owner);
    }

    intptr_t initDialog(HWND dialog) override {
        myDialog::initDialog(dialog);
        // With the lines hidden the flags are 0, so all eleven boxes start unchecked.
        for (int id = FIRST_LINE_BOX; id <= LAST_LINE_BOX; ++id)
            setCheck(id, (settings.flags & bitOf(id)) ? 1 : 0);
        setDouble(LINE_WIDTH_FIELD, settings.width);
        setDouble(LINE_ALPHA_FIELD, settings.alpha);
        setCheck(SPECIFY_COLOR_BOX, settings.colorType != 0 ? 1 : 0);
        updateControls();
        return 1;
    }

    intptr_t command(HWND dialog, WPARAM wParam, LPARAM lParam) override {
        // The click flips the member and updateControls then sets the box from it, so the member
        // decides and not the control.
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == SHOW_DROP_LINES)
            show = !show;
        else
            colorButtonClicked(wParam);
        updateControls();
        return propertyDialog::command(dialog, wParam, lParam);
    }

    void updateControls() override {
        setCheck(SHOW_DROP_LINES, show ? 1 : 0);
        const bool colored = checked(SPECIFY_COLOR_BOX) != 0;
        // With the lines shown but no colour specified, ids 15, 18, 19 and 20 are disabled and the
        // rest of 4 to 21 enabled. With the lines hidden all of them are disabled, including the
        // box that specifies the colour.
        for (int id = FIRST_LINE_BOX; id <= SPECIFY_COLOR_BOX; ++id) {
            const bool colorPart = id == LINE_COLOR_BUTTON || id == LINE_ALPHA_FIELD ||
                                   id == LINE_COLOR_LABEL || id == LINE_ALPHA_LABEL;
            if (show && (colored || !colorPart))
                enableItem(id);
            else
                disableItem(id);
        }
        redrawItem(LINE_COLOR_BUTTON);
    }

    // With the lines shown: the checked lines, the width and, when its box
    // is checked, the colour. Hidden: no lines, the rest kept. A width of 0
    // is kept (no lines are drawn); one GL refuses (negative, or one single
    // precision holds as 0) is refused (the field flagged), as the width
    // keyword passes it over.
    int validate() override {
        dropLineSettings edited = settings;
        if (show) {
            // The flags are rebuilt from the boxes, not added to the old ones: boxes 4 and 6
            // checked give 0x1 | 0x4 = 0x5. With no box checked the result is 0, the same as
            // hiding the lines.
            edited.flags = 0;
            for (int id = FIRST_LINE_BOX; id <= LAST_LINE_BOX; ++id)
                if (checked(id)) edited.flags |= bitOf(id);
            if (int bad = readWidth(LINE_WIDTH_FIELD, &edited.width, true)) return bad;
            if (checked(SPECIFY_COLOR_BOX)) {
                if (int bad = readDouble(LINE_ALPHA_FIELD, &edited.alpha)) return bad;
                // An alpha typed is held in 0..1; one left as it was stays.
                if (!sameNumber(edited.alpha, settings.alpha))
                    edited.alpha = std::clamp(edited.alpha, 0.0, 1.0);
                edited.color = color;
                edited.colorType = 1;
            } else {
                // A colour or alpha changed before the box was unchecked is dropped; edited still
                // holds the earlier ones from settings.
                edited.colorType = 0;
            }
        } else {
            edited.flags = 0;
        }
        // The only write to the caller's settings, after every check has passed, so a refused
        // width or alpha leaves them whole.
        settings = edited;
        result = 0;
        return 0;
    }

private:
    // Valid for the line boxes only: id 4 gives 1 << 0 = 0x1 and id 14 gives 1 << 10 = 0x400.
    static int32_t bitOf(int id) { return int32_t{1} << (id - FIRST_LINE_BOX); }

    // Refers to the caller's structure, which for the scatter dialog is its member drops and not
    // the scatter itself.
    dropLineSettings& settings;
    // The triple the colour button draws and changes; it reaches settings only at OK with the
    // colour box checked.
    rgbTriple color;
    bool show;
};

}  // namespace

// Returns after the dialog has closed. The scatter has changed only if the answer is 0.
int runScatterDialog(scatter& object, objectNameSpace* names) {
    return runPropertyDialog<scatterDialog>(object, names);
}

// The owner is the window the dialog is opened over; the scatter dialog passes its own top window.
// It can ignore the answer, because settings is unchanged unless the dialog was accepted.
int runDropLinesDialog(dropLineSettings& settings, HWND owner) {
    return runPropertyDialog<dropLinesDialog>(settings, owner);
}

}  // namespace trivex
