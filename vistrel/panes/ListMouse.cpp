// A press of the left button in a tree list: it opens or closes a folder
// at its expand button, selects rows (with the usual Ctrl and Shift
// extensions), drags the selected rows once the mouse moves, or draws a
// rubber band that selects the rows it crosses. Everything runs inside the
// press: the list polls the host's button state until it is released.
#include "ListBase.h"

#include "NodeWalk.h"

#include <cstdlib>

namespace vistrel {
namespace {

bool inShortRect(const hostRect& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Inverts the pixels of the region with the grey stock brush in the R2_NOT
// mix: drawing it twice leaves the window as it was.
void invertRegion(HDC dc, HRGN region) {
    if (!dc || !region) return;
    const int oldMix = SetROP2(dc, R2_NOT);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(GRAY_BRUSH));
    PaintRgn(dc, region);
    SelectObject(dc, oldBrush);
    SetROP2(dc, oldMix);
}

// The one-pixel frame of the rectangle as a region (r minus r inset by
// inset pixels); null for an empty rectangle.
HRGN frameRegion(const RECT& r, int inset) {
    HRGN outer = CreateRectRgnIndirect(&r);
    if (!outer) return nullptr;
    RECT inner = r;
    InflateRect(&inner, -inset, -inset);
    if (inner.right > inner.left && inner.bottom > inner.top) {
        HRGN hole = CreateRectRgnIndirect(&inner);
        if (hole) {
            CombineRgn(outer, outer, hole, RGN_DIFF);
            DeleteObject(hole);
        }
    }
    return outer;
}

}  // namespace

void listBase::drawBand(POINT a, POINT b) const {
    if (!treeWindow) return;
    RECT r{a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.x < b.x ? b.x : a.x,
           a.y < b.y ? b.y : a.y};
    // A band of one point still shows as a one-pixel dot.
    r.right += 1;
    r.bottom += 1;
    HRGN frame = frameRegion(r, 1);
    HDC dc = GetDC(treeWindow);
    invertRegion(dc, frame);
    if (dc) ReleaseDC(treeWindow, dc);
    if (frame) DeleteObject(frame);
}

void listBase::beginBand() {
    const bool shift = keyHeld(VK_SHIFT);
    for (nodeWalk w(*this, true); w.node(); w.advance()) {
        nodeRecord& d = w.node()->data;
        d.nodeFlags &= ~static_cast<uint32_t>(NODE_BAND_TOGGLED | NODE_BAND_SELECTED);
        if (shift && d.isSelected()) d.nodeFlags |= NODE_BAND_TOGGLED;
    }
}

void listBase::bandSelect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    int32_t lo = topRow + rowAt(x0, y0);
    int32_t hi = topRow + rowAt(x1, y1);
    if (lo > hi) {
        const int32_t t = lo;
        lo = hi;
        hi = t;
    }
    for (nodeWalk w(*this, true); w.node(); w.advance()) {
        nodeRecord& d = w.node()->data;
        const int32_t r = w.row();
        const bool inside = r >= 0 && r >= lo && r <= hi;
        const bool toggled = (d.nodeFlags & NODE_BAND_TOGGLED) != 0;
        const bool byBand = (d.nodeFlags & NODE_BAND_SELECTED) != 0;
        bool select = false, unselect = false;
        if (toggled) {
            if (d.isSelected() && inside) unselect = true;
            if (!d.isSelected() && !inside) {
                select = true;
                d.nodeFlags &= ~static_cast<uint32_t>(NODE_BAND_TOGGLED);
            }
        } else if (!d.isSelected()) {
            if (inside) {
                select = true;
                d.nodeFlags |= NODE_BAND_SELECTED;
            }
        } else if (byBand && !inside) {
            unselect = true;
            d.nodeFlags &= ~static_cast<uint32_t>(NODE_BAND_SELECTED);
        }
        if (select) d.nodeFlags |= NODE_SELECTED;
        if (unselect) d.nodeFlags &= ~static_cast<uint32_t>(NODE_SELECTED);
        if ((select || unselect) && d.treeItem) markRow(treeWindow, d.treeItem, select, true);
    }
}

void listBase::mouseDown(int32_t row, int32_t x, HTREEITEM item, int32_t inParent) {
    pendingClickRow = 0;
    treeNode* node = nodeAtRow(topRow + row);
    if (!node || node->data.treeItem != item) {
        syncTopRowFromTree();
        node = nodeAtRow(topRow + row);
        // The row arithmetic and the control disagree: the item hit wins.
        if (item && (!node || node->data.treeItem != item)) rowOfItem(item, &node);
    }

    RECT text{};
    const bool hasText = item && TreeView_GetItemRect(treeWindow, item, &text, TRUE) != FALSE;
    // The text's edges measured as x is, from the list's left edge.
    const int32_t textLeft = text.left + leftMargin;
    const int32_t textRight = text.right + leftMargin;

    // The expand button, left of the row's image.
    if (hasText && node && x > kMarkerColumnWidth && x < textLeft - 20) {
        if (node->data.nodeKind == NODE_FOLDER) {
            TreeView_Expand(treeWindow, item, TVE_EXPAND);
            expandNode(topRow + row, node);
            return;
        }
        if (node->data.nodeKind == NODE_FOLDER_EXPANDED && item != rootItem) {
            TreeView_Expand(treeWindow, item, TVE_COLLAPSE);
            collapseNode(topRow + row, node);
            return;
        }
    }

    if (!hasText || x < textLeft - 20 || x > textRight) {
        // The rubber band.
        if (!keyHeld(VK_CONTROL)) deselectAll();
        beginBand();
        POINT start = cursorIn(treeWindow);
        POINT last = start;
        drawBand(start, last);
        while (StillDown()) {
            const POINT p = cursorIn(treeWindow);
            bool removed = true;
            if (p.y < shortRect.top || p.y > shortRect.bottom) {
                drawBand(start, last);
                const int32_t oldTop = topRow;
                scroll(p.y < shortRect.top ? 1 : -1, 0, 0);
                start.y += (oldTop - topRow) * rowHeight;
                bandSelect(start.x, start.y, p.x, p.y);
            } else if (p.x > shortRect.right || p.x < shortRect.left) {
                drawBand(start, last);
                const int32_t oldScroll = hScroll;
                const bool right = p.x > shortRect.right;
                scrollSideways(right ? -1 : 1);
                if (hScroll != oldScroll)
                    start.x += right ? -kHorizontalScrollUnit : kHorizontalScrollUnit;
            } else if (samePoint(p.x, p.y, last.x, last.y)) {
                removed = false;
            } else {
                drawBand(start, last);
                bandSelect(start.x, start.y, p.x, p.y);
            }
            if (removed) drawBand(start, p);
            last = p;
        }
        drawBand(start, last);
        if (last.y == start.y) {
            const int32_t under = rowAt(start.x, start.y);
            if (under >= 0) deselectRow(topRow + under);
        }
        if (owner) owner->showSelectionInPanes();
        return;
    }

    if (!node) return;
    const bool ctrl = keyHeld(VK_CONTROL);
    const bool shift = keyHeld(VK_SHIFT);
    // A plain click on the text of a row that is selected already may begin
    // a name edit later (the subclass's idle decides).
    const POINT start = cursorIn(treeWindow);
    if (PtInRect(&text, start) && node->data.isSelected() && !ctrl && !shift) {
        pendingClickRow = row + 1;
        pendingClickTime = TickCount();
        pendingClickPoint = start;
        pendingClickItem = item;
    }
    if (!ctrl && !shift) {
        if (!node->data.isSelected()) deselectAll();
    } else if (shift) {
        extendSelectionTo(topRow + row);
    }
    if (!node->data.isSelected()) {
        selectNode(node);
    } else if (ctrl && !shift) {
        node->data.nodeFlags &= ~static_cast<uint32_t>(NODE_SELECTED);
        if (node->data.treeItem) markRow(treeWindow, node->data.treeItem, false, false);
    }

    const bool mayDrag = !(owner && owner->modalRun());
    while (StillDown()) {
        mouseHeld = 1;
        if (mayDrag) {
            const POINT p = cursorIn(treeWindow);
            if (std::abs(p.x - start.x) + std::abs(p.y - start.y) > kDragThreshold) {
                // A press that drags is no click: no name edit follows it.
                pendingClickRow = 0;
                mouseHeld = 0;
                dragSelection(start, inParent);
                return;
            }
        }
        mouseHeld = 0;
    }
    mouseHeld = 0;
}

void listBase::dragSelection(POINT start, int32_t inParent) {
    if (!treeWindow) return;
    HWND drawWindow = inParent ? GetParent(treeWindow) : treeWindow;
    if (!drawWindow) return;
    HDC dc = inParent ? GetDCEx(drawWindow, nullptr, DCX_CACHE) : GetDC(drawWindow);
    if (!dc) return;
    if (inParent) {
        // Drawn over the parent's children, but inside its client area.
        RECT client{};
        GetClientRect(drawWindow, &client);
        IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    }

    // The frames of the selected visible rows.
    HRGN outline = CreateRectRgn(0, 0, 0, 0);
    for (nodeWalk w(*this, false); outline && w.node() && w.row() <= bottomRow; w.advance()) {
        const treeNode* n = w.node();
        if (w.row() < topRow || !n->data.isSelected() || !isShownKind(n->data.nodeKind)) continue;
        RECT r = rowTextRect(w.row());
        r.left -= 20;
        HRGN frame = frameRegion(r, 3);
        if (frame) {
            CombineRgn(outline, outline, frame, RGN_OR);
            DeleteObject(frame);
        }
    }
    POINT last = start;
    if (inParent && outline) {
        // The rows lie in the list's control; the drawing is on its parent.
        const RECT place = windowRectIn(treeWindow, drawWindow);
        OffsetRgn(outline, place.left, place.top);
        MapWindowPoints(treeWindow, drawWindow, &last, 1);
    }
    invertRegion(dc, outline);

    dropState state;
    state.dropRow = -1;
    // Off the list nothing is dropped: the highlight goes and the drop row
    // with it.
    auto leaveDropRow = [&](POINT q) {
        if (state.dropRow < 0) return;
        trackDropTarget(q.x, -1, &state, 0, inParent);
        state.dropRow = -1;
    };
    while (StillDown()) {
        POINT p = cursorIn(drawWindow);
        if (inParent || inShortRect(shortRect, p)) {
            if (samePoint(p.x, p.y, last.x, last.y)) continue;
            POINT q = p;
            if (inParent) MapWindowPoints(drawWindow, treeWindow, &q, 1);
            if (PtInRect(&clientRect, q))
                trackDropTarget(q.x, q.y, &state, 0, inParent);
            else
                leaveDropRow(q);
        } else if (p.y < shortRect.top || p.y >= shortRect.bottom) {
            const bool up = p.y < shortRect.top;
            trackDropTarget(p.x, p.y, &state, 1, inParent);
            state.dropRow = -1;
            invertRegion(dc, outline);
            if (up && topRow > 0) scroll(1, 0, 0);
            if (!up && bottomRow < rowCount) scroll(-1, 0, 0);
            invertRegion(dc, outline);
            continue;
        } else {
            leaveDropRow(p);
        }
        invertRegion(dc, outline);
        if (outline) OffsetRgn(outline, p.x - last.x, p.y - last.y);
        invertRegion(dc, outline);
        last = p;
    }
    invertRegion(dc, outline);
    ReleaseDC(drawWindow, dc);
    if (outline) DeleteObject(outline);

    if (state.dropRow >= 0) {
        trackDropTarget(last.x, -1, &state, 0, inParent);
        dropOn(state.dropRow);
    }
}

}  // namespace vistrel
