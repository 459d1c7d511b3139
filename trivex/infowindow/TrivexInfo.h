// The info window of a scene: a tool-style MDI child of Vorn's frame,
// class "QV_TrivexInfo", titled with the scene path and " Info". Three
// tree-view panes side by side list the scene's display list, its objects
// (each with its attribute names as child rows) and its attributes; each
// pane has a title with a menu arrow above it and a "Clear List" button
// below it. The window is also an editor of its scene: pop-up menus, keys,
// double clicks, drag and drop and the Clear List buttons change the lists
// through the scene's own operations.
#pragma once

#include "BaseWindow.h"
#include "InfoWindow.h"

#include <windows.h>

#include <commctrl.h>

namespace trivex {

class attribute;
class displayListData;
class itemObject;

// Ids of the panes and buttons, from the layout template.
enum InfoControl : int {
    INFO_DISPLAY_PANE = 10,
    INFO_OBJECT_PANE = 11,
    INFO_ATTRIBUTE_PANE = 12,
    INFO_CLEAR_DISPLAY = 13,
    INFO_CLEAR_OBJECTS = 14,
    INFO_CLEAR_ATTRIBUTES = 15,
};

// The commands of a pane's pop-up menu; every other id appends a new item
// of that kind (below 201 an object, 201 to 300 an attribute, above an
// operation).
enum InfoCommand : int {
    INFO_CMD_EDIT = 53,
    INFO_CMD_DELETE = 54,
    INFO_CMD_RENAME = 55,
    INFO_CMD_DUPLICATE = 56,
};

// The process-wide user level that decides which kinds the Append New
// menus offer; the plug-in points the window at its setting.
void setInfoUserLevel(const int32_t* level);

class trivexInfo : public baseWindow, public infoWindow {
public:
    // Null when the window cannot be made.
    static trivexInfo* create();
    ~trivexInfo() override;

    void* createWindow(void* parameter) override;
    int registerWindowClass(uint16_t* atom) override;

    void* windowHandle() const override { return hwnd; }
    // SW_SHOW, then back inside Vorn's frame.
    void show() override;
    void setTitle(const char* title) override;
    void getFrameRect(int32_t rect[4]) const override;
    // Both repaint the whole window once it stands in its new place.
    void setContentSize(int32_t width, int32_t height) override;
    void moveTo(int32_t left, int32_t top) override;
    // Binds the window to the scene, lays it out from its template, fills
    // and shows it; 0 or a failure code.
    int attachLists(displayList* display, objectList* objects, attributeList* attributes,
                    trivexBase* scene) override;
    void detachScene() override { owner = nullptr; }
    void markForUpdate(int32_t panes) override { updateBits |= panes & 7; }
    void updateMarkedPanes() override;
    void idleUpdatePanes() override;
    int canDuplicateSelection() override;
    void duplicateSelection() override;
    int writeRecreation(recreationText& text) override;
    void setFrame(int32_t left, int32_t top, int32_t right, int32_t bottom) override;

    // ---- the panes (InfoPanes.cpp) ----
    // Empties and fills the three panes; 0 or the failure of a fill.
    int rebuildPanes();
    int fillPanes();
    void fillDisplayPane();
    void rebuildDisplayPane();
    void refreshDisplayPane();
    void refreshObjectPane();
    void refreshAttributePane();

    // ---- editing (InfoEditing.cpp) ----
    void popupMenu(HWND pane, int x, int y);
    int editTarget(HWND pane);
    int renameTarget(HWND pane);
    int deleteTarget(HWND pane);
    int duplicateTarget(HWND pane);
    int appendNew(int menuId);
    void clearList(int button);
    void beginDrag(const NMTREEVIEWA& note);
    void moveDrag(int x, int y);
    void drop();
    // A click at a screen point on a pane's menu arrow opens that pane's
    // menu; false when the point is on none.
    bool menuArrowClick(POINT screen);

    // ---- the frame (TrivexInfo.cpp) ----
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
    void layout(int width, int height);
    void paint();

    displayList* display = nullptr;
    objectList* objects = nullptr;
    attributeList* attributes = nullptr;
    HIMAGELIST imageList = nullptr;
    HTREEITEM targetRow = nullptr;
    HTREEITEM dropRow = nullptr;
    HTREEITEM dragRow = nullptr;
    HWND dragWindow = nullptr;
    trivexBase* owner = nullptr;
    int32_t dragging = 0;
    int32_t dragOffsetX = 0;
    int32_t dragKind = 0;
    char dragName[32] = "";
    int32_t dragEntryIndex = -1;
    // The picture of the dragged row while a drag lasts; owned.
    HIMAGELIST dragImage = nullptr;
    // Whether the display pane shows an insert mark.
    bool insertMarkShown = false;
    int32_t updateBits = 0;
    HFONT paneFont = nullptr;
    HWND displayPane = nullptr;
    HWND objectPane = nullptr;
    HWND attributePane = nullptr;
    HWND clearButtons[3] = {};
    // The procedures that the subclasses pass messages on to.
    WNDPROC framePrevious = nullptr;
    WNDPROC panePrevious = nullptr;

private:
    trivexInfo() = default;
    int makePanes();
    void finish(int32_t bits);
    void removeInsertMark();
    int changeTarget(HWND pane, bool rename);
};

// The routine that scenes make their info windows with.
infoWindow* makeTrivexInfo();

// The three panes in their order (display, object, attribute).
inline HWND paneAt(const trivexInfo& info, int index) {
    return index == 0 ? info.displayPane : index == 1 ? info.objectPane : info.attributePane;
}

// The subclass procedure of the three panes (InfoEditing.cpp).
LRESULT CALLBACK infoPaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);
int32_t infoUserLevel();

// The place of an element in an object or attribute list (compared by
// address only), or -1 when the list does not hold it.
template <class List>
int32_t positionIn(const List& list, const void* element) {
    for (int32_t k = 0; element && k < list.count(); ++k)
        if (list.getAt(k) == element) return k;
    return -1;
}

// Row routines of the panes.
HTREEITEM rowParent(HWND pane, HTREEITEM row);
void* rowPayload(HWND pane, HTREEITEM row);
// The row's text (at most 31 characters).
void rowText(HWND pane, HTREEITEM row, char* buffer, int size);
HTREEITEM selectedRow(HWND pane);
// The row at a client point of the pane, or none.
HTREEITEM rowAt(HWND pane, int x, int y);

}  // namespace trivex
