// The native plot window: an MDI child of Vorn's frame of class
// "QV_TrivexWindow", bound to its plot window object through its window
// words, holding the virtual trackball.
#pragma once

#include "Trackball.h"

#include <cstdint>

namespace trivex {

class plotWindow;

class trivexWindow {
public:
    // Registers the class (once per process) and creates the window hidden
    // and outside the visible frame; ok() is false when no window was made.
    trivexWindow();
    // Tells Vorn and has its MDI client destroy the window.
    ~trivexWindow();
    trivexWindow(const trivexWindow&) = delete;
    trivexWindow& operator=(const trivexWindow&) = delete;

    bool ok() const { return hwnd != nullptr; }
    // Binds the window to its object: the object's address in word 0 and
    // the marker in word 4. detach() clears the marker.
    void attach(plotWindow* window);
    void detach();
    // Invalidates the rectangle (left, top, right, bottom) or, without one,
    // the whole client area.
    void invalidateClient(const int32_t* rect = nullptr);
    void moveTo(int32_t x, int32_t y);
    void setContentSize(int32_t width, int32_t height);
    // Back inside Vorn's frame.
    void fitInFrame();
    // The client area in the coordinates of Vorn's MDI client, as top,
    // left, bottom, right.
    void getContentRect(int32_t rect[4]) const;
    // Places the window so that its client area covers the rectangle (top,
    // left, bottom, right).
    void setContentRect(const int32_t rect[4]);

    // The trackball with the window's capture and cursor.
    void beginDrag(int32_t x, int32_t y);
    void endDrag();
    int stepTrackball(rotationMatrix matrix);

    void* hwnd = nullptr;
    uint16_t classAtom = 0;
    rotationController trackball;
};

// The object bound to a native window; null when none is (or no longer).
plotWindow* trivexOfWindow(void* window);

}  // namespace trivex
