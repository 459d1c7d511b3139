// The dialog base of the Trivex and Vistrel plug-ins: one object bound to one
// modal Windows dialog made from a template of the plug-in's resources.
//
// Two forms share one core (fields, control helpers, the OK/Cancel protocol):
//
//   myDialog       twelve virtual slots, owner-drawn items, timers and tab
//                  panes made from dialog templates (the Trivex dialogs).
//   reducedDialog  seven virtual slots, no owner-draw, tabs or timers; Cancel
//                  ends the dialog with the result the dialog put there
//                  (the browser's dialogs).
//
// Writing a dialog
// ----------------
// A dialog class derives from one form, adds its fields, and runs itself as
// the last step of its constructor; a launcher allocates it, so that the
// modal run happens inside the construction, and answers its result:
//
//   class fogDialog : public dialogbase::myDialog {
//   public:
//       fogDialog(int templateId, fogValues& values) : values(values) {
//           runModal(templateId);             // returns when the dialog ended
//       }
//       intptr_t initDialog(HWND dialog) override {
//           myDialog::initDialog(dialog);     // binds `window`
//           setFloat(11, values.density, 3);
//           return 1;
//       }
//       intptr_t command(HWND w, WPARAM wParam, LPARAM) override {
//           return standardCommand(w, wParam);  // OK and Cancel
//       }
//       int validate() override {             // read everything, then store
//           float density;
//           if (getFloat(11, &density) != 1 || density < 0) return 11;
//           values.density = density;
//           result = 0;                       // accepted
//           return 0;
//       }
//       fogValues& values;
//   };
//   int runFogDialog(fogValues& v) {
//       return dialogbase::launchDialog<fogDialog>(ERR_NOMEM, 1150, v);
//   }
//
// OK (control 1) calls validate: 0 ends the dialog with `result`; any other
// answer is the id of the first bad control, which invalidInput selects
// (the dialog stays open). Cancel (control 2) ends it with 42 in myDialog
// (the `cancel` slot) whatever the fields hold; reducedDialog keeps `result`.
// A validate that stores nothing until every value is accepted leaves the
// edited object untouched on a refusal and on Cancel.
//
// Tabbed dialogs (myDialog): the dialog template holds a tab control of id
// 1000 (kTabControlId) and OK and Cancel; every pane is a template of its
// own (child style, no caption). In initDialog set `dialogWindow` (and
// `window`) to the dialog window and `currentTab` to -1, call
// setupTabPanes("Axis;Ticks;", "#1137;#1138") and selectTab(0, 0). Override
// selectTab to store the pane that is left (storePane), call the base
// selectTab, set currentTab and fill the new pane. While a pane is shown the
// control helpers address its controls; `window` goes back to the dialog
// window when the dialog ends (OK and Cancel alike). A setupTabPanes
// failure (1: no memory, or a template missing) is the dialog's to report.
// The tab control's window class is registered before every modal run.
//
// Wave pop-ups work on the caller's wave-reference type: any struct with the
// members `wave` (WaveHandle), `folder` (FolderHandle), `dimCount`
// (int32_t) and `dimSizes` (int32_t array of at least four), created with
// `new` and destroyed with `delete`.
//
// Pop-ups of OpenGL constant names look each name up through the caller's
// lookup routine (the plug-in owns the table of names; Trivex passes
// trivex::lookupGLConstant).
#pragma once

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace dialogbase {

// The result of a cancelled myDialog.
constexpr int32_t kDialogCancelled = 42;
// The result of a dialog that could not be shown (its template is missing,
// or Windows refused it): never 0, so never taken for an accepted dialog.
constexpr int32_t kDialogNotShown = -1;
// The tab control of a tabbed dialog.
constexpr int kTabControlId = 1000;
// Text buffers of the helpers: 255 characters and a NUL.
constexpr int kDialogTextSize = 256;

// Looks an OpenGL or GLU constant up by name (which it may upper-case in
// place): 0 and the value, or non-zero when the name is unknown.
using glConstantLookup = int (*)(char* name, uint32_t* value);

// Fields, control helpers and the first seven virtual slots of both forms.
class dialogCore {
public:
    virtual ~dialogCore() = default;
    dialogCore(const dialogCore&) = delete;
    dialogCore& operator=(const dialogCore&) = delete;

    // ---- virtual slots 0 to 6 ----------------------------------------------
    // 0: every message the procedure does not handle itself; non-zero ends
    // the dialog. The default hands WM_COMMAND to command and answers 0 to
    // the rest.
    virtual intptr_t dialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    // 1: WM_INITDIALOG; the default binds `window`. Answers 1.
    virtual intptr_t initDialog(HWND dialog);
    // 2: a WM_COMMAND; handles the dialog's own controls and passes the rest
    // to standardCommand. Non-zero ends the dialog.
    virtual intptr_t command(HWND dialog, WPARAM wParam, LPARAM lParam) = 0;
    // 3: OK (1) validates, Cancel (2) ends the dialog keeping `result`;
    // non-zero ends it.
    virtual intptr_t standardCommand(HWND dialog, WPARAM wParam);
    // 4: 0 when every value is acceptable, else the id of the first bad
    // control. The default accepts.
    virtual int validate();
    // 5: selects the bad control's text and beeps.
    virtual void invalidInput(int id);
    // 6: shows, hides, checks and enables controls to match the settings.
    virtual void updateControls() = 0;

    // ---- control helpers: each a no-op on a control `window` lacks --------
    void endDialog();
    // Window and screen rectangle of the control (0: the dialog window
    // itself); 0, or -1 when the control is missing.
    int getItemRect(int id, HWND* control, RECT* rect) const;
    void redrawItem(int id) const;
    // Windows below `window`, children of children included.
    int countControls() const;

    int addPopupItem(int id, const char* text) const;
    void clearPopup(int id) const;
    // Empties the pop-up, then adds the pieces of a ';'-separated list (each
    // at most 255 characters; "a;" adds an empty last entry, "" one empty
    // entry).
    void setPopupItems(int id, const char* list) const;
    void appendPopupItems(int id, const char* list) const;
    // Index of the entry equal to the text (the whole list searched); -1.
    int findPopupItem(int id, const char* text) const;
    // Copies entry `index` into text (maximum characters and a NUL; a
    // negative maximum means kDialogTextSize - 1) and answers its length;
    // an entry that is missing or longer than maximum leaves text empty.
    int getPopupItemText(int id, int index, char* text, int maximum) const;
    int getPopupCount(int id) const;
    // Index of the selected entry; -1 when none is or the control is missing.
    int getPopupSelection(int id, int* index) const;
    void setPopupSelection(int id, int index) const;
    // Selects the first entry naming a constant equal to the value cut
    // toward zero; entries of 256 or more characters are skipped; nothing
    // is selected when none matches.
    void selectGLConstantItem(int id, double value, glConstantLookup lookup) const;

    void selectItemText(int id) const;
    // A warning beep, then selectItemText.
    void flagInvalidItem(int id) const;
    // The label of a field as the user reads it: the text of the shown
    // static text, check box or radio button to its left on its row (the
    // nearest), and when the row holds several fields the centred head of
    // the field's column above it ("Eye Y"), without mnemonic marks and
    // trailing colons; "field N" when it has none. Its length.
    int getItemLabel(int id, char* label, int size = kDialogTextSize) const;
    // Refuses a field's value: flagInvalidItem, and a line in the history
    // that names the dialog and the field and says why, after the text the
    // field holds: "Ortho, Right: \"1e999\" is not a finite number."
    void refuseItem(int id, const char* reason) const;
    void showItem(int id) const;
    void hideItem(int id) const;
    // Shows (show != 0) or hides id1 and id2, and id3 and id4 when > 0.
    void showItemGroup(int show, int id1, int id2, int id3 = 0, int id4 = 0) const;
    void enableItem(int id) const;
    void disableItem(int id) const;
    // 0 unchecked, 1 checked, 2 indeterminate.
    void setCheck(int id, int state) const;
    int getCheck(int id, int* state) const;

    // The control's text, at most size - 1 characters (size at most
    // kDialogTextSize); its length.
    int getText(int id, char* buffer, int size = kDialogTextSize) const;
    // What a field's text is when it is read as a number.
    enum class numberText {
        // Nothing but blanks: the field keeps what it held.
        empty,
        // One number.
        number,
        // Anything else ("3-3", "abc", "2.5x"): no number at all.
        notNumber,
    };
    // Reads the whole text of the field, however long, blanks around it
    // aside, as one number written as the command language writes a number
    // (ReadNumberText of hostsupport/NumberText.h, the reader of every
    // dialog): a sign, digits with a point and an exponent ("1e3" is 1000,
    // ".5", "-2.5E-3"), a whole number in hexadecimal ("0x1F"), or "nan",
    // "inf" or "infinity" in any case. A number beyond the double range is
    // the infinity of its sign ("1e999"). A field that still shows the text setFormatted wrote
    // gives back the exact value written, so OK on an untouched field keeps
    // every digit the text rounded away. The value is unchanged unless the
    // answer is numberText::number.
    numberText readNumber(int id, double* value) const;
    // The same answers as 1 when the text is one number, 0 when not (the
    // empty text included); the value is unchanged unless 1. getFloat
    // rounds the number to a float; getInt cuts it toward zero and takes
    // it only when it is finite and fits an int.
    int getInt(int id, int* value) const;
    int getFloat(int id, float* value) const;
    int getDouble(int id, double* value) const;
    void setText(int id, const char* text) const;
    void setLong(int id, long value) const;
    void setDouble(int id, double value) const;
    // Fixed point with `decimals` decimals when decimals > 0, else "%g".
    void setFloat(int id, float value, int decimals) const;
    // The value written with the caller's printf format for one double.
    void setFormatted(int id, double value, const char* format) const;
    void setTitle(const char* text) const;

    // ---- wave pop-ups --------------------------------------------------------
    // Adds the waves of the current data folder that pass the filter: number
    // type AND typeMask non-zero (complex only with bit 0 in the mask, the
    // dimension count when dimCount > 0), or text waves when textWaves is
    // set; dimSizes (may be null) lists required sizes, 0 for any, ended by
    // a negative number. A current wave in another folder comes first as
    // "DF: name" and is selected; else the current wave's entry is; one
    // match alone is selected; an empty pop-up with nothing added and no
    // current wave gets "None". Does not empty the pop-up first. 0, 1 when a
    // listed wave cannot be found, or the host's code.
    template <class Ref>
    int fillWavePopup(int id, Ref* ref, int32_t typeMask, int32_t dimCount, const int32_t* dimSizes,
                      int textWaves) const {
        return fillWaves(id, ref ? ref->wave : nullptr, ref ? &ref->folder : nullptr, typeMask,
                         dimCount, dimSizes, textWaves, false);
    }
    // The same for a plain wave handle; -1 as soon as a matching numeric
    // wave cannot be added.
    int fillWavePopupChecked(int id, WaveHandle wave, int32_t typeMask, int32_t dimCount,
                             const int32_t* dimSizes, int textWaves) const {
        return fillWaves(id, wave, nullptr, typeMask, dimCount, dimSizes, textWaves, true);
    }
    // Points *ref at the wave of the selected entry: a "DF:" entry keeps an
    // existing reference; otherwise the reference (made when there was none)
    // takes the wave of that name in the current folder with its folder and
    // sizes. 0 or GetWaveDimSizes' code; 1 when no reference can be made; 2
    // when there is no such wave (the reference is then deleted, *ref null).
    template <class Ref>
    int readWavePopup(int id, Ref** ref) const {
        const bool existed = *ref != nullptr;
        if (!existed) {
            *ref = new (std::nothrow) Ref();
            if (!*ref) return 1;
        }
        int32_t sizes[WAVE_SIZE_ARRAY_LENGTH] = {};
        WaveHandle wave = nullptr;
        FolderHandle folder = nullptr;
        int32_t count = 0;
        const int status = readWaveEntry(id, existed, &wave, &folder, &count, sizes);
        if (status == kKeepWave) return 0;
        if (status == kNoSuchWave) {
            delete *ref;
            *ref = nullptr;
            return 2;
        }
        Ref& r = **ref;
        r.wave = wave;
        r.folder = folder;
        r.dimCount = count;
        constexpr size_t n = std::extent_v<decltype(Ref::dimSizes)>;
        for (size_t i = 0; i < n && i < MAX_WAVE_DIMENSIONS; ++i) r.dimSizes[i] = sizes[i];
        return status;
    }
    // Sets *wave to the wave named by the selected entry (null when none); a
    // "DF:" entry keeps a handle already set. Answers 0.
    int readWavePopupHandle(int id, WaveHandle* wave) const;

    // The window the helpers address (in a tabbed dialog the pane shown);
    // null before WM_INITDIALOG and after the dialog ended.
    HWND window = nullptr;
    // What the modal run returns.
    int32_t result = 0;

protected:
    dialogCore() = default;
    // The modal run: the dialog from template `templateId` of `module`,
    // owned by `parent`; returns when it has ended, with `result` set
    // (kDialogNotShown when it could not be shown).
    void runModalWith(DLGPROC procedure, int templateId, void* module, void* parent);
    // The window that ends the dialog (the dialog itself, not a pane).
    virtual HWND topWindow() const { return window; }
    // Step 7 of both procedures: the message to dialogMessage, and the end
    // of the dialog when it answers non-zero.
    static intptr_t forward(dialogCore* self, HWND dialog, UINT message, WPARAM wParam,
                            LPARAM lParam);
    static dialogCore* fromWindow(HWND dialog);
    // WM_INITDIALOG of both procedures: binds the object (the creation
    // parameter) to the window, centres the window and calls initDialog;
    // false without an object.
    static bool bindAndInit(HWND dialog, LPARAM object);

private:
    // Set once WM_INITDIALOG bound the object.
    bool started = false;
    // The numbers setFormatted wrote, by control, with a hash of their text.
    struct shownNumber {
        HWND control;
        uint64_t textHash;
        double value;
    };
    mutable shownNumber shown_[128] = {};
    mutable int shownCount_ = 0;
    void rememberShown(HWND control, const char* text, double value) const;
    // The value written into the control when it still shows that text.
    bool shownValue(int id, double* value) const;
    HWND item(int id) const;
    void addPieces(int id, const char* list) const;
    int fillWaves(int id, WaveHandle wave, FolderHandle* folder, int32_t typeMask, int32_t dimCount,
                  const int32_t* dimSizes, int textWaves, bool checked) const;
    enum { kKeepWave = -100, kNoSuchWave = -101 };
    int readWaveEntry(int id, bool existed, WaveHandle* wave, FolderHandle* folder,
                      int32_t* dimCount, int32_t* sizes) const;
};

// The form of the Trivex dialogs.
class myDialog : public dialogCore {
public:
    ~myDialog() override;

    // Slots 0 to 5 as in dialogCore; Cancel goes through `cancel`.
    intptr_t standardCommand(HWND dialog, WPARAM wParam) override;
    // 6: does nothing here.
    void updateControls() override {}
    // 7: an owner-drawn control; non-zero asks the host to draw it as a tab.
    virtual intptr_t drawItem(int id, DRAWITEMSTRUCT* item);
    // 8: shows the pane of tab `tab` (nothing when it is currentTab).
    virtual void selectTab(int tab, int unused);
    // 9: reads the controls of a pane back into the dialog's data.
    virtual void storePane(int tab);
    // 10: result 42; `window` back to the dialog window.
    virtual void cancel();
    // 11: WM_TIMER.
    virtual void timer();

    // Makes the tabs of the tab control (id 1000 of dialogWindow) from a
    // ';'-separated label list and a list of template names ("#1137 ;#1138",
    // each read up to its first blank). 0, or 1 when memory or a template is
    // missing.
    int setupTabPanes(int count, const char* labels, const char* templates);

    HWND tabControl = nullptr;
    HWND paneWindow = nullptr;
    // One template per tab; owned.
    const DLGTEMPLATE** paneTemplates = nullptr;
    int32_t currentTab = -1;
    // A tabbed dialog's own window, parent of its panes.
    HWND dialogWindow = nullptr;

    static INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK paneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    myDialog() = default;
    // The last step of a derived constructor; module and parent default to
    // the plug-in's module and the host's MDI client window.
    void runModal(int templateId, void* module = nullptr, void* parent = nullptr);
    HWND topWindow() const override { return dialogWindow ? dialogWindow : window; }

private:
    void* module_ = nullptr;
    int32_t tabCount_ = 0;
};

// The form of the browser's dialogs.
// Cancel ends the dialog without changing `result` (dialogCore's
// standardCommand).
class reducedDialog : public dialogCore {
public:
    static INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    reducedDialog() = default;
    void runModal(int templateId, void* module = nullptr, void* parent = nullptr);
};

// The launcher of a dialog class: allocates it (its constructor runs the
// dialog), takes its result and frees it. `failure` is answered when it
// cannot be allocated; pass a code that callers cannot take for "accepted".
template <class Dialog, class... Args>
int32_t launchDialog(int32_t failure, Args&&... args) {
    Dialog* dialog = new (std::nothrow) Dialog(std::forward<Args>(args)...);
    if (!dialog) return failure;
    const int32_t result = dialog->result;
    delete dialog;
    return result;
}

}  // namespace dialogbase
