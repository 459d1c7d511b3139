// The base of every scene: a name, an info window, the object, attribute
// and display lists, the requests that the drawing pass reads, and the
// window's rendering and device contexts. A plot window derives from it;
// the requests of a nested scene travel up to the window that draws it.
#pragma once

#include "InfoWindow.h"
#include "SceneLists.h"

#include <cstdint>

namespace trivex {

class trivexBase {
public:
    trivexBase();
    virtual ~trivexBase();
    trivexBase(const trivexBase&) = delete;
    trivexBase& operator=(const trivexBase&) = delete;

    // ---- the virtual operations, in slot order ----
    virtual void markModified() { modified = 1; }
    virtual void setName(const char* text);
    // Level 0 asks for a recompile at the next periodic step and refreshes
    // the info window's marked panes; every level goes on to the parent.
    virtual void invalidate(int32_t level);
    virtual int recompile();
    // Closes and deletes the info window when it is the given window (or
    // none is given).
    virtual void closeChildWindow(void* window);
    virtual void releaseFonts() {}
    virtual int periodicStep();
    virtual int ownsWindow(void* window) const;
    virtual int windowMessage(void* window, int32_t code, const ZULItem* items);
    // Makes the lists and, when asked, shows the info window; 0, 1 without
    // memory, or the code of binding the lists.
    virtual int initialise(int32_t unused, int32_t showInfo);
    virtual int clearDisplayList();
    virtual int addDefaultAxes() { return 0; }
    virtual int redraw();
    // 1: the scene writes no macro of its own.
    virtual int saveMacro(const char*) { return 1; }

    // The info window is shown (made first when there is none) and brought
    // to the top; titled with the scene path and " Info". 0, 1 when it
    // cannot be made, or the code of binding the lists.
    int showInfoWindow();
    // The names from the window down to this scene, joined by colons; the
    // empty text when it does not fit the buffer.
    void getScenePath(char* buffer, int32_t size) const;
    int reloadChangedData() { return 0; }

    trivexBase* parentScene = nullptr;
    char name[64] = "";
    int32_t recompileRequest = 0;
    int32_t recordingMacro = 0;
    int32_t modified = 0;
    int32_t compileNeeded = 0;
    int32_t autoscalePending = 0;
    infoWindow* info = nullptr;
    displayList* display = nullptr;
    attributeList* attributes = nullptr;
    objectList* objects = nullptr;
    void* glContext = nullptr;
    void* deviceContext = nullptr;
    char macroName[32] = "";
};

}  // namespace trivex
