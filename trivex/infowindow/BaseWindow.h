// The geometry that the plug-in's MDI children share (the plot window and
// the info window), and baseWindow, the base class of the info window.
#pragma once

#include <windows.h>

#include <cstdint>

namespace trivex {

// The plug-in's windows keep their object in their extra window words: the
// object at word 0 and, while the object is bound, the marker at word 4.
constexpr int kWindowExtraBytes = 64;
constexpr int kObjectWord = 0;
constexpr int kMarkerWord = 4;
constexpr LONG_PTR kBoundMarker = 0x1234ABCD;

// The extra word at a byte offset of the 32-bit layout; each word is
// pointer-sized in the 64-bit build.
LONG_PTR windowWord(void* window, int word);
void setWindowWord(void* window, int word, LONG_PTR value);
// The object at a word of a window whose marker is set; null otherwise.
void* boundObject(void* window, int objectWord);

// Registers one of the plug-in's window classes (own device context,
// redrawn when sized, 64 extra bytes) unless the plug-in has it already;
// the atom goes to *atom. False when the class could not be registered.
bool registerPluginClass(const char* name, WNDPROC procedure, HBRUSH background, uint16_t* atom);
// An MDI child of Vorn's client, made hidden at 10050, 50 (outside the
// visible frame) with the size 300 by 500, until its owner places it.
HWND createOffFrameChild(DWORD extendedStyle, const char* className, const char* title, DWORD style,
                         HMENU id);

// Moves the window to (x, y) of its parent's client area, keeping the size
// of its own client area.
void moveClientTo(void* window, int32_t x, int32_t y);
// Resizes the window so that its client area gets that width and height
// (0 or less keeps the present one).
void setClientSize(void* window, int32_t width, int32_t height);
// Tells Vorn that the window is about to go and has Vorn's MDI client
// destroy it.
void destroyChildWindow(void* window);

class baseWindow {
public:
    baseWindow() = default;
    // Not virtual: the owner deletes the derived object.
    ~baseWindow();
    baseWindow(const baseWindow&) = delete;
    baseWindow& operator=(const baseWindow&) = delete;

    virtual void* createWindow(void* parameter) = 0;
    virtual int registerWindowClass(uint16_t* atom) = 0;

    void moveTo(int32_t x, int32_t y) { moveClientTo(hwnd, x, y); }
    void setContentSize(int32_t width, int32_t height) { setClientSize(hwnd, width, height); }

    void* hwnd = nullptr;
    uint16_t classAtom = 0;
};

}  // namespace trivex
