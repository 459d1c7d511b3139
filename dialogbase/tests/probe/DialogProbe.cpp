// A test module: dialogs made from its own templates on the dialog base,
// each run by an export that the tests call once the host has started the
// module.
#define DIALOG_PROBE_MODULE
#include "DialogProbe.h"

#include <dialogbase/MyDialog.h>

#include <cstdio>
#include <cstring>

using dialogbase::dialogCore;
using dialogbase::myDialog;
using dialogbase::reducedDialog;

namespace {

template <size_t N>
void copyText(char (&out)[N], const char* text) {
    std::snprintf(out, N, "%s", text);
}

// ---- the values dialog, in both forms ----------------------------------------------

// What both forms of the values dialog do: show the values, read them all,
// store them only when every one is acceptable.
struct valuesLogic {
    // The caller's own record, written in place. It has to outlive the dialog, which it does
    // because the export returns only after the dialog has ended.
    ProbeValues& v;

    void show(const dialogCore& d) const {
        d.setFloat(kLevelEdit, v.level, 3);
        d.setLong(kCountEdit, v.count);
        d.setPopupItems(kModePopup, "Lines;Faces;Points");
        // The entries have to be there before one of them can be selected.
        d.setPopupSelection(kModePopup, v.mode);
        d.setCheck(kShowCheck, v.show);
        d.setDouble(kScaleEdit, v.scale);
        // Read back from the controls, so the record holds what a user would see and not the
        // numbers passed in.
        d.getText(kLevelEdit, v.shownLevel, sizeof v.shownLevel);
        d.getText(kScaleEdit, v.shownScale, sizeof v.shownScale);
    }

    // 0, or the first control whose value is refused.
    int read(const dialogCore& d) const {
        float level = 0;
        int count = 0;
        double scale = 0;
        int show = 0, mode = -1;
        // The getters return 1 for a number and 0 for an empty field, so a blank field is refused
        // as well.
        if (d.getFloat(kLevelEdit, &level) != 1 || level < 0 || level > 1) return kLevelEdit;
        if (d.getInt(kCountEdit, &count) != 1 || count < 1) return kCountEdit;
        if (d.getDouble(kScaleEdit, &scale) != 1) return kScaleEdit;
        // The pop-up and the check box offer no wrong input, so their return values are not looked
        // at.
        d.getPopupSelection(kModePopup, &mode);
        d.getCheck(kShowCheck, &show);
        v.level = level;
        v.count = count;
        v.scale = scale;
        v.mode = mode;
        v.show = show;
        return 0;
    }

    // Records the state the base left behind after refusing a value. It has to run after the
    // base's invalidInput, which moves the focus and the selection.
    void refused(const dialogCore& d, int id) const {
        ++v.refusals;
        v.refusedId = id;
        HWND control = GetDlgItem(d.window, id);
        DWORD start = 0, end = 0;
        SendMessageA(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        // The whole text is selected when the selection runs from 0 to the text's length; for
        // "1.5" that is 0 to 3. An empty field passes with 0 to 0.
        v.refusedSelected = GetFocus() == control && start == 0 &&
                            end == static_cast<DWORD>(GetWindowTextLengthA(control));
    }
};

// The values dialog in one form of the base: its result from the start,
// and at an accepted OK.
template <class Form, int32_t kStartResult, int32_t kAcceptedResult>
class valuesDialog : public Form {
public:
    // Runs the whole dialog inside the constructor. That works because the record is bound by then
    // and virtual calls made from this body reach the overrides below, which they would not from
    // the base's constructor. By the time the object exists, the dialog is over.
    valuesDialog(int templateId, ProbeValues& v) : logic{v} { this->runModal(templateId); }
    intptr_t initDialog(HWND dialog) override {
        Form::initDialog(dialog);
        // Set after the base's own start, so that nothing set there can replace it.
        this->result = kStartResult;
        logic.show(*this);
        return 1;
    }
    intptr_t command(HWND dialog, WPARAM wParam, LPARAM) override {
        return this->standardCommand(dialog, wParam);
    }
    // Returns 0 to accept, or the control to send the user back to, which then arrives in
    // invalidInput. The result changes on acceptance alone, so a refused OK followed by Cancel
    // still gives the reduced form its 7.
    int validate() override {
        const int bad = logic.read(*this);
        if (bad == 0) this->result = kAcceptedResult;
        return bad;
    }
    void invalidInput(int id) override {
        // The base goes first, as it sets the focus and selection that are recorded next.
        Form::invalidInput(id);
        logic.refused(*this, id);
    }
    void updateControls() override {}
    valuesLogic logic;
};

// The Trivex form accepts with 0; the browser's form starts with a result
// of its own, which Cancel keeps, and accepts with 1.
using trivexValuesDialog = valuesDialog<myDialog, 0, 0>;
using browserValuesDialog = valuesDialog<reducedDialog, 7, 1>;

// ---- pop-ups and numbers -----------------------------------------------------------------

// The constants the pop-up dialog knows by name.
int lookupConstant(char* name, uint32_t* value) {
    static const struct {
        const char* name;
        uint32_t value;
    } table[] = {{"GL_CLAMP", 0x2900}, {"GL_REPEAT", 0x2901}, {"GL_LINEAR", 0x2601}};
    // Changes the caller's text in place, so the name must be writable. The table is in capitals,
    // which makes the search ignore case.
    UpperCaseText(name);
    for (const auto& entry : table)
        if (std::strcmp(entry.name, name) == 0) {
            *value = entry.value;
            // 0 means found. For an unknown name the answer is 1 and the value is left untouched.
            return 0;
        }
    return 1;
}

// Does its work while the dialog starts and keeps each answer in the record. The same few controls
// are refilled again and again, so a reading has to be taken before the next filling; moving one
// changes what it measures.
class popupsDialog : public myDialog {
public:
    explicit popupsDialog(ProbePopups& r) : r(r) { runModal(kPopupsTemplate); }
    intptr_t initDialog(HWND dialog) override {
        myDialog::initDialog(dialog);
        setPopupItems(kOtherPopup, "GL_CLAMP;GL_REPEAT");
        r.countTwo = getPopupCount(kOtherPopup);
        setPopupItems(kListPopup, "a;b;");
        r.countTrailing = getPopupCount(kListPopup);
        // Filling replaces the three entries from before, and an empty list still makes one empty
        // entry, so the count is 1.
        setPopupItems(kListPopup, "");
        r.countEmpty = getPopupCount(kListPopup);

        setPopupItems(kListPopup, "GL_LINEAR;GL_CLAMP;GL_REPEAT");
        r.shortCopyLength = getPopupItemText(kListPopup, 2, r.shortCopy, 8);
        r.fullCopyLength = getPopupItemText(kListPopup, 2, r.fullCopy, 9);
        r.found = findPopupItem(kListPopup, "GL_REPEAT");
        r.notFound = findPopupItem(kListPopup, "GL_MIRROR");
        // 0x2901 is 10497, so the number passed is 10497.7. The fraction has to be dropped to
        // match GL_REPEAT, as rounding up would give 10498, which the table does not hold.
        selectGLConstantItem(kListPopup, 0x2901 + 0.7, lookupConstant);
        r.glSelected = getPopupSelection(kListPopup, nullptr);
        // Selects an entry first, so that the -1 read below can come only from the failed search.
        setPopupSelection(kOtherPopup, 1);
        // The table knows this value as GL_LINEAR, but the pop-up has no such entry. A match needs
        // both.
        selectGLConstantItem(kOtherPopup, 0x2601, lookupConstant);
        r.glNoMatch = getPopupSelection(kOtherPopup, nullptr);

        setFloat(kNumberEdit, 1.5f, 3);
        getText(kNumberEdit, r.fixed3, sizeof r.fixed3);
        setFloat(kNumberEdit, 1.5f, 0);
        getText(kNumberEdit, r.fixed0, sizeof r.fixed0);
        setFormatted(kNumberEdit, 3.14159, "%08.2f");
        getText(kNumberEdit, r.formatted, sizeof r.formatted);
        setText(kNumberEdit, "2.5e3x");
        r.numberRead = getDouble(kNumberEdit, &r.numberValue);
        for (int i = 0; i < 12; ++i) {
            setText(kNumberEdit, kNumberTexts[i]);
            // None of the texts reads as -5, so finding it afterwards proves that the value was
            // not written.
            r.textValues[i] = -5;
            r.textKinds[i] = static_cast<int32_t>(readNumber(kNumberEdit, &r.textValues[i]));
        }
        r.emptyValue = -5;
        r.emptyRead = getInt(kEmptyEdit, &r.emptyValue);

        // No control has this number, so the calls below show what the helpers answer when the
        // control does not exist.
        constexpr int kMissing = 999;
        r.missingAdd = addPopupItem(kMissing, "x");
        r.missingSelection = getPopupSelection(kMissing, nullptr);
        r.missingCount = getPopupCount(kMissing);

        // A window without an object, as the hidden layout dialog is.
        const HWND bare =
            CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        // Calls the procedure directly on a window that no dialog object was tied to. It has to
        // answer from the message alone, without reaching for an object.
        r.objectlessInit = static_cast<int32_t>(dialogProc(bare, WM_INITDIALOG, 0, 0));
        r.objectlessTimer = static_cast<int32_t>(dialogProc(bare, WM_TIMER, 1, 0));
        r.objectlessCommand =
            static_cast<int32_t>(dialogProc(bare, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0));
        DestroyWindow(bare);
        return 1;
    }
    intptr_t command(HWND dialog, WPARAM wParam, LPARAM) override {
        return standardCommand(dialog, wParam);
    }
    ProbePopups& r;
};

// ---- wave pop-ups ------------------------------------------------------------------------

struct probeRef {
    WaveHandle wave = nullptr;
    FolderHandle folder = nullptr;
    // Zero until readWavePopup fills them in; the dialog's constructor sets just the wave.
    int32_t dimCount = 0;
    int32_t dimSizes[4] = {};
};

class wavesDialog : public myDialog {
public:
    // Makes the current wave's reference, runs the dialog on it, then reports what the reference
    // became. The reference is created and freed here, and validate may exchange it in between.
    explicit wavesDialog(ProbeWaves& r) : r(r) {
        // Without a wave name the reference stays null, and the pop-up is filled with no current
        // wave.
        if (r.refWave[0]) {
            FolderHandle folder = nullptr;
            FindFolderByPath(nullptr, r.refFolder, &folder);
            ref = new probeRef;
            ref->wave = FindWaveInFolder(folder, r.refWave);
        }
        // Kept so that the report can tell whether reading updated the same object or put another
        // in its place.
        first = ref;
        runModal(kWavesTemplate);
        r.sameReference = ref != nullptr && ref == first;
        r.hasReference = ref != nullptr;
        // The reference can be null here, after a read into a new one that failed, or hold no
        // wave. What is needed from it must be copied before the delete below.
        if (ref && ref->wave) {
            GetWaveNameText(ref->wave, r.readWave);
            r.readDimCount = ref->dimCount;
            for (int i = 0; i < 4; ++i) r.readSizes[i] = ref->dimSizes[i];
        }
        delete ref;
    }
    intptr_t initDialog(HWND dialog) override {
        myDialog::initDialog(dialog);
        // A null size list means no filter by size, which differs from passing a list.
        r.fillResult = fillWavePopup(kWavePopup, ref, r.typeMask, r.dimCount,
                                     r.withSizes ? r.sizes : nullptr, r.textWaves);
        r.entries[0] = '\0';
        for (int i = 0; i < getPopupCount(kWavePopup); ++i) {
            char entry[64];
            getPopupItemText(kWavePopup, i, entry, sizeof entry - 1);
            std::strncat(r.entries, entry, sizeof r.entries - std::strlen(r.entries) - 2);
            std::strcat(r.entries, ";");
        }
        r.selection = getPopupSelection(kWavePopup, nullptr);
        return 1;
    }
    intptr_t command(HWND dialog, WPARAM wParam, LPARAM) override {
        return standardCommand(dialog, wParam);
    }
    int validate() override {
        // Starts from null and apart from the reference, so it shows what the pop-up's text alone
        // can name.
        WaveHandle handle = nullptr;
        readWavePopupHandle(kWavePopup, &handle);
        r.readHandleFound = handle != nullptr;
        if (r.readIntoNew) {
            // Begins without an object to see whether the chosen entry is enough to make one. For
            // a "DF:" entry it is not, and the null then replaces the old reference.
            probeRef* fresh = nullptr;
            r.readResult = readWavePopup(kWavePopup, &fresh);
            delete ref;
            ref = fresh;
        } else {
            // Passes the dialog's own pointer, so an existing reference is updated in place.
            r.readResult = readWavePopup(kWavePopup, &ref);
        }
        // Accepts whatever was read: a failed read is reported in readResult and does not hold the
        // dialog open.
        result = 0;
        return 0;
    }
    ProbeWaves& r;
    probeRef* ref = nullptr;
    const probeRef* first = nullptr;
};

// ---- tab panes -------------------------------------------------------------------------

class tabsDialog : public myDialog {
public:
    explicit tabsDialog(ProbeTabs& r) : r(r) { runModal(kTabsTemplate); }
    intptr_t initDialog(HWND dialog) override {
        myDialog::initDialog(dialog);
        dialogWindow = dialog;
        // No pane yet. With 0 here, selectTab(0, 0) below would take the first pane for already
        // shown and return at once.
        currentTab = -1;
        r.setupResult = setupTabPanes(2, "Title;Note;", r.templates);
        if (r.setupResult != 0) {
            // Hands the set-up's code on as the dialog's result and ends it before a pane is
            // chosen, which is why panesMade stays 0.
            result = r.setupResult;
            endDialog();
            return 1;
        }
        selectTab(0, 0);
        return 1;
    }
    // The controls of a pane last only while it is shown, so the record carries their contents.
    // The old pane is stored first, then the base brings in the new one, and its controls are
    // filled last. Choosing the current tab again changes nothing.
    void selectTab(int tab, int unused) override {
        if (tab == currentTab) return;
        // Has to come before the base's selectTab, while the old pane's controls can still be
        // read.
        if (currentTab >= 0) storePane(currentTab);
        myDialog::selectTab(tab, unused);
        ++r.panesMade;
        currentTab = tab;
        if (tab == 0) setText(kTitleEdit, r.title);
        if (tab == 1) {
            setText(kNoteEdit, r.note);
            setCheck(kNoteCheck, r.noteChecked);
        }
    }
    void storePane(int tab) override {
        if (tab == 0) getText(kTitleEdit, r.title, sizeof r.title);
        if (tab == 1) {
            getText(kNoteEdit, r.note, sizeof r.note);
            getCheck(kNoteCheck, &r.noteChecked);
        }
    }
    intptr_t command(HWND dialog, WPARAM wParam, LPARAM) override {
        return standardCommand(dialog, wParam);
    }
    int validate() override {
        // No tab change follows an OK, so the pane in view has to be stored here. Cancel does not
        // get this far, and what was typed on that pane is dropped.
        storePane(currentTab);
        r.finalTab = currentTab;
        // `window` stays on the pane: ending the dialog ends the dialog
        // window all the same.
        result = 0;
        return 0;
    }
    ProbeTabs& r;
};

constexpr int32_t kNoMemory = 1;

void ZUL_CDECL probeEntry() {
    // The module offers its dialogs as exports, so there is nothing to do here but answer 0.
    SetZULResult(0);
}

}  // namespace

// Picks the form of the base and passes the record by reference, so the dialog writes straight
// into the caller's values. They must stay valid until this returns.
int32_t probeValuesDialog(ProbeValues* values, int32_t reduced, int32_t templateId) {
    if (reduced)
        return dialogbase::launchDialog<browserValuesDialog>(kNoMemory, templateId, *values);
    return dialogbase::launchDialog<trivexValuesDialog>(kNoMemory, templateId, *values);
}

int32_t probePopupsDialog(ProbePopups* report) {
    return dialogbase::launchDialog<popupsDialog>(kNoMemory, *report);
}

int32_t probeWavesDialog(ProbeWaves* report) {
    return dialogbase::launchDialog<wavesDialog>(kNoMemory, *report);
}

int32_t probeTabsDialog(ProbeTabs* report) {
    return dialogbase::launchDialog<tabsDialog>(kNoMemory, *report);
}

ZUL_MAIN(record) {
    // The host's record is taken before the calls that follow, and the number it gives is kept to
    // be the module's own return value.
    const int version = ZULInit(record);
    SetZULEntry(probeEntry);
    SetZULResult(0);
    return version;
}
