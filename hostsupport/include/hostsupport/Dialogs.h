// Dialog controls, pop-up menus and alerts.
//
// A dialog is its window (a Windows HWND passed as void*); its items are
// addressed by their control IDs. Every routine tolerates an item that the
// dialog does not have: queries then answer 0, texts come back empty and
// rectangles empty, and nothing is changed.
//
// Pop-up menus are combo boxes. Their entries count from 1 in the arguments
// and results of these routines (the combo box itself counts from 0). Lists
// of entries are texts of items each ended by ";" (the last ";" may be
// left out); an item longer than 255 characters is cut to 255.
//
// Included by ZULHost.h after the level settings and the menu and window
// routines (for Rect).
#pragma once

#include "hostsupport/Menus.h"
#include "hostsupport/ZULTypes.h"

#include <cstdint>

// Positions of InsertPopupItems from this one on add at the end.
enum { POPUP_APPEND_POSITION = 10000 };
// The text buffers of GetItemText and GetPopupSelection hold this many bytes.
enum { DIALOG_TEXT_BUFFER_SIZE = 256 };

extern "C" {

// Raised by SetItemText while it changes a control's text, so that the
// change does not count as the user's (IsItemHitNotification).
extern int settingItemText;

// ---------------------------------------------------------------------------
// Alerts: message boxes owned by Vorn's MDI client window. At level 6.2 they
// show nothing off the main thread and give the answer of a refusal
// (0, -1, 2 and -1 respectively).
// ---------------------------------------------------------------------------

// OK button; the message box's own result (1 for OK).
int ZULOKAlert(const char* title, const char* message);
// OK and Cancel: 1 for OK, -1 otherwise.
int ZULOKCancelAlert(const char* title, const char* message);
// Yes and No: 1 for Yes, 2 otherwise.
int ZULYesNoAlert(const char* title, const char* message);
// Yes, No and Cancel: 1 for Yes, 2 for No, -1 otherwise.
int ZULYesNoCancelAlert(const char* title, const char* message);

// Kept for the plug-ins that call it; has no effect and returns 0.
int SetDialogBalloonHelpID(int32_t id);

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------

// The item's rectangle in the dialog's client coordinates; all zero when the
// dialog has no such item.
void GetItemRect(void* dialog, int item, Rect* rect);
// Enables the item when the flag is non-zero, else disables it.
void SetItemEnabled(void* dialog, int item, int enable);
void EnableDlgItem(void* dialog, int item);
void DisableDlgItem(void* dialog, int item);

// Checks the chosen item and unchecks every other item from first to last.
void SelectRadioInRange(void* dialog, int first, int last, int chosen);
// 1 when the button's check state is "checked", else 0.
int IsButtonSet(void* dialog, int item);
int IsCheckBoxSet(void* dialog, int item);
// Sets the check state (0, 1, or 2 for a three-state box); returns it.
int SetItemCheck(void* dialog, int item, int state);
// Checks an unchecked button and unchecks a checked one; the new state.
int FlipItemCheck(void* dialog, int item);

// The item's text, at most 255 characters and a NUL in a buffer of
// DIALOG_TEXT_BUFFER_SIZE bytes; returns the text's length.
int GetItemText(void* dialog, int item, char* text);
// Sets the item's text with settingItemText raised; restores the flag and
// returns the value it had before.
int SetItemText(void* dialog, int item, const char* text);
int PutItemText(void* dialog, int item, const char* text);

// Numbers in edit controls. The readers set the value to 0, read the number
// at the start of the text and return 0, or 1 when the text does not begin
// with a number. Integers are written in decimal, floats as "%g" writes
// them.
int GetItemLong(void* dialog, int item, int32_t* value);
void SetItemLong(void* dialog, int item, int32_t value);
int GetItemInt64(void* dialog, int item, int64_t* value);
void SetItemInt64(void* dialog, int item, int64_t value);
int GetItemDouble(void* dialog, int item, double* value);
void SetItemDouble(void* dialog, int item, const double* value);

// Selects the whole text of an edit control and gives it the focus; item 0
// means none.
void SelectItemText(void* dialog, int item);

// A dialog is its own window.
void* DialogAsWindow(void* dialog);

// ---------------------------------------------------------------------------
// Pop-up menus (combo boxes)
// ---------------------------------------------------------------------------

// 1 when the item is a combo box (simple, drop-down or drop-down list).
int IsPopupMenuItem(void* dialog, int item);
// Appends the list's items and selects entry `selection`. The third
// argument is not used.
void InitPopupFromList(void* dialog, int item, int32_t unused, const char* list, int selection);
// Adds the list's items at the end.
void AppendPopupItems(void* dialog, int item, const char* list);
// Inserts the first `length` characters' worth of list items from the
// position (counted from 0) on; from position POPUP_APPEND_POSITION on each
// item is added at the end instead.
void InsertPopupItems(void* dialog, int item, const char* list, int32_t length, int position);
// Selects entry `selection` (0 clears the selection).
void SelectPopupItem(void* dialog, int item, int selection);
// The selected entry's number (1 when nothing is selected, 0 when there is
// no such item) and, when text is not null, its text in a buffer of
// DIALOG_TEXT_BUFFER_SIZE bytes (empty when nothing is selected).
void GetPopupSelection(void* dialog, int item, int* selection, char* text);
// Selects the entry with exactly this text (compared as the combo box
// compares: without regard to case); its number, or 0 when there is none,
// in which case the selection is left as it was.
int SelectPopupByText(void* dialog, int item, const char* text);
// Insert the names that WaveList, PathList or WinList give for the match
// pattern and options at the position (as InsertPopupItems); the list
// service's result (the pop-up is left alone when it fails).
int FillPopupWithWaves(void* dialog, int item, const char* match, const char* options,
                       int position);
int FillPopupWithPaths(void* dialog, int item, const char* match, const char* options,
                       int position);
int FillPopupWithWindows(void* dialog, int item, const char* match, const char* options,
                         int position);
// Deletes entries from the last backwards until `keep` remain.
void TrimPopupItems(void* dialog, int item, int keep);

}  // extern "C"
