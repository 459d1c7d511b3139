// The splitter: the thin bar between the object list above and the info
// pane below. Dragging it shares the height between them; a double click
// closes the info pane.
#pragma once

#include "Pane.h"

#include <windows.h>

#include <cstdint>

namespace vistrel {

// The bar's height.
constexpr int32_t kSplitterHeight = 7;

class heightSeparator : public paintedRect {
public:
    // The control gets its own procedure back and forgets the bar.
    ~heightSeparator() override;
    // Three lines across the top of the bar.
    void draw() override;
    void update() override { draw(); }
    // The drag; 0 for a double click or a press beside the bar, else 1.
    int click() override;
    // The bar is 7 pixels high; its window procedure is installed.
    int setUp() override;
    void resize(int32_t dx, int32_t dy) override;
    // A visible bar stops at minimumTop.
    int limitResize(const sizeChange& change, int32_t* dy) override;

    void showBar(int32_t shown);
    RECT barRectInParent() const;
    // The bar's top 20 pixels below the buttons; the info panes move with it.
    void placeBelowButtons(int32_t buttonAreaBottom);
    // The bar's top at y and the info pane 6 pixels below its bottom; only
    // for a visible bar unless always.
    void placeAt(int32_t y, bool always = false);
    // The bar at the top of the pane area, the info pane 20 pixels below it.
    void placeAtDefault(int32_t areaTop);
    void stretchTo(int32_t x);
    void repaintAround();

    uint32_t lastClickTime = 0;
    int16_t spare[2] = {};
    int32_t minimumTop = 0;
    myPane* linkedInfoPane = nullptr;
    WNDPROC previousProc = nullptr;

private:
    // Moves the bar by dy and the edges that meet it: the bottoms of the
    // lists and the tops of the info panes.
    void moveBoundary(int32_t dy);
    HWND control(int id) const;
    myPane* paneOf(int id) const;
};

LRESULT CALLBACK separatorProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace vistrel
