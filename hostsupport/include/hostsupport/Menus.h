// Menus and windows: Vorn's versions of a plug-in's menus, menus filled
// from lists, Vorn's own menu items for plug-in windows, window messages
// passed on to Vorn, and placing and measuring windows in Vorn's MDI frame.
//
// Menus and windows are Windows handles passed as void*. Item numbers count
// from 1, as in Vorn's menu routines.
//
// Included by ZULHost.h after the level settings.
#pragma once

#include "hostsupport/ZULTypes.h"

#include <cstdint>

// The Windows rectangle (left, top, right, bottom as 32-bit values).
struct tagRECT;

// Numbered services of Vorn's callback for menus and windows.
enum MenuCallbackCode {
    CB_MENU_ID_TO_RESOURCE_ID = 62,
    CB_SET_HOST_MENU_ITEM_STATE = 69,
    CB_INSTALLED_MENU_HANDLE = 72,
    CB_WINDOW_STATUS = 210,
};

// What ReportWindowStatus tells Vorn about a plug-in window.
enum WindowStatus {
    WINDOW_HIDDEN = 1,
    WINDOW_SHOWN = 2,
    WINDOW_ACTIVATED = 3,
    WINDOW_DEACTIVATED = 4,
    WINDOW_ABOUT_TO_BE_DESTROYED = 5,
};

// Item numbers from this one on mean "after the last item" to
// FillMenuFromList and its wave, path and window variants.
enum { MENU_APPEND_ITEM = 10000 };
// Longest item text that the list routines put into a menu.
enum { MENU_ITEM_TEXT_MAX = 255 };
// Window rectangles in points have their vertical values shifted by this.
enum { WINDOW_POINTS_TOP_OFFSET = 20 };
// Directions of ScaleRectPointsPixels.
enum { SCALE_PIXELS_TO_POINTS = 0, SCALE_POINTS_TO_PIXELS = 1 };
// Bits of GetWindowPosAndState's state word.
enum { WINDOW_STATE_VISIBLE = 1, WINDOW_STATE_MINIMIZED = 2 };

extern "C" {

// A rectangle of four signed 16-bit values, in this order.
struct Rect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// A window rectangle of 64-bit floats: pixels, or points (72 an inch, with
// the vertical values shifted down by WINDOW_POINTS_TOP_OFFSET).
struct FloatRect {
    double left;
    double top;
    double right;
    double bottom;
};

// ---------------------------------------------------------------------------
// Messages and the debugger
// ---------------------------------------------------------------------------

// Passes a message of one of this plug-in's windows to Vorn, with the flag 0
// before the window's own handling and 1 after it. Non-zero when Vorn
// handled it (with the flag 0 the window procedure then returns 0 at once).
intptr_t ForwardWinMessageToHost(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                 int32_t flag);
// Stops in the debugger when one is attached; the text is for the developer
// reading the code there and is not shown.
void BreakWithMessage(const char* text);

// ---------------------------------------------------------------------------
// Menus
// ---------------------------------------------------------------------------

// A menu made from one of this plug-in's MENU resources.
void* LoadZULMenu(int16_t resourceId);
// The plug-in menu of that resource ID as Vorn installed it; null when
// Vorn installed none.
void* GetInstalledMenuHandle(int32_t resourceId);
// The resource ID of a menu from its run-time ID (item 0 of message 10).
int32_t MenuIDToResourceID(int32_t menuId);
// Enables or disables Vorn's menu item that sends the window-message code
// (521 to 548) to the plug-in's front window; a text that is not null
// replaces the item's text. The option word is Vorn's.
int SetHostMenuItemState(int32_t messageCode, int32_t enable, const char* text, int32_t option);
int CallbackWrapper61(ZULItem a);
int CallbackWrapper63(ZULItem a, ZULItem b);
int CallbackWrapper64(ZULItem a, ZULItem b);

// Lists are texts of items each ended by ";" (the last ";" may be left out)
// of the given length; items longer than MENU_ITEM_TEXT_MAX are cut.
// Inserts the items after the item number, in order; the texts go to Vorn
// as they are.
int InsertMenuItemsFromList(void* menu, const char* list, int32_t length, int32_t afterItem);
// The same, but every text is set after its item is made, so that no
// character has a meaning for the menu; from MENU_APPEND_ITEM on the items
// go at the end. 0, or the first failing menu routine's code.
int FillMenuFromList(void* menu, const char* list, int32_t length, int32_t afterItem);
// Fill the menu as FillMenuFromList with the names that WaveList, PathList
// or WinList give for the match pattern and options; the list service's
// result.
int FillMenuWithWaves(void* menu, const char* match, const char* options, int32_t afterItem);
int FillMenuWithPaths(void* menu, const char* match, const char* options, int32_t afterItem);
int FillMenuWithWindows(void* menu, const char* match, const char* options, int32_t afterItem);
// Deletes every item after the given one.
void TrimMenuAfterItem(void* menu, int32_t item);

// ---------------------------------------------------------------------------
// Windows and rectangles
// ---------------------------------------------------------------------------

// Moves the window 20 pixels below the top of the reference window (null:
// Vorn's MDI client window), centred across it, and kept on the screen.
void PlaceWindowInClient(void* window, void* reference);
// Whether a WM_COMMAND notification code from a dialog item is a hit on it:
// a click on a button; a change of an edit control's text that
// SetItemText did not make; a combo box's list closing, or its selection
// changing while the list is not dropped down.
int IsItemHitNotification(void* dialog, int item, int notificationCode);
// Hide or show a dialog item; 0 when the dialog has no such item, else 1.
int HideItemWindow(void* dialog, int item);
int ShowItemWindow(void* dialog, int item);
// Hide or show a window.
void ConcealWindow(void* window);
void RevealWindow(void* window);
// Between Windows rectangles and 16-bit ones (values cut to their low 16
// bits one way, sign-extended the other).
void RectFromWinRECT(const struct tagRECT* winRect, Rect* rect);
void WinRECTFromRect(const Rect* rect, struct tagRECT* winRect);
// Pixels to points (SCALE_PIXELS_TO_POINTS) or back, at the screen's
// resolution; any other direction leaves the rectangle alone.
void ScaleRectPointsPixels(int direction, FloatRect* rect);
// The window's restored client area in points, and its state:
// WINDOW_STATE_VISIBLE and WINDOW_STATE_MINIMIZED.
void GetWindowPosAndState(void* window, FloatRect* rect, int32_t* state);
#if !ZUL_OLD_LEVEL
// Tells Vorn that a plug-in window was hidden, shown, activated,
// deactivated or is about to be destroyed (WindowStatus); the third item is
// passed as it is (null in this suite).
int ReportWindowStatus(void* window, int32_t status, void* unused);
#endif

}  // extern "C"
