// Editing in the info pane: which field the caret is in, what a keystroke or
// a paste may change, the red marks of changed values, the number-type menu,
// and applying the changes to the host in a fixed order on Accept.
#include "InfoPane.h"

#include "VistrelErrors.h"

#include "hostsupport/NumberRule.h"
#include "hostsupport/NumberText.h"

#include <richedit.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vistrel {
namespace {

// Indexed by dimension number, and also used as search text: fieldAt and fieldText look for these
// exact words as labels in the pane, so a change here must match the text the pane draws.
constexpr const char* kDimensionNames[4] = {"Rows", "Columns", "Layers", "Chunks"};
// Entry i belongs to entry i of kTypeItems, so the two tables must keep the same order. Every code
// is even, which leaves bit 0 free for the complex flag that changeNumberType carries over.
constexpr int32_t kTypeCodes[8] = {4, 2, 32, 16, 8, 96, 80, 72};
constexpr const char* kTypeItems[8] = {
    "Double float 64 bit", "Float 32 bit",        "Integer 32 bit",       "Word 16 bit",
    "Byte 8 bit",          "Unsigned Int 32 bit", "Unsigned Word 16 bit", "Unsigned Byte 8 bit"};
constexpr COLORREF kEditedColour = RGB(255, 0, 0);
constexpr char kConfirmText[] =
    "You have made changes to objects in the Vistrel Info panel.\r\nDo you want to save these "
    "changes?";
constexpr char kLongStringText[] = "String is longer than the maximum allowed characters";
constexpr char kLongNoteText[] = "Note is longer than the maximum allowed characters";
// Units are cut to this length when they are applied, before the blanks around them are trimmed.
constexpr int32_t kUnitsLength = 49;
// A typed number that is refused keeps the edit pending: the accept fails,
// the field is selected and the history names it with its text.
constexpr int kRefusedNumber = -1;
// The name of the pane in such a history line.
constexpr char kRefusalTitle[] = "Vistrel";

// Paste limits by field code. A number (the value of a numeric variable, a
// size, a start, a delta) is pasted whole: cut, it would be another number;
// Accept reads it whole and refuses what is no number.
constexpr int32_t kPasteLimits[10] = {0,  -1, kShownTextLimit, 0, kShownTextLimit, 34, -1, 50,
                                      -1, -1};

// The value of a numeric variable is not in this group, because a complex value needs brackets and
// a comma. Its text is taken as typed and judged on Accept by refusedNumberField.
bool numericField(int32_t code) {
    return code == FIELD_SIZE || code == FIELD_START || code == FIELD_DELTA;
}

// Judges single characters, not their order: "1e-3" passes, but so does "--e", which is caught on
// Accept. Backspace is in the set because typeChar runs this filter before it handles '\b'.
bool passesNumericFilter(int32_t c) {
    return c == '\b' || c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 'E' ||
           c == 'e';
}

void beep() {
    MessageBeep(MB_ICONWARNING);
}

CHARRANGE selectionOf(HWND w) {
    CHARRANGE r{};
    SendMessageA(w, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
    return r;
}

void selectRange(HWND w, LONG from, LONG to) {
    CHARRANGE r{from, to};
    SendMessageA(w, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
}

// Red and not bold over a range; the selection comes back.
void colourRange(HWND w, LONG from, LONG to) {
    // EM_SETCHARFORMAT with SCF_SELECTION formats whatever is selected, so the range has to be
    // selected for a moment and the user's selection put back.
    const CHARRANGE kept = selectionOf(w);
    selectRange(w, from, to);
    CHARFORMATA format{};
    format.cbSize = sizeof format;
    // CFM_BOLD is in the mask while dwEffects stays 0, which clears bold. Bold is how isLabelAt
    // tells labels from values, so a coloured value must not carry it.
    format.dwMask = CFM_COLOR | CFM_BOLD;
    format.crTextColor = kEditedColour;
    SendMessageA(w, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    SendMessageA(w, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&kept));
}

// A negative start counts as 0, and a start past the end finds nothing. Formatting is ignored, so
// a hit may lie in a value as well as in a label; labelSearch adds that check.
int32_t plainSearch(const std::string& all, const char* text, int32_t from) {
    if (from < 0) from = 0;
    const size_t at = all.find(text, static_cast<size_t>(from));
    return at == std::string::npos ? -1 : static_cast<int32_t>(at);
}

// The text without the blanks around it, as a refusal shows it.
std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    // The last non-blank exists here, since a first one was found, so the length cannot wrap.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

// Returns false just for a refused text. An empty text returns true with *read false and *size
// untouched; a good number sets both. So "2.5" gives 2, "-3" is refused, and "" keeps the caller's
// size.
bool readDimensionSize(const char* text, int32_t* size, bool* read) {
    *read = false;
    double value = 0;
    switch (ReadNumberText(text, &value)) {
        case NUMBER_TEXT_EMPTY: return true;  // no number given: the size stays
        case NUMBER_TEXT_NUMBER: break;
        default: return false;
    }
    // A count as every whole-number field takes one (cut toward zero: 2.5
    // rows are 2), and none below 0.
    int32_t whole = 0;
    if (!WholeNumberOf(value, &whole) || whole < 0) return false;
    *size = whole;
    *read = true;
    return true;
}

// Reads "(real,imag)". A text that does not start with '(' counts as empty, and the outputs are
// written only when the result is NUMBER_TEXT_NUMBER. Without a comma the caller's *imag is kept:
// "(3)" with *imag at 5 gives 3 and 5.
int readComplexText(const std::string& text, double* real, double* imag) {
    const std::string all = trimmed(text);
    if (all.empty() || all[0] != '(') return NUMBER_TEXT_EMPTY;
    size_t close = all.find(')');
    // Text after the closing bracket makes the whole thing no number, as in "(1,2)x". A missing
    // bracket is allowed: for "(1,2" close becomes 4, the size, and the inside is still "1,2".
    if (close != std::string::npos && close + 1 != all.size()) return NUMBER_TEXT_NOT_NUMBER;
    if (close == std::string::npos) close = all.size();
    const std::string inside = all.substr(1, close - 1);
    const size_t comma = inside.find(',');
    double re = NAN, im = *imag;
    // With no comma, comma is npos and substr(0, npos) takes the whole inside as the real part.
    const int realRead = ReadNumberText(inside.substr(0, comma).c_str(), &re);
    int imagRead = NUMBER_TEXT_NUMBER;
    if (comma != std::string::npos) {
        im = NAN;
        imagRead = ReadNumberText(inside.substr(comma + 1).c_str(), &im);
    }
    // An empty part is not refused. It stays at the NaN it was preset to, so "(,2)" gives NaN and
    // 2.
    if (realRead == NUMBER_TEXT_NOT_NUMBER || imagRead == NUMBER_TEXT_NOT_NUMBER)
        return NUMBER_TEXT_NOT_NUMBER;
    *real = re;
    *imag = im;
    return NUMBER_TEXT_NUMBER;
}

// ---- reading the text ------------------------------------------------------------------

bool infoPane::isLabelAt(int32_t position) const {
    // A character is a label when it is bold. The control reports the format of the selection, so
    // one character is selected, read, and the old selection restored. Positions outside the text
    // are no label, which lets callers pass caret - 1 or caret + 1 unchecked.
    if (position < 0 || position >= textLength()) return false;
    const CHARRANGE kept = selectionOf(editWindow);
    selectRange(editWindow, position, position + 1);
    CHARFORMATA format{};
    format.cbSize = sizeof format;
    SendMessageA(editWindow, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    SendMessageA(editWindow, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&kept));
    return (format.dwEffects & CFE_BOLD) != 0;
}

// Skips hits in plain text, so a note or value that contains "Note:" or "Units:" is not taken for
// the label. Bold on the first or the second character of the hit is enough.
int32_t infoPane::labelSearch(const std::string& all, const char* text, int32_t from) const {
    for (int32_t at = plainSearch(all, text, from); at >= 0; at = plainSearch(all, text, at + 1))
        if (isLabelAt(at) || isLabelAt(at + 1)) return at;
    return -1;
}

// The lower end of the selection, which is the caret itself when nothing is selected.
int32_t infoPane::caretIndex() const {
    return selectionOf(editWindow).cpMin;
}

// Maps a text position to a field code by the order of the labels around it. It also sets
// fieldDimension, to the dimension hit or to -1, so each call overwrites what an earlier one left
// there; editIndex and fieldText depend on that value.
int32_t infoPane::fieldAt(int32_t position) {
    fieldDimension = -1;
    if (isLabelAt(position)) return FIELD_NONE;
    if (selectionVariables == 1) return FIELD_VARIABLE_VALUE;
    // Without exactly one wave or one variable selected, a position outside a label counts as the
    // string value. The label layout below applies to a single wave.
    if (selectionWaves != 1) return FIELD_STRING_VALUE;
    const std::string all = wholeText();
    const int32_t type = plainSearch(all, "Type:", 0);
    if (type < 0) return FIELD_NONE;
    if (position < type) return FIELD_NAME;
    const int32_t size = plainSearch(all, "Size:", 0);
    if (size < 0) return FIELD_NONE;
    if (position < size) return FIELD_TYPE;
    // The stretch from "Size:" up to "Rows" belongs to no field.
    const int32_t rows = plainSearch(all, "Rows", size);
    if (rows < 0 || position < rows) return FIELD_NONE;
    const int32_t length = static_cast<int32_t>(all.size());
    for (int32_t d = 0; d < dimCount && d < 4; ++d) {
        const int32_t start = labelSearch(all, kDimensionNames[d], 0);
        if (start < 0) continue;
        int32_t end = length;
        // A dimension's block ends where the next dimension's label starts; the last one runs to
        // the end of the text. A position past the block is tried against the next dimension.
        if (d < dimCount - 1 && d < 3) {
            const int32_t next = labelSearch(all, kDimensionNames[d + 1], start);
            if (next >= 0) end = next;
        }
        if (position >= end) continue;
        // The colons and the first letters of the labels that follow them.
        const char* marks[7] = {":", "U", ":", "S", ":", "D", ":"};
        // Each search starts one past the previous hit, so the seven positions rise: the colon
        // after the name, then Units, Start and Delta, each with its colon. A value lies strictly
        // between a colon and the next letter. Once one mark is missing, all later ones are -1 and
        // their fields cannot match.
        int32_t at[7];
        int32_t from = start;
        for (int i = 0; i < 7; ++i) {
            at[i] = from >= 0 ? labelSearch(all, marks[i], from) : -1;
            from = at[i] >= 0 ? at[i] + 1 : -1;
        }
        int32_t lineEnd = at[6] >= 0 ? plainSearch(all, "\r\n", at[6]) : -1;
        if (lineEnd < 0) lineEnd = at[5];
        const auto between = [position](int32_t after, int32_t before) {
            return after >= 0 && before >= 0 && position > after && position < before;
        };
        int32_t code = FIELD_NONE;
        if (between(at[0], at[1]))
            code = FIELD_SIZE;
        else if (between(at[2], at[3]))
            code = FIELD_UNITS;
        else if (between(at[4], at[5]))
            code = FIELD_START;
        else if (at[6] >= 0 && position > at[6] && (lineEnd < 0 || position <= lineEnd))
            code = FIELD_DELTA;
        if (code != FIELD_NONE) {
            fieldDimension = d;
            return code;
        }
    }
    // Reached when no dimension claimed the position. If there is no "Note:" label, any position
    // above 0 counts as note text.
    const int32_t note = labelSearch(all, "Note:", 0);
    if (note < 0) return position > 0 ? FIELD_NOTE : FIELD_NONE;
    // Skips the five characters of "Note:" and the one after them: with the label at 100 the note
    // starts at 106, the same offset that applyField cuts at.
    return position > note + 5 ? FIELD_NOTE : FIELD_NONE;
}

// Sets fieldAtCaret, and through fieldAt also fieldDimension, for the current selection. The
// editing methods call this first, as the later steps read both members rather than the caret.
int32_t infoPane::locateFieldAtCaret() {
    fieldAtCaret = FIELD_NONE;
    if (showStats || object.selectedCount > 1) return fieldAtCaret;
    if (object.selectedWaves + object.selectedVariables + object.selectedStrings == 0 &&
        selectionWaves + selectionVariables + selectionStrings == 0)
        return fieldAtCaret;
    const CHARRANGE sel = selectionOf(editWindow);
    if (sel.cpMin == sel.cpMax) {
        fieldAtCaret = fieldAt(caretIndex());
        return fieldAtCaret;
    }
    // Both ends of a selection must give the same field code. The one exception is a selection
    // whose end sits on the line break after its field: the end gives FIELD_NONE, and the field of
    // the start is used.
    const int32_t a = fieldAt(sel.cpMin);
    const int32_t dimensionA = fieldDimension;
    const int32_t b = fieldAt(sel.cpMax);
    if (a == b) {
        fieldAtCaret = a;
    } else if (b == FIELD_NONE && a != FIELD_NONE) {
        const std::string all = wholeText();
        if (sel.cpMax < static_cast<LONG>(all.size()) && all[sel.cpMax] == '\r') {
            fieldAtCaret = a;
            // The second fieldAt call has overwritten fieldDimension, so the value saved from the
            // first is put back.
            fieldDimension = dimensionA;
        }
    }
    return fieldAtCaret;
}

// Finds the half-open range [start, end) of a field's text. Returns 0 on success, 1 when a label
// or the end mark is missing, and -1 for a field that has no range here, such as the note or the
// type. The outputs may be null and are set only on success. For dimension fields the caller must
// have set fieldDimension.
int infoPane::fieldText(int32_t code, std::string* text, int32_t* start, int32_t* end) {
    const std::string all = wholeText();
    const int32_t d = fieldDimension;
    // The n-th (from 1) label occurrence of a text.
    const auto nthLabel = [&](const char* label, int32_t n) {
        int32_t at = -1;
        for (int32_t i = 0, from = 0; i < n; ++i, from = at + 1) {
            at = labelSearch(all, label, from);
            if (at < 0) return -1;
        }
        return at;
    };
    int32_t from = -1, to = -1;
    switch (code) {
        case FIELD_NAME: {
            const int32_t label = labelSearch(all, "Wave:", 0);
            if (label < 0) return 1;
            // Five characters of "Wave:" and one separator: with the label at 0 the name starts at
            // 6 and runs to the line break.
            from = label + 6;
            to = plainSearch(all, "\r", from);
            break;
        }
        case FIELD_VARIABLE_VALUE: {
            const int32_t label = labelSearch(all, "Value:", 0);
            if (label < 0) return 1;
            from = label + 6;
            to = static_cast<int32_t>(all.size());
            break;
        }
        case FIELD_SIZE: {
            if (d < 0 || d > 3) return 1;
            const int32_t label = labelSearch(all, kDimensionNames[d], 0);
            if (label < 0) return 1;
            // Passes the name and the one character after it: "Rows" at 20 gives 25. The range
            // then runs up to "Units:", including the blanks before it.
            from = label + static_cast<int32_t>(std::strlen(kDimensionNames[d])) + 1;
            to = labelSearch(all, "Units:", from);
            break;
        }
        case FIELD_UNITS:
        case FIELD_START:
        case FIELD_DELTA: {
            if (d < 0 || d > 3) return 1;
            const char* label = code == FIELD_UNITS   ? "Units:"
                                : code == FIELD_START ? "Start:"
                                                      : "Delta:";
            // Units, Start and Delta labels repeat once for each dimension, so dimension d owns
            // the occurrence number d + 1. For Layers, with d = 2, that is the third "Units:".
            const int32_t at = nthLabel(label, d + 1);
            if (at < 0) return 1;
            from = at + 6;
            if (code == FIELD_DELTA) {
                to = plainSearch(all, "\r", from);
            } else {
                const int32_t next =
                    labelSearch(all, code == FIELD_UNITS ? "Start:" : "Delta:", from);
                // Leaves out the one character that separates the value from the next label.
                to = next < 0 ? -1 : next - 1;
            }
            break;
        }
        default: return -1;
    }
    if (to < 0 || to < from || from > static_cast<int32_t>(all.size())) return 1;
    if (text) *text = all.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    if (start) *start = from;
    if (end) *end = to;
    return 0;
}

// ---- marks and state ----------------------------------------------------------------------

void infoPane::markFieldEdited() {
    int32_t from = 0, to = 0;
    // Fields without a range in fieldText, such as the note, are not recoloured here. Their typed
    // characters are red from setEditFormat.
    if (fieldText(fieldAtCaret, nullptr, &from, &to) != 0) return;
    colourRange(editWindow, from, to);
}

// Sets the format at the selection, which newly typed or replaced text then takes, so it has to
// run before the text is inserted.
void infoPane::setEditFormat(bool red) {
    CHARFORMATA format{};
    format.cbSize = sizeof format;
    SendMessageA(editWindow, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    // Bold is taken out of the mask so that the call leaves it as it is at this spot.
    format.dwMask = (format.dwMask & ~CFM_BOLD) | CFM_PROTECTED;
    format.dwEffects |= CFE_PROTECTED;
    if (red) {
        format.dwMask |= CFM_COLOR;
        // Replaces the effects that were read instead of adding to them. A leftover
        // automatic-colour effect would otherwise win over crTextColor.
        format.dwEffects = CFE_PROTECTED;
        format.crTextColor = kEditedColour;
    }
    SendMessageA(editWindow, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
}

void infoPane::showButton(int32_t id, bool on) {
    HWND b = GetDlgItem(GetParent(editWindow), id);
    if (!b) return;
    // A button may carry a pane object in its user data. That object is told first, and the window
    // itself is shown or hidden in either case.
    if (auto* pane = reinterpret_cast<myPane*>(GetWindowLongPtrA(b, GWLP_USERDATA)))
        on ? pane->show() : pane->hide();
    ShowWindow(b, on ? SW_SHOW : SW_HIDE);
}

void infoPane::setEditPending(int32_t on) {
    // Called on every keystroke, so an unchanged state returns before the owner is told or the
    // buttons are touched.
    if (on == editPending) return;
    editPending = on;
    if (owner) owner->setInfoEditPending(on);
    if (on) placeButtons();
    showButton(CANCEL_BUTTON_ID, on != 0);
    showButton(ACCEPT_BUTTON_ID, on != 0);
}

void infoPane::clearEditFlags() {
    std::fill(std::begin(editFlags), std::end(editFlags), 0);
}

// Dimension fields repeat in steps of four: FIELD_UNITS of Layers (dimension 2) is FIELD_UNITS +
// 8. applyField and refusedNumberField undo this by dividing by 4, so the per-dimension codes must
// stay four in a row from FIELD_SIZE.
int32_t infoPane::editIndex(int32_t code) const {
    if (code >= FIELD_SIZE && fieldDimension >= 0) return code + 4 * fieldDimension;
    return code;
}

void infoPane::markFirstChange(int32_t index) {
    // The flag makes the colouring and the size warning happen once per field, at its first
    // change, until clearEditFlags resets it.
    if (index < 0 || index >= kEditFlagCount || editFlags[index]) return;
    editFlags[index] = 1;
    markFieldEdited();
    // The warning comes last because it inserts text in front of the field and shifts every later
    // position.
    if (fieldAtCaret == FIELD_SIZE) warnSizeChange();
}

void infoPane::warnSizeChange() {
    if (fieldDimension < 0 || fieldDimension > 3) return;
    const std::string all = wholeText();
    const int32_t at = plainSearch(all, kDimensionNames[fieldDimension], 0);
    if (at < 0) return;
    char warning[128];
    // Shows the stored size, not the text being typed, so the line names the value that Accept
    // would replace.
    std::snprintf(warning, sizeof warning, "Changing from %s=%lld may cause loss of data.\r\n",
                  kDimensionNames[fieldDimension],
                  static_cast<long long>(dimSizes[fieldDimension]));
    const CHARRANGE kept = selectionOf(editWindow);
    const int32_t before = textLength();
    selectRange(editWindow, at, at);
    CHARFORMATA format{};
    format.cbSize = sizeof format;
    // The warning contains a dimension name, "Rows" for instance. Clearing bold keeps labelSearch
    // from taking that word for the real label.
    format.dwMask = CFM_COLOR | CFM_BOLD | CFM_PROTECTED;
    format.dwEffects = CFE_PROTECTED;
    format.crTextColor = kEditedColour;
    SendMessageA(editWindow, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    SendMessageA(editWindow, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(warning));
    const int32_t added = textLength() - before;
    // The warning went in before the value, so the selection moves by the number of characters
    // that were really added. Without this the next keystroke would land in the wrong place.
    selectRange(editWindow, kept.cpMin + added, kept.cpMax + added);
}

// ---- keys, characters and pastes -------------------------------------------------------------

int infoPane::typeChar(int32_t character, LPARAM, int32_t mode) {
    // Carries out one keystroke. Mode 0 is a character and mode 1 a virtual key from keyFilter,
    // which turns a nonzero result into true. The field is located first, the edit made next, and
    // the pending state and marks set last.
    const int32_t n = textLength();
    if (showStats) {
        beep();
        return 0;
    }
    if (owner && owner->experimentListShown()) {
        beep();
        return 1;
    }
    if (selectionCount != 1) {
        beep();
        return 1;
    }
    locateFieldAtCaret();
    const CHARRANGE sel = selectionOf(editWindow);
    if (fieldAtCaret == FIELD_NONE && selectionStrings == 1 && selectionCount == 1 &&
        sel.cpMin == n && character != '\b') {
        appendValue(" ");
        fieldAtCaret = FIELD_STRING_VALUE;
    }
    // The caret is on a label or outside any field. Collapsing the selection to its start drops a
    // range that spans a label, so nothing stays selected for the next key to replace.
    if (fieldAtCaret == FIELD_NONE && n > 0) {
        beep();
        selectRange(editWindow, sel.cpMin, sel.cpMin);
        return 0;
    }
    if (n == 0) {
        const int32_t f = fieldAt(sel.cpMin + 1);
        const int32_t g = fieldAt(sel.cpMin - 1);
        if ((character == 127 && f == FIELD_NONE) || (character == '\b' && g == FIELD_NONE)) {
            beep();
            return 0;
        }
        if (fieldAtCaret == FIELD_NONE) fieldAtCaret = f | g;
    }
    if (character == '\t') {
        nextField();
        return 0;
    }
    // The type is changed through the menu and takes no typing.
    if (fieldAtCaret == FIELD_NONE || fieldAtCaret == FIELD_TYPE) return 0;
    if (numericField(fieldAtCaret) && mode == 0 && !passesNumericFilter(character)) {
        beep();
        return 0;
    }
    // Taken before the text changes, while fieldAtCaret and fieldDimension still describe the
    // place of the edit.
    const int32_t index = editIndex(fieldAtCaret);
    setEditFormat(true);
    const int32_t e = caretIndex();
    int result = 0;
    // VK_DELETE and '.' share the value 46, so the mode is what tells the Delete key from a typed
    // full stop.
    if (mode == 1) {
        if (character == VK_DELETE) {
            // Looks one past the caret, so the separator in front of a label is kept too; deleting
            // it would break the offsets fieldText relies on.
            if (isLabelAt(e + 1)) {
                beep();
                return 0;
            }
            // Nothing is removed here. The result makes keyFilter return true for Delete, the same
            // answer it gives for the arrow keys.
            result = 1;
        }
    } else if (character == '\b') {
        if (isLabelAt(e - 1)) {
            beep();
            return 0;
        }
        const CHARRANGE now = selectionOf(editWindow);
        // With no selection, the character to the left is selected first, so the empty replacement
        // removes exactly that one. An existing selection is removed as it stands.
        if (now.cpMin == now.cpMax && now.cpMin > 0)
            selectRange(editWindow, now.cpMin - 1, now.cpMax);
        SendMessageA(editWindow, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
    } else if (character == '\r') {
        appendValue("\r\n");
    } else {
        const char text[2] = {static_cast<char>(character), '\0'};
        appendValue(text);
    }
    setEditPending(1);
    // Done after the text has changed, so the range that fieldText finds covers the new
    // characters.
    markFirstChange(index);
    return result;
}

bool infoPane::keyFilter(WPARAM key, LPARAM keyData) {
    switch (key) {
        case VK_BACK:
            // Backspace itself is handled in typeChar as the character '\b'; here just the field
            // state is brought up to date.
            if (!isLabelAt(caretIndex() - 1)) locateFieldAtCaret();
            return false;
        case VK_CLEAR:
        case VK_RETURN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: return true;
        case VK_DELETE: return typeChar(VK_DELETE, keyData, 1) != 0;
        default: return false;
    }
}

// Moves the selection to the next value, or with Shift to the previous one, wrapping at either
// end. Labels are found by their bold runs alone. Take "AA1BB2" with A and B bold: from 5, Shift
// goes to 2; from 2, Shift finds nothing before and wraps to 5.
void infoPane::nextField() {
    if (selectionWaves != 1 || selectionCount != 1) return;
    const int32_t n = textLength();
    if (n <= 0) return;
    const CHARRANGE sel = selectionOf(editWindow);
    // Stops one character before the next label to leave the separator unselected; the last value
    // runs to the end of the text.
    const auto valueEnd = [&](int32_t from) {
        for (int32_t i = from; i < n; ++i)
            if (isLabelAt(i)) return i - 1;
        return n;
    };
    int32_t start = -1;
    if (keyHeld(VK_SHIFT)) {
        int32_t label = -1;
        // Walks back in three steps: to the label of the current value, past it to the last
        // character of the previous value, then to that value's own label. The previous value
        // starts right after it.
        for (int32_t i = std::min<int32_t>(sel.cpMin, n - 1); i >= 0; --i)
            if (isLabelAt(i)) {
                label = i;
                break;
            }
        if (label < 0) label = n - 1;
        // If no value lies before the label, the starting point n makes the next loop search from
        // the end, which wraps to the last value.
        int32_t value = n;
        for (int32_t i = label - 1; i >= 0; --i)
            if (!isLabelAt(i)) {
                value = i;
                break;
            }
        int32_t before = -1;
        for (int32_t i = value - 1; i >= 0; --i)
            if (isLabelAt(i)) {
                before = i;
                break;
            }
        start = before + 1;
    } else {
        int32_t label = -1;
        for (int32_t i = sel.cpMin; i < n; ++i)
            if (isLabelAt(i)) {
                label = i;
                break;
            }
        // With no label ahead of the caret the search restarts at 0, which leads to the first
        // value.
        const int32_t from = label < 0 ? 0 : label;
        for (int32_t i = from; i < n; ++i)
            if (!isLabelAt(i)) {
                start = i;
                break;
            }
    }
    if (start < 0 || start > n) return;
    selectRange(editWindow, start, std::max(start, valueEnd(start)));
}

// Replaces the selection with the clipboard text. Each path that opens the clipboard must also
// close it, including the refusal of a bad number.
int infoPane::paste() {
    locateFieldAtCaret();
    if (fieldAtCaret == FIELD_NONE) {
        beep();
        return 0;
    }
    if (fieldAtCaret == FIELD_TYPE) return 0;
    if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(editWindow)) return 0;
    std::string text;
    if (HANDLE data = GetClipboardData(CF_TEXT))
        if (const char* p = static_cast<const char*>(GlobalLock(data))) {
            text = p;
            GlobalUnlock(data);
        }
    // One character outside the filter refuses the whole paste: "1,000" is rejected for its comma,
    // not pasted as 1000.
    if (numericField(fieldAtCaret) &&
        !std::all_of(text.begin(), text.end(), [](char c) { return passesNumericFilter(c); })) {
        beep();
        CloseClipboard();
        return 0;
    }
    markFirstChange(editIndex(fieldAtCaret));
    // The marking above may have inserted the size warning, but it moves the selection along, so
    // this still removes the right text. The second replacement then inserts at the caret left
    // behind.
    SendMessageA(editWindow, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
    // A negative limit means the text goes in whole. The minimum makes sure resize can shorten the
    // text but not pad it.
    if (kPasteLimits[fieldAtCaret] >= 0)
        text.resize(std::min(text.size(), static_cast<size_t>(kPasteLimits[fieldAtCaret])));
    SendMessageA(editWindow, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    CloseClipboard();
    setEditPending(1);
    return 0;
}

// ---- the number-type menu ---------------------------------------------------------------------

void infoPane::numberTypeMenu(POINT client) {
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    // The entries depend on the caret being in the type field, not on the point clicked; the point
    // only places the menu. In other cases the menu stays empty and is not shown.
    if (!showStats && selectionWaves == 1 && selectionCount == 1 &&
        locateFieldAtCaret() == FIELD_TYPE)
        for (int i = 0; i < 8; ++i) AppendMenuA(menu, MF_STRING, kFirstTypeItem + i, kTypeItems[i]);
    POINT screen = client;
    ClientToScreen(editWindow, &screen);
    if (GetMenuItemCount(menu) > 0)
        TrackPopupMenu(menu, TPM_LEFTBUTTON, screen.x, screen.y, 0, editWindow, nullptr);
    DestroyMenu(menu);
}

void infoPane::changeNumberType(int32_t item) {
    // Items count from 1, unlike the tables, which start at 0.
    if (item < 1 || item > 8 || object.objectKind != KIND_WAVE || !object.waveHandle) return;
    const int32_t current = GetWaveNumType(object.waveHandle);
    // The menu names real types; a complex wave stays complex.
    const int32_t code = kTypeCodes[item - 1] | (current & 1);
    if (code == current) return;
    const std::string all = wholeText();
    const int32_t type = plainSearch(all, "Type:", 0);
    const int32_t size = plainSearch(all, "Size:", 0);
    // The test also covers a missing "Size:", as -1 is below type + 6.
    if (type < 0 || size < type + 6) return;
    selectRange(editWindow, type + 6, size);
    SendMessageA(editWindow, WM_CLEAR, 0, 0);
    setEditFormat(true);
    char name[64] = "";
    if (owner) owner->numberTypeName(code, name);
    // The cleared range reached up to "Size:", so these blanks separate the new name from that
    // label again. The name and the blanks must fit into the 64 bytes.
    std::strcat(name, "   ");
    SendMessageA(editWindow, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(name));
    setEditPending(1);
    // The flag is set directly because markFirstChange colours through fieldText, which has no
    // range for the type. The wave itself is changed on Accept, with newType.
    editFlags[FIELD_TYPE] = 1;
    newType = code;
}

// ---- applying -----------------------------------------------------------------------------------

int infoPane::applyField(int32_t index) {
    WaveHandle wave = object.objectKind == KIND_WAVE ? object.waveHandle : nullptr;
    switch (index) {
        case 0: editFlags[0] = 0; return 0;
        case FIELD_VARIABLE_VALUE: {
            std::string text;
            if (fieldText(FIELD_VARIABLE_VALUE, &text, nullptr, nullptr) != 0) return 0;
            // The variable is set by name, so its folder has to be current first. applyEdits
            // restores the previous one.
            if (int err = SetCurrentFolder(object.folderHandle)) return err;
            // The text was judged whole (refusedNumberField): an empty
            // text is NaN.
            if (!(object.variableValue.numType & 1)) {
                double value = NAN;
                ReadNumberText(text.c_str(), &value);
                if (int err = SetOrCreateNumVar(object.objectName, &value, 1)) return err;
            } else {
                double real = NAN, imag = object.variableValue.imag;
                // A text without an opening bracket counts as empty and leaves the variable as it
                // is.
                if (readComplexText(text, &real, &imag) != NUMBER_TEXT_NUMBER) return 0;
                if (int err = SetOrCreateComplexVar(object.objectName, &real, &imag, 1)) return err;
            }
            refreshState = 1;
            return 0;
        }
        case FIELD_STRING_VALUE: {
            if (int err = SetCurrentFolder(object.folderHandle)) return err;
            // A string over the limit is not written back from the pane. Returning 0 lets the
            // remaining edits go on, and a successful Accept then clears this one with them.
            if (object.stringHandle && GetHandleSize(object.stringHandle) > kShownTextLimit) {
                beep();
                MessageBoxA(editWindow, kLongStringText, "Vistrel", MB_OK);
                return 0;
            }
            const std::string all = wholeText();
            const int32_t at = plainSearch(all, "Value =", 0);
            if (at < 0) return 0;
            // Seven characters of "Value =" and one blank, the kind typeChar adds when typing
            // starts at the end. A text that ends before that point gives an empty string.
            const std::string text =
                at + 8 <= static_cast<int32_t>(all.size()) ? all.substr(at + 8) : "";
            if (int err = SetOrCreateStrVar(object.objectName, text.c_str(), 1)) return err;
            refreshState = 1;
            return 0;
        }
        case FIELD_TYPE: {
            if (!wave) return 0;
            // SetWaveDimSizes takes type and sizes together, so the current sizes are read from
            // the wave first and passed back unchanged.
            if (int err = GetWaveDimSizes(wave, &dimCount, dimSizes)) return err;
            if (int err = SetWaveDimSizes(wave, newType, dimSizes)) return err;
            refreshState = 1;
            return 0;
        }
        case FIELD_NOTE: {
            if (!wave) return 0;
            // The pane shows at most 32000 characters of a note: a longer
            // note is not replaced by what it shows.
            TextHandle current = GetWaveNoteHandle(wave);
            if (current && GetHandleSize(current) > kShownTextLimit) {
                beep();
                MessageBoxA(editWindow, kLongNoteText, "Vistrel", MB_OK);
                return 0;
            }
            const std::string all = wholeText();
            const int32_t at = labelSearch(all, "Note:", 0);
            if (at < 0) return 0;
            std::string text = at + 6 <= static_cast<int32_t>(all.size()) ? all.substr(at + 6) : "";
            // Turns the control's "\r\n" into a bare "\r": "a\r\nb" becomes "a\rb". The step past
            // the "\r" keeps the search moving on.
            for (size_t i = 0; (i = text.find("\r\n", i)) != std::string::npos;)
                text.erase(i + 1, 1), ++i;
            HostHandle note = NewHandle(static_cast<int32_t>(text.size()));
            if (!note) return -1;
            // The exact text "None" leaves the wave's note alone, and the unused handle is
            // released. After SetWaveNoteHandle the handle is not disposed here.
            if (text == "None") {
                DisposeHandle(note);
                return 0;
            }
            std::memcpy(*note, text.data(), text.size());
            return SetWaveNoteHandle(wave, note);
        }
        case FIELD_NAME: {
            std::string name;
            if (fieldText(FIELD_NAME, &name, nullptr, nullptr) != 0) return 0;
            if (name == object.objectName || object.objectKind == KIND_FOLDER ||
                object.objectKind == KIND_FOLDER_ROW)
                return 0;
            return renameObjectInFolder(object.folderHandle, object.objectKind, object.objectName,
                                        name.c_str());
        }
        default: break;
    }
    if (!wave) return 0;
    // Reverses editIndex: FIELD_SIZE + 4 gives d = 1 and the code FIELD_SIZE, the size of Columns.
    // fieldDimension is set for the fieldText calls below.
    const int32_t d = (index - FIELD_SIZE) / 4;
    fieldDimension = d;
    std::string text;
    switch (index - 4 * d) {
        case FIELD_SIZE: {
            // Every dimension's size is read before any is applied; a size
            // that readDimensionSize refuses leaves the edit pending.
            int32_t sizes[11];
            std::copy(std::begin(dimSizes), std::end(dimSizes), sizes);
            for (int32_t e = 0; e < dimCount && e < 4; ++e) {
                fieldDimension = e;
                bool read = false;
                // A field whose range is not found, or whose text is empty, keeps the size copied
                // from dimSizes.
                if (fieldText(FIELD_SIZE, &text, nullptr, nullptr) == 0 &&
                    !readDimensionSize(text.c_str(), &sizes[e], &read))
                    return kRefusedNumber;
            }
            // One call applies the sizes of all dimensions, so their flags are cleared to keep the
            // loop in applyEdits from applying them again.
            for (int32_t e = 0; e < dimCount && e < 4; ++e) editFlags[FIELD_SIZE + 4 * e] = 0;
            std::copy(std::begin(sizes), std::end(sizes), dimSizes);
            // The type is asked from the wave instead of taken from newType. A type edit has a
            // lower index and is already applied by now.
            if (int err = SetWaveDimSizes(wave, GetWaveNumType(wave), dimSizes)) return err;
            refreshState = 1;
            return NoteWaveModified(wave);
        }
        case FIELD_UNITS:
            if (fieldText(FIELD_UNITS, &text, nullptr, nullptr) == 0) {
                text.resize(std::min<size_t>(text.size(), kUnitsLength));
                const size_t first = text.find_first_not_of(' ');
                text = first == std::string::npos
                           ? ""
                           : text.substr(first, text.find_last_not_of(' ') - first + 1);
                if (int err = SetWaveDimUnits(wave, d, text.c_str())) return err;
                NoteWaveModified(wave);
            }
            refreshState = 1;
            return 0;
        case FIELD_START:
        case FIELD_DELTA: {
            const int32_t code = index - 4 * d;
            if (fieldText(code, &text, nullptr, nullptr) == 0) {
                // An empty text leaves the stored value.
                double& value = code == FIELD_START ? dimStart[d] : dimDelta[d];
                ReadNumberText(text.c_str(), &value);
                if (int err = SetWaveDimScale(wave, d, &dimDelta[d], &dimStart[d])) return err;
                NoteWaveModified(wave);
            }
            refreshState = 1;
            return 0;
        }
        default: return 0;
    }
}

// Answers whether the edit at this index holds a number that must be refused, using the same
// readers as applyField. Fields that hold no number, and fields whose range is not found, are not
// refused. On a refusal, from and to give the range to select.
bool infoPane::refusedNumberField(int32_t index, std::string* field, std::string* text,
                                  int32_t* from, int32_t* to) {
    const int32_t d = index >= FIELD_SIZE ? (index - FIELD_SIZE) / 4 : -1;
    const int32_t code = index >= FIELD_SIZE ? index - 4 * d : index;
    const bool wave = object.objectKind == KIND_WAVE && object.waveHandle;
    if (code == FIELD_VARIABLE_VALUE) {
        if (object.objectKind == KIND_WAVE) return false;
    } else if (!wave || (code != FIELD_SIZE && code != FIELD_START && code != FIELD_DELTA)) {
        return false;
    }
    fieldDimension = d;
    if (fieldText(code, text, from, to) != 0) return false;
    bool refused = false;
    if (code == FIELD_VARIABLE_VALUE) {
        double real = 0, imag = 0;
        // An empty text is not refused for either kind of variable; applyField decides what it
        // means.
        refused = (object.variableValue.numType & 1)
                      ? readComplexText(*text, &real, &imag) == NUMBER_TEXT_NOT_NUMBER
                      : ReadNumberText(text->c_str(), &real) == NUMBER_TEXT_NOT_NUMBER;
        *field = "Value";
    } else if (code == FIELD_SIZE) {
        int32_t size = 0;
        bool read = false;
        refused = !readDimensionSize(text->c_str(), &size, &read);
        *field = kDimensionNames[d];
    } else {
        double value = 0;
        refused = ReadNumberText(text->c_str(), &value) == NUMBER_TEXT_NOT_NUMBER;
        *field = std::string(kDimensionNames[d]) + (code == FIELD_START ? " Start" : " Delta");
    }
    return refused;
}

int infoPane::refuseTypedNumbers() {
    // Stops at the first refused field and keeps its range for applyEdits to select, so several
    // bad numbers are reported one Accept at a time.
    for (int32_t index = 0; index < kEditFlagCount; ++index) {
        if (!editFlags[index]) continue;
        std::string field, text;
        int32_t from = 0, to = 0;
        if (!refusedNumberField(index, &field, &text, &from, &to)) continue;
        double value = 0;
        const std::string shown = trimmed(text);
        // Tells two refusals apart: a size of "-3" reads as a number but is no valid count, while
        // "abc" is no number at all.
        const bool number = ReadNumberText(shown.c_str(), &value) == NUMBER_TEXT_NUMBER;
        NoteRefusedText(
            kRefusalTitle, field.c_str(), shown.c_str(),
            number ? "is not a count from 0 to 2147483647" : NUMBER_TEXT_NOT_NUMBER_REASON);
        refusedFrom_ = from;
        refusedTo_ = to;
        return kRefusedNumber;
    }
    return 0;
}

int infoPane::applyEdits() {
    // Every typed number is judged before anything is applied: a refused
    // one applies nothing.
    refusedFrom_ = refusedTo_ = -1;
    if (int refused = refuseTypedNumbers()) {
        beep();
        draw();
        SetFocus(editWindow);
        // The selection is set last, after the redraw and the focus change, so the refused text is
        // what the user finds selected.
        selectRange(editWindow, refusedFrom_, refusedTo_);
        return refused;
    }
    int result = 0;
    {
        // The fields make their objects' folders current; the current one
        // comes back at the end.
        ScopedCurrentFolder noted;
        // Without a folder to return to, nothing is applied.
        if (!noted.Saved()) result = ERR_NO_CURRENT_FOLDER;
        // Index order is the order of application, and the first error ends it. Fields applied
        // before the error stay applied in the host.
        for (int32_t index = 0; result == 0 && index < kEditFlagCount; ++index) {
            if (!editFlags[index]) continue;
            if (int err = applyField(index)) {
                beep();
                result = err;
            }
        }
    }
    draw();
    return result;
}

int infoPane::acceptEdits() {
    const int result = applyEdits();
    // On failure the flags and the buttons stay, so the user can correct the text and accept
    // again.
    if (result != 0) return result;
    setEditPending(0);
    clearEditFlags();
    // Overrides the 1 that applyField may have left.
    refreshState = 2;
    InvalidateRect(editWindow, nullptr, FALSE);
    return 0;
}

// Clears the pane's own state and touches nothing in the host: fields that a failed Accept had
// already applied stay applied.
void infoPane::dropEdits() {
    setEditPending(0);
    clearEditFlags();
    InvalidateRect(editWindow, nullptr, TRUE);
    refreshState = 2;
}

void infoPane::confirmPendingEdits() {
    const int answer = MessageBoxA(editWindow, kConfirmText, "Vistrel",
                                   MB_SYSTEMMODAL | MB_ICONWARNING | MB_OKCANCEL);
    // Any answer but OK discards the edits; it does not return to editing. After OK a refused
    // number or a host error still leaves them pending.
    if (answer == IDOK)
        acceptEdits();
    else
        dropEdits();
}

}  // namespace vistrel
