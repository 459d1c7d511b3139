// The current-folder marker: the arrow in the marker column that stands on
// the host's current data folder (hollow on the collapsed folder that hides
// it), the press of the left button that drags it or makes a folder current
// with Alt, and the setting of the current folder from a row.
#include "ItemsList.h"
#include "ObjectWalk.h"

#include <cstdio>
#include <cstring>

namespace vistrel {
namespace {

// Longer folder paths cannot go through the history's command line.
constexpr size_t kLongestCommandPath = 385;

// The icon at the cell's top-left corner in the cell's own size (the
// system's icon size would spill over the next rows).
void drawIconAt(HINSTANCE module, HWND window, int32_t icon, const RECT& cell) {
    const int width = cell.right - cell.left;
    const int height = cell.bottom - cell.top;
    if (!window || width <= 0 || height <= 0) return;
    auto handle = static_cast<HICON>(
        LoadImageA(module, MAKEINTRESOURCEA(icon), IMAGE_ICON, width, height, 0));
    if (!handle) return;
    if (HDC dc = GetDC(window)) {
        DrawIconEx(dc, cell.left, cell.top, handle, width, height, 0, nullptr, DI_NORMAL);
        ReleaseDC(window, dc);
    }
    DestroyIcon(handle);
}

void fillCell(HWND window, const RECT& cell) {
    if (!window) return;
    HDC dc = GetDC(window);
    if (!dc) return;
    fillWithWindowColour(dc, cell);
    ReleaseDC(window, dc);
}

}  // namespace

// ---- the marker --------------------------------------------------------------------------

currentFolderMarker::~currentFolderMarker() {
    for (HBITMAP& b : bitmaps_) {
        if (b) DeleteObject(b);
        b = nullptr;
    }
}

int currentFolderMarker::setUpMarker(int32_t height, int32_t unit, int32_t rows, int32_t hScroll) {
    rowHeight = height;
    scrollUnit = unit;
    visibleRows = rows;
    if (!loaded_) {
        loaded_ = true;
        static constexpr int32_t kBitmaps[3] = {BITMAP_MARKER, BITMAP_NOT_FOLDER,
                                                BITMAP_MARKER_HOLLOW};
        bool all = true;
        for (int i = 0; i < 3; ++i) {
            bitmaps_[i] = LoadBitmapA(module_, MAKEINTRESOURCEA(kBitmaps[i]));
            all = all && bitmaps_[i];
        }
        markerRow = hoverRow = -1;
        BITMAP size{};
        if (bitmaps_[0] && GetObjectA(bitmaps_[0], sizeof size, &size)) {
            baseCell = {0, 0, size.bmWidth, size.bmHeight};
            OffsetRect(&baseCell, 0, -(height + 2));
        }
        cell = baseCell;
        return all ? 0 : -1;
    }
    OffsetRect(&baseCell, -baseCell.left, -((height + 8) / 2) - 2 - baseCell.top);
    placeAt(markerRow, hScroll);
    return bitmaps_[0] && bitmaps_[1] && bitmaps_[2] ? 0 : -1;
}

RECT currentFolderMarker::cellAt(int32_t row) const {
    RECT r = baseCell;
    OffsetRect(&r, -markerScroll * scrollUnit, (row + 1) * rowHeight);
    return r;
}

void currentFolderMarker::placeAt(int32_t row, int32_t hScroll) {
    markerRow = row;
    markerScroll = hScroll;
    cell = cellAt(row);
}

void currentFolderMarker::drawMarker(HWND window) const {
    if (!rowVisible(markerRow) || markerScroll > 0) return;
    drawIconAt(module_, window, hidden ? ICON_MARKER_HOLLOW : ICON_MARKER, cell);
}

void currentFolderMarker::eraseMarker(HWND window) const {
    if (rowVisible(markerRow)) fillCell(window, cell);
}

void currentFolderMarker::showNotFolder(HWND window, int32_t row) {
    if (!rowVisible(row)) return;
    drawIconAt(module_, window, ICON_NOT_FOLDER, cellAt(row));
    hoverRow = row;
}

void currentFolderMarker::hideNotFolder(HWND window) {
    if (!rowVisible(hoverRow)) return;
    fillCell(window, cellAt(hoverRow));
    hoverRow = -1;
}

// ---- the list's side of it ---------------------------------------------------------------

int itemsList::placeMarker(int32_t mode) {
    syncTopRowFromTree();
    if (!marker) return 0;
    FolderHandle current = nullptr;
    GetCurrentFolder(&current);
    if (mode == 0 && (!current || current == lastCurrentFolder)) return 0;
    lastCurrentFolder = current;
    int32_t hidden = 1;
    const int32_t row = markerRowOf(current, &hidden);
    if (row >= 0) {
        marker->eraseMarker(treeWindow);
        marker->placeAt(row - topRow, hScroll);
        marker->hidden = hidden;
        marker->drawMarker(treeWindow);
    } else if (hidden) {
        marker->eraseMarker(treeWindow);
        marker->hidden = 1;
        marker->placeAt(-1, hScroll);
    }
    if (mode == 3 && row >= 0) {
        const RECT r = rowTextRect(row);
        InvalidateRect(treeWindow, &r, TRUE);
    }
    return 1;
}

int32_t itemsList::markerRowOf(FolderHandle folder, int32_t* hidden) {
    int32_t ignored = 0;
    if (!hidden) hidden = &ignored;
    *hidden = 1;
    int32_t id = 0;
    if (!folder || GetFolderID(folder, &id) != 0 || !rootNode) return -1;
    FolderHandle root = nullptr;
    GetRootFolder(nullptr, &root);
    if (folder == root) {
        if (displayedFolder && displayedFolder != root) return -1;
        *hidden = 0;
        return 0;
    }
    treeNode* node = findNodeByFolder(id);
    if (!node) return -1;
    // From the root down: the outermost collapsed ancestor hides the folder.
    treeNode* chain[64];
    int32_t depth = 0;
    for (treeNode* a = node->data.parent; a && depth < 64; a = a->data.parent) chain[depth++] = a;
    for (int32_t i = depth - 1; i >= 0; --i)
        if (!chain[i]->data.isExpanded()) return rowOfNode(chain[i]);
    *hidden = 0;
    return rowOfNode(node);
}

int itemsList::setCurrentFromRow(int32_t row) {
    treeNode* node = nodeAtRow(topRow + row);
    if (!node) return -1;
    if (!node->data.isFolder()) return -2;
    FolderHandle folder = nullptr;
    if (FolderFromID(node->data.folderID, &folder) != 0 || !folder) return 0;
    FolderHandle current = nullptr;
    GetCurrentFolder(&current);
    if (folder == current) return 0;
    if (browser && (browser->historyOptionBits() & 1)) {
        char path[FOLDER_PATH_BUFFER_SIZE] = "";
        if (GetFolderPathText(folder, FOLDER_PATH_FOR_NAME, path) == 0 &&
            std::strlen(path) < kLongestCommandPath) {
            char command[FOLDER_PATH_BUFFER_SIZE + 16];
            std::snprintf(command, sizeof command, "SetDataFolder %s", path);
            browser->runCommand(command);
        }
    } else {
        SetCurrentFolder(folder);
    }
    if (browser) browser->setFolderText(nullptr);
    return 0;
}

// The marker follows the cursor while the button is held: every folder row
// it passes becomes current, a row that is not a folder shows the thin
// arrow; past the top or bottom edge the list scrolls a line.
void itemsList::dragMarker(POINT start) {
    POINT last = start;
    const RECT bounds = fromShortRect(shortRect);
    while (StillDown()) {
        const POINT p = cursorIn(treeWindow);
        const bool inside = PtInRect(&bounds, p) != 0;
        if (samePoint(p.x, p.y, last.x, last.y) || !inside) {
            if (!inside && p.x > bounds.left && p.x < bounds.right) {
                const bool up = p.y < bounds.top;
                if (up || (p.y >= bounds.bottom && bottomRow < rowCount)) {
                    marker->hideNotFolder(treeWindow);
                    scroll(up ? 1 : -1, 0, 0);
                    syncTopRowFromTree();
                    takeFocus();
                }
            }
            continue;
        }
        syncTopRowFromTree();
        const int32_t row = rowAt(p.x, p.y);
        const int r = setCurrentFromRow(row);
        if (r == 0) {
            marker->hidden = 0;
            if (marker->markerRow != row) {
                marker->eraseMarker(treeWindow);
                marker->hideNotFolder(treeWindow);
                marker->placeAt(row, hScroll);
                marker->drawMarker(treeWindow);
            }
        } else if (marker->hoverRow != row) {
            marker->hideNotFolder(treeWindow);
            if (r == -2) marker->showNotFolder(treeWindow, row);
        }
        last = p;
    }
    marker->hideNotFolder(treeWindow);
}

int itemsList::press() {
    const POINT p = cursorIn(treeWindow);
    TVHITTESTINFO hit{};
    hit.pt = p;
    auto item = reinterpret_cast<HTREEITEM>(
        SendMessageA(treeWindow, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (editing && item != editedItem) endEditing(nullptr, editedItem);

    const int32_t row = rowAt(p.x, p.y);
    const int32_t x = kHorizontalScrollUnit * hScroll + p.x - shortRect.left;
    const int32_t notedRow = marker ? marker->markerRow : -1;
    const bool inColumn = x < kMarkerColumnWidth;
    const int result = item && item == rootItem ? 1 : 0;

    if (result && inColumn && row != notedRow) {
        if (keyHeld(VK_MENU))
            setCurrentFromRow(row);
        else
            MessageBeep(MB_ICONWARNING);
        return 1;
    }
    if (!inColumn) {
        mouseDown(row, x, item, 0);
    } else if (marker) {
        if (keyHeld(VK_MENU)) {
            if (setCurrentFromRow(row) == 0 && marker->markerRow != row) {
                marker->eraseMarker(treeWindow);
                marker->placeAt(row, hScroll);
                marker->hidden = 0;
                marker->drawMarker(treeWindow);
            }
        } else if (row == marker->markerRow) {
            dragMarker(p);
        } else {
            deselectAll();
            marker->hideNotFolder(treeWindow);
        }
        const char* command = browser ? browser->markerCommand() : nullptr;
        if (marker->markerRow != notedRow && command && command[0]) browser->runCommand(command);
    }
    placeMarker(1);
    if (browser) {
        browser->enableButtons();
        browser->showSelectionInPanes();
    }
    return result;
}

}  // namespace vistrel
