/*
 * Gives property dialogs their shared ways to show, read and refuse values, and to run colour
 * buttons. A number passes through readKeptNumber, which checks the text and the format, and then
 * through a range or width test; it reaches the caller's variable after both accept it. That
 * variable must hold the field's current number on entry, because an unchanged number is accepted
 * even outside the limits. The number readers return 0 or the id of the refused field, so a caller
 * can pass the result straight on.
 */
#include "PropertyDialog.h"

#include "ColorPopup.h"
#include "GLConstants.h"
#include "GLValues.h"
#include "Item.h"
#include "NameRules.h"
#include "PropertyTable.h"
#include "WaveRef.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <new>

namespace trivex {

const char kNotANumber[] = "is not a number";

namespace {

// nameList carries its owner as an untyped pointer, so this must be paired with an
// objectNameSpace, as objectNames does.
int objectNameFree(const void* owner, const char* name) {
    return static_cast<const objectNameSpace*>(owner)->isNameFree(name);
}

// Clamps to 0..65535 and truncates: 0.5 gives 32767. The negated test also sends NaN to 0, before
// the cast could meet it.
uint16_t componentToShort(float c) {
    if (!(c > 0)) return 0;
    if (c >= 1) return 65535;
    return static_cast<uint16_t>(c * 65535.0f);
}

}  // namespace

nameList objectNames(objectNameSpace* names) {
    return names ? nameList{names, objectNameFree} : nameList{};
}

rgbTriple tripleFromColor(const float* rgb) {
    return {componentToShort(rgb[0]), componentToShort(rgb[1]), componentToShort(rgb[2])};
}

namespace {

bool sameTriple(const rgbTriple& a, const rgbTriple& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

}  // namespace

// rgb is input as well as output: it must still hold the colour the button was set from. Without
// the comparison, 0.5 would be shown as 32767 and come back as about 0.49999 on each OK. A fourth
// component is not touched.
void tripleToColor(const rgbTriple& triple, float* rgb) {
    // A colour the button still shows as it was keeps its full precision.
    if (sameTriple(triple, tripleFromColor(rgb))) return;
    rgb[0] = triple.red / 65535.0f;
    rgb[1] = triple.green / 65535.0f;
    rgb[2] = triple.blue / 65535.0f;
}

// Going through float gives both overloads the same rounding, so the comparison in tripleToColor
// matches what the button was given.
rgbTriple tripleFromColor(const double* rgb) {
    const float components[3] = {static_cast<float>(rgb[0]), static_cast<float>(rgb[1]),
                                 static_cast<float>(rgb[2])};
    return tripleFromColor(components);
}

void tripleToColor(const rgbTriple& triple, double* rgb) {
    if (sameTriple(triple, tripleFromColor(rgb))) return;
    rgb[0] = triple.red / 65535.0;
    rgb[1] = triple.green / 65535.0;
    rgb[2] = triple.blue / 65535.0;
}

// Shrinks the caller's rect to the coloured area inside the button's edge, so pass a copy if the
// full rectangle is needed later. The shift by 8 reduces 16-bit components to the 8 bits RGB
// takes: 65535 becomes 255.
void drawColorButton(HDC dc, RECT* rect, const rgbTriple& color) {
    DrawFrameControl(dc, rect, DFC_BUTTON, DFCS_BUTTONPUSH);
    rect->left += 3;
    rect->top += 3;
    rect->right -= 4;
    rect->bottom -= 4;
    HBRUSH brush = CreateSolidBrush(RGB(color.red >> 8, color.green >> 8, color.blue >> 8));
    FillRect(dc, rect, brush);
    // The brush is created anew for each drawing and would leak a GDI handle if it were not
    // deleted.
    DeleteObject(brush);
}

void drawColorButtonItem(HWND dialog, int id, const rgbTriple& color) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return;
    HDC dc = GetDC(control);
    RECT rect;
    GetClientRect(control, &rect);
    drawColorButton(dc, &rect, color);
    ReleaseDC(control, dc);
}

bool chooseColor(HWND, rgbTriple& color) {
    uint16_t rgb[3] = {color.red, color.green, color.blue};
    // The popup works on a copy, so a negative answer leaves color as it was.
    if (colorPopupAtMouse(rgb) < 0) return false;
    color = {rgb[0], rgb[1], rgb[2]};
    return true;
}

// Keeps the pointer, not the colour: drawItem reads through it and colorButtonClicked writes
// through it, so the triple must live as long as the dialog. Once the table is full, further
// buttons are not recorded.
void propertyDialog::addColorButton(int id, rgbTriple* color) {
    if (colorButtonCount_ < static_cast<int>(std::size(colorButtons_)))
        colorButtons_[colorButtonCount_++] = {id, color};
}

intptr_t propertyDialog::drawItem(int id, DRAWITEMSTRUCT* item) {
    for (int i = 0; i < colorButtonCount_; ++i) {
        if (colorButtons_[i].id != id) continue;
        // A copy, because drawColorButton shrinks the rectangle it is given.
        RECT rect = item->rcItem;
        drawColorButton(item->hDC, &rect, *colorButtons_[i].color);
        return 0;
    }
    return myDialog::drawItem(id, item);
}

// True means that the click belonged to a colour button, even if no colour was chosen; the redraw
// happens just when one was.
bool propertyDialog::colorButtonClicked(WPARAM wParam) {
    if (HIWORD(wParam) != BN_CLICKED) return false;
    const int id = LOWORD(wParam);
    for (int i = 0; i < colorButtonCount_; ++i) {
        if (colorButtons_[i].id != id) continue;
        if (chooseColor(window, *colorButtons_[i].color)) redrawItem(id);
        return true;
    }
    return false;
}

namespace {

// Reads the field over *value, which holds the field's current number: a
// text that is no number is refused, and a number typed in its place must
// be one that the format keeps (numberTakesPlace). 0, or the refused
// field's id.
int readKeptNumber(const propertyDialog& dialog, int id, double* value, valueFormat format) {
    double v = *value;
    if (dialog.readNumber(id, &v) == propertyDialog::numberText::notNumber) {
        dialog.refuseItem(id, kNotANumber);
        return id;
    }
    if (!numberTakesPlace(format, *value, v)) {
        // Infinity and NaN are named first, whatever the format; the other two texts are for
        // finite numbers that the format cannot hold.
        dialog.refuseItem(id, !std::isfinite(v) ? "is not a finite number"
                              : format == valueFormat::exactFloat
                                  ? "is not a finite number in single precision"
                                  : "is beyond the range of a whole number");
        return id;
    }
    *value = v;
    return 0;
}

// Refuses a number outside minimum..maximum, saying which end it passed;
// the number the field held (before) is kept whatever its value, so that
// OK on a field left as it was keeps what the element holds.
int refuseOutside(const propertyDialog& dialog, int id, double before, double v, double minimum,
                  double maximum) {
    // With limits 0 to 1, a field that held 1.5 may stay at 1.5, but 1.2 typed in its place is
    // refused. NaN fails both comparisons and passes here, so readKeptNumber has to deal with it
    // first.
    if (!(v < minimum || v > maximum) || sameNumber(before, v)) return 0;
    char reason[96];
    if (std::isinf(minimum))
        std::snprintf(reason, sizeof reason, "is above %g", maximum);
    else if (std::isinf(maximum))
        std::snprintf(reason, sizeof reason, "is below %g", minimum);
    else
        std::snprintf(reason, sizeof reason, "is not within %g to %g", minimum, maximum);
    dialog.refuseItem(id, reason);
    return id;
}

}  // namespace

int propertyDialog::readDouble(int id, double* value, double minimum, double maximum) const {
    double v = *value;
    if (int bad = readKeptNumber(*this, id, &v, valueFormat::exactDouble)) return bad;
    if (int bad = refuseOutside(*this, id, *value, v, minimum, maximum)) return bad;
    *value = v;
    return 0;
}

int propertyDialog::readFloat(int id, float* value, float minimum, float maximum) const {
    double v = *value;
    if (int bad = readKeptNumber(*this, id, &v, valueFormat::exactFloat)) return bad;
    if (int bad = refuseOutside(*this, id, *value, v, minimum, maximum)) return bad;
    *value = floatOf(v);
    return 0;
}

namespace {

// A width read as readWidth reads it, kept as the format keeps a number.
int readWidthKept(const propertyDialog& dialog, int id, double* value, bool zeroDrawsNothing,
                  valueFormat format) {
    double v = *value;
    if (int bad = readKeptNumber(dialog, id, &v, format)) return bad;
    // A held width that GL does not draw is accepted while it is unchanged; typing 0 over 2 is
    // refused unless zeroDrawsNothing is set.
    if (!(zeroDrawsNothing ? isGLWidthOrNone(v) : isGLWidth(v)) && !sameNumber(v, *value)) {
        dialog.refuseItem(id, zeroDrawsNothing ? "is no width GL draws, nor 0"
                                               : "is no width GL draws (it must be above 0)");
        return id;
    }
    *value = v;
    return 0;
}

}  // namespace

int propertyDialog::readWidth(int id, double* value, bool zeroDrawsNothing) const {
    return readWidthKept(*this, id, value, zeroDrawsNothing, valueFormat::exactDouble);
}

int propertyDialog::readWidth(int id, float* value, bool zeroDrawsNothing) const {
    double v = *value;
    if (int bad = readWidthKept(*this, id, &v, zeroDrawsNothing, valueFormat::exactFloat))
        return bad;
    *value = floatOf(v);
    return 0;
}

int propertyDialog::readInt(int id, int32_t* value, int32_t minimum, int32_t maximum) const {
    double v = *value;
    if (int bad = readKeptNumber(*this, id, &v, valueFormat::integer)) return bad;
    // Starts from the held number and is what the range test sees, so the limits apply to the
    // whole number that gets stored, not to the typed one.
    int32_t whole = *value;
    wholeNumberOf(v, &whole);
    if (int bad = refuseOutside(*this, id, *value, whole, minimum, maximum)) return bad;
    *value = whole;
    return 0;
}

namespace {

// The row of the keyword (matched without regard to case), or -1.
int32_t rowOf(const propertySet& rows, const char* keyword) {
    // The keyword table ends with an empty string. The row found is also the index for the set's
    // format and range.
    const char* const* words = rows.keywords();
    for (int32_t row = 0; words[row][0]; ++row)
        if (namesEqual(words[row], keyword)) return row;
    return -1;
}

}  // namespace

int propertyDialog::readRowDouble(int id, double* value, const propertySet& rows,
                                  const char* keyword) const {
    // A keyword without a row is not an error: the field is then read as a double with the default
    // range.
    const int32_t row = rowOf(rows, keyword);
    const valueFormat format = row >= 0 ? rows.format(row) : valueFormat::exactDouble;
    const numberRange range = row >= 0 ? rows.range(row) : numberRange{};
    double v = *value;
    if (int bad = readKeptNumber(*this, id, &v, format)) return bad;
    // For an integer row the limits apply to the truncated number: with a maximum of 7, 7.9 is
    // tested as 7 and passes. *value receives the number before truncation.
    const double kept = format == valueFormat::integer ? std::trunc(v) : v;
    if (int bad = refuseOutside(*this, id, *value, kept, range.minimum, range.maximum)) return bad;
    *value = v;
    return 0;
}

int propertyDialog::readRowFloat(int id, float* value, const propertySet& rows,
                                 const char* keyword) const {
    double v = *value;
    if (int bad = readRowDouble(id, &v, rows, keyword)) return bad;
    *value = floatOf(v);
    return 0;
}

int propertyDialog::refuseValue(int id) const {
    refuseItem(id, "is a value this setting does not take");
    return id;
}

// The fields must have consecutive ids: firstId 10 with count 3 fills 10, 11 and 12. The other
// array methods below rely on the same layout.
void propertyDialog::setDoubles(int firstId, const double* values, int count) const {
    for (int i = 0; i < count; ++i) setDouble(firstId + i, values[i]);
}

void propertyDialog::setFloats(int firstId, const float* values, int count) const {
    for (int i = 0; i < count; ++i) setFloat(firstId + i, values[i], 0);
}

// Stops at the first refused field, with the earlier values already written: if the third is
// refused, values[0] and values[1] are new. Pass a working copy when a refusal must change
// nothing.
int propertyDialog::readDoubles(int firstId, double* values, int count) const {
    for (int i = 0; i < count; ++i)
        if (int bad = readDouble(firstId + i, values + i)) return bad;
    return 0;
}

int propertyDialog::readFloats(int firstId, float* values, int count) const {
    for (int i = 0; i < count; ++i)
        if (int bad = readFloat(firstId + i, values + i)) return bad;
    return 0;
}

void propertyDialog::moveItemTop(int id, int screenTop) const {
    HWND control;
    RECT r;
    if (getItemRect(id, &control, &r) != 0) return;
    // SetWindowPos places a child in its parent's client coordinates, so the screen position is
    // converted first.
    POINT p{r.left, screenTop};
    ScreenToClient(window, &p);
    SetWindowPos(control, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void propertyDialog::placeButtonsBelow(int id) const {
    // MapDialogRect turns 8 vertical dialog units into pixels, so the gap follows the dialog's
    // font.
    RECT units{0, 0, 0, 8};
    MapDialogRect(window, &units);
    const int gap = units.bottom;
    HWND control;
    RECT lowest, ok, frame;
    if (getItemRect(id, &control, &lowest) != 0 || getItemRect(IDOK, &control, &ok) != 0 ||
        getItemRect(0, &control, &frame) != 0)
        return;
    // With the OK button at 300, the item's bottom at 240 and a gap of 13, shift is 47: both
    // buttons move up to 253 and the window loses 47 in height. A negative shift moves them down
    // and makes the window taller.
    const int shift = ok.top - (lowest.bottom + gap);
    if (shift == 0) return;
    moveItemTop(IDOK, ok.top - shift);
    moveItemTop(IDCANCEL, ok.top - shift);
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top - shift,
                 SWP_NOMOVE | SWP_NOZORDER);
}

// A box in the indeterminate state counts as unchecked.
int propertyDialog::checked(int id) const {
    int state = 0;
    getCheck(id, &state);
    return state == BST_CHECKED ? 1 : 0;
}

void propertyDialog::showName(int id, const char* name, const nameList& list, nameRule rule) const {
    setText(id, name);
    if (rule == nameRule::listed && !list.present()) disableItem(id);
}

int propertyDialog::readName(int id, const char* current, const nameList& list, nameRule rule,
                             char* name) const {
    // The current name is the answer unless a new one passes, so name is filled on each return,
    // also when the field is refused.
    copyName(name, current);
    if (rule == nameRule::listed && !list.present()) return 0;
    char text[dialogbase::kDialogTextSize] = "";
    getText(id, text);
    // Unchanged text must return before the list is asked, since a list that holds the object's
    // own name would report it as taken.
    if (std::strcmp(text, current) == 0) return 0;
    // Another name: legal (which bounds its length) and not yet in the list.
    if (!isLegalName(text) || !list.accepts(text)) {
        flagInvalidItem(id);
        return id;
    }
    copyName(name, text);
    return 0;
}

int propertyDialog::readChosenWave(int id, WaveHandle* wave) const {
    int index = -1;
    if (getPopupSelection(id, &index) < 0 || index < 0) return kNoWaveChosen;
    // The null test below tells a named wave from the rest, and *wave changes just in that case.
    // Without a handle, the entry's text separates "None", which is a valid choice, from a wave
    // that can no longer be found, which is flagged.
    WaveHandle chosen = *wave;
    readWavePopupHandle(id, &chosen);
    if (chosen) {
        *wave = chosen;
        return kWaveNamed;
    }
    char text[dialogbase::kDialogTextSize] = "";
    getPopupItemText(id, index, text, -1);
    if (std::strcmp(text, "None") == 0) return kNoWaveChosen;
    flagInvalidItem(id);
    return kWaveMissing;
}

void propertyDialog::showGLConstants(int id, const char* names, double value) const {
    setPopupItems(id, names);
    selectGLConstantItem(id, value, lookupGLConstant);
}

// Looks the constant up by the selected text, so the order of the pop-up's entries does not
// matter. *value is kept when this returns false.
bool propertyDialog::readGLConstant(int id, int32_t* value) const {
    int index = -1;
    if (getPopupSelection(id, &index) < 0 || index < 0) return false;
    char text[dialogbase::kDialogTextSize] = "";
    getPopupItemText(id, index, text, -1);
    uint32_t constant = 0;
    if (lookupGLConstant(text, &constant) != 0) return false;
    *value = static_cast<int32_t>(constant);
    return true;
}

bool propertyDialog::readWaveRef(int id, const waveRef* current,
                                 std::unique_ptr<waveRef>& out) const {
    waveRef* ref = current ? new (std::nothrow) waveRef(*current) : nullptr;
    // A failed copy counts as an error without reading the pop-up. readWavePopup gets the
    // pointer's address and may change it, so out takes ownership after the call.
    const int err = current && !ref ? 1 : readWavePopup(id, &ref);
    out.reset(ref);
    if (err || !out || !out->wave) {
        out.reset();
        flagInvalidItem(id);
        return false;
    }
    // Another wave keeps just its handle, folder and dimensions; the remaining members go back to
    // their defaults, so settings made for the old wave are not applied to the new one.
    if (current && out->wave != current->wave) {
        waveRef fresh;
        fresh.wave = out->wave;
        fresh.folder = out->folder;
        fresh.dimCount = out->dimCount;
        std::copy(std::begin(out->dimSizes), std::end(out->dimSizes), fresh.dimSizes);
        *out = fresh;
    }
    return true;
}

}  // namespace trivex
