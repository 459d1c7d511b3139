// Number texts typed by a user: whether a text is one number and which,
// read as the command language reads a number, and the history line that
// refuses a field's text, so that one text means one number everywhere.
//
// What reads here: dialogbase's number fields (myDialog::readNumber, and
// getInt, getFloat and getDouble over it, through which Trivex's dialogs
// read every number), Interpolate's dialogs and the values typed into
// Vistrel's info pane. A dialogbase field that still shows the text its
// dialog wrote is not read again: it gives back the number written, every
// digit of it. What does not: the library's GetItemLong, GetItemInt64 and
// GetItemDouble (Dialogs.h), which read the number at the start of a text;
// no module's dialog calls them.
//
// Reading tells which number a text is, not whether a field keeps it:
// that is the field's judgement, by the suite's rule (NumberRule.h) and
// the range it adds. Trivex's property dialogs judge through the readers
// of their base (readDouble, readFloat, readInt, readWidth) with the ranges
// each dialog gives; one field, the texture's Priority, asks its
// property's row instead (readRowFloat).
//
// A text is read whole, however long: a number of 300 digits is the number
// the command line takes for it, never the number of its first 255.
#pragma once

#include <string>

// What a text is when it is read as a number.
enum NumberTextKind {
    // Nothing but blanks: no number given.
    NUMBER_TEXT_EMPTY = 0,
    // One number, blanks around it aside.
    NUMBER_TEXT_NUMBER = 1,
    // Anything else ("3-3", "abc", "2.5x", "1e"): no number at all.
    NUMBER_TEXT_NOT_NUMBER = 2,
};

// The reason a refusal of a text that is no number gives.
#define NUMBER_TEXT_NOT_NUMBER_REASON "is not a number"

extern "C" {

// Reads the whole text, blanks (space, tab, CR, LF) around it aside, as one
// number written as the command language writes one: a sign, then digits
// with a point and an exponent ("1e3" is 1000, ".5", "-2.5E-3"), a whole
// number in hexadecimal ("0x1F"), or "nan", "inf" or "infinity" in any
// case. A number beyond the double range is the infinity of its sign
// ("1e999"). The value is set only for NUMBER_TEXT_NUMBER. A null text is
// empty.
int ReadNumberText(const char* text, double* value);

// The same over the whole text of a dialog's item (an edit control), however
// long; an item the dialog does not have is empty.
int ReadItemNumber(void* dialog, int item, double* value);

// Writes the history line that refuses a field's text:
//   Title, Field: "text" reason.
// ("Field: ..." without a title). The reason is, for a text that is no
// number, NUMBER_TEXT_NOT_NUMBER_REASON.
void NoteRefusedText(const char* title, const char* field, const char* text, const char* reason);

// Refuses the text of a dialog's item as the dialogs refuse a field: the
// history line above with the dialog's title, the item's text selected
// with the focus on it, and a warning beep.
void RefuseItemText(void* dialog, int item, const char* field, const char* reason);

}  // extern "C"

// The whole text of a dialog's item, however long; empty for an item the
// dialog does not have.
std::string WholeItemText(void* dialog, int item);

// The line NoteRefusedText writes, without its line end.
std::string RefusedTextLine(const char* title, const char* field, const char* text,
                            const char* reason);
