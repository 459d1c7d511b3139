// The current-folder marker: the arrow in the marker column that stands on
// the host's current data folder (hollow on the collapsed folder that hides
// it), the press of the left button that drags it or makes a folder current
// with Alt, and the setting of the current folder from a row.
//
// The marker column is a strip of the control's frame, left of its client
// area and level with it: the control lays its rows out in the client area
// (the root row's expand button within the first indent), so the arrow
// never covers what the control draws. The strip counts as client area for
// the mouse, and its x is measured from the strip's left edge.
#include "ItemsList.h"
#include "ObjectWalk.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vistrel {
namespace {

// Longer folder paths cannot go through the history's command line.
constexpr size_t kLongestCommandPath = 385;

// The marker column in the control's window coordinates.
RECT markerColumnIn(HWND window) {
    RECT client{};
    RECT frame{};
    POINT origin{0, 0};
    GetClientRect(window, &client);
    GetWindowRect(window, &frame);
    ClientToScreen(window, &origin);
    const LONG left = origin.x - frame.left;
    const LONG top = origin.y - frame.top;
    return {left - kMarkerColumnWidth, top, left, top + client.bottom};
}

// The control's window DC with its origin at the marker column's top-left
// corner and its drawing clipped to the column.
class markerColumnDC {
public:
    explicit markerColumnDC(HWND window) : window_(window) {
        if (!window_ || !(dc_ = GetWindowDC(window_))) return;
        const RECT column = markerColumnIn(window_);
        size_ = {column.right - column.left, column.bottom - column.top};
        SetViewportOrgEx(dc_, column.left, column.top, nullptr);
        IntersectClipRect(dc_, 0, 0, size_.cx, size_.cy);
    }
    ~markerColumnDC() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    markerColumnDC(const markerColumnDC&) = delete;
    markerColumnDC& operator=(const markerColumnDC&) = delete;

    HDC get() const { return dc_; }
    RECT column() const { return {0, 0, size_.cx, size_.cy}; }

private:
    HWND window_;
    HDC dc_ = nullptr;
    SIZE size_{};
};

// The icon at the cell's top-left corner in the cell's own size (the
// system's icon size would spill over the next rows). The icon is the
// module's shared one, loaded at the first drawing and kept by the system
// until the module is unloaded: an icon made and destroyed at each drawing
// leaves a little memory behind each time under Wine.
void drawIconAt(HINSTANCE module, HWND window, int32_t icon, const RECT& cell) {
    const int width = cell.right - cell.left;
    const int height = cell.bottom - cell.top;
    if (!window || width <= 0 || height <= 0) return;
    const auto handle = static_cast<HICON>(
        LoadImageA(module, MAKEINTRESOURCEA(icon), IMAGE_ICON, width, height, LR_SHARED));
    if (!handle) return;
    if (const markerColumnDC dc(window); dc.get())
        DrawIconEx(dc.get(), cell.left, cell.top, handle, width, height, 0, nullptr, DI_NORMAL);
}

void fillCell(HWND window, const RECT& cell) {
    if (const markerColumnDC dc(window); dc.get()) fillWithWindowColour(dc.get(), cell);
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

// ---- the marker column in the control's frame ---------------------------------------------

void itemsList::reserveMarkerColumn() {
    if (!treeWindow) return;
    SetWindowPos(treeWindow, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    trackTreeRect();
}

LRESULT itemsList::frameMessage(UINT message, LPARAM lParam, LRESULT standard) {
    switch (message) {
        case WM_NCCALCSIZE:
            // Both forms of the message begin with the client rectangle
            // that the control's own procedure left.
            if (auto* client = reinterpret_cast<RECT*>(lParam))
                client->left = std::min(client->left + kMarkerColumnWidth, client->right);
            return standard;
        case WM_NCHITTEST: {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            RECT frame{};
            GetWindowRect(treeWindow, &frame);
            p.x -= frame.left;
            p.y -= frame.top;
            const RECT column = markerColumnIn(treeWindow);
            return PtInRect(&column, p) ? HTCLIENT : standard;
        }
        case WM_NCPAINT:
            if (const markerColumnDC dc(treeWindow); dc.get())
                fillWithWindowColour(dc.get(), dc.column());
            if (marker) marker->drawMarker(treeWindow);
            return standard;
        default: return standard;
    }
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
    RECT bounds = fromShortRect(shortRect);
    bounds.left -= leftMargin;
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
    // A press in the marker column hits the row beside it.
    TVHITTESTINFO hit{};
    hit.pt = {std::max<LONG>(p.x, shortRect.left), p.y};
    auto item = reinterpret_cast<HTREEITEM>(
        SendMessageA(treeWindow, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (editing && item != editedItem) endEditing(nullptr, editedItem);

    const int32_t row = rowAt(p.x, p.y);
    const int32_t x = kHorizontalScrollUnit * hScroll + p.x - shortRect.left + leftMargin;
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
