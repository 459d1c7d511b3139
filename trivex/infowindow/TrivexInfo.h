// The info window of a scene: a tool-style MDI child of Vorn's frame,
// class "QV_TrivexInfo", titled with the scene path and " Info".
//
// This is the window's frame: its class, creation, placement, showing,
// closing and its recreation lines. The three list panes and their editing
// come with the info window's own work.
#pragma once

#include "BaseWindow.h"
#include "InfoWindow.h"

namespace trivex {

class trivexInfo : public baseWindow, public infoWindow {
public:
    // Null when the window cannot be made.
    static trivexInfo* create();
    ~trivexInfo() override;

    void* createWindow(void* parameter) override;
    int registerWindowClass(uint16_t* atom) override;

    void* windowHandle() const override { return hwnd; }
    // SW_SHOW, then back inside Vorn's frame.
    void show() override;
    void setTitle(const char* title) override;
    void getScreenRect(int32_t rect[4]) const override;
    void setContentSize(int32_t width, int32_t height) override {
        baseWindow::setContentSize(width, height);
    }
    void moveTo(int32_t left, int32_t top) override { baseWindow::moveTo(left, top); }
    int attachLists(displayList* display, objectList* objects, attributeList* attributes,
                    trivexBase* scene) override;
    void detachScene() override { owner = nullptr; }
    void markForUpdate(int32_t panes) override { updateBits |= panes & 7; }
    void updateMarkedPanes() override { updateBits = 0; }
    void idleUpdatePanes() override { updateBits = 0; }
    int canDeleteSelection() override { return 0; }
    void duplicateSelection() override {}
    int writeRecreation(recreationText& text) override;
    void setFrame(int32_t left, int32_t top, int32_t right, int32_t bottom) override;

    trivexBase* owner = nullptr;
    displayList* display = nullptr;
    objectList* objects = nullptr;
    attributeList* attributes = nullptr;
    int32_t updateBits = 0;

private:
    trivexInfo() = default;
};

// The routine that scenes make their info windows with.
infoWindow* makeTrivexInfo();

}  // namespace trivex
