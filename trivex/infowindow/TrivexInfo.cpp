#include "TrivexInfo.h"

#include "RecreationText.h"
#include "SmallRoutines.h"
#include "TrivexBase.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <cstdio>
#include <new>

namespace trivex {
namespace {

constexpr char kClassName[] = "QV_TrivexInfo";
// The info window's words: the owner scene at word 0, the window object at
// word 8.
constexpr int kInfoObjectWord = 8;
constexpr int kPlaceX = 50;
constexpr int kPlaceY = 50;
constexpr int32_t kFallbackFrame = 300;

trivexInfo* objectOf(HWND window) {
    return static_cast<trivexInfo*>(boundObject(window, kInfoObjectWord));
}

LRESULT CALLBACK infoClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (ForwardWinMessageToHost(window, message, wParam, lParam, 0)) return 0;
    bool handled = false;
    if (trivexInfo* info = objectOf(window)) {
        if (message == WM_CLOSE && info->owner) {
            // The scene deletes the window object.
            info->owner->closeChildWindow(window);
            handled = true;
        }
    }
    ForwardWinMessageToHost(window, message, wParam, lParam, 1);
    return handled ? 0 : DefMDIChildProcA(window, message, wParam, lParam);
}

}  // namespace

trivexInfo* trivexInfo::create() {
    trivexInfo* info = new (std::nothrow) trivexInfo;
    if (!info) return nullptr;
    info->hwnd = info->createWindow(nullptr);
    if (!info->hwnd) {
        delete info;
        return nullptr;
    }
    SetWindowLongPtrA(static_cast<HWND>(info->hwnd), GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(GetThisZULModule()));
    return info;
}

trivexInfo::~trivexInfo() {
    if (hwnd) setWindowWord(hwnd, kMarkerWord, 0);
}

int trivexInfo::registerWindowClass(uint16_t* atom) {
    if (!registerPluginClass(kClassName, infoClassProc, GetSysColorBrush(COLOR_3DLIGHT), atom) &&
        WindowsErrorToVornError(static_cast<int32_t>(GetLastError())) != 0)
        ZULHistoryNotice("Failed in RegisterZULWindowClass\r");
    return 0;
}

void* trivexInfo::createWindow(void*) {
    registerWindowClass(&classAtom);
    const auto id = static_cast<UINT_PTR>(GetTickCount() | 0xF1F10000u);
    return createOffFrameChild(WS_EX_TOOLWINDOW | WS_EX_MDICHILD, kClassName, "TrivexInfo",
                               WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                                   WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                               reinterpret_cast<HMENU>(id));
}

void trivexInfo::show() {
    ShowWindow(static_cast<HWND>(hwnd), SW_SHOW);
    fitWindowInFrame(hwnd);
}

void trivexInfo::setTitle(const char* title) {
    SetWindowTextA(static_cast<HWND>(hwnd), title);
}

void trivexInfo::getScreenRect(int32_t rect[4]) const {
    RECT r{};
    GetWindowRect(static_cast<HWND>(hwnd), &r);
    rect[0] = r.top;
    rect[1] = r.left;
    rect[2] = r.bottom;
    rect[3] = r.right;
}

int trivexInfo::attachLists(displayList* displayOfScene, objectList* objectsOfScene,
                            attributeList* attributesOfScene, trivexBase* scene) {
    display = displayOfScene;
    objects = objectsOfScene;
    attributes = attributesOfScene;
    owner = scene;
    setWindowWord(hwnd, kObjectWord, reinterpret_cast<LONG_PTR>(scene));
    setWindowWord(hwnd, kMarkerWord, kBoundMarker);
    setWindowWord(hwnd, kInfoObjectWord, reinterpret_cast<LONG_PTR>(this));
    baseWindow::moveTo(kPlaceX, kPlaceY);
    show();
    return 0;
}

int trivexInfo::writeRecreation(recreationText& text) {
    if (int err = text.appendLine("\tModifyTrivex showInfo")) return err;
    RECT r{};
    HWND w = static_cast<HWND>(hwnd);
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, static_cast<HWND>(GetHostClientWindow()),
                    reinterpret_cast<POINT*>(&r), 2);
    char line[128];
    std::snprintf(line, sizeof line, "\tModifyTrivex infoWindow={%ld,%ld,%ld,%ld}", r.left, r.top,
                  r.right, r.bottom);
    return text.appendLine(line);
}

void trivexInfo::setFrame(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (left < 0 || top < 0 || right < 0 || bottom < 0 || right <= left || bottom <= top) {
        left = top = 0;
        right = bottom = kFallbackFrame;
    }
    MoveWindow(static_cast<HWND>(hwnd), left, top, right - left, bottom - top, TRUE);
}

infoWindow* makeTrivexInfo() {
    return trivexInfo::create();
}

}  // namespace trivex
