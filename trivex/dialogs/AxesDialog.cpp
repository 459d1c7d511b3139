/*
 * Edits an axes object in a dialog of five tabbed panes. The dialog works on a copy, workingAxes,
 * and the target is written only in validate. One pane is live at a time: fillPane shows the
 * working values and notes what each field showed, and storePane takes back the fields that differ
 * from that. Before a tab, an axis or a plane is left, refusedNumber must pass and the pane must
 * be stored; only then may the selection move and the pane be refilled. currentAxis, currentPlane
 * and axesTypeIndex choose the records that both directions use.
 */
#include "AxesDialog.h"

#include "PropertyDialog.h"

#include "Axes.h"
#include "AxesProperties.h"
#include "NameRules.h"
#include "PropertyTable.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>

namespace trivex {
namespace {

constexpr int kAxesTemplate = 1136;
constexpr int kTabCount = 5;
constexpr char kTabLabels[] =
    "Axis ;Ticks and Numerical Labels;Custom ;Grids and Planes ;Axis Labels ;";
constexpr char kTabTemplates[] = "#1137 ;#1138 ;#1139  ;#1140 ;#1135";

// The values index kTabLabels and kTabTemplates, so the three must keep the same order, and
// kTabCount their number.
enum tab : int { TAB_AXIS, TAB_TICKS, TAB_CUSTOM, TAB_GRIDS, TAB_LABELS };

// The axes types in the order of the "Axis Type:" pop-up.
enum axesTypeIndex : int { TYPE_CUSTOM, TYPE_TRIPLET, TYPE_BOX };
constexpr char kAxesTypes[] = "Custom;Triplet;Box";
// "All" comes first in this list and the box list, so a pop-up index is always one more than
// currentAxis, and -1 stands for "All".
constexpr char kTripletAxes[] = "All;X0-Axis;Y0-Axis;Z0-Axis";
constexpr char kBoxAxes[] =
    "All;X0-Axis;X1-Axis;X2-Axis;X3-Axis;Y0-Axis;Y1-Axis;Y2-Axis;Y3-Axis;Z0-Axis;Z1-Axis;"
    "Z2-Axis;Z3-Axis";
// The record of each box axis in the pop-up's order X0..X3, Y0..Y3, Z0..Z3.
constexpr int kBoxAxisOrder[12] = {0, 9, 10, 11, 1, 6, 7, 8, 2, 3, 4, 5};
// A position in this list is used directly as the index into workingAxes.planes.
constexpr char kPlaneNames[] =
    "XY Plane-Min Z;XY Plane-Max Z;XZ Plane-Min Y;XZ Plane-Max Y;YZ Plane-Min X;YZ Plane-Max X";
constexpr int kBoxEntries = 12;
constexpr int kPlaneCount = 6;

// Controls, by pane.
enum : int {
    // "Axis" and "Ticks": the chosen axis.
    ID_AXIS = 5,
    // "Axis".
    ID_AXES_TYPE = 10,
    ID_LINE_WIDTH = 11,
    ID_BOX_SCALE = 12,
    ID_AXIS_COLOR = 13,
    ID_AXIS_ALPHA = 14,
    ID_OBJECT_MODE = 140,
    ID_EXTRUSION = 250,
    // "Ticks and Numerical Labels".
    ID_SHOW_TICKS = 20,
    ID_NUM_TICKS = 22,
    ID_TICK_SCALING = 23,
    ID_LABEL_OFFSET = 24,   // to 26
    ID_ROTATION_AXIS = 27,  // to 29
    ID_ROTATION_ANGLE = 31,
    ID_AUTOMATIC = 32,
    ID_MANUAL = 33,
    ID_CANONICAL_TICK = 34,
    ID_CANONICAL_INCREMENT = 35,
    ID_CANONICAL_POWER = 36,
    ID_CANONICAL_DIGITS = 37,
    ID_POWER_LABEL = 38,
    ID_USER_WAVES = 39,
    // Ids are shared between panes: 46 and 47 are also the range fields of the "Custom" pane. An
    // id has a meaning only together with the current tab.
    ID_LEVEL_WAVE = 46,
    ID_LABEL_WAVE = 47,
    ID_LEVEL_LABEL = 48,
    ID_LABELS_LABEL = 49,
    ID_POSITION_LABEL = 100,
    ID_INCREMENT_LABEL = 101,
    ID_DIGITS_LABEL = 102,
    ID_REQUESTED_LABEL = 103,
    ID_TICK_FONT = 110,
    ID_SHOW_LABELS = 120,
    ID_LABEL_COLOR = 121,
    ID_FONT_SCALING = 130,
    // "Custom".
    ID_START_POINT = 40,  // to 42
    ID_END_POINT = 43,    // to 45
    ID_AXIS_MIN = 46,
    ID_AXIS_MAX = 47,
    ID_RADIAL = 230,
    ID_START_RADIUS = 231,
    ID_END_RADIUS = 232,
    ID_THETA = 233,
    ID_PHI = 234,
    ID_COMPUTE = 235,
    // Ends the run of ids from ID_START_RADIUS that is shown and hidden as one block, including
    // 236 to 238, which have no name here.
    ID_LAST_RADIAL = 239,
    // "Grids and Planes".
    ID_PAINT_PLANE = 200,
    ID_PLANE_COLOR = 201,
    ID_PLANE_ALPHA = 203,
    ID_PLANE = 205,
    ID_GRID_LINES = 206,
    ID_GRID_COLOR = 207,
    ID_GRID_ALPHA = 208,
    ID_PRIMARY = 211,
    ID_SECONDARY = 212,
    ID_PRIMARY_MATCH = 214,
    ID_PRIMARY_INDEPENDENT = 215,
    ID_PRIMARY_COUNT = 216,
    ID_SECONDARY_MATCH = 217,
    ID_SECONDARY_INDEPENDENT = 218,
    ID_SECONDARY_COUNT = 219,
    ID_PRIMARY_COUNT_LABEL = 220,
    ID_SECONDARY_COUNT_LABEL = 221,
    // "Axis Labels".
    ID_LABEL_AXIS = 401,
    ID_DRAW_LABEL = 402,
    ID_LABEL_SCALE = 403,
    ID_LABEL_DISTANCE = 404,
    ID_LABEL_TILT = 405,
    ID_LABEL_CENTER = 406,
    ID_LABEL_FLIP = 407,
    ID_LABEL_TEXT = 408,
    ID_AXIS_LABEL_COLOR = 413,
    ID_AXIS_LABEL_ALPHA = 414,
    ID_LABEL_FONT = 420,
};

// The grid-type bits of a face.
enum : uint32_t {
    // The bits combine freely. A painted plane with grid lines in the primary direction that
    // follow the ticks is 0x1 + 0x20 + 0x2 + 0x4 = 0x27.
    GRID_PAINT = 0x1,
    GRID_PRIMARY = 0x2,
    GRID_PRIMARY_MATCH = 0x4,
    GRID_SECONDARY = 0x8,
    GRID_SECONDARY_MATCH = 0x10,
    GRID_LINES = 0x20,
};

constexpr double kRadiansPerDegree = 0.017453292519943295;

// Colours of the axes are doubles 0..1; the buttons hold 16-bit triples.
rgbTriple tripleOf(const double* color) {
    // Narrowed to float for tripleFromColor. The button therefore holds a coarser colour than the
    // axes, which is why an untouched button is not stored.
    const float rgb[3] = {static_cast<float>(color[0]), static_cast<float>(color[1]),
                          static_cast<float>(color[2])};
    return tripleFromColor(rgb);
}
void putTriple(const rgbTriple& triple, double* color) {
    tripleToColor(triple, color);
}
void putTriple(const rgbTriple& triple, float* color) {
    tripleToColor(triple, color);
}
bool operator==(const rgbTriple& a, const rgbTriple& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

class tabbedAxesDialog : public propertyDialog {
public:
    // Registers the buttons and builds the working copy before the dialog runs, since initDialog
    // already reads workingAxes. If either step fails, no dialog appears and result carries the
    // error.
    explicit tabbedAxesDialog(axes& edited) : target(edited) {
        addColorButton(ID_AXIS_COLOR, &axisColorRGB);
        addColorButton(ID_LABEL_COLOR, &labelColorRGB);
        addColorButton(ID_GRID_COLOR, &gridColorRGB);
        addColorButton(ID_PLANE_COLOR, &planeColorRGB);
        addColorButton(ID_AXIS_LABEL_COLOR, &axisLabelColorRGB);
        // Box storage first, so that a change of type never needs more.
        if (int err = workingAxes.setAxesType(kAxisFamilyBox)) {
            result = err;
            return;
        }
        // Copied after the box storage was made, so the order of these two calls matters.
        if (int err = workingAxes.assign(target)) {
            result = err;
            return;
        }
        runModal(kAxesTemplate);
    }

    intptr_t initDialog(HWND dialog) override {
        // Set here because this override does not call the base class's initDialog.
        window = dialogWindow = dialog;
        currentAxis = -1;
        currentTab = -1;
        currentPlane = -1;
        // A family that is neither custom nor triplet is treated as a box.
        switch (workingAxes.family) {
            case kAxisFamilyCustom: axesTypeIndex = TYPE_CUSTOM; break;
            case kAxisFamilyTriplet: axesTypeIndex = TYPE_TRIPLET; break;
            default: axesTypeIndex = TYPE_BOX; break;
        }
        // A custom set has one axis, so there is no "All" to choose; likewise only a box has
        // planes to select.
        if (axesTypeIndex == TYPE_CUSTOM) currentAxis = 0;
        if (axesTypeIndex == TYPE_BOX) currentPlane = 0;
        applyStartingAxis();
        if (setupTabPanes(kTabCount, kTabLabels, kTabTemplates) != 0) {
            // Without its panes the dialog has nothing to show.
            result = ERR_NOMEM;
            EndDialog(dialog, result);
            window = nullptr;
            return 1;
        }
        // The first pane is always opened first. A remembered tab above 0 is then reached by an
        // ordinary switch, and a number outside the tab range is ignored.
        selectTab(TAB_AXIS, 0);
        if (workingAxes.lastDialogTab > 0 && workingAxes.lastDialogTab < kTabCount)
            selectTab(workingAxes.lastDialogTab, 0);
        updateTabs();
        return 1;
    }

    intptr_t command(HWND dialog, WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        // Handled before everything else, so the tab switch below never sees OK or Cancel.
        if (id == IDOK || id == IDCANCEL) return standardCommand(dialog, wParam);
        if (colorButtonClicked(wParam)) return 0;
        if (code == CBN_SELCHANGE) {
            onPopupChange(id);
            return 0;
        }
        if (code != BN_CLICKED) return 0;
        // Chosen by tab first, because the same id can belong to controls of different panes.
        switch (currentTab) {
            case TAB_TICKS:
                // The radio buttons change only what is visible; the tick mode itself is stored
                // with the rest of the pane.
                if (id == ID_AUTOMATIC || id == ID_MANUAL || id == ID_USER_WAVES) showTickMode();
                if (id == ID_TICK_FONT) chooseTickLabelFont();
                break;
            case TAB_CUSTOM:
                if (id == ID_RADIAL) onRadial();
                if (id == ID_COMPUTE) computeRadial();
                break;
            // Visibility is worked out anew from all the boxes, so it does not matter which button
            // was clicked.
            case TAB_GRIDS: showGridControls(); break;
            case TAB_LABELS:
                if (id == ID_DRAW_LABEL) onDrawLabel();
                break;
            default: break;
        }
        (void)lParam;
        return 0;
    }

    int validate() override {
        // A count the pane cannot take is flagged, and the dialog stays
        // open with the axes unchanged.
        if (int bad = refusedNumber()) return bad;
        workingAxes.lastDialogTab = currentTab < 0 ? 0 : currentTab;
        // The other panes were stored when they were left, so only the one in front still holds
        // edits.
        storePane(currentTab);
        // On failure the error goes into result and 0 is returned, the answer that is not a
        // refused field.
        if (int err = target.assign(workingAxes)) {
            result = err;
            window = dialogWindow;
            return 0;
        }
        // The face name of the tick-label font is not part of an entry's
        // copy: the one chosen here goes across by itself.
        for (int32_t i = 0; i < target.entryCount; ++i)
            copyName(target.entries[i].fontName, workingAxes.entries[i].fontName);
        result = 0;
        window = dialogWindow;
        return 0;
    }

    intptr_t drawItem(int id, DRAWITEMSTRUCT* item) override {
        // The colour buttons are the dialog's; the tabs are the host's.
        if (id == ID_AXIS_COLOR || id == ID_LABEL_COLOR || id == ID_GRID_COLOR ||
            id == ID_PLANE_COLOR || id == ID_AXIS_LABEL_COLOR)
            return propertyDialog::drawItem(id, item);
        // Answered as handled without drawing anything here.
        return 1;
    }

    // A forced switch refills the current pane without storing it first.
    // A pane that holds a number it cannot take is not left: it stays in
    // front with that field flagged, as at OK.
    void selectTab(int tab, int forced) override {
        // Switches panes in a fixed order: check, store, change the window, then fill. The forced
        // path skips the first three and serves callers that changed the selection and want the
        // same pane reloaded.
        if (tab < 0 || tab >= kTabCount) return;
        if (!forced) {
            if (tab == currentTab) return;
            if (currentTab >= 0) {
                if (refusedNumber()) {
                    // The tab control has already moved its highlight when this runs, so it is put
                    // back on the pane that stays. TCM_SETCURSEL sends no selection notice, so
                    // this does not call selectTab again.
                    SendMessageA(tabControl, TCM_SETCURSEL, static_cast<WPARAM>(currentTab), 0);
                    return;
                }
                storePane(currentTab);
            }
            myDialog::selectTab(tab, 0);
            // Without a pane window currentTab keeps its old value and nothing is filled.
            if (!paneWindow) return;
        }
        currentTab = tab;
        fillPane(tab, forced != 0);
    }

    void storePane(int tab) override {
        // With no pane there are no fields to read.
        if (!paneWindow) return;
        switch (tab) {
            case TAB_AXIS: storeAxisPane(); break;
            case TAB_TICKS: storeTicksPane(); break;
            case TAB_CUSTOM: storeCustomPane(); break;
            case TAB_GRIDS: storeGridsPane(); break;
            case TAB_LABELS: storeLabelsPane(); break;
            default: break;
        }
    }

    axes& target;
    // Its entry storage is sized for a box, whatever type it currently describes.
    axes workingAxes;
    rgbTriple axisColorRGB, labelColorRGB, gridColorRGB, planeColorRGB, axisLabelColorRGB;
    // The position in the axis pop-up without "All", which is -1. It is not a record index;
    // recordOfChoice translates it.
    int32_t currentAxis = -1;
    int32_t axesTypeIndex = TYPE_BOX;
    // An index into planes, or -1 when the type has none.
    int32_t currentPlane = -1;

private:
    // ---- the chosen axis -----------------------------------------------------
    int recordOfChoice() const {
        // Gives the index into entries for the pop-up choice. "All" uses record 0, whose values
        // then stand for every axis on screen.
        if (currentAxis < 0 || axesTypeIndex == TYPE_CUSTOM) return 0;
        // A box lists its axes in another order than it stores them: "X1-Axis" is choice 1 but
        // record 9. Triplet choices are the record indices themselves.
        const int record = axesTypeIndex == TYPE_BOX && currentAxis < kBoxEntries
                               ? kBoxAxisOrder[currentAxis]
                               : currentAxis;
        // Keeps the index inside the records of the present type.
        return record < workingAxes.entryCount ? record : 0;
    }
    // Meant for showing and for single-axis edits; with "All" a change must go through forChosen
    // to reach the other records.
    axisEntry& chosenEntry() { return workingAxes.entries[recordOfChoice()]; }
    // Applies a change to the chosen axis, or to every axis with "All".
    template <class Change>
    void forChosen(Change change) {
        if (currentAxis < 0) {
            for (int32_t i = 0; i < workingAxes.entryCount; ++i) change(workingAxes.entries[i]);
        } else {
            change(chosenEntry());
        }
    }

    // "All" is where the dialog starts only when the axes agree on every
    // setting whose line may stand for all of them (the role bits aside).
    bool axesAgree() const {
        // Nothing can disagree when there are no entries.
        if (workingAxes.entryCount <= 0) return true;
        for (const propertyRow<axisEntry>& row : kAxisEntryProperties) {
            // Skipped are rows written separately for each target, rows without a getter and the
            // role bits, since a difference there does not make a common display misleading.
            if (row.lineForEachTarget || !row.get || isRoleBitsRow(row)) continue;
            if (!workingAxes.entriesAgree(row)) return false;
        }
        return true;
    }
    // Moves to the first axis when the axes differ. When they agree the choice is left as it is,
    // so -1 remains "All".
    void applyStartingAxis() {
        if (!axesAgree()) currentAxis = 0;
    }

    // The axes of the current type, with the chosen one selected.
    void fillAxisPopup(int id) {
        switch (axesTypeIndex) {
            // The custom list has no "All" entry, so index 0 is the axis itself and the usual
            // shift by one does not apply.
            case TYPE_CUSTOM:
                setPopupItems(id, "Custom");
                currentAxis = 0;
                setPopupSelection(id, 0);
                return;
            case TYPE_TRIPLET: setPopupItems(id, kTripletAxes); break;
            default: setPopupItems(id, kBoxAxes); break;
        }
        // The shift makes "All" (-1) index 0 and the third axis (2) index 3.
        setPopupSelection(id, currentAxis + 1);
    }

    // Must run after each change of type: "Custom" is open to custom axes only and "Grids and
    // Planes" to a box only.
    void updateTabs() {
        SetTabEnabled(tabControl, TAB_CUSTOM, axesTypeIndex == TYPE_CUSTOM);
        SetTabEnabled(tabControl, TAB_GRIDS, axesTypeIndex == TYPE_BOX);
        InvalTabControlIndicators(tabControl);
    }

    // ---- what a pane showed -----------------------------------------------------
    // A value is stored only when its field was edited: what the dialog
    // writes ("%g") may hold fewer digits than the value, and "All" must
    // not spread the first axis's values to axes whose fields nobody
    // touched.
    void remember(int id) {
        char text[dialogbase::kDialogTextSize] = "";
        // Reads the text back from the control instead of keeping the number, because edited
        // compares texts. A value with more digits than the field shows thus keeps them all while
        // the field is untouched.
        getText(id, text);
        shownTexts_[id] = text;
    }
    void showDouble(int id, double value) {
        setDouble(id, value);
        remember(id);
    }
    void showFloat(int id, float value) {
        setFloat(id, value, 0);
        remember(id);
    }
    void showLong(int id, long value) {
        setLong(id, value);
        remember(id);
    }
    void showText(int id, const char* text) {
        setText(id, text);
        remember(id);
    }
    bool edited(int id) const {
        char text[dialogbase::kDialogTextSize] = "";
        getText(id, text);
        const auto shown = shownTexts_.find(id);
        // A field that was never remembered counts as edited; typing the very same text again does
        // not.
        return shown == shownTexts_.end() || shown->second != text;
    }
    // A number typed that no line can write back ("nan", "1e999") is not
    // taken: OK, a switch of tabs and a change of the chosen axis or plane
    // refuse it first (refusedNumber).
    bool editedDouble(int id, double* value) const {
        // value is written only on success. Callers rely on this when they pass a member of the
        // axes directly and ignore the answer.
        double v = 0;
        if (!edited(id) || getDouble(id, &v) != 1 || !numberKept(valueFormat::exactDouble, v))
            return false;
        *value = v;
        return true;
    }
    bool editedFloat(int id, float* value) const {
        double v = 0;
        // The number must pass twice, as a double and then as a float, before it is narrowed.
        if (!editedDouble(id, &v) || !numberKept(valueFormat::exactFloat, v)) return false;
        *value = floatOf(v);
        return true;
    }
    // A whole number as the command takes it: cut toward zero, and only
    // when it fits (wholeNumberOf).
    bool editedInt(int id, int* value) const {
        double v = 0;
        // As in editedDouble, an untouched field answers false, so the caller's number stands.
        return edited(id) && getDouble(id, &v) == 1 && wholeNumberOf(v, value);
    }
    // The first number field of the current pane that the user edited to
    // a text that is no number or to a number no line can write back,
    // refused (readDouble, readFloat, readInt); 0 when there is none.
    int refusedNumber() const {
        // Checks the pane without changing the axes. It must list each number field that a pane
        // stores, because the edited readers drop a bad number silently.
        struct wholeField {
            int id;
            int32_t minimum;
        };
        // One row for each tab, with its fields grouped by the reader that tests them.
        struct paneNumbers {
            int tab;
            std::initializer_list<int> doubles, floats;
            std::initializer_list<wholeField> wholes;
        };
        // A requested tick count is one tick or more.
        const paneNumbers panes[] = {
            {TAB_AXIS, {ID_LINE_WIDTH, ID_BOX_SCALE, ID_AXIS_ALPHA}, {ID_EXTRUSION}, {}},
            {TAB_TICKS,
             {ID_CANONICAL_TICK, ID_CANONICAL_INCREMENT, ID_LABEL_OFFSET, ID_LABEL_OFFSET + 1,
              ID_LABEL_OFFSET + 2, ID_ROTATION_AXIS, ID_ROTATION_AXIS + 1, ID_ROTATION_AXIS + 2,
              ID_ROTATION_ANGLE, ID_TICK_SCALING, ID_FONT_SCALING},
             {},
             {{ID_NUM_TICKS, 1},
              {ID_CANONICAL_POWER, INT32_MIN},
              {ID_CANONICAL_DIGITS, INT32_MIN}}},
            {TAB_CUSTOM,
             {ID_START_POINT, ID_START_POINT + 1, ID_START_POINT + 2, ID_END_POINT,
              ID_END_POINT + 1, ID_END_POINT + 2, ID_AXIS_MIN, ID_AXIS_MAX},
             {},
             {}},
            {TAB_GRIDS,
             {ID_PLANE_ALPHA, ID_GRID_ALPHA},
             {},
             {{ID_PRIMARY_COUNT, INT32_MIN}, {ID_SECONDARY_COUNT, INT32_MIN}}},
            {TAB_LABELS,
             {},
             {ID_AXIS_LABEL_ALPHA, ID_LABEL_SCALE, ID_LABEL_DISTANCE, ID_LABEL_TILT,
              ID_LABEL_CENTER},
             {}},
        };
        for (const paneNumbers& pane : panes) {
            // Fields of other panes do not exist in the present window, and shared ids would be
            // mistaken for them.
            if (pane.tab != currentTab) continue;
            for (int id : pane.doubles) {
                double v = 0;
                // Untouched fields are passed over, so a value that came with the axes never
                // blocks OK or a switch.
                if (edited(id))
                    if (int bad = readDouble(id, &v)) return bad;
            }
            for (int id : pane.floats) {
                float v = 0;
                if (edited(id))
                    if (int bad = readFloat(id, &v)) return bad;
            }
            for (const wholeField& field : pane.wholes) {
                // Starts at the minimum, which is 1 for the tick count and INT32_MIN, so no limit,
                // for the others.
                int32_t v = field.minimum;
                if (edited(field.id))
                    if (int bad = readInt(field.id, &v, field.minimum)) return bad;
            }
        }
        return 0;
    }
    // A colour button shows the triple; shownColors_ keeps it to compare.
    void showColor(int id, rgbTriple* button, const rgbTriple& color) {
        *button = color;
        // Must hold the same triple as the button, or the colour would count as edited at once.
        shownColors_[id] = color;
        redrawItem(id);
    }
    // Comparing triples keeps the full precision of a stored colour unless the user picks a
    // different one.
    bool colorEdited(int id, const rgbTriple& button) const {
        const auto shown = shownColors_.find(id);
        return shown == shownColors_.end() || !(shown->second == button);
    }

    // ---- filling --------------------------------------------------------------------
    void fillPane(int tab, bool forced) {
        // Cleared before each fill, so that an id shared by two panes is never compared with the
        // text of the pane shown before.
        shownTexts_.clear();
        shownColors_.clear();
        switch (tab) {
            case TAB_AXIS: fillAxisPane(); break;
            case TAB_TICKS:
                // Coming to this tab with "All" chosen, the test for agreement is made again,
                // since edits may have set the axes apart. A forced refill skips it, so that "All"
                // picked in the pop-up stays chosen.
                if (currentAxis < 0 && axesTypeIndex != TYPE_CUSTOM && !forced) applyStartingAxis();
                fillTicksPane();
                break;
            case TAB_CUSTOM: fillCustomPane(); break;
            case TAB_GRIDS: fillGridsPane(); break;
            case TAB_LABELS: fillLabelsPane(); break;
            default: break;
        }
    }

    void fillAxisPane() {
        setPopupItems(ID_AXES_TYPE, kAxesTypes);
        setPopupSelection(ID_AXES_TYPE, axesTypeIndex);
        fillAxisPopup(ID_AXIS);
        setCheck(ID_OBJECT_MODE, workingAxes.axisMode & 1);
        const axisEntry& e = chosenEntry();
        showDouble(ID_LINE_WIDTH, e.lineWidth);
        showDouble(ID_BOX_SCALE, e.axisScale);
        showColor(ID_AXIS_COLOR, &axisColorRGB, tripleOf(e.axisColor));
        showDouble(ID_AXIS_ALPHA, e.axisColor[3]);
        // One setting for the whole set, unlike the values above, which come from the chosen axis.
        showFloat(ID_EXTRUSION, workingAxes.extrude);
    }

    void fillTicksPane() {
        fillAxisPopup(ID_AXIS);
        const axisEntry& e = chosenEntry();
        // Bit 1 shows the ticks and bit 2 the labels, so 3 shows both.
        setCheck(ID_SHOW_TICKS, e.ticks & 1);
        setCheck(ID_SHOW_LABELS, (e.ticks & 2) ? 1 : 0);
        // Any type other than 1 and kTicksFromWaves counts as automatic, which covers the
        // automatic variants too.
        setCheck(ID_AUTOMATIC, e.tickmarkType != 1 && e.tickmarkType != kTicksFromWaves);
        setCheck(ID_MANUAL, e.tickmarkType == 1);
        setCheck(ID_USER_WAVES, e.tickmarkType == kTicksFromWaves);
        showLong(ID_NUM_TICKS, e.numTicks);
        showDouble(ID_CANONICAL_TICK, e.canonicalTick);
        showDouble(ID_CANONICAL_INCREMENT, e.canonicalIncrement);
        showLong(ID_CANONICAL_POWER, e.canonicalPower);
        showLong(ID_CANONICAL_DIGITS, e.canonicalDigits);
        for (int c = 0; c < 3; ++c) {
            showDouble(ID_LABEL_OFFSET + c, e.labelOffset[c]);
            showDouble(ID_ROTATION_AXIS + c, e.labelRotationAxis[c]);
        }
        showDouble(ID_ROTATION_ANGLE, e.labelRotationAngle);
        showDouble(ID_TICK_SCALING, e.tickScaling);
        showColor(ID_LABEL_COLOR, &labelColorRGB, tripleOf(e.labelColor));
        showDouble(ID_FONT_SCALING, e.fontScaleFactor);
        // Needs the three radio buttons set above, from which it derives what is visible.
        showTickMode();
        // Both lists are emptied first, so that a failure on the level waves does not leave old
        // entries in the label list.
        clearPopup(ID_LEVEL_WAVE);
        clearPopup(ID_LABEL_WAVE);
        constexpr int32_t kRealNumbers = 126;
        if (fillWavePopupChecked(ID_LEVEL_WAVE, e.tickLevelWave, kRealNumbers, 1, nullptr, 0) != 0)
            return;
        fillWavePopupChecked(ID_LABEL_WAVE, e.tickLabelWave, 0, 1, nullptr, 1);
    }

    // Shows the controls of the checked tick mode.
    void showTickMode() {
        // Manual is tested first and automatic is what remains, so exactly one of the three is
        // true and one group of controls is shown.
        const bool manual = checked(ID_MANUAL) != 0;
        const bool waves = !manual && checked(ID_USER_WAVES) != 0;
        const bool automatic = !manual && !waves;
        for (int id :
             {ID_CANONICAL_TICK, ID_CANONICAL_INCREMENT, ID_CANONICAL_POWER, ID_CANONICAL_DIGITS,
              ID_POWER_LABEL, ID_POSITION_LABEL, ID_INCREMENT_LABEL, ID_DIGITS_LABEL})
            manual ? showItem(id) : hideItem(id);
        showItemGroup(automatic, ID_NUM_TICKS, ID_REQUESTED_LABEL);
        showItemGroup(waves, ID_LEVEL_WAVE, ID_LABEL_WAVE, ID_LEVEL_LABEL, ID_LABELS_LABEL);
    }

    void fillCustomPane() {
        // A custom set uses record 0 alone.
        const axisEntry& e = workingAxes.entries[0];
        for (int c = 0; c < 3; ++c) {
            showDouble(ID_START_POINT + c, e.axisRange[0][c]);
            showDouble(ID_END_POINT + c, e.axisRange[1][c]);
        }
        showDouble(ID_AXIS_MIN, e.axisMinValue);
        showDouble(ID_AXIS_MAX, e.axisMaxValue);
        // The radial helper starts closed on each fill; its fields are a calculator and are not
        // kept in the axes.
        setCheck(ID_RADIAL, 0);
        for (int id = ID_START_RADIUS; id <= ID_LAST_RADIAL; ++id) hideItem(id);
    }

    void fillGridsPane() {
        // Without a selected plane there is no record to show, so the pane is left alone.
        if (currentPlane < 0 || currentPlane >= kPlaneCount) return;
        const planeRecord& p = workingAxes.planes[currentPlane];
        setPopupItems(ID_PLANE, kPlaneNames);
        setPopupSelection(ID_PLANE, currentPlane);
        const uint32_t g = p.gridType;
        setCheck(ID_PAINT_PLANE, (g & GRID_PAINT) ? 1 : 0);
        showColor(ID_PLANE_COLOR, &planeColorRGB, tripleOf(p.gridPlaneColor));
        showDouble(ID_PLANE_ALPHA, p.gridPlaneColor[3]);
        setCheck(ID_GRID_LINES, (g & GRID_LINES) ? 1 : 0);
        showColor(ID_GRID_COLOR, &gridColorRGB, tripleOf(p.gridLinesColor));
        showDouble(ID_GRID_ALPHA, p.gridLinesColor[3]);
        setCheck(ID_PRIMARY, (g & GRID_PRIMARY) ? 1 : 0);
        setCheck(ID_PRIMARY_MATCH, (g & GRID_PRIMARY_MATCH) ? 1 : 0);
        // The two radio buttons are the two states of one bit, so they are always set as
        // opposites.
        setCheck(ID_PRIMARY_INDEPENDENT, (g & GRID_PRIMARY_MATCH) ? 0 : 1);
        showLong(ID_PRIMARY_COUNT, p.gridPrimaryCount);
        setCheck(ID_SECONDARY, (g & GRID_SECONDARY) ? 1 : 0);
        setCheck(ID_SECONDARY_MATCH, (g & GRID_SECONDARY_MATCH) ? 1 : 0);
        setCheck(ID_SECONDARY_INDEPENDENT, (g & GRID_SECONDARY_MATCH) ? 0 : 1);
        showLong(ID_SECONDARY_COUNT, p.gridSecondaryCount);
        // Comes last because it reads the boxes that were just set.
        showGridControls();
    }

    // Shows the controls that the check boxes and radio buttons call for.
    void showGridControls() {
        const bool paint = checked(ID_PAINT_PLANE) != 0;
        // Covers the ids 201 to 204, among them the controls without a name here.
        for (int id = ID_PLANE_COLOR; id <= 204; ++id) paint ? showItem(id) : hideItem(id);
        const bool lines = checked(ID_GRID_LINES) != 0;
        // Shows or hides the whole run from 207 to 221 first; the groups below then hide what the
        // two directions do not need, so this order must stay.
        for (int id = ID_GRID_COLOR; id <= ID_SECONDARY_COUNT_LABEL; ++id)
            lines ? showItem(id) : hideItem(id);
        // Going on would show direction controls again although the grid lines are off.
        if (!lines) return;
        const bool primary = checked(ID_PRIMARY) != 0;
        const bool secondary = checked(ID_SECONDARY) != 0;
        // The match and independent buttons follow their direction's box. A count appears only
        // when that direction is on and does not match the ticks.
        showItemGroup(primary, ID_PRIMARY_MATCH, ID_PRIMARY_INDEPENDENT);
        showItemGroup(primary && !checked(ID_PRIMARY_MATCH), ID_PRIMARY_COUNT,
                      ID_PRIMARY_COUNT_LABEL);
        showItemGroup(secondary, ID_SECONDARY_MATCH, ID_SECONDARY_INDEPENDENT);
        showItemGroup(secondary && !checked(ID_SECONDARY_MATCH), ID_SECONDARY_COUNT,
                      ID_SECONDARY_COUNT_LABEL);
    }

    static int CALLBACK addTrueTypeFamily(const LOGFONTA* font, const TEXTMETRICA*, DWORD type,
                                          LPARAM data) {
        // The enumeration calls a static function, so the dialog travels in the data argument.
        // Returning 1 below keeps the enumeration going, and a family already listed is not added
        // twice.
        auto* self = reinterpret_cast<tabbedAxesDialog*>(data);
        // Vertical faces ("@name") are of no use for a label.
        if ((type & TRUETYPE_FONTTYPE) && font->lfFaceName[0] != '@' &&
            self->findPopupItem(ID_LABEL_FONT, font->lfFaceName) < 0)
            self->addPopupItem(ID_LABEL_FONT, font->lfFaceName);
        return 1;
    }

    void fillLabelsPane() {
        fillAxisPopup(ID_LABEL_AXIS);
        clearPopup(ID_LABEL_FONT);
        if (HDC screen = GetDC(nullptr)) {
            // Fills the list anew for each display; a null family name asks for one font of each
            // family. The screen's device context is released right after.
            EnumFontFamiliesA(screen, nullptr, addTrueTypeFamily, reinterpret_cast<LPARAM>(this));
            ReleaseDC(nullptr, screen);
        }
        const int record = recordOfChoice();
        // Null when the axis has no label. The default label below then supplies the values to
        // show, so the rest of the pane needs no separate path.
        const axisLabel* l = workingAxes.entries[record].label.get();
        const axisLabel none;
        const axisLabel& shown = l ? *l : none;
        setCheck(ID_DRAW_LABEL, l ? 1 : 0);
        showText(ID_LABEL_TEXT, shown.text);
        const float rgb[3] = {shown.color[0], shown.color[1], shown.color[2]};
        showColor(ID_AXIS_LABEL_COLOR, &axisLabelColorRGB, tripleFromColor(rgb));
        showFloat(ID_AXIS_LABEL_ALPHA, shown.color[3]);
        showFloat(ID_LABEL_SCALE, shown.scale);
        // Distance and centre are shown as 0 without a label, whatever the default label holds.
        showFloat(ID_LABEL_DISTANCE, l ? shown.distance : 0.0f);
        showFloat(ID_LABEL_TILT, shown.tilt);
        showFloat(ID_LABEL_CENTER, l ? shown.centre : 0.0f);
        // Records 2 to 5 are Z0 to Z3 in kBoxAxisOrder, and record 2 is also the Z axis of a
        // triplet. For X1, record 9, the flip box is disabled.
        const bool zAxis = l && record >= 2 && record <= 5;
        if (zAxis || !l) {
            enableItem(ID_LABEL_FLIP);
        } else {
            disableItem(ID_LABEL_FLIP);
        }
        setCheck(ID_LABEL_FLIP, zAxis && shown.flip ? 1 : 0);
        // Read back after being set, so that storeLabelValues can tell a click from the state
        // shown here.
        flipShown_ = checked(ID_LABEL_FLIP);
        // A face that is no TrueType family (or not one of this screen) is
        // still the label's: it is listed too.
        if (shown.fontName[0] && findPopupItem(ID_LABEL_FONT, shown.fontName) < 0)
            addPopupItem(ID_LABEL_FONT, shown.fontName);
        setPopupSelection(ID_LABEL_FONT, findPopupItem(ID_LABEL_FONT, shown.fontName));
        // Read back as well; the later comparison is by list position, and a name that was not
        // found leaves no selection.
        fontShown_ = getPopupSelection(ID_LABEL_FONT, nullptr);
    }

    // ---- storing ---------------------------------------------------------------------
    void storeAxisPane() {
        // Stored without a comparison, since the box shows this setting exactly.
        workingAxes.axisMode = checked(ID_OBJECT_MODE);
        double v = 0;
        if (editedDouble(ID_LINE_WIDTH, &v)) forChosen([v](axisEntry& e) { e.lineWidth = v; });
        // A negative scale would turn the axis inside out.
        if (editedDouble(ID_BOX_SCALE, &v) && v >= 0)
            forChosen([v](axisEntry& e) { e.axisScale = v; });
        if (colorEdited(ID_AXIS_COLOR, axisColorRGB))
            forChosen([this](axisEntry& e) { putTriple(axisColorRGB, e.axisColor); });
        if (editedDouble(ID_AXIS_ALPHA, &v)) forChosen([v](axisEntry& e) { e.axisColor[3] = v; });
        // Belongs to the whole set, so it does not go through forChosen.
        float extrude = 0;
        if (editedFloat(ID_EXTRUSION, &extrude)) workingAxes.extrude = extrude;
    }

    void storeTicksPane() {
        // Packs the two boxes as fillTicksPane unpacks them: ticks without labels give 1, labels
        // without ticks 2.
        const int32_t ticks = (checked(ID_SHOW_TICKS) ? 1 : 0) | (checked(ID_SHOW_LABELS) ? 2 : 0);
        forChosen([ticks](axisEntry& e) { e.ticks = ticks; });
        int n = 0;
        // A count below 1 is dropped here even if it got past the check of the pane.
        if (editedInt(ID_NUM_TICKS, &n) && n > 0) forChosen([n](axisEntry& e) { e.numTicks = n; });
        if (checked(ID_MANUAL)) {
            forChosen([](axisEntry& e) { e.tickmarkType = 1; });
            double v = 0;
            if (editedDouble(ID_CANONICAL_TICK, &v))
                forChosen([v](axisEntry& e) { e.canonicalTick = v; });
            if (editedDouble(ID_CANONICAL_INCREMENT, &v))
                forChosen([v](axisEntry& e) { e.canonicalIncrement = std::fabs(v); });
            if (editedInt(ID_CANONICAL_POWER, &n))
                forChosen([n](axisEntry& e) { e.canonicalPower = n; });
            if (editedInt(ID_CANONICAL_DIGITS, &n))
                forChosen([n](axisEntry& e) { e.canonicalDigits = n; });
        } else if (checked(ID_USER_WAVES)) {
            storeTickWaves();
        } else {
            // Automatic keeps an automatic variant (descending ticks).
            forChosen([](axisEntry& e) {
                // Only an axis that leaves the manual or wave mode is reset, so the test is made
                // on each axis by itself.
                if (e.tickmarkType == 1 || e.tickmarkType == kTicksFromWaves)
                    e.tickmarkType = kTicksAutomatic;
            });
        }
        double v = 0;
        for (int c = 0; c < 3; ++c) {
            if (editedDouble(ID_LABEL_OFFSET + c, &v))
                forChosen([v, c](axisEntry& e) { e.labelOffset[c] = v; });
            if (editedDouble(ID_ROTATION_AXIS + c, &v))
                forChosen([v, c](axisEntry& e) { e.labelRotationAxis[c] = v; });
        }
        if (editedDouble(ID_ROTATION_ANGLE, &v))
            forChosen([v](axisEntry& e) { e.labelRotationAngle = v; });
        if (editedDouble(ID_TICK_SCALING, &v)) forChosen([v](axisEntry& e) { e.tickScaling = v; });
        if (colorEdited(ID_LABEL_COLOR, labelColorRGB))
            forChosen([this](axisEntry& e) { putTriple(labelColorRGB, e.labelColor); });
        if (editedDouble(ID_FONT_SCALING, &v))
            forChosen([v](axisEntry& e) { e.fontScaleFactor = v; });
    }

    // The waves of the two pop-ups ("DF:" keeps the axis's own wave): a
    // level wave that is found makes the axis take its ticks from the
    // waves; a name that is no wave (the "None" of an empty list) keeps the
    // axis's mode.
    void storeTickWaves() {
        if (getPopupSelection(ID_LEVEL_WAVE, nullptr) >= 0) {
            // Starts from the handle the axis has, so that a choice which reads no wave falls back
            // to it.
            WaveHandle level = chosenEntry().tickLevelWave;
            readWavePopupHandle(ID_LEVEL_WAVE, &level);
            if (level)
                forChosen([level](axisEntry& e) {
                    e.tickmarkType = kTicksFromWaves;
                    e.tickLevelWave = level;
                });
        }
        if (getPopupSelection(ID_LABEL_WAVE, nullptr) >= 0) {
            WaveHandle labels = chosenEntry().tickLabelWave;
            readWavePopupHandle(ID_LABEL_WAVE, &labels);
            // Unlike the level wave, the label wave is stored even when it is null, and it does
            // not alter the tick mode.
            forChosen([labels](axisEntry& e) { e.tickLabelWave = labels; });
        }
    }

    void storeCustomPane() {
        axisEntry& e = workingAxes.entries[0];
        for (int c = 0; c < 3; ++c) {
            // The answers can be ignored: an unedited or unusable field leaves the member as it
            // is.
            editedDouble(ID_START_POINT + c, &e.axisRange[0][c]);
            editedDouble(ID_END_POINT + c, &e.axisRange[1][c]);
        }
        editedDouble(ID_AXIS_MIN, &e.axisMinValue);
        editedDouble(ID_AXIS_MAX, &e.axisMaxValue);
    }

    void storeGridsPane() {
        // The same guard as in fillGridsPane, so a pane that was never filled is not stored.
        if (currentPlane < 0 || currentPlane >= kPlaneCount) return;
        planeRecord& p = workingAxes.planes[currentPlane];
        // Rebuilt from the boxes alone. With the grid lines off, the direction bits are dropped as
        // well, so a plane that is only painted ends with 0x1.
        uint32_t g = 0;
        if (checked(ID_PAINT_PLANE)) g |= GRID_PAINT;
        // A count is read for a direction of lines that are evenly spaced;
        // a direction that matches the ticks, or is off, keeps the count
        // it holds (unused there), so that OK on the pane as it was
        // changes nothing.
        int primaryCount = p.gridPrimaryCount, secondaryCount = p.gridSecondaryCount;
        if (checked(ID_GRID_LINES)) {
            g |= GRID_LINES;
            if (checked(ID_PRIMARY)) {
                g |= GRID_PRIMARY;
                if (checked(ID_PRIMARY_MATCH)) {
                    g |= GRID_PRIMARY_MATCH;
                } else {
                    editedInt(ID_PRIMARY_COUNT, &primaryCount);
                }
            }
            if (checked(ID_SECONDARY)) {
                g |= GRID_SECONDARY;
                if (checked(ID_SECONDARY_MATCH)) {
                    g |= GRID_SECONDARY_MATCH;
                } else {
                    editedInt(ID_SECONDARY_COUNT, &secondaryCount);
                }
            }
        }
        // Written once at the end, from the same reading of the boxes that decided which counts to
        // take.
        p.gridType = g;
        p.gridPrimaryCount = primaryCount;
        p.gridSecondaryCount = secondaryCount;
        if (colorEdited(ID_PLANE_COLOR, planeColorRGB)) putTriple(planeColorRGB, p.gridPlaneColor);
        editedDouble(ID_PLANE_ALPHA, &p.gridPlaneColor[3]);
        if (colorEdited(ID_GRID_COLOR, gridColorRGB)) putTriple(gridColorRGB, p.gridLinesColor);
        editedDouble(ID_GRID_ALPHA, &p.gridLinesColor[3]);
    }

    // The label values of the pane into one label.
    void storeLabelValues(axisLabel& l) const {
        if (edited(ID_LABEL_TEXT)) {
            char text[dialogbase::kDialogTextSize] = "";
            getText(ID_LABEL_TEXT, text);
            // strncpy adds no terminator when it fills its limit, so the last byte is set by hand;
            // a longer text is cut.
            std::strncpy(l.text, text, sizeof l.text - 1);
            l.text[sizeof l.text - 1] = '\0';
        }
        if (colorEdited(ID_AXIS_LABEL_COLOR, axisLabelColorRGB))
            putTriple(axisLabelColorRGB, l.color);
        editedFloat(ID_AXIS_LABEL_ALPHA, &l.color[3]);
        editedFloat(ID_LABEL_SCALE, &l.scale);
        editedFloat(ID_LABEL_DISTANCE, &l.distance);
        editedFloat(ID_LABEL_TILT, &l.tilt);
        editedFloat(ID_LABEL_CENTER, &l.centre);
        // Stored only when the box changed. An axis whose box is disabled and shown clear
        // therefore keeps the flip its label holds.
        if (checked(ID_LABEL_FLIP) != flipShown_) l.flip = checked(ID_LABEL_FLIP);
        const int font = getPopupSelection(ID_LABEL_FONT, nullptr);
        // An unchanged selection keeps the label's font name, even one the list could not select.
        if (font >= 0 && font != fontShown_) {
            char face[32] = "";
            // The limit of 31 leaves room for the terminator, and an empty answer changes nothing.
            if (getPopupItemText(ID_LABEL_FONT, font, face, 31) > 0) l.setFontName(face);
        }
    }

    // Gives an axis a label when it has none; false when none can be had.
    static bool giveLabel(axisEntry& e) {
        // An existing label is kept with its contents. After the request the pointer is tested
        // again, because the allocation may have failed.
        if (!e.label) e.setHasLabel(1);
        return e.label != nullptr;
    }

    void storeLabelsPane() {
        const bool draw = checked(ID_DRAW_LABEL) != 0;
        if (currentAxis < 0) {
            if (!draw) {
                // Clearing the box removes the label of each axis together with its values.
                forChosen([](axisEntry& e) { e.setHasLabel(0); });
                return;
            }
            bool made = true;
            // giveLabel stands before made in the condition, so that the remaining axes are still
            // tried after one failure.
            forChosen([&made](axisEntry& e) { made = giveLabel(e) && made; });
            if (!made) {
                ZULHistoryNotice("Failed allocating axes labels.\r");
                return;
            }
            // Dereferences each label, which is valid only because the step above found that all
            // of them exist.
            forChosen([this](axisEntry& e) { storeLabelValues(*e.label); });
            return;
        }
        axisEntry& e = chosenEntry();
        if (!draw) {
            e.setHasLabel(0);
            return;
        }
        if (!giveLabel(e)) {
            ZULHistoryNotice("Failed allocating axes labels 2.\r");
            return;
        }
        // Reached only with a label present, since giveLabel has answered true.
        storeLabelValues(*e.label);
    }

    // ---- controls that act at once -----------------------------------------------------
    void onPopupChange(int id) {
        const int index = getPopupSelection(id, nullptr);
        // A negative index means nothing is selected, so there is nothing to switch to.
        if (index < 0) return;
        if ((id == ID_AXIS && (currentTab == TAB_AXIS || currentTab == TAB_TICKS)) ||
            (id == ID_LABEL_AXIS && currentTab == TAB_LABELS)) {
            // Undoes the shift of the list: index 0 is "All" (-1) and index 3 is choice 2.
            const int chosen = axesTypeIndex == TYPE_CUSTOM ? 0 : index - 1;
            if (chosen == currentAxis) return;
            // The axis that is left keeps the pane's values only when the
            // pane can take them all; else it stays chosen.
            if (refusedNumber()) {
                // The control has already moved to the new entry, so the selection is set back to
                // the axis whose pane stays open.
                setPopupSelection(id, axesTypeIndex == TYPE_CUSTOM ? 0 : currentAxis + 1);
                return;
            }
            // Must come before currentAxis changes, because storePane writes to the axis it names;
            // the other way round, the old axis's edits would land on the new one.
            storePane(currentTab);
            currentAxis = chosen;
            // Forced, so that the pane is refilled for the new axis and not stored a second time.
            selectTab(currentTab, 1);
        } else if (id == ID_PLANE && currentTab == TAB_GRIDS) {
            if (index == currentPlane || index >= kPlaneCount) return;
            if (refusedNumber()) {
                setPopupSelection(id, currentPlane);
                return;
            }
            // The same order as for an axis: store under the old plane, move, then refill.
            storePane(currentTab);
            currentPlane = index;
            selectTab(currentTab, 1);
        } else if (id == ID_AXES_TYPE && currentTab == TAB_AXIS) {
            changeAxesType(index);
        }
    }

    // Switches the working axes to another type in the storage they have:
    // the records take the identity words of their new places.
    void changeAxesType(int index) {
        if (index < TYPE_CUSTOM || index > TYPE_BOX || index == axesTypeIndex) return;
        const int previous = axesTypeIndex;
        axesTypeIndex = index;
        // The constructor set up box storage, so twelve records can be addressed here even while
        // entryCount is 1 or 3.
        axisEntry* entries = workingAxes.entries.get();
        switch (index) {
            case TYPE_CUSTOM:
                // The other records are not cleared; a lower entryCount merely puts them out of
                // use.
                entries[0].axisType = kAxisFamilyCustom | kAxisCustom;
                workingAxes.entryCount = 1;
                workingAxes.family = kAxisFamilyCustom;
                currentAxis = 0;
                currentPlane = -1;
                break;
            case TYPE_TRIPLET:
                // The axis bits are 1, 2 and 4 for X, Y and Z, joined with the family.
                for (int i = 0; i < 3; ++i) entries[i].axisType = (1u << i) | kAxisFamilyTriplet;
                workingAxes.entryCount = 3;
                workingAxes.family = kAxisFamilyTriplet;
                currentAxis = -1;
                currentPlane = -1;
                break;
            default:
                if (previous != TYPE_BOX)
                    for (int i = 0; i < kBoxEntries; ++i)
                        entries[i].axisType = (1u << i) | kAxisFamilyBox;
                // Records that were out of use come back with whatever settings they held.
                workingAxes.entryCount = kBoxEntries;
                workingAxes.family = kAxisFamilyBox;
                currentAxis = -1;
                currentPlane = 0;
                break;
        }
        // Only the axis list and the tabs are refreshed. The other fields keep their texts, and
        // edits in them go to the new choice when the pane is stored.
        fillAxisPopup(ID_AXIS);
        updateTabs();
    }

    void onRadial() {
        if (!checked(ID_RADIAL)) {
            for (int id = ID_START_RADIUS; id <= ID_LAST_RADIAL; ++id) hideItem(id);
            return;
        }
        // The starting values 0, 1, 0 and 0 describe an axis of length 1 from the origin along X.
        setLong(ID_START_RADIUS, 0);
        setLong(ID_END_RADIUS, 1);
        setLong(ID_THETA, 0);
        setLong(ID_PHI, 0);
        for (int id = ID_START_RADIUS; id <= ID_LAST_RADIAL; ++id) showItem(id);
    }

    // The end points of an axis from two radii and two angles in degrees;
    // a field that holds no finite number is refused and nothing computed.
    void computeRadial() {
        double r0 = 0, r1 = 1, theta = 0, phi = 0;
        // Stops at the first field that is refused, so no more than one is flagged and the end
        // points stay as they were.
        if (readDouble(ID_START_RADIUS, &r0) || readDouble(ID_END_RADIUS, &r1) ||
            readDouble(ID_THETA, &theta) || readDouble(ID_PHI, &phi))
            return;
        theta *= kRadiansPerDegree;
        phi *= kRadiansPerDegree;
        // theta is the elevation above the XY plane and phi the turn about Z. With theta 0 and phi
        // 90 the direction is Y; with theta 90 it is Z, up to rounding.
        const double direction[3] = {std::cos(theta) * std::cos(phi),
                                     std::cos(theta) * std::sin(phi), std::sin(theta)};
        for (int c = 0; c < 3; ++c) {
            // Written without remember, so that the results differ from the noted texts and
            // storeCustomPane takes them as edits.
            setDouble(ID_START_POINT + c, r0 * direction[c]);
            setDouble(ID_END_POINT + c, r1 * direction[c]);
        }
    }

    void onDrawLabel() {
        if (checked(ID_DRAW_LABEL)) {
            bool made = true;
            // Labels are made in the working copy at once, so that the refill below has their
            // values to show.
            forChosen([&made](axisEntry& e) { made = giveLabel(e) && made; });
            if (!made)
                ZULHistoryNotice(currentAxis < 0 ? "Failed allocating axes labels 1.\r"
                                                 : "Failed allocating axes labels 2.\r");
        } else {
            forChosen([](axisEntry& e) { e.setHasLabel(0); });
        }
        // Forced, so the pane is reloaded without being stored: text typed but not yet stored
        // gives way to what the labels hold.
        selectTab(TAB_LABELS, 1);
    }

    // The tick-label font of the chosen axis (or of every axis), starting
    // from the first axis's.
    void chooseTickLabelFont() {
        LOGFONTA font;
        // tickLabelFont is raw storage that must be at least as large as a LOGFONTA. The face name
        // is kept apart in fontName and laid over the copy in the next step.
        std::memcpy(&font, workingAxes.entries[0].tickLabelFont, sizeof font);
        copyName(font.lfFaceName, workingAxes.entries[0].fontName);
        CHOOSEFONTA choice = {};
        choice.lStructSize = sizeof choice;
        // Owned by the dialog, so that it cannot fall behind it.
        choice.hwndOwner = dialogWindow;
        choice.lpLogFont = &font;
        choice.iPointSize = 80;
        choice.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_TTONLY | CF_NOVERTFONTS;
        choice.nSizeMin = 6;
        choice.nSizeMax = 96;
        // A cancelled or failed choice returns before any axis is changed.
        if (!ChooseFontA(&choice)) return;
        forChosen([&font](axisEntry& e) {
            std::memcpy(e.tickLabelFont, &font, sizeof font);
            copyName(e.fontName, font.lfFaceName);
            // The compiled font lists of the old face are of no use.
            e.tickLabelFontBase = -1;
        });
    }

    // Keyed by control id and valid for the pane in front only; fillPane empties both maps.
    std::map<int, std::string> shownTexts_;
    std::map<int, rgbTriple> shownColors_;
    // The state of the flip box and the position in the font list as fillLabelsPane left them, for
    // storeLabelValues to compare.
    int flipShown_ = 0;
    int fontShown_ = -1;
};

}  // namespace

// names plays no part here, since this dialog has no name field. The answer is what
// runPropertyDialog makes of the dialog's result.
int runTabbedAxesDialog(axes& target, objectNameSpace* names) {
    (void)names;
    return runPropertyDialog<tabbedAxesDialog>(target);
}

}  // namespace trivex
