// The info pane's text: what it describes, when it rebuilds, how it follows
// the window's layout, and its window procedure.
#include "InfoPane.h"

#include <richedit.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace vistrel {
namespace {

// Indexed by dimension number, so the order matters and a dimension above 3 has no name; the loop
// in describeWave stops at four for that reason.
constexpr const char* kDimensionNames[4] = {"Rows", "Columns", "Layers", "Chunks"};
// Counted from the pane's middle to each button, so the two buttons stand 20 pixels apart.
constexpr int32_t kButtonGap = 10;
constexpr int32_t kButtonLift = 3;
constexpr int32_t kPlacementMargin = 20;

// A part of a variable's value as the pane writes it.
std::string numberText(double value, const char* format) {
    // The C library's spelling of a NaN varies between platforms and may carry a sign, so the pane
    // writes its own.
    if (std::isnan(value)) return "NaN";
    return formatted(format, value);
}

// The lowest bit of a number type marks it as complex: type 3 is complex, types 2 and 4 are real.
bool isComplexType(int32_t type) {
    return (type & 1) != 0;
}

}  // namespace

// Holds at most 511 characters and the terminator; longer results are cut there. Text of any
// length, such as a string's value or a note, therefore goes to the pieces directly with its size
// and not through here.
std::string formatted(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

infoPane::infoPane() {
    object.clearDescriptor();
    acceptsEditCommands = 1;
}

// Gives the control its earlier window procedure back and removes the pointer infoPaneProc finds
// the pane by, so a window that outlives the pane sends no more messages to a destroyed object.
infoPane::~infoPane() {
    if (editWindow && previousProc) {
        SetWindowLongPtrA(editWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc));
        SetWindowLongPtrA(editWindow, GWLP_USERDATA, 0);
    }
}

// ---- the text -----------------------------------------------------------------------

int32_t infoPane::textLength() const {
    // Zero without a window, so callers can ask before setUp has run.
    return editWindow ? static_cast<int32_t>(SendMessageA(editWindow, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

std::string infoPane::wholeText() const {
    const int32_t n = textLength();
    // One character more than the length, because the control ends the range it copies with a null
    // character.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    TEXTRANGEA range{{0, n}, text.data()};
    const auto got = SendMessageA(editWindow, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    // The control's own count decides the final size, held between 0 and n so that an odd answer
    // can't grow the string beyond what was asked for.
    text.resize(static_cast<size_t>(std::clamp<LRESULT>(got, 0, n)));
    return text;
}

void infoPane::clearText() {
    // The record goes first, even without a window: once the text is cleared, showPieces must not
    // take the same pieces for already shown.
    forgetShownPieces();
    if (!editWindow) return;
    SendMessageA(editWindow, EM_SETSEL, 0, -1);
    SendMessageA(editWindow, WM_CLEAR, 0, 0);
}

void infoPane::forgetShownPieces() {
    shownPieces_ = {};
    // No text has the length -1, so the next showPieces finds a difference and writes the text
    // again.
    shownLength_ = -1;
}

// Adds text behind the back of showPieces, so the record of what is shown is dropped and the next
// draw rewrites the pane. Text that yields no piece leaves both the record and the control alone.
void infoPane::appendValue(const char* text) {
    textPieces typed;
    typed.value(text);
    if (typed.pieces().empty()) return;
    forgetShownPieces();
    writePiece(typed.pieces().front());
}

// Inserts at the caret with the kind's format set first: labels bold and
// protected, values plain and protected, note text plain with the
// protection of the insertion point.
void infoPane::writePiece(const textPiece& piece) {
    if (!editWindow) return;
    CHARFORMATA format{};
    // The control tells the versions of this structure apart by cbSize, so it must be set before
    // the message is sent.
    format.cbSize = sizeof format;
    switch (piece.kind) {
        case PIECE_LABEL:
            // A label also drops a colour left at the insertion point by an edit.
            format.dwMask = CFM_BOLD | CFM_PROTECTED | CFM_COLOR;
            format.dwEffects = CFE_BOLD | CFE_PROTECTED | CFE_AUTOCOLOR;
            break;
        case PIECE_VALUE:
            // A bit named in the mask but missing from the effects is switched off: this ends the
            // bold of a preceding label while keeping the protection on.
            format.dwMask = CFM_BOLD | CFM_PROTECTED;
            format.dwEffects = CFE_PROTECTED;
            break;
        // Protection is left out of the mask, so the insertion point keeps whatever it had.
        default: format.dwMask = CFM_BOLD; break;
    }
    SendMessageA(editWindow, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    // FALSE keeps the insertion out of the control's undo history.
    SendMessageA(editWindow, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.text.c_str()));
}

namespace {

// While the control shows no vertical scroll bar, a long text goes in by
// stages: the first ends after this many characters, each next one after
// four times as many as the text then holds.
constexpr size_t kFirstStageLength = 2048;

// The reading position for one EM_STREAMIN call. It only points at the text, so both must live
// until that message returns.
struct rtfSource {
    const std::string* text;
    size_t at;
};

// Called again and again by the control until it delivers no bytes. With 10000 characters and a
// buffer of 4096 it gives 4096, 4096, 1808 and then 0, which ends the stream. The zero it returns
// means no error.
DWORD CALLBACK readRtf(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* got) {
    auto* source = reinterpret_cast<rtfSource*>(cookie);
    const size_t n = std::min(static_cast<size_t>(size), source->text->size() - source->at);
    std::memcpy(buffer, source->text->data() + source->at, n);
    source->at += n;
    *got = static_cast<LONG>(n);
    return 0;
}

}  // namespace

// The pieces as RTF streams: the control lays each stream out once. It lays
// its whole text out again when its vertical scroll bar comes or goes, which
// for a long text costs as much as the first layout (under Wine a paragraph
// of digits takes time that grows with the square of its length), so while
// the bar is not shown the text goes in by growing stages, and the rest in
// one stream as soon as the bar is there.
void infoPane::streamPieces(const textPieces& text) {
    // The control's present font is read first, because an RTF stream brings its own font and size
    // and would otherwise change the look of the text.
    CHARFORMATA base{};
    base.cbSize = sizeof base;
    SendMessageA(editWindow, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&base));
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    // yHeight is in twips, twenty to a point, and RTF font sizes are in half points, hence the
    // division by ten: a 10 point font has 200 twips and gives 20.
    const std::string header =
        rtfDocumentStart(base.szFaceName, static_cast<int32_t>(base.yHeight / 10), GetRValue(ink),
                         GetGValue(ink), GetBValue(ink));
    CHARFORMATA protectedFormat{};
    protectedFormat.cbSize = sizeof protectedFormat;
    protectedFormat.dwMask = CFM_PROTECTED;
    protectedFormat.dwEffects = CFE_PROTECTED;
    const std::vector<rtfRun> runs = rtfRuns(text);
    // The next run to send and the characters sent so far carry over from stage to stage; a run is
    // never split between two streams.
    size_t next = 0;
    size_t written = 0;
    size_t stageEnd = kFirstStageLength;
    while (next < runs.size()) {
        // Asked anew before each stage, since the text just streamed may have brought the bar up.
        const bool barShown = (GetWindowLongA(editWindow, GWL_STYLE) & WS_VSCROLL) != 0;
        std::string rtf = header;
        // A run goes in whole, so a stage may pass its end. With runs of 1500 characters the first
        // stage takes two, 3000 in all; the next end is then 12000, reached after six more. Once
        // the bar is shown the limit no longer counts and the remaining runs go in together.
        while (next < runs.size() && (barShown || written < stageEnd)) {
            rtf += runs[next].rtf;
            written += runs[next].characters;
            ++next;
        }
        // Closes the RTF group, so each stage is a complete document by itself.
        rtf += "}";
        // The first stage ends with at least 2048 characters written or no runs left, so the new
        // end lies beyond what is written and each further stage takes at least one run.
        stageEnd = written * 4;
        // An empty selection at the end makes SFF_SELECTION append; any other selection would be
        // replaced by the stream.
        const auto end = static_cast<WPARAM>(textLength());
        SendMessageA(editWindow, EM_SETSEL, end, static_cast<LPARAM>(end));
        // Protected from the insertion point on: Wine's RTF reader ignores
        // the protection the stream asks for, and setting it afterwards
        // would lay the whole text out again.
        SendMessageA(editWindow, EM_SETCHARFORMAT, SCF_SELECTION,
                     reinterpret_cast<LPARAM>(&protectedFormat));
        rtfSource source{&rtf, 0};
        EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, readRtf};
        SendMessageA(editWindow, EM_STREAMIN, SF_RTF | SFF_SELECTION,
                     reinterpret_cast<LPARAM>(&stream));
    }
}

// Returns true only if the control was rewritten. draw relies on this to leave the scroll position
// alone when the text is the same.
bool infoPane::showPieces(textPieces text) {
    if (!editWindow) return false;
    // The same pieces are not enough: the user may have edited the control since. A changed length
    // or a set modify flag also forces a rewrite.
    if (text == shownPieces_ && shownLength_ == textLength() &&
        !SendMessageA(editWindow, EM_GETMODIFY, 0, 0))
        return false;
    SendMessageA(editWindow, EM_SETSEL, 0, -1);
    SendMessageA(editWindow, WM_CLEAR, 0, 0);
    // The clearing above leaves the caret at the start of an empty control, so the pieces follow
    // one another from there by either way.
    if (text.hasLongPiece())
        streamPieces(text);
    else
        for (const textPiece& piece : text.pieces()) writePiece(piece);
    shownPieces_ = std::move(text);
    // Taken from the control and not added up from the pieces, since it is compared with the
    // control's own length later.
    shownLength_ = textLength();
    // Writing the text can set the flag too; cleared here, it tells of later edits only.
    SendMessageA(editWindow, EM_SETMODIFY, FALSE, 0);
    return true;
}

// Returns 0 or an error code for the caller to report. An empty selection puts an empty string on
// the clipboard, and the earlier contents are gone even if the allocation then fails.
int infoPane::copySelection() {
    if (!editWindow) return 0;
    if (int err = OpenClipboardPatiently(editWindow)) return err;
    // Needs the clipboard open, and makes the edit window its owner so that data can be set.
    EmptyClipboard();
    CHARRANGE sel{};
    SendMessageA(editWindow, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
    const size_t n = static_cast<size_t>(std::max<LONG>(sel.cpMax - sel.cpMin, 0));
    // Stands if the allocation below gives nothing.
    int result = VORN_ERR_NOMEM;
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n + 1)) {
        auto* text = static_cast<char*>(GlobalLock(block));
        // Leaves a valid empty string if the control writes nothing.
        text[0] = '\0';
        SendMessageA(editWindow, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text));
        GlobalUnlock(block);
        result = 0;
        // On success the system owns the block and it must not be freed here; only a refused block
        // is still ours.
        if (!SetClipboardData(CF_TEXT, block)) {
            GlobalFree(block);
            result = VORN_ERR_CLIPBOARD;
        }
    }
    CloseClipboard();
    return result;
}

void infoPane::selectAll() {
    if (editWindow) SendMessageA(editWindow, EM_SETSEL, 0, -1);
}

// ---- setting up, showing, layout -------------------------------------------------------

int infoPane::setUp() {
    // Call this once for a window. A second call would store infoPaneProc itself as the previous
    // procedure, and it would then pass messages to itself without end.
    editWindow = window;
    acceptsEditCommands = 1;
    if (editWindow) {
        CHARFORMATA format{};
        format.cbSize = sizeof format;
        format.dwMask = CFM_FACE;
        std::strcpy(format.szFaceName, "Arial");
        SendMessageA(editWindow, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
        // Room for the longest description: 32000 characters of a note or
        // a string and the labels around them.
        SendMessageA(editWindow, EM_EXLIMITTEXT, 0, kShownTextLimit * 4);
        previousProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(editWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&infoPaneProc)));
    }
    // refreshState is 0 when nothing is due, 1 when the next draw must rebuild the text, and 2
    // when the next idle must call draw itself.
    refreshState = 1;
    return 0;
}

// Showing only marks the text as due and leaves the work to the next idle. While hidden, draw
// returns at once, so the state 1 set here waits until the pane is shown again.
void infoPane::setShown(int32_t shown, int32_t) {
    visible = shown;
    if (shown) {
        ShowWindow(editWindow, SW_SHOW);
        refreshState = 2;
    } else {
        ShowWindow(editWindow, SW_HIDE);
        hasFocus = 0;
        refreshState = 1;
    }
    InvalidateRect(editWindow, nullptr, FALSE);
}

// The two buttons are children of the pane's parent, not of the edit control, so they are looked
// up there by their ids.
void infoPane::invalidateButtons() {
    HWND parent = GetParent(editWindow);
    for (int id : {CANCEL_BUTTON_ID, ACCEPT_BUTTON_ID})
        if (HWND b = GetDlgItem(parent, id)) InvalidateRect(b, nullptr, TRUE);
}

void infoPane::resize(int32_t dx, int32_t dy) {
    // The buttons are marked both before and after the move, so that the place they leave and the
    // place they reach are both repainted.
    if (editPending) invalidateButtons();
    // From where the control stands: the browser places it when it shows the
    // pane, and the splitter moves its top.
    RECT r = windowRectIn(editWindow, GetParent(editWindow));
    // The width grows by dx but the height stays: a change of dy moves the whole pane. With
    // RESIZE_BOTH, dx 30 and dy 20, a pane from (0, 200) to (300, 320) becomes (0, 220) to (330,
    // 340).
    if (resizeMode == RESIZE_BOTH || resizeMode == RESIZE_WIDTH) r.right += dx;
    if (resizeMode == RESIZE_BOTH || resizeMode == RESIZE_HEIGHT) OffsetRect(&r, 0, dy);
    // A change that would leave no area is not applied; the buttons are still placed by where the
    // window stands.
    if (!IsRectEmpty(&r)) {
        InvalidateRect(editWindow, nullptr, FALSE);
        setRect(r);
        MoveWindow(editWindow, r.left, r.top, rectWidth(r), rectHeight(r), TRUE);
    }
    placeButtons();
    if (editPending) invalidateButtons();
}

void infoPane::layOut() {
    placeButtons();
}

// Returns 1 if it had to change dx, else 0. If the minimum were 200 and the pane 230 wide, a dx of
// -50 would become -30. Modes that leave the width alone are not limited.
int infoPane::limitResize(const sizeChange& change, int32_t*) {
    if (resizeMode != RESIZE_BOTH && resizeMode != RESIZE_WIDTH) return 0;
    if (rectWidth(rect) + change.dx >= kMinimumInfoWidth) return 0;
    // The event's pair is the broadcast's own data: its dx is the pane's to
    // lower.
    const_cast<sizeChange&>(change).dx = kMinimumInfoWidth - rectWidth(rect);
    return 1;
}

void infoPane::placeButtons() {
    if (!editWindow) return;
    HWND parent = GetParent(editWindow);
    // Brings the stored rectangle in line with the window first, because the button positions are
    // worked out from it.
    setRect(windowRectIn(editWindow, parent));
    const int32_t mid = (rect.left + rect.right) / 2;
    for (int id : {CANCEL_BUTTON_ID, ACCEPT_BUTTON_ID}) {
        HWND b = GetDlgItem(parent, id);
        if (!b) continue;
        const RECT r = windowRectIn(b, parent);
        // For a pane from 0 to 300 and buttons 60 wide the middle is 150: cancel starts at 80 and
        // ends at 140, accept starts at 160.
        const int32_t x =
            id == CANCEL_BUTTON_ID ? mid - rectWidth(r) - kButtonGap : mid + kButtonGap;
        // Puts the button's lower edge 3 pixels above the pane, keeping its size.
        MoveWindow(b, x, rect.top - rectHeight(r) - kButtonLift, rectWidth(r), rectHeight(r), TRUE);
    }
}

void infoPane::redrawButtons() {
    if (!editPending) return;
    HWND parent = GetParent(editWindow);
    for (int id : {CANCEL_BUTTON_ID, ACCEPT_BUTTON_ID})
        if (HWND b = GetDlgItem(parent, id)) {
            InvalidateRect(b, nullptr, TRUE);
            // Paints now instead of waiting for the next paint message.
            UpdateWindow(b);
        }
}

// x is in the parent's coordinates, and the left edge stays. The rectangle is read back
// afterwards, so it holds what the window really got.
void infoPane::setRightEdge(int32_t x) {
    const RECT r = windowRectIn(editWindow, GetParent(editWindow));
    MoveWindow(editWindow, r.left, r.top, x - r.left, rectHeight(r), TRUE);
    setRect(windowRectIn(editWindow, GetParent(editWindow)));
}

// The height beyond the minimum; negative when the pane is lower than that.
int32_t infoPane::usableHeight() const {
    RECT r{};
    GetClientRect(editWindow, &r);
    return rectHeight(r) - kInfoMinimumHeight;
}

// Changes the stored rectangle only and moves no window. The bottom is pushed down if needed, so
// that the rectangle keeps its minimum height.
void infoPane::setTop(int32_t y) {
    RECT r = rect;
    r.top = y;
    if (r.bottom < y + kInfoMinimumHeight) r.bottom = y + kInfoMinimumHeight;
    setRect(r);
}

void infoPane::matchHeight(const RECT& other) {
    const RECT r = windowRectIn(editWindow, GetParent(editWindow));
    MoveWindow(editWindow, r.left, r.top, rectWidth(r), rectHeight(other), TRUE);
    setRect(windowRectIn(editWindow, GetParent(editWindow)));
}

// Gives the pane's rectangle and the room to reserve for it. A hidden pane is put at areaTop and
// takes none; a visible one takes at least kInfoMinimumHeight plus the margin, even if it already
// reaches below areaBottom.
int32_t infoPane::placementIn(RECT* out, int32_t areaTop, int32_t areaBottom) const {
    RECT r = windowRectIn(editWindow, GetParent(editWindow));
    if (!visible) {
        OffsetRect(&r, 0, areaTop - r.top);
        *out = r;
        return 0;
    }
    *out = r;
    return std::max<int32_t>(areaBottom - r.bottom, kInfoMinimumHeight) + kPlacementMargin;
}

void infoPane::activate() {
    if (editWindow) SetFocus(editWindow);
}

// Returns 2 for the click that brings the focus and 1 if the pane had it already.
int infoPane::click() {
    if (owner) owner->bringToFront();
    locateFieldAtCaret();
    const int had = hasFocus;
    hasFocus = 1;
    return had ? 1 : 2;
}

void infoPane::commitEdits() {
    if (editPending) confirmPendingEdits();
}

// Answers 1 for every code, though only 6 (copy) and 7 (paste) do anything.
int infoPane::editCommand(int32_t code) {
    if (code == 6) ReportFailedCopy(editWindow, "Vistrel", copySelection());
    if (code == 7) paste();
    return 1;
}

// ---- what is shown ----------------------------------------------------------------

void infoPane::setObject(const objectDescriptor& descriptor) {
    // Ignored while hidden: once shown, the pane gets its object from the owner's selection when
    // it draws.
    if (!visible || descriptor.sameDescriptor(object)) return;
    // A descriptor that could not be filled empties the pane, and with state 0 no draw rebuilds it
    // until something marks it as due.
    if (descriptor.fillError) {
        clearText();
        object.clearDescriptor();
        refreshState = 0;
    } else {
        object.copyDescriptor(descriptor);
        statsWave = descriptor.waveHandle;
        statsChangeCount = 0;
        stats.nextPoint = 0;
        stats.state = STATS_START;
        refreshState = 1;
        draw();
    }
    // Done after draw, which may have replaced the object with a fresh descriptor of the
    // selection; the sizes and the complex flag then belong to what is shown.
    if (descriptor.selectedCount == 1) {
        if (object.objectKind == KIND_WAVE && object.waveHandle)
            GetWaveDimSizes(object.waveHandle, &dimCount, dimSizes);
        if (object.objectKind == KIND_VARIABLE)
            variableIsComplex = isComplexType(object.variableValue.numType) ? 1 : 0;
    }
    clearEditFlags();
}

void infoPane::reset() {
    // The pending edit is dropped first, while the text and the object it belongs to are still
    // there.
    setEditPending(0);
    clearEditFlags();
    clearText();
    object.clearDescriptor();
    statsWave = nullptr;
}

void infoPane::refreshWave() {
    if (object.objectKind == KIND_WAVE) object.refreshDescriptor();
}

// Looks the string up again by name, so the handle used next is the current one. If the name is
// gone or now belongs to another kind of object, the whole pane is reset; callers must therefore
// check objectKind again afterwards.
void infoPane::refreshString() {
    if (!object.folderHandle) return;
    int32_t kind = 0;
    FolderObjectValue value{};
    if (FindFolderObject(object.folderHandle, object.objectName, &kind, &value) == 0 &&
        kind == KIND_STRING) {
        object.stringHandle = value.handle;
        return;
    }
    reset();
}

void infoPane::draw() {
    // drawing_ stops a second draw from starting inside the first, which would write into a
    // control that is half filled.
    if (!visible || !editWindow || drawing_) return;
    drawing_ = true;
    bool unchanged = false;
    if (refreshState != 0 && object.fillError == 0) {
        // Turns false if the selection can't be described. The old text then stays, and so does
        // refreshState, so the next draw tries again.
        bool filled = true;
        textPieces text;
        const int32_t n =
            owner ? owner->countSelected(&selectionWaves, &selectionVariables, &selectionStrings)
                  : 0;
        selectionCount = n;
        if (n != 0 && owner) {
            objectDescriptor fresh;
            if (owner->describeSelection(&fresh) != 0) {
                selectionCount = 0;
                filled = false;
            } else {
                // The owner's fresh description replaces the stored object, which is how changed
                // values reach the text.
                object.copyDescriptor(fresh);
            }
        }
        if (filled) {
            object.selectedCount = selectionCount;
            object.selectedWaves = selectionWaves;
            object.selectedVariables = selectionVariables;
            object.selectedStrings = selectionStrings;
            if (n >= 2) {
                writeSelectionCounts(text, n);
            } else if (n == 1) {
                WaveHandle wave = object.objectKind == KIND_WAVE ? object.waveHandle : nullptr;
                const int32_t changes = wave ? GetWaveChangeCount(wave) : 0;
                if (showStats && wave) {
                    // statsChangeCount is the count the present statistics belong to; either
                    // difference makes their text out of date.
                    if (wave != statsWave || changes != statsChangeCount) {
                        // A new wave or a changed one: the next idle starts over.
                        statsWave = wave;
                        stats.state = STATS_START;
                        stats.nextPoint = 0;
                        statsText.clear();
                    }
                    placeButtons();
                    // Empty until computeStats has finished its first pass, which then draws
                    // again.
                    text.label(statsText.c_str());
                } else {
                    describe(text);
                }
                // Remembered so that the next idle doesn't take this same state for a change and
                // draw again.
                statsChangeCount = changes;
            } else {
                // Nothing selected: nothing described, so that the next
                // selection of the same object is shown again.
                object.clearDescriptor();
                placeButtons();
            }
            refreshState = 0;
        }
        if (filled) unchanged = !showPieces(std::move(text));
    }
    // Going back to the top is left out if the control kept its text, so a redraw without news
    // doesn't disturb a user who has scrolled down.
    if (!unchanged) {
        InvalidateRect(editWindow, nullptr, FALSE);
        SendMessageA(editWindow, WM_VSCROLL, SB_TOP, 0);
    }
    drawing_ = false;
}

void infoPane::writeSelectionCounts(textPieces& text, int32_t n) {
    // A count below two gets a space rather than nothing, since %c must print some character.
    const auto plural = [](int32_t count) { return count < 2 ? ' ' : 's'; };
    text.label(formatted("%d items selected\r\n", n).c_str());
    // The owner counts waves, variables and strings; the rest are folders. Of 5 items with 2 waves
    // and 1 variable, 2 are folders, and the line for strings is left out because its count is
    // zero.
    const int32_t folders = n - selectionWaves - selectionVariables - selectionStrings;
    const std::pair<const char*, int32_t> lines[] = {{"%d data folder%c\r\n", folders},
                                                     {"%d wave%c\r\n", selectionWaves},
                                                     {"%d variable%c\r\n", selectionVariables},
                                                     {"%d string%c\r\n", selectionStrings}};
    for (const auto& [format, count] : lines)
        if (count != 0) text.label(formatted(format, count, plural(count)).c_str());
}

// Adds to the pieces and touches the control only through refreshString. An error ends the
// description early; draw still shows the pieces added until then.
int infoPane::describe(textPieces& text) {
    switch (object.objectKind) {
        case KIND_WAVE: return describeWave(text);
        case KIND_VARIABLE: describeVariable(text); return 0;
        case KIND_STRING: {
            refreshString();
            // refreshString may have reset the pane, and then there is no string left to describe.
            if (object.objectKind != KIND_STRING) return 0;
            const int32_t s = object.stringHandle ? GetHandleSize(object.stringHandle) : 0;
            // The size line gives the full length while the value is cut at kShownTextLimit, with
            // three dots to show the cut.
            const int32_t n = std::min(s, kShownTextLimit);
            text.label(formatted("String: %s\r\nSize = %lld characters\r\nValue =",
                                 object.objectName, static_cast<long long>(s))
                           .c_str());
            text.value(" ");
            if (n > 0) text.value(*object.stringHandle, n);
            if (n < s) text.value("...");
            // The signature of the text just described; idle compares against it.
            object.stringSignature = object.textSignature();
            return 0;
        }
        case KIND_FOLDER:
        case KIND_FOLDER_ROW: {
            FolderHandle folder = object.folderHandle;
            // The label is added only after all four counts have succeeded, so a failed count
            // leaves the description empty.
            if (int err = CountFolderObjects(folder, KIND_WAVE, &folderWaves)) return err;
            if (int err = CountFolderObjects(folder, KIND_VARIABLE, &folderVariables)) return err;
            if (int err = CountFolderObjects(folder, KIND_STRING, &folderStrings)) return err;
            if (int err = CountChildFolders(folder, &folderFolders)) return err;
            std::string line = formatted("Data Folder: %s  ", object.objectName);
            const std::pair<const char*, int32_t> counts[] = {
                {"\r\n# Variables=%d", folderVariables},
                {"\r\n# Strings=%d", folderStrings},
                {"\r\n# Waves=%d", folderWaves},
                {"\r\n# Data Folders=%d", folderFolders}};
            for (const auto& [format, count] : counts)
                if (count > 0) line += formatted(format, count);
            if (!folderWaves && !folderVariables && !folderStrings && !folderFolders)
                line += " Empty";
            text.label(line.c_str());
            return 0;
        }
        default: return 0;
    }
}

// %g writes six significant digits, so 1234567 appears as 1.23457e+06. A complex value is one
// field with both parts, for example (1.5,NaN).
void infoPane::describeVariable(textPieces& text) {
    text.label(formatted("Variable: %s\r\n", object.objectName).c_str());
    const NumVarValue& v = object.variableValue;
    if (isComplexType(v.numType)) {
        text.label("Type: Complex\r\n");
        text.label("Value: ");
        appendField(
            text, ("(" + numberText(v.real, "%g") + "," + numberText(v.imag, "%g") + ")").c_str());
    } else {
        text.label("Value: ");
        appendField(text, (numberText(v.real, "%g") + "\r\n").c_str());
    }
}

int infoPane::describeWave(textPieces& text) {
    WaveHandle wave = object.waveHandle;
    if (!wave) return 0;
    // Fills dimCount and dimSizes anew, since the loop below and the editing of fields must match
    // the wave as it is now.
    if (int err = GetWaveDimSizes(wave, &dimCount, dimSizes)) return err;
    currentType = GetWaveNumType(wave);
    char typeName[64] = "";
    if (owner) owner->numberTypeName(currentType, typeName);
    text.label("Wave: ");
    appendField(text, formatted("%s\r\n", object.objectName).c_str());
    text.label("Type: ");
    appendField(text, formatted("%s   ", typeName).c_str());
    text.label(
        formatted("Size: %lld bytes\r\n", static_cast<long long>(GetHandleSize(wave))).c_str());
    if (dimCount == 0) text.label(noDimensionsLine());
    for (int32_t i = 0; i < dimCount && i < 4; ++i) {
        text.label(dimensionLabel(i).c_str());
        appendField(text, formatted("%lld ", static_cast<long long>(dimSizes[i])).c_str());
        text.label("Units:");
        if (int err = GetWaveDimUnits(wave, i, dimUnits[i])) return err;
        // Written into the member itself, so dimUnits also holds None after this for a dimension
        // without units.
        if (!dimUnits[i][0]) std::strcpy(dimUnits[i], "None");
        appendField(text, formatted("%s ", dimUnits[i]).c_str());
        if (int err = GetWaveDimScale(wave, i, &dimDelta[i], &dimStart[i])) return err;
        text.label("Start: ");
        appendField(text, formatted("%g ", dimStart[i]).c_str());
        text.label("Delta: ");
        appendField(text, formatted("%g\r\n", dimDelta[i]).c_str());
    }
    text.label("Note: ");
    TextHandle note = GetWaveNoteHandle(wave);
    const int32_t size = note ? GetHandleSize(note) : 0;
    // A wave without a note and one with an empty note look the same.
    if (size <= 0)
        appendField(text, "None");
    else
        appendNote(text, *note, std::min(size, kShownTextLimit));
    return 0;
}

std::string infoPane::dimensionLabel(int32_t dimension) const {
    return formatted("%s:", kDimensionNames[dimension]);
}

// ---- change detection ------------------------------------------------------------------

int infoPane::idle() {
    // A pending edit keeps its text until it is accepted or dropped.
    if (object.fillError || editPending) return 0;
    // Comes before the change count is read, so that the count is taken from the refreshed
    // descriptor's wave.
    refreshWave();
    // Lowered to 1 before drawing, so a draw that can't finish doesn't make every idle try again.
    if (refreshState == 2) {
        refreshState = 1;
        draw();
        return 0;
    }
    switch (object.objectKind) {
        case KIND_WAVE: {
            if (!object.waveHandle) return 0;
            const int32_t changes = GetWaveChangeCount(object.waveHandle);
            // Covers the stats as well: a changed wave starts them over, and draw then drops their
            // old text.
            if (changes != statsChangeCount) {
                statsChangeCount = changes;
                stats.state = STATS_START;
                refreshState = 1;
                draw();
                return 0;
            }
            // One step for each idle, so a large wave doesn't hold up the program.
            if (showStats) computeStats();
            return 0;
        }
        case KIND_VARIABLE: {
            FolderHandle folder = nullptr;
            // The folder is found again by its id; if it or the variable is gone, the pane keeps
            // the last text.
            if (FolderFromID(object.folderId, &folder) != 0 || !folder) return 0;
            int32_t kind = 0;
            FolderObjectValue value{};
            if (FindFolderObject(folder, object.objectName, &kind, &value) != 0) return 0;
            const NumVarValue& now = value.number;
            const NumVarValue& was = object.variableValue;
            if (std::isnan(now.real) && std::isnan(was.real)) return 0;
            if (std::isnan(now.imag) && std::isnan(was.imag)) return 0;
            if (std::isinf(now.real) && std::isinf(was.real)) return 0;
            if (std::isinf(now.imag) && std::isinf(was.imag)) return 0;
            if (std::isnan(now.real * now.imag * was.real * was.imag) || now.real != was.real ||
                now.imag != was.imag) {
                refreshState = 1;
                draw();
            }
            return 0;
        }
        case KIND_STRING: {
            refreshString();
            if (object.objectKind != KIND_STRING || !object.stringHandle) return 0;
            const int32_t signature = object.textSignature();
            if ((signature & 0xFF) != (object.stringSignature & 0xFF)) {
                refreshState = 1;
                draw();
                // describe stores the signature too, but only if draw gets that far. Stored here
                // as well, the same change isn't reported at every idle.
                object.stringSignature = signature;
            }
            return 0;
        }
        default: return 0;
    }
}

// ---- statistics --------------------------------------------------------------------------

void infoPane::toggleStats() {
    // The text changes at the next idle, because state 2 makes idle call draw.
    showStats = !showStats;
    refreshState = 2;
    if (window) InvalidateRect(window, nullptr, TRUE);
}

void infoPane::statsStep() {
    // The data pointer, type and point count are fetched at each step and not kept, since the wave
    // may change between two idles. The caller has checked that there is a wave.
    WaveHandle wave = object.waveHandle;
    stats.step(GetWaveDataPtr(wave), GetWaveNumType(wave), GetWavePointCount(wave));
}

void infoPane::computeStats() {
    refreshWave();
    if (!showStats || object.objectKind != KIND_WAVE || !object.waveHandle) return;
    WaveHandle wave = object.waveHandle;
    const int32_t type = GetWaveNumType(wave);
    // Only types 1 to 255 are worked on.
    if (type == 0 || type >= 256) {
        // No statistics of such waves: the switch goes off.
        if (owner) owner->toggleWaveStats();
        return;
    }
    const int32_t changes = GetWaveChangeCount(wave);
    if (changes != statsChangeCount) {
        // Must match the wave's count before draw is called below, or draw would take the wave for
        // changed and clear the text just made.
        statsChangeCount = changes;
        stats.state = STATS_START;
        refreshState = 1;
    }
    // Relies on the order of the states: STATS_TEXT_DONE has to rank no lower than
    // STATS_MOMENTS_DONE, so that finished statistics are not computed again.
    if (stats.state >= STATS_MOMENTS_DONE) return;
    statsStep();
    if (stats.state == STATS_FIRST_PASS_DONE) {
        char name[36] = "";
        GetWaveNameText(wave, name);
        // Replaces the text and shows it at once, so the first results appear before the moments
        // are ready.
        statsText = stats.firstText(name);
        refreshState = 1;
        draw();
    }
    if (stats.state != STATS_MOMENTS_DONE) return;
    statsText += stats.momentsText();
    // Moves past STATS_MOMENTS_DONE, so the moments are appended only once.
    stats.state = STATS_TEXT_DONE;
    refreshState = 1;
    draw();
}

// ---- the window procedure ------------------------------------------------------------------

LRESULT CALLBACK infoPaneProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    // The pane is found through the window's user data. In the switch, break passes the message on
    // to the control's own procedure, while return keeps it from the control.
    auto* pane = reinterpret_cast<infoPane*>(GetWindowLongPtrA(w, GWLP_USERDATA));
    if (!pane || !pane->previousProc) return DefWindowProcA(w, message, wParam, lParam);
    // Copied before any handler runs, so the call at the end doesn't read the pane again.
    const WNDPROC previous = pane->previousProc;
    switch (message) {
        case WM_KILLFOCUS: {
            HWND next = reinterpret_cast<HWND>(wParam);
            // Focus going to the cancel or accept button leaves the edit pending, because the
            // button is to decide about it. Focus going anywhere else confirms the edit.
            if (pane->editPending) {
                HWND parent = GetParent(w);
                if (next != GetDlgItem(parent, CANCEL_BUTTON_ID) &&
                    next != GetDlgItem(parent, ACCEPT_BUTTON_ID))
                    pane->confirmPendingEdits();
            }
            pane->hasFocus = 0;
            eraseFocusFrame(w);
            break;
        }
        case WM_SHOWWINDOW:
            // Shown, the pane rebuilds at the next idle; hidden, it loses
            // the focus frame.
            pane->visible = wParam ? 1 : 0;
            pane->refreshState = wParam ? 2 : 1;
            if (!wParam) pane->hasFocus = 0;
            break;
        case WM_LBUTTONDOWN: pane->click(); break;
        case WM_RBUTTONDOWN:
            pane->numberTypeMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_CONTEXTMENU:
            // The mouse's menu came with the button press; the keyboard's
            // opens at the caret.
            if (lParam == -1) {
                POINT caret{};
                GetCaretPos(&caret);
                pane->numberTypeMenu(caret);
            }
            return 0;
        // Kept from the control, so a double click doesn't select a word.
        case WM_LBUTTONDBLCLK: return 0;
        // keyFilter decides: zero means the key is used up and the control never sees it.
        case WM_KEYDOWN:
            if (!pane->keyFilter(wParam, lParam)) return 0;
            break;
        // Typed characters go through typeChar only; the control doesn't insert them by itself.
        case WM_CHAR: pane->typeChar(static_cast<int32_t>(wParam), lParam, 0); return 0;
        case WM_IME_STARTCOMPOSITION:
            pane->typeChar(static_cast<int32_t>(wParam), lParam, 0);
            pane->appendValue("");
            break;
        case WM_COMMAND: {
            const int32_t id = LOWORD(wParam);
            if (id >= kFirstTypeItem && id <= kLastTypeItem) {
                // Menu items are counted from 1: kFirstTypeItem gives 1 and the item after it 2.
                pane->changeNumberType(id - kFirstTypeItem + 1);
                return 0;
            }
            break;
        }
        case WM_MOUSEWHEEL:
            // Only the sign of the wheel's movement counts, so each message scrolls one line
            // however far the wheel was turned.
            PostMessageA(w, WM_VSCROLL,
                         GET_WHEEL_DELTA_WPARAM(wParam) <= 0 ? SB_LINEDOWN : SB_LINEUP, 0);
            return 0;
        case WM_COPY: ReportFailedCopy(w, "Vistrel", pane->copySelection()); return 0;
        case WM_PASTE: pane->paste(); return 0;
        default: break;
    }
    return CallWindowProcA(previous, w, message, wParam, lParam);
}

}  // namespace vistrel
