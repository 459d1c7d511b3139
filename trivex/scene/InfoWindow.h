// What a scene knows of its info window: the window that lists the scene's
// display list, objects and attributes. The window itself lives above the
// scene model; the plug-in installs the routine that makes one.
#pragma once

#include <cstdint>

namespace trivex {

class recreationText;
class trivexBase;
class displayList;
class objectList;
class attributeList;

// Panes of markForUpdate.
enum InfoPane : int32_t { PANE_DISPLAY = 1, PANE_OBJECTS = 2, PANE_ATTRIBUTES = 4 };

class infoWindow {
public:
    virtual ~infoWindow() = default;

    virtual void* windowHandle() const = 0;
    virtual void show() = 0;
    virtual void setTitle(const char* title) = 0;
    // The window's rectangle as top, left, bottom, right in the coordinates
    // of Vorn's MDI client, the frame in which moveTo places it (so that a
    // rectangle read here and placed again stays where it was).
    virtual void getFrameRect(int32_t rect[4]) const = 0;
    virtual void setContentSize(int32_t width, int32_t height) = 0;
    virtual void moveTo(int32_t left, int32_t top) = 0;
    // Binds the panes to the scene's lists; 0 or a failure code.
    virtual int attachLists(displayList* display, objectList* objects, attributeList* attributes,
                            trivexBase* scene) = 0;
    // The scene goes: the window forgets it.
    virtual void detachScene() = 0;
    virtual void markForUpdate(int32_t panes) = 0;
    virtual void updateMarkedPanes() = 0;
    virtual void idleUpdatePanes() = 0;
    // Vorn's duplicate command (window message 536): whether the selection
    // can be duplicated, and the duplicate.
    virtual int canDuplicateSelection() = 0;
    virtual void duplicateSelection() = 0;
    // "\tModifyTrivex showInfo" and the window's place in the frame.
    virtual int writeRecreation(recreationText& text) = 0;
    // Moves the window; a negative or empty rectangle gives 0, 0, 300, 300.
    virtual void setFrame(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
};

// Makes an info window (null when it cannot be made).
using infoWindowMaker = infoWindow* (*)();
void setInfoWindowMaker(infoWindowMaker maker);
infoWindow* makeInfoWindow();

}  // namespace trivex
