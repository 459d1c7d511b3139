// What every property dialog of a scene element has in common: the
// launcher, the name rules, number fields read without storing, pop-ups of
// OpenGL constants and the owner-drawn colour buttons.
//
// A dialog reads every control at OK into working copies and checks them;
// only when all are accepted does it write them into the element, so a
// refused value or Cancel leaves the element exactly as it was. Results:
// 0 accepted, 42 cancelled (dialogbase::kDialogCancelled), -1 when the
// dialog could not be shown, ERR_NOMEM when it could not be allocated.
#pragma once

#include <dialogbase/MyDialog.h>

#include "TrivexErrors.h"

#include <windows.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace trivex {

class itemObject;
class objectNameSpace;
class propertySet;
struct waveRef;

// Why a field whose text is no number is refused (refuseItem): "Ortho,
// Right: \"3-3\" is not a number."
extern const char kNotANumber[];

// Whether two numbers are the same to the last bit (a NaN too): a field
// that reads back the number it held was left as it was.
inline bool sameNumber(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Runs a dialog class modally and answers its result; ERR_NOMEM when the
// dialog object cannot be had (never taken for "accepted").
template <class Dialog, class... Args>
int32_t runPropertyDialog(Args&&... args) {
    return dialogbase::launchDialog<Dialog>(ERR_NOMEM, std::forward<Args>(args)...);
}

// The list in which a changed name must be free (the scene's object,
// attribute or display list); empty when the element must keep its name.
struct nameList {
    const void* owner = nullptr;
    int (*isFree)(const void* owner, const char* name) = nullptr;
    bool present() const { return owner && isFree; }
    bool accepts(const char* name) const { return !present() || isFree(owner, name) != 0; }
};
nameList objectNames(objectNameSpace* names);

// The element's own check of its values, the one its command runs on
// them: the index of the first value it refuses, or -1 (always -1 without
// a routine). A dialog runs it over what it read before it stores.
struct valuesCheck {
    int32_t (*refused)(int32_t code, const double* values) = nullptr;
    int32_t code = 0;
    int32_t operator()(const double* values) const { return refused ? refused(code, values) : -1; }
};

// How a dialog treats its name field.
enum class nameRule {
    // Only with a list: without one the field is disabled and ignored.
    listed,
    // Always read; free in the list when there is one.
    legal,
};

// A 16-bit RGB triple behind a colour button (each component 0..65535).
struct rgbTriple {
    uint16_t red = 0, green = 0, blue = 0;
};
// From scene colour components (0..1; cut toward zero, clamped).
rgbTriple tripleFromColor(const float* rgb);
// Into scene colour components (÷ 65535); components that give the same
// triple stay as they are, so that a colour the user left keeps its exact
// value.
void tripleToColor(const rgbTriple& triple, float* rgb);
// The same for colours kept in double precision.
rgbTriple tripleFromColor(const double* rgb);
void tripleToColor(const rgbTriple& triple, double* rgb);

// A push-button frame over the rectangle, filled (3 pixels in at the top and
// left, 4 at the bottom and right) with the triple's colour. The rectangle
// is changed in place.
void drawColorButton(HDC dc, RECT* rect, const rgbTriple& color);
// The same on control id of the dialog; nothing when it does not exist.
void drawColorButtonItem(HWND dialog, int id, const rgbTriple& color);
// Vorn's colour menu at the mouse, starting from the triple; true and the
// new triple when a colour was chosen, else the triple stays.
bool chooseColor(HWND owner, rgbTriple& color);

class propertyDialog : public dialogbase::myDialog {
public:
    // ---- wave pop-ups ---------------------------------------------------------
    // The wave that the selected entry names into *wave, which holds the
    // current wave (a "DF:" entry keeps it). kWaveNamed when an entry names
    // a wave; kNoWaveChosen (wave untouched) when nothing is selected or the
    // entry is the "None" of a list without waves; else the entry's wave is
    // gone: the pop-up is flagged and kWaveMissing answered.
    enum { kWaveNamed, kNoWaveChosen, kWaveMissing };
    int readChosenWave(int id, WaveHandle* wave) const;
    // The reference that the pop-up names, as a new reference in *out for
    // the element to take at OK: the current one copied when the entry
    // keeps its wave, a fresh one (its limits still to be computed) for
    // another wave. False, with the pop-up flagged, when the entry names no
    // wave or no reference can be had.
    bool readWaveRef(int id, const waveRef* current, std::unique_ptr<waveRef>& out) const;

    // ---- layout -------------------------------------------------------------
    // Moves the control's top to a screen y, keeping its x.
    void moveItemTop(int id, int screenTop) const;
    // Moves OK and Cancel to the templates' 8 dialog units below the bottom
    // of control id, and the dialog's bottom with them, so that hidden rows
    // leave no band.
    void placeButtonsBelow(int id) const;

protected:
    // OK with every value accepted: the element takes the name read by
    // readName (32 bytes) and the dialog answers 0.
    int acceptName(char* target, const char (&newName)[32]) {
        std::memcpy(target, newName, sizeof newName);
        result = 0;
        return 0;
    }
    propertyDialog() = default;

    intptr_t command(HWND dialog, WPARAM wParam, LPARAM lParam) override {
        (void)lParam;
        return standardCommand(dialog, wParam);
    }
    // validate flags the refused field itself.
    void invalidInput(int id) override { (void)id; }

    // ---- number fields ------------------------------------------------------
    // Each reads field id into *value, which holds the current value and
    // keeps it when the field is empty. A text that is not wholly one
    // number ("3-3", "abc") is refused (readNumber). A number typed in its
    // place must be one the element's line can write back, as every
    // command takes it (numberTakesPlace): finite, and for a field held in
    // single precision within a float's range; "nan", "inf" and "1e999"
    // are refused. So is a value outside the range, unless it is the value
    // the field held: OK on a field left as it was keeps what the element
    // holds. A refused field is flagged, a line in the history names it
    // and says why (refuseItem), and its id is answered; else 0.
    int readDouble(int id, double* value, double minimum = -HUGE_VAL,
                   double maximum = HUGE_VAL) const;
    int readFloat(int id, float* value, float minimum = -HUGE_VALF,
                  float maximum = HUGE_VALF) const;
    // A whole number: the number typed, cut toward zero as the command
    // cuts it ("1e3" is 1000), and taken as the command's whole-number
    // rule takes it (wholeNumberKept).
    int readInt(int id, int32_t* value, int32_t minimum = INT32_MIN,
                int32_t maximum = INT32_MAX) const;
    // A line width or point size: one GL takes (isGLWidth), or 0 where 0
    // draws nothing (zeroDrawsNothing); any other is refused as above, as
    // the keyword passes it over. A width held in single precision is kept
    // as readFloat keeps a number (floatKept: the largest float's own text
    // "3.40282347e+38" is kept, "1e39" refused).
    int readWidth(int id, double* value, bool zeroDrawsNothing = false) const;
    int readWidth(int id, float* value, bool zeroDrawsNothing = false) const;
    // A field that edits the property of the keyword among the element's
    // rows (its kind's table, which its command reads through): a number
    // typed in its place must be one that row keeps (numberTakesPlace with
    // the row's format and range), so that the field stores nothing the
    // command would refuse or pass over, and nothing its line cannot read
    // back; otherwise it is refused as above. A whole number is cut toward
    // zero first, as the command cuts it. The texture's Priority reads so;
    // the other fields read through the readers above, with the ranges
    // their dialogs give them.
    int readRowDouble(int id, double* value, const propertySet& rows, const char* keyword) const;
    int readRowFloat(int id, float* value, const propertySet& rows, const char* keyword) const;
    // Refuses a field whose number the element's own check (the one its
    // command runs) refuses; answers its id.
    int refuseValue(int id) const;
    // Writes a run of doubles into consecutive fields ("%g").
    void setDoubles(int firstId, const double* values, int count) const;
    void setFloats(int firstId, const float* values, int count) const;
    int readDoubles(int firstId, double* values, int count) const;
    int readFloats(int firstId, float* values, int count) const;
    // 1 when the box is checked.
    int checked(int id) const;

    // ---- the name field -------------------------------------------------------
    // Shows the name; under nameRule::listed without a list the field is
    // disabled.
    void showName(int id, const char* name, const nameList& list, nameRule rule) const;
    // Reads the field into name (32 bytes) as the rule says: the current
    // name as it is, or another legal name of at most 31 characters that
    // the list (when given) does not hold. 0, or the flagged field's id.
    int readName(int id, const char* current, const nameList& list, nameRule rule,
                 char* name) const;

    // ---- colour buttons ---------------------------------------------------------
    // Binds owner-drawn button id to a triple of the dialog: drawItem draws
    // it, a click lets the user choose a new colour.
    void addColorButton(int id, rgbTriple* color);
    intptr_t drawItem(int id, DRAWITEMSTRUCT* item) override;
    // Handles a click on a colour button; true when the event was one.
    bool colorButtonClicked(WPARAM wParam);

    // ---- pop-ups of OpenGL constants ---------------------------------------------
    // Fills the pop-up with the ';'-separated names and selects the entry of
    // the value.
    void showGLConstants(int id, const char* names, double value) const;
    // The selected entry's constant into *value; false (value kept) when
    // nothing is selected or the entry is no known constant.
    bool readGLConstant(int id, int32_t* value) const;

private:
    struct colorButton {
        int id;
        rgbTriple* color;
    };
    colorButton colorButtons_[8] = {};
    int colorButtonCount_ = 0;
};

}  // namespace trivex
