// Small routines on the items of a tree-view control that both lists use:
// inserting an item, the row images, the height of a row, the selection
// mark of a row and the control's own selected state.
#include "ListBase.h"

namespace vistrel {
namespace {

// Doubles as the completeness check in makeRowImages, which loads ids kFirstRowBitmap to
// kFirstRowBitmap + 4. Raising it requires a bitmap under the next id, or no list is made.
constexpr int32_t kRowImageCount = 5;

// Returns 0 also when the control rejects the item, so a failed query reads as none of the bits
// being set.
UINT itemState(HWND control, HTREEITEM item, UINT mask) {
    TVITEMA it{};
    it.mask = TVIF_STATE | TVIF_HANDLE;
    it.hItem = item;
    it.stateMask = mask;
    if (!SendMessageA(control, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it))) return 0;
    return it.state & mask;
}

// A bit in mask but not in state is cleared; bits outside mask keep their value.
void setItemState(HWND control, HTREEITEM item, UINT state, UINT mask) {
    TVITEMA it{};
    it.mask = TVIF_STATE | TVIF_HANDLE;
    it.hItem = item;
    it.state = state;
    it.stateMask = mask;
    SendMessageA(control, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it));
}

// Paints the item's text rectangle now: the control paints into its own
// device context clipped to that rectangle.
void paintRowNow(HWND control, HTREEITEM item) {
    RECT text{};
    if (!TreeView_GetItemRect(control, item, &text, TRUE)) return;
    HDC dc = GetDC(control);
    if (!dc) return;
    // GetClipRgn fills an existing region, so an empty one is made first. It returns 1 only if the
    // device context had a clip region.
    HRGN saved = CreateRectRgn(0, 0, 0, 0);
    const bool hadClip = saved && GetClipRgn(dc, saved) == 1;
    HRGN clip = CreateRectRgnIndirect(&text);
    SelectClipRgn(dc, clip);
    // With a device context in wParam the tree view paints into it directly instead of calling
    // BeginPaint, so the row is drawn before this call returns.
    SendMessageA(control, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    SelectClipRgn(dc, hadClip ? saved : nullptr);
    if (clip) DeleteObject(clip);
    if (saved) DeleteObject(saved);
    ReleaseDC(control, dc);
}

}  // namespace

HTREEITEM insertTreeItem(HWND control, const char* text, LPARAM data, int32_t image,
                         HTREEITEM insertAfter, HTREEITEM parent) {
    if (!control) return nullptr;
    TVINSERTSTRUCTA is{};
    is.hParent = parent ? parent : TVI_ROOT;
    // After the parent's own row is before its first child.
    if (!insertAfter)
        is.hInsertAfter = TVI_LAST;
    else if (parent && insertAfter == parent)
        is.hInsertAfter = TVI_FIRST;
    else
        is.hInsertAfter = insertAfter;
    is.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    is.item.pszText = const_cast<char*>(text ? text : "");
    is.item.iImage = image;
    is.item.iSelectedImage = image;
    is.item.lParam = data;
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(control, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&is)));
}

// Returns a list of all the images or null. The tree view does not destroy the list it is given,
// so that stays with the caller.
HIMAGELIST makeRowImages(HWND control, HINSTANCE module) {
    HIMAGELIST list = ImageList_Create(kRowImageSize, kRowImageSize, ILC_COLOR24, 4, 0);
    if (!list) return nullptr;
    int32_t added = 0;
    for (int32_t i = 0; i < kRowImageCount; ++i) {
        HBITMAP bitmap =
            static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCEA(kFirstRowBitmap + i),
                                            IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        // A skipped bitmap would shift later images down one index, so the short count below
        // discards the whole list.
        if (!bitmap) continue;
        if (ImageList_Add(list, bitmap, nullptr) >= 0) ++added;
        // ImageList_Add copied the pixels, so the bitmap is no longer needed.
        DeleteObject(bitmap);
    }
    if (added < kRowImageCount) {
        ImageList_Destroy(list);
        return nullptr;
    }
    if (control) TreeView_SetImageList(control, list, TVSIL_NORMAL);
    return list;
}

// Either output may be null; both are zero when there is no control or no row can be measured.
void measureRowHeight(HWND control, RECT* rect, int32_t* height) {
    RECT first{};
    int32_t h = 0;
    if (control && TreeView_GetCount(control) > 0) {
        // The row pitch: an item's rectangle may leave out the row's last
        // pixel line (Wine's does).
        HTREEITEM item = TreeView_GetFirstVisible(control);
        if (item && TreeView_GetItemRect(control, item, &first, FALSE)) {
            h = TreeView_GetItemHeight(control);
            if (h <= 0) h = first.bottom - first.top;
        }
    } else if (control) {
        // An empty control has no row to measure, so two temporary root rows are inserted and the
        // distance between their tops is taken: tops at 0 and 16 give 16. Both are deleted again,
        // leaving the control empty.
        HTREEITEM a = insertTreeItem(control, "root", 1, 0, nullptr, nullptr);
        HTREEITEM b = insertTreeItem(control, "moot", 1, 1, a, nullptr);
        RECT second{};
        if (a && b && TreeView_GetItemRect(control, a, &first, FALSE) &&
            TreeView_GetItemRect(control, b, &second, FALSE))
            h = second.top - first.top;
        if (b) TreeView_DeleteItem(control, b);
        if (a) TreeView_DeleteItem(control, a);
    }
    if (rect) *rect = first;
    if (height) *height = h;
}

// The drop highlight serves as the mark because a tree view selects only one item itself, while
// many rows can be highlighted. An unchanged mark returns early, without repainting or touching
// TVIS_SELECTED.
void markRow(HWND control, HTREEITEM item, bool select, bool repaint) {
    if (!control || !item) return;
    const UINT state = itemState(control, item, TVIS_SELECTED | TVIS_DROPHILITED);
    const bool marked = (state & TVIS_DROPHILITED) != 0;
    if (marked == select) return;
    if (select)
        setItemState(control, item, TVIS_DROPHILITED, TVIS_DROPHILITED);
    else
        setItemState(control, item, 0, TVIS_DROPHILITED | TVIS_SELECTED);
    if (repaint) paintRowNow(control, item);
}

heldDrawing::heldDrawing(HWND control)
    : control_(control), wasVisible_(control && IsWindowVisible(control)) {
    if (!control_) return;
    SendMessageA(control_, WM_SETREDRAW, FALSE, 0);
    // DefWindowProc clears WS_VISIBLE here and sets it again on TRUE. A control that was hidden
    // skips both, or the destructor would make it visible.
    if (wasVisible_) DefWindowProcA(control_, WM_SETREDRAW, FALSE, 0);
}

heldDrawing::~heldDrawing() {
    if (!control_) return;
    if (wasVisible_) DefWindowProcA(control_, WM_SETREDRAW, TRUE, 0);
    SendMessageA(control_, WM_SETREDRAW, TRUE, 0);
    // Nothing was painted while drawing was held, so the control and its frame are redrawn at
    // once.
    if (wasVisible_)
        RedrawWindow(control_, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
}

// Only the state bit is cleared; the drop highlight set by markRow stays.
void clearTreeSelection(HWND control, HTREEITEM item) {
    if (!control || !item) return;
    if (itemState(control, item, TVIS_SELECTED)) setItemState(control, item, 0, TVIS_SELECTED);
}

}  // namespace vistrel
