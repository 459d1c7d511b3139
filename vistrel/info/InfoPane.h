// The info pane: the rich-edit text below the object list that describes
// what is selected (a wave, a numeric or string variable, a data folder, or
// how many objects of each kind), shows a wave's statistics instead when the
// browser's switch is on, and lets the user change the described object's
// properties by typing into the plain values between the bold labels.
// Nothing reaches the host before Accept.
#pragma once

#include "Pane.h"
#include "RtfText.h"
#include "WaveStats.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <cstdint>
#include <string>

namespace vistrel {

// Codes of the editable fields of the text.
enum infoField : int32_t {
    FIELD_NONE = 0,
    FIELD_VARIABLE_VALUE = 1,
    FIELD_STRING_VALUE = 2,
    FIELD_TYPE = 3,
    FIELD_NOTE = 4,
    FIELD_NAME = 5,
    FIELD_SIZE = 6,
    FIELD_UNITS = 7,
    FIELD_START = 8,
    FIELD_DELTA = 9,
};
constexpr int32_t kEditFlagCount = 23;
// The longest note or string text that the pane shows, and that an edit may
// replace.
constexpr int32_t kShownTextLimit = 32000;
// The ids of the number-type menu's items.
constexpr int32_t kFirstTypeItem = 57;
constexpr int32_t kLastTypeItem = 64;
constexpr int32_t kMinimumInfoWidth = 80;
// The pane keeps at least this height below its top.
constexpr int32_t kInfoMinimumHeight = 16;
// The pane's Cancel and Accept buttons above it.
constexpr int CANCEL_BUTTON_ID = 35;
constexpr int ACCEPT_BUTTON_ID = 36;

class infoPane : public paintedRect {
public:
    infoPane();
    // The control gets its own procedure back and forgets the pane.
    ~infoPane() override;

    // ---- pane operations ------------------------------------------------------------
    void draw() override;
    void update() override { draw(); }
    int click() override;
    int setUp() override;
    int idle() override;
    void loseFocus() override {}
    // 6 copies, 7 pastes; 1 for every code, so that a broadcast stops here.
    int editCommand(int32_t code) override;
    void selectAll() override;
    // The rectangle follows the control and the buttons follow the pane.
    void layOut() override;
    void resize(int32_t dx, int32_t dy) override;
    void activate() override;
    int limitResize(const sizeChange& change, int32_t* dy) override;
    // A pending edit is confirmed with the user before the browser changes
    // data or goes to the back.
    void commitEdits() override;

    // ---- its own operations ------------------------------------------------------------
    int typeChar(int32_t character, LPARAM keyData, int32_t mode);
    virtual int paste();
    virtual void setShown(int32_t shown, int32_t option);
    virtual void placeButtons();
    // Appends the description of `object` to text; 0 or the host's error
    // that ended it.
    virtual int describe(textPieces& text);
    void setObject(const objectDescriptor& descriptor);
    void computeStats();
    void setRightEdge(int32_t x);
    virtual void toggleStats();
    virtual void refreshWave();
    void reset();
    void clearText();
    // Puts the selected text on the clipboard: 0 (also with no edit window)
    // or the error, VORN_ERR_CLIPBOARD when another program kept the
    // clipboard; the caller reports it.
    int copySelection();
    void redrawButtons();
    void refreshString();
    // Inserts a value at the caret.
    void appendValue(const char* text);

    // Layout operations of the splitter and the browser window.
    int32_t usableHeight() const;
    void setTop(int32_t y);
    void matchHeight(const RECT& r);
    // The control's rectangle in the browser's client coordinates; a hidden
    // pane's rectangle is moved to areaTop and the result is 0; else the
    // distance from areaBottom to the pane's bottom (at least 16) plus 20.
    int32_t placementIn(RECT* out, int32_t areaTop, int32_t areaBottom) const;

    // ---- editing ----------------------------------------------------------------------
    int32_t fieldAt(int32_t position);
    int32_t locateFieldAtCaret();
    // A field's text and its character range; 0, 1 when a label is missing,
    // -1 for a code without a text.
    int fieldText(int32_t code, std::string* text, int32_t* start, int32_t* end);
    void markFieldEdited();
    void setEditFormat(bool red);
    void setEditPending(int32_t on);
    // Whether the control may see the key.
    bool keyFilter(WPARAM key, LPARAM keyData);
    void nextField();
    virtual void numberTypeMenu(POINT client);
    void changeNumberType(int32_t item);
    void warnSizeChange();
    int applyEdits();
    int acceptEdits();
    void dropEdits();
    void confirmPendingEdits();

    // ---- fields ------------------------------------------------------------------------
    waveStats stats;
    int32_t fieldAtCaret = FIELD_NONE;
    int32_t fieldDimension = -1;
    int32_t variableIsComplex = 0;
    HWND editWindow = nullptr;
    int32_t showStats = 0;
    // 0 the text is up to date; 1 rebuild at the next draw; 2 the next idle
    // sets 1 and draws.
    int32_t refreshState = 0;
    int32_t editPending = 0;
    objectDescriptor object;
    WaveHandle statsWave = nullptr;
    int32_t statsChangeCount = 0;
    std::string statsText;
    int32_t currentType = 0;
    int32_t newType = 0;
    double dimDelta[4] = {};
    double dimStart[4] = {};
    // Vorn gives a dimension's units in a text buffer of its own size.
    char dimUnits[4][TEXT_BUFFER_SIZE] = {};
    int32_t selectionCount = 0;
    int32_t selectionWaves = 0;
    int32_t selectionVariables = 0;
    int32_t selectionStrings = 0;
    int32_t folderWaves = 0;
    int32_t folderVariables = 0;
    int32_t folderStrings = 0;
    int32_t folderFolders = 0;
    int32_t dimSizes[11] = {};
    int32_t dimCount = 0;
    int32_t editFlags[kEditFlagCount] = {};

    WNDPROC previousProc = nullptr;

protected:
    // The lines of a selection of n objects (2 or more): how many of each
    // kind.
    void writeSelectionCounts(textPieces& text, int32_t n);
    // The description of the numeric variable in `object`: its name, whether
    // it is complex, and its value as a field.
    void describeVariable(textPieces& text);
    // The description of the wave in `object`: name, type, size, one line
    // per dimension and the note; 0 or the host's error that ended it.
    int describeWave(textPieces& text);
    // How describeWave writes: a value and the note as editable fields
    // here, a dimension's label by its name.
    virtual void appendField(textPieces& text, const char* value) { text.value(value); }
    virtual void appendNote(textPieces& text, const char* note, int32_t length) {
        text.note(note, length);
    }
    virtual std::string dimensionLabel(int32_t dimension) const;
    virtual const char* noDimensionsLine() const { return "Rows: 0 \r\n"; }
    // Puts the text into the control unless it shows it already (a change
    // of the host's data that does not touch the described object leaves
    // the text, its scroll position and its layout alone); whether it wrote
    // it.
    bool showPieces(textPieces text);

private:
    // Text of the control.
    std::string wholeText() const;
    int32_t textLength() const;
    bool isLabelAt(int32_t position) const;
    // The first occurrence of text at or after from at a label character
    // (its first or second character bold); 0 for none.
    int32_t labelSearch(const std::string& all, const char* text, int32_t from) const;
    void writePiece(const textPiece& piece);
    void streamPieces(const textPieces& text);
    void forgetShownPieces();
    int32_t caretIndex() const;
    int32_t editIndex(int32_t code) const;
    void markFirstChange(int32_t index);
    void statsStep();
    int applyField(int32_t index);
    // Whether the number typed into the changed field of this index (edit
    // flag) is refused: its name in a refusal, its text and range.
    bool refusedNumberField(int32_t index, std::string* field, std::string* text, int32_t* from,
                            int32_t* to);
    // The first changed field whose number is refused, named in the history
    // and its range kept; 0 when none is.
    int refuseTypedNumbers();
    void clearEditFlags();
    void showButton(int32_t id, bool on);
    void invalidateButtons();

    // A draw inside a draw (statistics shown as they come) leaves the text
    // to the outer one.
    bool drawing_ = false;
    // The range of the field refuseTypedNumbers refused.
    int32_t refusedFrom_ = -1, refusedTo_ = -1;
    // The text that showPieces last wrote, and the control's length then.
    textPieces shownPieces_;
    int32_t shownLength_ = -1;
};

// A printf-style text of at most 511 characters.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The procedure of both rich-edit controls; the pane is the control's user
// data.
LRESULT CALLBACK infoPaneProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam);

// Reads a dimension size typed into the pane (ReadNumberText). A text of
// blanks only gives no size: true, *read false and *size as it was. A
// number is taken by the suite's whole-number rule (WholeNumberOf: cut
// toward zero, within 32 bits) when that count is 0 or more: true, *read
// true and the count in *size. Any other text (no number, "1e999", -1) is
// refused: false, with *size as it was.
bool readDimensionSize(const char* text, int32_t* size, bool* read);
// Reads a complex value's text, "(real,imaginary)" with blanks around it,
// each part one number or empty (NaN): NUMBER_TEXT_EMPTY without the "("
// (nothing to apply), NUMBER_TEXT_NOT_NUMBER for a part that is no number
// or text after the ")", else NUMBER_TEXT_NUMBER with both parts; without
// a comma the imaginary part stays as *imag holds it.
int readComplexText(const std::string& text, double* real, double* imag);

}  // namespace vistrel
