// The browser's object list over tree view 15: making it, the tree views'
// subclass procedure that turns the control's mouse, keyboard and scroll
// messages into the list's operations, and the browser's handling of the
// control's notifications.
#include "Browser.h"
#include "VistrelResources.h"

#include <commctrl.h>
#include <windowsx.h>

namespace vistrel {
namespace {

// The tree views' own window procedure, which every message not taken here
// goes to.
WNDPROC standardTreeProcedure = nullptr;

// The tick of the last mouse move over the object list.
uint32_t lastMoveTime = 0;

constexpr DWORD kObjectTreeStyles = WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS |
                                    TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS |
                                    TVS_SHOWSELALWAYS;

LRESULT standard(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    return standardTreeProcedure
               ? CallWindowProcA(standardTreeProcedure, w, message, wParam, lParam)
               : DefWindowProcA(w, message, wParam, lParam);
}

}  // namespace

// The list is made over the template's tree view: its styles, its row
// images, its rows and metrics. 0; -1 when the list cannot be made.
int vornObjectBrowser::makeObjectList() {
    HWND control = GetDlgItem(window, CTL_OBJECT_TREE);
    if (!control) return 0;
    SetWindowLongA(control, GWL_STYLE, GetWindowLongA(control, GWL_STYLE) | kObjectTreeStyles);
    HIMAGELIST images = makeRowImages(control, module().moduleHandle);
    delete objectList;
    objectList = new (std::nothrow) itemsList(this, module().moduleHandle);
    if (!objectList) {
        if (images) ImageList_Destroy(images);
        return -1;
    }
    objectList->treeWindow = control;
    objectList->window = control;
    objectList->visible = 1;
    objectList->resizeMode = RESIZE_BOTH;
    objectList->showWaves = showWaves;
    objectList->showVariables = showVariables;
    objectList->showStrings = showStrings;
    RECT first{};
    measureRowHeight(control, &first, &listRowHeight);
    objectList->build(0, 0);
    objectList->prepareMetrics(listRowHeight);
    objectList->imageList = images;
    // The hover description is offered once the list is there.
    tipsArmed = 1;
    subclassTree(control);
    objectList->reserveMarkerColumn();
    return 0;
}

void subclassTree(HWND control) {
    if (!control ||
        reinterpret_cast<WNDPROC>(GetWindowLongPtrA(control, GWLP_WNDPROC)) == treeWindowProcedure)
        return;
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(treeWindowProcedure)));
    if (previous != treeWindowProcedure) standardTreeProcedure = previous;
}

namespace {

// Tree view 25 while an experiment file is browsed: presses, characters,
// keys and scrolling go to the experiment list; a double click or a right
// click does nothing there.
// What both lists do with a message of their control: the list draws
// after the control, and takes the keys, characters and presses itself.
// False for any other message.
bool listMessage(listBase* list, HWND w, UINT message, WPARAM wParam, LPARAM lParam,
                 LRESULT* result) {
    *result = 0;
    switch (message) {
        case WM_PAINT:
            *result = standard(w, message, wParam, lParam);
            list->update();
            return true;
        case WM_HELP: return true;
        case WM_KEYDOWN: list->keyDown(static_cast<int32_t>(wParam)); return true;
        case WM_CHAR: list->typeAhead(static_cast<int32_t>(wParam)); return true;
        case WM_LBUTTONDOWN:
            SetFocus(w);
            list->press();
            return true;
        case WM_MOUSEWHEEL:
            PostMessageA(w, WM_VSCROLL,
                         GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
            return true;
        default: return false;
    }
}

LRESULT experimentTreeMessage(experimentList* list, HWND w, UINT message, WPARAM wParam,
                              LPARAM lParam) {
    if (LRESULT result = 0; listMessage(list, w, message, wParam, lParam, &result)) return result;
    switch (message) {
        case WM_VSCROLL:
            list->scrollCode(LOWORD(wParam));
            return standard(w, message, wParam, lParam);
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN: return 0;
        case WM_MOUSEMOVE: ArrowCursor(); return 0;
        default: return standard(w, message, wParam, lParam);
    }
}

}  // namespace

LRESULT CALLBACK treeWindowProcedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    vornObjectBrowser* browser = module().theBrowser;
    if (browser && browser->experimentList && w == browser->experimentList->treeWindow)
        return experimentTreeMessage(browser->experimentList, w, message, wParam, lParam);
    itemsList* list = browser ? browser->objectList : nullptr;
    // A closing browser's control still needs its own procedure.
    if (!list || w != list->treeWindow) return standard(w, message, wParam, lParam);
    if (LRESULT result = 0; listMessage(list, w, message, wParam, lParam, &result)) return result;
    switch (message) {
        case WM_NCCALCSIZE:
        case WM_NCHITTEST:
        case WM_NCPAINT:
            return list->frameMessage(message, lParam, standard(w, message, wParam, lParam));
        case WM_HSCROLL:
            if (list->marker) list->marker->eraseMarker(w);
            standard(w, message, wParam, lParam);
            list->placeMarker(3);
            return 0;
        case WM_VSCROLL: {
            list->scrollCode(LOWORD(wParam));
            const LRESULT result = standard(w, message, wParam, lParam);
            list->placeMarker(1);
            return result;
        }
        case WM_MOUSEMOVE:
            if (browser->tipsArmed) {
                lastMoveTime = TickCount();
                browser->tipPending = 1;
            } else {
                ArrowCursor();
            }
            return 0;
        case WM_LBUTTONDBLCLK: {
            const DWORD at = GetMessagePos();
            TVHITTESTINFO hit{};
            hit.pt = POINT{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
            ScreenToClient(w, &hit.pt);
            SendMessageA(w, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            browser->doubleClick(hit.hItem);
            return 0;
        }
        case WM_RBUTTONDOWN: {
            SetFocus(w);
            TVHITTESTINFO hit{};
            hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            SendMessageA(w, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            list->contextItem = hit.hItem;
            POINT screen = hit.pt;
            ClientToScreen(w, &screen);
            browser->showContextMenu(screen, w, hit.hItem);
            return 0;
        }
        case WM_COMMAND:
            if (lParam == 0 && browser->contextCommand(w, LOWORD(wParam))) return 0;
            return standard(w, message, wParam, lParam);
        case WM_COPY: {
            itemText paths;
            if (list->selectionText(paths, SEPARATOR_SEMICOLON))
                ReportFailedCopy(browser->window, "Vistrel", paths.copyItemsToClipboard());
            return 0;
        }
        default: return standard(w, message, wParam, lParam);
    }
}

// The object list keeps its selection in its nodes and shows it with the
// row mark, so the control's own selected state is cleared again. The
// control may expand items when the list asks it (the list's own requests
// are the only ones that reach it: the subclass procedure takes every
// click, double click and key).
LRESULT vornObjectBrowser::treeNotification(int32_t controlId, const NMHDR* header) {
    if (!header) return 0;
    if (controlId == CTL_INFO_PANE) {
        ZULHistoryNotice("Notify from Info Pane\r");
        return 0;
    }
    if (controlId == CTL_EXPT_TREE && experimentList) {
        // The experiment list keeps its selection in its nodes as well.
        switch (header->code) {
            case TVN_ITEMEXPANDEDA:
            case NM_DBLCLK: return 1;
            case TVN_SELCHANGEDA: {
                const auto* change = reinterpret_cast<const NMTREEVIEWA*>(header);
                clearTreeSelection(experimentList->treeWindow, change->itemNew.hItem);
                return 0;
            }
            default: return 0;
        }
    }
    if (controlId != CTL_OBJECT_TREE || !objectList) return 0;
    switch (header->code) {
        case TVN_ENDLABELEDITA: {
            const auto* edit = reinterpret_cast<const NMTVDISPINFOA*>(header);
            objectList->endEditing(edit->item.pszText ? edit->item.pszText : "", edit->item.hItem);
            return 0;
        }
        case TVN_BEGINLABELEDITA: {
            const auto* edit = reinterpret_cast<const NMTVDISPINFOA*>(header);
            objectList->labelEditBegins(edit->item.pszText, edit->item.hItem);
            return 0;
        }
        case TVN_ITEMEXPANDEDA:
        case NM_DBLCLK: return 1;
        case TVN_SELCHANGEDA: {
            const auto* change = reinterpret_cast<const NMTREEVIEWA*>(header);
            clearTreeSelection(objectList->treeWindow, change->itemNew.hItem);
            return 0;
        }
        default: return 0;
    }
}

}  // namespace vistrel
