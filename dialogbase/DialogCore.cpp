// What both dialog forms share: the slots with their defaults, the modal
// run, and the helpers that read and write controls by their ids.
#include "dialogbase/MyDialog.h"

#include "hostsupport/NumberText.h"

#include <commctrl.h>
#include <hostsupport/NumberRule.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace dialogbase {

namespace {

// EnumChildWindows goes on only while this answers TRUE. The LPARAM is the address of an int, so
// the counter must stay alive until the enumeration returns.
BOOL CALLBACK countWindow(HWND, LPARAM counter) {
    ++*reinterpret_cast<int*>(counter);
    return TRUE;
}

// FNV-1a over the text.
uint64_t textHash(const char* text) {
    uint64_t hash = 14695981039346656037ull;
    // The cast to unsigned char keeps a byte above 127 from being sign-extended, which would flip
    // the upper bits of the hash.
    for (; *text; ++text) hash = (hash ^ static_cast<unsigned char>(*text)) * 1099511628211ull;
    return hash;
}

}  // namespace

// ---- slots --------------------------------------------------------------------

intptr_t dialogCore::dialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // A nonzero answer from command() travels back through forward(), which then ends the dialog;
    // messages other than WM_COMMAND answer 0 and leave it open.
    if (message == WM_COMMAND) return command(dialog, wParam, lParam);
    return 0;
}

// The control helpers look up their controls through this handle, so until it is kept here they
// find nothing.
intptr_t dialogCore::initDialog(HWND dialog) {
    window = dialog;
    return 1;
}

// Answers 1 when the dialog is to close. OK closes only after validate() answers 0; any other
// answer goes to invalidInput() as a control id and the dialog stays. Cancel closes without
// validating.
intptr_t dialogCore::standardCommand(HWND, WPARAM wParam) {
    switch (LOWORD(wParam)) {
        case IDOK: {
            const int bad = validate();
            if (bad == 0) return 1;
            invalidInput(bad);
            return 0;
        }
        case IDCANCEL: return 1;
        default: return 0;
    }
}

// 0 means the input is accepted; a refusal has to be the id of the field at fault, because
// standardCommand() hands it to invalidInput().
int dialogCore::validate() {
    return 0;
}

void dialogCore::invalidInput(int id) {
    selectItemText(id);
    Beep(0, 0);
}

// ---- the modal run and the procedures' shared step -------------------------

void dialogCore::runModalWith(DLGPROC procedure, int templateId, void* module, void* parent) {
    // Templates may hold tab controls.
    static const bool commonControls = [] {
        // As the initializer of a function-local static this runs once, at the first modal run,
        // before a template can ask for a tab control.
        INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_TAB_CLASSES};
        return InitCommonControlsEx(&classes) != FALSE;
    }();
    (void)commonControls;
    if (!module) module = GetThisZULModule();
    if (!parent) parent = GetHostClientWindow();
    // The same object may run again, so traces of an earlier run are cleared first: a started left
    // true would make a dialog that failed to open look as if it had run.
    window = nullptr;
    started = false;
    // Blocks until EndDialog. The object travels as the LPARAM of WM_INITDIALOG, and endDialog()
    // gives back the result member: with result 5 the answer is 5 and is stored again. An answer
    // of -1 counts as not shown, so a dialog cannot report -1 as its own result.
    const INT_PTR answer =
        DialogBoxParamA(static_cast<HINSTANCE>(module), MAKEINTRESOURCEA(templateId),
                        static_cast<HWND>(parent), procedure, reinterpret_cast<LPARAM>(this));
    // DialogBoxParam answers 0 also for a parent it refuses: without a
    // WM_INITDIALOG the dialog never ran, whatever it answered.
    result = started && answer != -1 ? static_cast<int32_t>(answer) : kDialogNotShown;
    window = nullptr;
}

// The object is stored in the window before initDialog() runs, because filling controls can send
// messages that need fromWindow() to find it. A null object binds nothing and answers false.
bool dialogCore::bindAndInit(HWND dialog, LPARAM object) {
    if (!object) return false;
    SetWindowLongPtrA(dialog, DWLP_USER, object);
    auto* self = reinterpret_cast<dialogCore*>(object);
    self->started = true;
    CenterHWND(dialog);
    self->initDialog(dialog);
    return true;
}

// Null until bindAndInit() has stored the object. Windows sends a dialog some messages, such as
// WM_SETFONT, before WM_INITDIALOG, which is why forward() accepts a null self.
dialogCore* dialogCore::fromWindow(HWND dialog) {
    return reinterpret_cast<dialogCore*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

intptr_t dialogCore::forward(dialogCore* self, HWND dialog, UINT message, WPARAM wParam,
                             LPARAM lParam) {
    if (!self) return 0;
    const intptr_t answer = self->dialogMessage(dialog, message, wParam, lParam);
    // Any nonzero answer closes the dialog, so a handler that merely dealt with a message and
    // wants to stay open must answer 0.
    if (answer) self->endDialog();
    return answer;
}

// The result must be set before this call, since EndDialog takes its value now. With window
// cleared, item() finds no controls from here on, so fields have to be read earlier.
void dialogCore::endDialog() {
    const HWND top = topWindow();
    if (top) EndDialog(top, result);
    window = nullptr;
}

// ---- controls -----------------------------------------------------------------

HWND dialogCore::item(int id) const {
    return window ? GetDlgItem(window, id) : nullptr;
}

// Id 0 stands for the dialog window itself. The rectangle is in screen coordinates; either output
// may be null, and both stay untouched when -1 is answered.
int dialogCore::getItemRect(int id, HWND* control, RECT* rect) const {
    const HWND w = id == 0 ? window : item(id);
    if (!w) return -1;
    if (control) *control = w;
    if (rect) GetWindowRect(w, rect);
    return 0;
}

void dialogCore::redrawItem(int id) const {
    if (HWND w = item(id)) RedrawWindow(w, nullptr, nullptr, RDW_ERASE);
}

// EnumChildWindows also descends into the children of controls, so the count can exceed the number
// of controls directly on the dialog.
int dialogCore::countControls() const {
    int count = 0;
    if (window) EnumChildWindows(window, countWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

void dialogCore::selectItemText(int id) const {
    const HWND w = item(id);
    if (!w) return;
    SetFocus(w);
    SendMessageA(w, EM_SETSEL, 0, GetWindowTextLengthA(w));
    ShowCaret(w);
}

void dialogCore::flagInvalidItem(int id) const {
    MessageBeep(MB_ICONEXCLAMATION);
    selectItemText(id);
}

namespace {

// The text a label shows: without its mnemonic marks and its trailing
// colons and blanks.
std::string labelText(HWND control) {
    char text[kDialogTextSize] = "";
    GetWindowTextA(control, text, sizeof text);
    // A single & is dropped and a doubled one gives one &: "R&&D: " becomes "R&D", and "&Width:"
    // becomes "Width".
    std::string out;
    for (const char* c = text; *c; ++c)
        if (*c != '&' || c[1] == '&') out += *c == '&' ? *++c : *c;
    while (!out.empty() && (out.back() == ':' || out.back() == ' ')) out.pop_back();
    return out;
}

// Whether a control labels what stands beside it: a static text (no
// picture), a check box or a radio button, shown and holding a text.
bool isLabel(HWND control, bool* centred) {
    // Tests the control's own style bit, not IsWindowVisible, which would also fail while the
    // dialog itself is hidden. These early exits leave *centred unset, so the caller initializes
    // it.
    if (!(GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE)) return false;
    if (GetWindowTextLengthA(control) == 0) return false;
    char className[32] = "";
    GetClassNameA(control, className, sizeof className);
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    *centred = false;
    if (lstrcmpiA(className, "Static") == 0) {
        // The static types are numbers in the low style bits, not separate flags, so they are
        // masked out and compared whole.
        const LONG type = style & SS_TYPEMASK;
        *centred = type == SS_CENTER;
        return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT ||
               type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE;
    }
    if (lstrcmpiA(className, "Button") != 0) return false;
    // Masked for the same reason; push buttons and group boxes are other types and do not count as
    // labels.
    const LONG type = style & BS_TYPEMASK;
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
           type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE;
}

}  // namespace

// Finds the label by position: the nearest one to the left on the field's row, the nearest one
// above it, or both joined. Without either, field 12 is called "field 12". The answer is the
// length stored, after any cut to size.
int dialogCore::getItemLabel(int id, char* label, int size) const {
    if (!label || size <= 0) return 0;
    label[0] = '\0';
    const HWND field = item(id);
    std::string row, column;
    int fieldsOnRow = 0;
    if (field) {
        RECT f;
        GetWindowRect(field, &f);
        const LONG middle = (f.top + f.bottom) / 2, centre = (f.left + f.right) / 2;
        LONG rowRight = LONG_MIN, columnBottom = LONG_MIN;
        for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            RECT r;
            GetWindowRect(c, &r);
            char className[16] = "";
            GetClassNameA(c, className, sizeof className);
            // Counts visible edit fields whose vertical middle lies within this field's height. It
            // stands before the skip of the field itself, so a visible edit field counts itself
            // and more than 1 means it has company on its row.
            if (lstrcmpiA(className, "Edit") == 0 && (GetWindowLongA(c, GWL_STYLE) & WS_VISIBLE) &&
                (r.top + r.bottom) / 2 >= f.top && (r.top + r.bottom) / 2 <= f.bottom)
                ++fieldsOnRow;
            bool centred = false;
            if (c == field || !isLabel(c, &centred)) continue;
            // On the field's row, left of it: the nearest.
            if (r.top <= middle && r.bottom >= middle && r.right <= f.left + 2 &&
                r.right > rowRight) {
                rowRight = r.right;
                row = labelText(c);
            }
            // The nearest label over the field's centre: a centred head
            // of the field's column ("X" over a column of X fields).
            if (r.bottom <= f.top + 2 && r.left <= centre && r.right >= centre &&
                r.bottom > columnBottom) {
                // Taken over even when this label turns out not to be a head: a nearer label that
                // is not centred or aligned then clears column, so a head farther up is not used
                // across it.
                columnBottom = r.bottom;
                const LONG offset = (r.left + r.right) / 2 - centre;
                // Aligned means off centre by less than a quarter of the field's width: for a
                // field 60 wide an offset of 14 passes (56 < 60) and 15 does not.
                const bool aligned = 4 * (offset < 0 ? -offset : offset) < f.right - f.left;
                column = centred && aligned ? labelText(c) : std::string();
            }
        }
    }
    // A head names the column of a row of several fields.
    std::string text = row;
    // With row "Point 1" and column "X" among three fields this gives "Point 1 X"; a lone field
    // with a row label keeps just that label.
    if (!column.empty() && (fieldsOnRow > 1 || row.empty()))
        text += (text.empty() ? "" : " ") + column;
    if (text.empty()) text = "field " + std::to_string(id);
    std::snprintf(label, static_cast<size_t>(size), "%s", text.c_str());
    return static_cast<int>(std::strlen(label));
}

void dialogCore::refuseItem(int id, const char* reason) const {
    char title[kDialogTextSize] = "", label[kDialogTextSize] = "";
    if (const HWND top = topWindow()) GetWindowTextA(top, title, sizeof title);
    getItemLabel(id, label);
    // The refused text is noted in full, before the field is flagged and gets the focus.
    NoteRefusedText(title, label, WholeItemText(window, id).c_str(), reason);
    flagInvalidItem(id);
}

void dialogCore::showItem(int id) const {
    if (HWND w = item(id)) ShowWindow(w, SW_SHOW);
}

void dialogCore::hideItem(int id) const {
    if (HWND w = item(id)) ShowWindow(w, SW_HIDE);
}

// The first two ids are always applied; the third and fourth only when positive, so 0 leaves them
// out.
void dialogCore::showItemGroup(int show, int id1, int id2, int id3, int id4) const {
    const auto apply = [&](int id) { show ? showItem(id) : hideItem(id); };
    apply(id1);
    apply(id2);
    if (id3 > 0) apply(id3);
    if (id4 > 0) apply(id4);
}

void dialogCore::enableItem(int id) const {
    if (HWND w = item(id)) EnableWindow(w, TRUE);
}

void dialogCore::disableItem(int id) const {
    if (HWND w = item(id)) EnableWindow(w, FALSE);
}

void dialogCore::setCheck(int id, int state) const {
    if (item(id)) CheckDlgButton(window, id, static_cast<UINT>(state));
}

// A missing control reads as 0, the same as an unchecked one.
int dialogCore::getCheck(int id, int* state) const {
    const int s = item(id) ? static_cast<int>(IsDlgButtonChecked(window, id)) : 0;
    if (state) *state = s;
    return s;
}

// The buffer is emptied first, so a missing control leaves an empty text. At most kDialogTextSize
// - 1 characters are read, even into a larger buffer.
int dialogCore::getText(int id, char* buffer, int size) const {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    if (!item(id)) return 0;
    if (size > kDialogTextSize) size = kDialogTextSize;
    return static_cast<int>(GetDlgItemTextA(window, id, buffer, size));
}

dialogCore::numberText dialogCore::readNumber(int id, double* value) const {
    // A field whose text is unchanged since setFormatted() gives back the exact value: 0.1234567
    // is shown by "%g" as 0.123457 but still reads as 0.1234567.
    if (shownValue(id, value)) return numberText::number;
    // The whole text, however long: the number the command line takes for
    // it.
    switch (ReadItemNumber(window, id, value)) {
        case NUMBER_TEXT_EMPTY: return numberText::empty;
        case NUMBER_TEXT_NUMBER: return numberText::number;
        default: return numberText::notNumber;
    }
}

// Answers 0 and leaves *value alone when the text is no number or WholeNumberOf() refuses it.
int dialogCore::getInt(int id, int* value) const {
    double v = 0;
    int32_t whole = 0;
    if (readNumber(id, &v) != numberText::number || !WholeNumberOf(v, &whole)) return 0;
    *value = whole;
    return 1;
}

int dialogCore::getFloat(int id, float* value) const {
    double v = 0;
    if (readNumber(id, &v) != numberText::number) return 0;
    *value = static_cast<float>(v);
    return 1;
}

int dialogCore::getDouble(int id, double* value) const {
    return readNumber(id, value) == numberText::number ? 1 : 0;
}

void dialogCore::rememberShown(HWND control, const char* text, double value) const {
    const shownNumber entry{control, textHash(text), value};
    // An entry for the same control is replaced, so each control has at most one; shownValue()
    // relies on that when it stops at the first match.
    for (int i = 0; i < shownCount_; ++i) {
        if (shown_[i].control == control) {
            shown_[i] = entry;
            return;
        }
    }
    // A full table only costs the exactness of later fields.
    if (shownCount_ < static_cast<int>(std::size(shown_))) shown_[shownCount_++] = entry;
}

bool dialogCore::shownValue(int id, double* value) const {
    const HWND control = item(id);
    if (!control) return false;
    for (int i = 0; i < shownCount_; ++i) {
        if (shown_[i].control != control) continue;
        // A differing hash means the text was changed since it was shown, even from "5" to "5.0";
        // the remembered value is then ignored and readNumber() parses the text.
        if (textHash(WholeItemText(window, id).c_str()) != shown_[i].textHash) return false;
        *value = shown_[i].value;
        return true;
    }
    return false;
}

void dialogCore::setText(int id, const char* text) const {
    if (item(id)) SetDlgItemTextA(window, id, text ? text : "");
}

void dialogCore::setLong(int id, long value) const {
    char text[32];
    std::snprintf(text, sizeof text, "%ld", value);
    setText(id, text);
}

void dialogCore::setDouble(int id, double value) const {
    setFormatted(id, value, "%g");
}

void dialogCore::setFloat(int id, float value, int decimals) const {
    if (decimals <= 0) {
        setFormatted(id, value, "%g");
        return;
    }
    char format[16];
    // Builds the format itself: 3 decimals give "%.3f", which shows 2.5 as "2.500".
    std::snprintf(format, sizeof format, "%c%c%d%c", '%', '.', decimals, 'f');
    setFormatted(id, value, format);
}

void dialogCore::setFormatted(int id, double value, const char* format) const {
    // A fixed-point number of any size fits: 1e308 has 309 digits.
    char text[400];
    std::snprintf(text, sizeof text, format, value);
    setText(id, text);
    // Remembered with the same text that was just set, since the hash of that text is what later
    // proves the field untouched.
    if (const HWND control = item(id)) rememberShown(control, text, value);
}

void dialogCore::setTitle(const char* text) const {
    if (window) SetWindowTextA(window, text ? text : "");
}

// ---- pop-ups --------------------------------------------------------------------

int dialogCore::addPopupItem(int id, const char* text) const {
    const HWND w = item(id);
    if (!w) return -1;
    const LRESULT r = SendMessageA(w, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    return r == CB_ERR || r == CB_ERRSPACE ? -1 : 0;
}

void dialogCore::clearPopup(int id) const {
    if (HWND w = item(id)) SendMessageA(w, CB_RESETCONTENT, 0, 0);
}

void dialogCore::addPieces(int id, const char* list) const {
    if (!list) list = "";
    char piece[kDialogTextSize];
    size_t n = 0;
    for (const char* p = list;; ++p) {
        // The end of the list closes a piece just as a semicolon does, so empty pieces become
        // entries: "a;;b" adds "a", "" and "b", and an empty or null list adds one empty entry.
        if (*p == ';' || *p == '\0') {
            piece[n] = '\0';
            addPopupItem(id, piece);
            n = 0;
            if (*p == '\0') break;
        } else if (n < sizeof piece - 1) {
            piece[n++] = *p;  // a longer piece is cut to 255 characters
        }
    }
}

void dialogCore::setPopupItems(int id, const char* list) const {
    clearPopup(id);
    addPieces(id, list);
}

void dialogCore::appendPopupItems(int id, const char* list) const {
    addPieces(id, list);
}

int dialogCore::findPopupItem(int id, const char* text) const {
    const HWND w = item(id);
    if (!w) return -1;
    // Starting behind entry 0 the search wraps around: the whole list.
    const LRESULT r = SendMessageA(w, CB_FINDSTRINGEXACT, 0, reinterpret_cast<LPARAM>(text));
    // The match is on the whole text but ignores case. Entry 0 is compared last, so of equal
    // entries at 0 and 3 the answer is 3.
    return r == CB_ERR ? -1 : static_cast<int>(r);
}

// maximum leaves out the terminator, so text needs room for maximum + 1 characters; a negative one
// stands for kDialogTextSize - 1.
int dialogCore::getPopupItemText(int id, int index, char* text, int maximum) const {
    if (!text) return 0;
    text[0] = '\0';
    const HWND w = item(id);
    if (!w) return 0;
    if (maximum < 0) maximum = kDialogTextSize - 1;
    const LRESULT length = SendMessageA(w, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // CB_GETLBTEXT takes no buffer size, so the length is checked first. A longer entry is refused
    // with 0 and an empty text, not cut; an empty entry answers 0 as well.
    if (length == CB_ERR || length > maximum) return 0;
    SendMessageA(w, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return static_cast<int>(length);
}

int dialogCore::getPopupCount(int id) const {
    const HWND w = item(id);
    if (!w) return 0;
    const LRESULT n = SendMessageA(w, CB_GETCOUNT, 0, 0);
    return n == CB_ERR ? 0 : static_cast<int>(n);
}

int dialogCore::getPopupSelection(int id, int* index) const {
    const HWND w = item(id);
    const LRESULT r = w ? SendMessageA(w, CB_GETCURSEL, 0, 0) : CB_ERR;
    const int selected = r == CB_ERR ? -1 : static_cast<int>(r);
    if (index) *index = selected;
    return selected;
}

// Index -1 clears the selection. CB_SETCURSEL sends the dialog no CBN_SELCHANGE, so code that
// reacts to a choice by the user does not run.
void dialogCore::setPopupSelection(int id, int index) const {
    if (HWND w = item(id)) SendMessageA(w, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void dialogCore::selectGLConstantItem(int id, double value, glConstantLookup lookup) const {
    if (!lookup || !item(id) || !std::isfinite(value)) return;
    // The fraction is dropped, so 2.9 looks for the constant 2. The comparison in double is exact,
    // as a double holds every 32-bit integer.
    const double wanted = std::trunc(value);
    const int count = getPopupCount(id);
    for (int i = 0; i < count; ++i) {
        char name[kDialogTextSize];
        if (getPopupItemText(id, i, name, kDialogTextSize - 1) == 0) continue;
        uint32_t constant = 0;
        // The lookup answers 0 for a name it knows; the first entry with the wanted constant is
        // selected.
        if (lookup(name, &constant) == 0 && static_cast<double>(constant) == wanted) {
            setPopupSelection(id, i);
            return;
        }
    }
    // Without a match the selection is cleared, whereas a value that is not finite returns earlier
    // and leaves it as it was.
    setPopupSelection(id, -1);
}

}  // namespace dialogbase
