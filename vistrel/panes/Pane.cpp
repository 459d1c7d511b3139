/*
 * Holds the panes as a tree of singly linked child lists and turns event codes into calls of the
 * panes' virtual operations. A broadcast goes to a pane first and then down its children in the
 * order they were added, and a non-zero answer ends it. The flags that show, hide and takeFocus
 * set, with the resize mode, decide which events reach a pane's operations.
 */
#include "Pane.h"

#include <new>

namespace vistrel {
void frameClient(HWND window, HBRUSH brush) {
    if (!window) return;
    RECT r{};
    GetClientRect(window, &r);
    InflateRect(&r, -1, -1);
    HDC dc = GetDC(window);
    if (!dc) return;
    FrameRect(dc, &r, brush);
    ReleaseDC(window, dc);
}

void myPane::takeFocus() {
    // The system owns this brush, so nothing here deletes it.
    frameClient(window, GetSysColorBrush(COLOR_HIGHLIGHT));
    hasFocus = 1;
}

void myPane::show() {
    visible = 1;
    if (window) InvalidateRect(window, &rect, TRUE);
}

void myPane::hide() {
    visible = 0;
    if (window) InvalidateRect(window, &rect, TRUE);
}

void eraseFocusFrame(HWND window) {
    frameClient(window, GetSysColorBrush(COLOR_WINDOW));
}

int myPane::addChild(myPane* pane) {
    if (!pane) return -1;
    auto* node = new (std::nothrow) paneNode{pane, nullptr};
    if (!node) return -1;
    // end points at the link to fill, first children itself, so an empty list needs no case of its
    // own.
    paneNode** end = &children;
    while (*end) end = &(*end)->next;
    *end = node;
    return 0;
}

myPane* myPane::findPane(int32_t wanted) {
    if (id == wanted) return this;
    for (paneNode* n = children; n; n = n->next)
        if (myPane* found = n->pane->findPane(wanted)) return found;
    return nullptr;
}

int myPane::handleEvent(int32_t code, void* data) {
    switch (code) {
        case EVENT_DRAW:
            if (visible) draw();
            return 0;
        case EVENT_RESIZE: {
            if (resizeMode == RESIZE_NONE || !data) return 0;
            const auto* change = static_cast<const sizeChange*>(data);
            resize(change->dx, change->dy);
            if (id > 0 && visible) draw();
            return 0;
        }
        case EVENT_ACTIVATE:
            if (visible) activate();
            return 0;
        case EVENT_COMMIT_EDITS: commitEdits(); return 0;
        case EVENT_LIMIT_RESIZE: {
            if (resizeMode == RESIZE_NONE || !visible || !data) return 0;
            auto* change = static_cast<sizeChange*>(data);
            // The pane writes its limit into the shared dy, so later panes test the corrected
            // value; the answer is dropped so that the broadcast still reaches them.
            limitResize(*change, &change->dy);
            return 0;
        }
        default: break;
    }
    if (code >= EVENT_EDIT_FIRST && code <= EVENT_EDIT_LAST) {
        if (id == kObjectTreeId) {
            if (owner) owner->objectListEditCommand(code);
            return 0;
        }
        if (visible && hasFocus && acceptsEditCommands) return editCommand(code);
    }
    return 0;
}

int myPane::broadcast(int32_t code, void* data) {
    if (int answer = handleEvent(code, data)) return answer;
    for (paneNode* n = children; n; n = n->next)
        if (int answer = n->pane->broadcast(code, data)) return answer;
    return 0;
}

void myPane::setRect(const RECT& r) {
    rect = r;
    shortRect = toShortRect(r);
}

void myPane::deleteChildren() {
    while (paneNode* n = children) {
        // The node is unlinked before it is freed, so children ends null.
        children = n->next;
        delete n->pane;
        delete n;
    }
}

}  // namespace vistrel
