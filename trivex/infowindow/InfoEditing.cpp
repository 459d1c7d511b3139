// The info window as an editor of its scene: the panes' pop-up menus, keys
// and double clicks, edit, rename, delete, duplicate and append new, the
// Clear List buttons, Vorn's duplicate command, and drag and drop between
// the panes. Every change goes through the scene's own list operations and
// the items' dialogs; a cancelled dialog changes nothing.
#include "TrivexInfo.h"

#include "AttributeList.h"
#include "DisplayList.h"
#include "Item.h"
#include "NameRules.h"
#include "ObjectList.h"
#include "SmallRoutines.h"
#include "TrivexBase.h"

#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <initializer_list>

namespace trivex {
namespace {

// Size of every local name buffer here, terminator included, so a name keeps at most 31
// characters.
constexpr int kNameSize = 32;
// The menu id alone tells appendNew which list grows: ids below 201 make objects, 201 to 300
// attributes, 301 and up operations.
constexpr int kFirstAttributeId = 201;
constexpr int kFirstOperationId = 301;
// Menu ids that come without an action.
constexpr int kQuietFirst = 50;
constexpr int kQuietLast = 52;

// Cuts a longer name instead of overrunning: a name of 40 characters arrives as its first 31 and a
// terminator. The target must hold kNameSize bytes.
void copyText(char* to, const char* from) {
    const size_t length = strnlen(from, kNameSize - 1);
    std::memcpy(to, from, length);
    to[length] = 0;
}

// No row counts as not top level, so a caller that passes the empty space below the rows gets
// false.
bool isTopLevel(HWND pane, HTREEITEM row) {
    return row && !rowParent(pane, row);
}

// The payloads of rows are checked against the lists before use: a row may
// outlive its element until the next refresh.
displayListData* listedEntry(displayList* display, void* payload) {
    // A stale payload comes back as null and the commands then do nothing. The entry is handed on
    // only after the list has given it a place.
    auto* entry = static_cast<displayListData*>(payload);
    return display && entry && display->indexOfEntry(entry) >= 0 ? entry : nullptr;
}

// The child rows of the object pane carry their object as payload too, so this accepts them as
// well. A caller that must tell the two apart asks isTopLevel.
itemObject* listedObject(objectList* objects, void* payload) {
    return objects && positionIn(*objects, payload) >= 0 ? static_cast<itemObject*>(payload)
                                                         : nullptr;
}

attribute* listedAttribute(attributeList* attributes, void* payload) {
    return attributes && positionIn(*attributes, payload) >= 0 ? static_cast<attribute*>(payload)
                                                               : nullptr;
}

// The mask names the text alone, so the row keeps its payload and image.
void setRowText(HWND pane, HTREEITEM row, const char* text) {
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = row;
    item.pszText = const_cast<char*>(text);
    SendMessageA(pane, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

// The value of how picks the caret or the drop highlight; a null row takes that mark away from the
// pane.
void selectRow(HWND pane, UINT how, HTREEITEM row) {
    SendMessageA(pane, TVM_SELECTITEM, how, reinterpret_cast<LPARAM>(row));
}

}  // namespace

// Adds to the marks already waiting instead of replacing them. The rows themselves change only
// when the marked panes are refreshed, while the scene is asked at once for a new autoscale and a
// redraw.
void trivexInfo::finish(int32_t bits) {
    updateBits |= bits;
    if (!owner) return;
    owner->requestAutoscale();
    owner->invalidate(0);
}

// ---- the pop-up menu ----

void trivexInfo::popupMenu(HWND pane, int x, int y) {
    // The row is remembered in a member because the menu's choice comes back later as a WM_COMMAND
    // that carries nothing but an id. The hit test needs pane coordinates, so it runs before the
    // point is turned into screen coordinates for the menu.
    targetRow = rowAt(pane, x, y);
    POINT p{x, y};
    ClientToScreen(pane, &p);
    SetFocus(pane);
    HMENU kinds = CreatePopupMenu();
    const char* appendText = "Append New Operation";
    if (pane == objectPane) {
        appendObjectKindMenu(kinds, infoUserLevel());
        appendText = "Append New object";
    } else if (pane == attributePane) {
        appendAttributeKindMenu(kinds);
        appendText = "Append New Attribute";
    } else {
        appendOperationKindMenu(kinds, infoUserLevel());
    }
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(kinds), appendText);
    AppendMenuA(menu, MF_STRING, INFO_CMD_EDIT, "Edit item");
    AppendMenuA(menu, MF_STRING, INFO_CMD_DELETE, "Delete item");
    AppendMenuA(menu, MF_STRING, INFO_CMD_RENAME, "Rename item");
    if (pane == objectPane) AppendMenuA(menu, MF_STRING, INFO_CMD_DUPLICATE, "Duplicate item");
    // Without a row only the append submenu is of use. On a child row Edit is grayed, but Delete
    // and Rename stay: they act on the attribute that the row names.
    if (!targetRow) {
        for (UINT id : {INFO_CMD_EDIT, INFO_CMD_DELETE, INFO_CMD_RENAME, INFO_CMD_DUPLICATE})
            EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);
    } else if (!isTopLevel(pane, targetRow)) {
        EnableMenuItem(menu, INFO_CMD_EDIT, MF_BYCOMMAND | MF_GRAYED);
    }
    // The pane is the menu's owner, so the choice reaches infoPaneProc as a command whose lParam
    // is 0.
    TrackPopupMenu(menu, TPM_LEFTBUTTON, p.x, p.y, 0, pane, nullptr);
    // Destroying the outer menu destroys the attached submenu of kinds with it, so kinds needs no
    // call of its own.
    DestroyMenu(menu);
}

// The arrows are painted on the window and are no controls, so the click is compared with each
// one's box in screen coordinates. A pane whose right edge is 200 and whose top is 40 answers for
// x from 188 to 199 and y from 31 to 39. The 12 and 9 must match the arrow's width and height used
// in paint.
bool trivexInfo::menuArrowClick(POINT screen) {
    for (int i = 0; i < 3; ++i) {
        HWND pane = paneAt(*this, i);
        RECT r;
        if (!pane || !GetWindowRect(pane, &r)) continue;
        if (screen.x >= r.right - 12 && screen.x < r.right && screen.y >= r.top - 9 &&
            screen.y < r.top) {
            // The point 0, 0 is the pane's own corner, so the menu opens there and not at the
            // arrow.
            popupMenu(pane, 0, 0);
            return true;
        }
    }
    return false;
}

// ---- the commands on the target row ----

int trivexInfo::editTarget(HWND pane) {
    return changeTarget(pane, false);
}

int trivexInfo::renameTarget(HWND pane) {
    return changeTarget(pane, true);
}

// Edit and Rename differ only in what they open: the item's property
// dialog, or its rename dialog. The scene's edit routines have whatever
// refers to an old name follow the new one; the panes are brought in line
// at once.
int trivexInfo::changeTarget(HWND pane, bool rename) {
    if (!targetRow || !owner) return 0;
    owner->markModified();
    const auto how = rename ? trivexBase::itemChange::rename : trivexBase::itemChange::edit;
    int result = 0;
    void* payload = rowPayload(pane, targetRow);
    if (pane == displayPane) {
        // The payload is looked up again because the entry may have gone since the menu opened.
        displayListData* entry = listedEntry(display, payload);
        if (!entry) return 0;
        result = owner->editDisplayEntry(entry, how);
        if (result == 0) setRowText(pane, targetRow, entry->name);
    } else if (pane == attributePane || !isTopLevel(pane, targetRow)) {
        // An attribute can be reached from two places. In the attribute pane the payload is the
        // attribute; under an object the payload is the object, so the attribute is found by the
        // row's text. A set may hold a name that no attribute has, and then nothing is opened.
        attribute* item = nullptr;
        if (pane == attributePane) {
            item = listedAttribute(attributes, payload);
        } else {
            char text[kNameSize];
            rowText(pane, targetRow, text, sizeof text);
            item = attributes->findByName(text);
        }
        if (!item) return 0;
        result = owner->editAttribute(item, how);
        // Only the attribute pane's own row is rewritten here. A child row shows a name out of its
        // object's set, and refreshChildRows reads it from there.
        if (result == 0 && pane == attributePane) setRowText(pane, targetRow, item->name);
    } else {
        itemObject* object = listedObject(objects, payload);
        if (!object) return 0;
        result = owner->editObject(object, objects, how);
    }
    return owner->itemEdited(result);
}

// What goes depends on the pane and the row's depth: a display entry, one name out of an object's
// set, a whole object, or an attribute with everything that names it. The row is not deleted here;
// the refresh of the marked panes finds its element gone and drops it. A stale payload removes
// nothing.
int trivexInfo::deleteTarget(HWND pane) {
    if (!targetRow || !owner) return 0;
    void* payload = rowPayload(pane, targetRow);
    if (pane == displayPane) {
        if (displayListData* entry = listedEntry(display, payload)) display->removeEntry(entry);
    } else if (pane == objectPane && !isTopLevel(pane, targetRow)) {
        if (itemObject* object = listedObject(objects, payload)) {
            // The payload gives the object and the row's text gives the attribute's name. Only the
            // name leaves this object's set; the attribute stays in its own list.
            char text[kNameSize];
            rowText(pane, targetRow, text, sizeof text);
            objects->removeObjectAttribute(object->name, text);
        }
    } else if (pane == objectPane) {
        if (itemObject* object = listedObject(objects, payload)) {
            // The object's own entries go with it; an attribute or
            // operation entry that shares its name stays.
            for (int32_t k = display->count() - 1; k >= 0; --k) {
                // The walk runs from the last entry to the first, so a removal moves only entries
                // already looked at: when entry 3 of 0 to 4 goes, just entry 4 changes its index.
                displayListData* entry = nullptr;
                if (display->getEntry(k, &entry) == 0 && entry->entryKind == ENTRY_OBJECT &&
                    namesEqual(entry->name, object->name))
                    display->removeEntry(entry);
            }
            // The object goes last because the loop above still compares against its name.
            objects->removeObject(object);
        }
    } else if (attribute* item = listedAttribute(attributes, payload)) {
        // The name is copied so that both removals by name work from the same text. The attribute
        // itself goes after them, while nothing refers to it by name any more.
        char name[kNameSize];
        copyText(name, item->name);
        display->removeAttributeEntries(name);
        objects->removeAttributeEverywhere(name);
        attributes->removeAttribute(item);
    }
    // The coming refresh deletes this row, and a handle kept beyond that would point at nothing.
    targetRow = nullptr;
    // All three panes are marked because one deletion can show in several: a deleted attribute
    // leaves the display entries and the object sets too.
    finish(PANE_DISPLAY | PANE_OBJECTS | PANE_ATTRIBUTES);
    return 0;
}

// The menu's Duplicate replays the object's macro, unlike duplicateSelection, which has the list
// copy the object. On a child row the payload is the parent, so the parent object is what gets
// replayed.
int trivexInfo::duplicateTarget(HWND pane) {
    if (!targetRow || !owner || pane != objectPane) return 0;
    itemObject* object = listedObject(objects, rowPayload(pane, targetRow));
    return object ? objects->replayObjectMacro(object) : 0;
}

// The menu id serves twice: its range picks the list, and the list receives it as the kind to
// make. Id 205, for example, is not below 201 but is below 301, so it goes to createAttribute. A
// nonzero result marks no pane.
int trivexInfo::appendNew(int menuId) {
    if (!owner) return 0;
    owner->markModified();
    int result = 0;
    int32_t bits = 0;
    if (menuId < kFirstAttributeId) {
        result = objects->createObject(menuId);
        bits = PANE_OBJECTS;
    } else if (menuId < kFirstOperationId) {
        result = attributes->createAttribute(menuId, nullptr);
        bits = PANE_ATTRIBUTES;
    } else {
        result = display->createOperation(menuId);
        bits = PANE_DISPLAY;
    }
    if (result == 0) updateBits = bits;
    return result;
}

// Any button other than the first two counts as the attribute button; handleMessage passes only
// the three ids. Cancel returns before the scene is marked modified.
void trivexInfo::clearList(int button) {
    if (!owner) return;
    if (MessageBoxA(static_cast<HWND>(hwnd), "Delete all items in this list?", "Deleting Items",
                    MB_OKCANCEL) != IDOK)
        return;
    owner->markModified();
    if (button == INFO_CLEAR_DISPLAY)
        display->clear();
    else if (button == INFO_CLEAR_OBJECTS)
        owner->clearObjectList();
    else
        owner->clearAttributeList();
    // The panes show what the lists hold now: entries and attribute names
    // that named a cleared item go with it. (The clear keywords, with or
    // without this window, keep them for items appended again.)
    owner->removeDanglingNames();
    // The trees are emptied and filled again instead of compared row by row. This also resets the
    // remembered target, drop and drag rows, whose handles die with the old rows, and clears the
    // pending marks.
    rebuildPanes();
    owner->invalidate(0);
}

// ---- Vorn's duplicate command ----

int trivexInfo::canDuplicateSelection() {
    // The panes are asked in the order display, object, attribute, and the first one with a
    // selected row decides. A selected display entry that is no operation therefore answers 0 even
    // if an attribute is selected too.
    if (HTREEITEM row = displayPane ? selectedRow(displayPane) : nullptr) {
        displayListData* entry = listedEntry(display, rowPayload(displayPane, row));
        return entry && entry->entryKind == ENTRY_OPERATION ? 1 : 0;
    }
    // A child row answers 0, since only whole objects are duplicated. A row without a payload
    // leaves the answer to the attribute pane.
    if (HTREEITEM row = objectPane ? selectedRow(objectPane) : nullptr)
        if (rowPayload(objectPane, row)) return isTopLevel(objectPane, row) ? 1 : 0;
    return attributePane && selectedRow(attributePane) ? 1 : 0;
}

// Follows the order of canDuplicateSelection. The first pane whose selected row has a payload ends
// the search, even when that row cannot be duplicated, so a selection in a later pane is not
// duplicated by surprise.
void trivexInfo::duplicateSelection() {
    if (!owner) return;
    if (HTREEITEM row = displayPane ? selectedRow(displayPane) : nullptr) {
        if (void* payload = rowPayload(displayPane, row)) {
            displayListData* entry = listedEntry(display, payload);
            if (entry && entry->entryKind == ENTRY_OPERATION) {
                display->appendCopyOfOperation(entry);
                // The pane is refreshed at once and in place, so the other rows keep their
                // selection and expansion.
                refreshDisplayPane();
            }
            return;
        }
    }
    if (HTREEITEM row = objectPane ? selectedRow(objectPane) : nullptr) {
        if (void* payload = rowPayload(objectPane, row)) {
            itemObject* object = listedObject(objects, payload);
            if (object && isTopLevel(objectPane, row)) {
                objects->duplicateObject(object);
                refreshObjectPane();
            }
            return;
        }
    }
    if (HTREEITEM row = attributePane ? selectedRow(attributePane) : nullptr) {
        if (attribute* item = listedAttribute(attributes, rowPayload(attributePane, row))) {
            attributes->duplicateAttribute(item);
            refreshAttributePane();
        }
    }
}

// ---- drag and drop ----

void trivexInfo::removeInsertMark() {
    // The flag keeps the costly fallback below from running when no mark is up. That fallback
    // replaces all rows of the display pane, so row handles taken from it before this call may be
    // dead afterwards.
    if (!displayPane || !insertMarkShown) return;
    insertMarkShown = false;
    // A tree view that will not take "no row" for its mark (Wine's) loses
    // it with the rows it stood by.
    if (!SendMessageA(displayPane, TVM_SETINSERTMARK, 0, 0)) rebuildDisplayPane();
}

// Starts a drag from a tree's begin-drag notice: it records what is dragged, builds the image,
// hides the cursor and captures the mouse. The capture goes to the info window, not the pane, so
// that handleMessage gets the moves and the release and can call moveDrag and drop. A row with a
// stale payload starts nothing.
void trivexInfo::beginDrag(const NMTREEVIEWA& note) {
    if (!owner || dragging) return;
    HWND pane = note.hdr.hwndFrom;
    HTREEITEM row = note.itemNew.hItem;
    void* payload = rowPayload(pane, row);
    if (pane == objectPane) {
        itemObject* object = listedObject(objects, payload);
        if (!object) return;
        // The kinds are 1 for an object, 2 for an attribute and 4 for a display entry; drop
        // chooses by them. Objects and attributes are carried as a copied name, so no pointer to
        // them has to survive until the button is released.
        dragKind = 1;
        copyText(dragName, object->name);
    } else if (pane == attributePane) {
        attribute* item = listedAttribute(attributes, payload);
        if (!item) return;
        dragKind = 2;
        copyText(dragName, item->name);
    } else if (pane == displayPane) {
        displayListData* entry = listedEntry(display, payload);
        if (!entry) return;
        dragKind = 4;
        // Two entries may share a name, so an entry is carried by its index.
        dragEntryIndex = display->indexOfEntry(entry);
    } else {
        return;
    }
    dragRow = row;
    dragWindow = pane;
    // TVM_GETITEMRECT takes the row in the rectangle it fills.
    RECT text{};
    // In a 64-bit build the handle is wider than one field of the rectangle and covers left and
    // top together, so it is copied by its size.
    std::memcpy(&text, &row, sizeof row);
    SendMessageA(pane, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text));
    // Counts the row's level, 1 for a top row and 2 for a child. With an indent of 19 a child's
    // content is taken to start 38 to the right.
    int depth = 1;
    for (HTREEITEM r = rowParent(pane, row); r; r = rowParent(pane, r)) ++depth;
    const int indent = static_cast<int>(SendMessageA(pane, TVM_GETINDENT, 0, 0));
    RECT frame{};
    HWND window = static_cast<HWND>(hwnd);
    // Adjusting an empty rectangle leaves just the frame's thickness: with a left border of 4,
    // frame.left becomes -4.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)));
    dragImage = reinterpret_cast<HIMAGELIST>(
        SendMessageA(pane, TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(row)));
    // The hot spot is the pointer's place inside the image, so the image does not jump when the
    // drag starts. Vertically, a pointer at 57 on a row whose top is 48 gives 9.
    if (dragImage)
        ImageList_BeginDrag(dragImage, 0, note.ptDrag.x - indent * depth - text.left + frame.left,
                            note.ptDrag.y - text.top);
    // ShowCursor counts its calls, so this one must be matched by exactly one ShowCursor(TRUE), in
    // drop or in the destructor.
    ShowCursor(FALSE);
    SetCapture(window);
    // Every later position of the image is shifted left by this amount; moveDrag relies on the
    // same value.
    dragOffsetX = text.left;
    ImageList_DragEnter(dragWindow, note.ptDrag.x - dragOffsetX, note.ptDrag.y);
    dragging = 1;
    dropRow = nullptr;
}

// Follows the pointer during a drag: finds the pane below it, scrolls the display pane when the
// pointer is above or below it, moves the drag image from pane to pane and shows where a drop
// would land. The coordinates are those of the info window's client area, because that window
// holds the capture.
void trivexInfo::moveDrag(int x, int y) {
    HWND window = static_cast<HWND>(hwnd);
    POINT screen{x, y};
    ClientToScreen(window, &screen);
    HWND pane = nullptr;
    POINT local = screen;
    for (int i = 0; i < 3 && !pane; ++i) {
        RECT r;
        HWND candidate = paneAt(*this, i);
        if (candidate && GetWindowRect(candidate, &r) && PtInRect(&r, screen)) pane = candidate;
    }
    if (pane) ScreenToClient(pane, &local);
    if (!pane && displayPane) {
        // Above or below the display pane the list scrolls, one line a move.
        POINT inDisplay = screen;
        ScreenToClient(displayPane, &inDisplay);
        RECT client;
        GetClientRect(displayPane, &client);
        if (inDisplay.x >= 0 && inDisplay.x < client.right &&
            (inDisplay.y < 0 || inDisplay.y > client.bottom)) {
            const bool hide = dragWindow == displayPane;
            // The drag image is hidden while the pane scrolls and repaints, or its pixels would be
            // scrolled along and left behind. That matters only when the image is in the display
            // pane.
            if (hide) ImageList_DragShowNolock(FALSE);
            SendMessageA(displayPane, WM_VSCROLL, inDisplay.y < 0 ? SB_LINEUP : SB_LINEDOWN, 0);
            UpdateWindow(displayPane);
            if (hide) ImageList_DragShowNolock(TRUE);
        }
    }
    // On leaving a pane its highlight, insert mark and drag image go, and it is repainted before
    // the image enters the next one.
    if (pane != dragWindow) {
        if (dragWindow) {
            selectRow(dragWindow, TVGN_DROPHILITE, nullptr);
            if (dragWindow == displayPane) removeInsertMark();
            ImageList_DragLeave(dragWindow);
            UpdateWindow(dragWindow);
        }
        // A row handle means something only in its own tree, so the remembered row is dropped with
        // the pane.
        dropRow = nullptr;
        if (pane) ImageList_DragEnter(pane, local.x - dragOffsetX, local.y);
    }
    if (pane) {
        HTREEITEM row = rowAt(pane, local.x, local.y);
        // Marks are touched only when the row below the pointer changes, which spares a repaint on
        // each move. In the display pane the mark stands before the row, in line with drop, which
        // inserts at that row's index; in the object pane only top rows light up.
        if (row != dropRow) {
            ImageList_DragShowNolock(FALSE);
            if (pane == displayPane) {
                if (row)
                    insertMarkShown = SendMessageA(pane, TVM_SETINSERTMARK, FALSE,
                                                   reinterpret_cast<LPARAM>(row)) != 0;
                else
                    removeInsertMark();
            } else if (pane == objectPane)
                selectRow(pane, TVGN_DROPHILITE, isTopLevel(pane, row) ? row : nullptr);
            UpdateWindow(pane);
            ImageList_DragShowNolock(TRUE);
            dropRow = row;
        }
    }
    // Outside all panes this becomes null, and drop then has no place to put anything.
    dragWindow = pane;
    ImageList_DragMove(local.x - dragOffsetX, local.y);
}

// Ends the drag and carries it out. Image, capture and cursor are given back first, so they are
// restored even when there is no scene and the method returns early.
void trivexInfo::drop() {
    ImageList_EndDrag();
    if (dragImage) ImageList_Destroy(dragImage);
    dragImage = nullptr;
    ReleaseCapture();
    ShowCursor(TRUE);
    dragging = 0;
    if (!owner) return;
    owner->markModified();
    // The entry dropped on is taken before the mark goes (which may take
    // the display pane's rows with it).
    displayListData* target = dragWindow == displayPane && dropRow
                                  ? listedEntry(display, rowPayload(displayPane, dropRow))
                                  : nullptr;
    removeInsertMark();
    if (dragWindow && dragWindow == displayPane) {
        // An index of -1 stands for the empty space below the rows and leads to appending instead
        // of inserting.
        const int32_t index = target ? display->indexOfEntry(target) : -1;
        if (dragKind == 4) {
            // An entry is moved by copying it to the new place and then removing the original. The
            // original is held by pointer, since its index can shift once the copy stands before
            // it. With Alt held the original stays and the drag makes a copy.
            displayListData* dragged = nullptr;
            if (display->getEntry(dragEntryIndex, &dragged) == 0 &&
                display->duplicateEntry(dragEntryIndex, index) == 0 && !isAltKeyDown())
                display->removeEntry(dragged);
        } else if (index < 0) {
            // Only a name and a kind go into the new entry; the dragged object or attribute stays
            // in its own list.
            display->appendEntry(dragName, -1, dragKind == 1 ? ENTRY_OBJECT : ENTRY_ATTRIBUTE,
                                 nullptr, 0, 0);
        } else {
            display->insertEntry(index, dragName, -1,
                                 dragKind == 1 ? ENTRY_OBJECT : ENTRY_ATTRIBUTE, nullptr, 0, 0);
        }
        finish(PANE_DISPLAY);
    } else if (dragWindow && dragWindow == objectPane && dragKind == 2 &&
               listedObject(objects, rowPayload(objectPane, dropRow))) {
        // A child row carries its object as payload, so a drop on one adds the attribute to the
        // object above it.
        auto* object = static_cast<itemObject*>(rowPayload(objectPane, dropRow));
        objects->addObjectAttribute(object->name, dragName);
        // The object's set has just changed, so what the display list compiled for it before no
        // longer fits.
        display->discardCompiledObject(object->name);
        updateBits |= PANE_OBJECTS;
    } else {
        // Everything else ends here: a release outside the panes or over the attribute pane, an
        // object or entry over the object pane, an attribute over no row.
        MessageBeep(MB_OK);
    }
    if (dragWindow) selectRow(dragWindow, TVGN_DROPHILITE, nullptr);
    // No row stays selected, and no trace of the insert mark or the drag
    // image stays on screen.
    for (int i = 0; i < 3; ++i)
        if (HWND pane = paneAt(*this, i)) {
            selectRow(pane, TVGN_CARET, nullptr);
            InvalidateRect(pane, nullptr, TRUE);
        }
    dragWindow = nullptr;
    dropRow = dragRow = nullptr;
}

// ---- the panes' procedure ----

LRESULT CALLBACK infoPaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
    // copyLayoutControls stores the info object in the pane before it installs this procedure. All
    // three panes share the one previous procedure kept there.
    auto* info = reinterpret_cast<trivexInfo*>(GetWindowLongPtrA(pane, GWLP_USERDATA));
    WNDPROC previous = info ? info->panePrevious : nullptr;
    auto passOn = [&] {
        return previous ? CallWindowProcA(previous, pane, message, wParam, lParam)
                        : DefWindowProcA(pane, message, wParam, lParam);
    };
    if (!info || !info->owner) return passOn();
    switch (message) {
        case WM_KEYDOWN:
            info->owner->markModified();
            if (wParam == VK_BACK || wParam == VK_DELETE) {
                // Keys act on the selected row, while the menu acts on the row that was clicked,
                // so the target is set here before deleting.
                info->targetRow = selectedRow(pane);
                info->deleteTarget(pane);
            }
            return passOn();
        case WM_COMMAND: {
            // Only the pop-up menu's commands (no control, no notification).
            if (lParam != 0 || HIWORD(wParam) != 0) return passOn();
            const int id = LOWORD(wParam);
            switch (id) {
                case INFO_CMD_EDIT: info->editTarget(pane); return 0;
                case INFO_CMD_DELETE: info->deleteTarget(pane); return 0;
                case INFO_CMD_RENAME: info->renameTarget(pane); return passOn();
                case INFO_CMD_DUPLICATE:
                    if (pane == info->objectPane) info->duplicateTarget(pane);
                    return passOn();
                default: break;
            }
            if (id >= kQuietFirst && id <= kQuietLast) return 0;
            // Every id that is left is taken as a kind from the append submenu.
            info->appendNew(id);
            return 0;
        }
        case WM_LBUTTONDOWN: {
            // The click goes to the pane and not to the window around it, so the window is raised
            // and the focus set by hand.
            BringWindowToTop(static_cast<HWND>(info->hwnd));
            SetFocus(pane);
            // A click beside the rows clears the selection. The casts to short keep the sign of
            // the coordinates: -5 arrives as 65531 and becomes -5 again.
            if (!rowAt(pane, static_cast<short>(LOWORD(lParam)),
                       static_cast<short>(HIWORD(lParam))))
                selectRow(pane, TVGN_CARET, nullptr);
            return passOn();
        }
        case WM_LBUTTONDBLCLK: {
            // The row is taken before the tree handles the double click, since that may expand or
            // collapse rows and put another one below the pointer.
            HTREEITEM hit =
                rowAt(pane, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            const LRESULT result = passOn();
            info->targetRow = hit;
            // A double click on empty space leaves a null target, and editTarget then returns at
            // once.
            info->editTarget(pane);
            return result;
        }
        case WM_RBUTTONDOWN:
            info->popupMenu(pane, static_cast<short>(LOWORD(lParam)),
                            static_cast<short>(HIWORD(lParam)));
            return 0;
        default: return passOn();
    }
}

}  // namespace trivex
