/*
 * Supplies the window classes behind the light dialog's two dials. Their shared window procedure
 * holds no state: it passes painting and mouse clicks to whichever direction dialog is active. The
 * classes belong to this module's instance, so they are registered, looked up and removed with the
 * same handle.
 */
#include "LightControls.h"

#include "LightDialogs.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <cstdio>

namespace trivex {
namespace {

constexpr char kAzimuthClass[] = "QV_Azimuth";
constexpr char kElevationClass[] = "QV_Elevation";

// The dials draw and track only inside a running direction dialog; without
// one they do the default processing. Both classes share the procedure: the
// dialog tells its two controls apart.
LRESULT CALLBACK dialWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Painting goes on to the default processing as well. After a dial has drawn itself its area
    // is already validated; with no dialog running, the default validates it, without which
    // Windows would keep sending WM_PAINT.
    if (message == WM_PAINT) paintLightControl(window);
    // The tracking loop runs until the button is released or the mouse leaves the dial, so a
    // handled click is finished here.
    if (message == WM_LBUTTONDOWN && trackLightControl(window)) return 0;
    return DefMDIChildProcA(window, message, wParam, lParam);
}

ATOM registerControl(const char* name, WNDPROC procedure) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = procedure;
    wc.hInstance = static_cast<HINSTANCE>(GetThisZULModule());
    wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = name;
    return RegisterClassExA(&wc);
}

void unregisterControl(const char* name) {
    if (UnregisterClassA(name, static_cast<HINSTANCE>(GetThisZULModule()))) return;
    char line[80];
    std::snprintf(line, sizeof line, "Trivex error in DestroyZULWindowClass: %lu\r",
                  GetLastError());
    ZULHistoryNotice(line);
}

bool azimuthClassExists() {
    WNDCLASSA existing{};
    return GetClassInfoA(static_cast<HINSTANCE>(GetThisZULModule()), kAzimuthClass, &existing);
}

}  // namespace

int registerLightControlClasses() {
    if (azimuthClassExists()) return 0;
    if (!registerControl(kAzimuthClass, dialWindowProc))
        return WindowsErrorToVornError(static_cast<int32_t>(GetLastError()));
    if (!registerControl(kElevationClass, dialWindowProc))
        return WindowsErrorToVornError(static_cast<int32_t>(GetLastError()));
    return 0;
}

void unregisterLightControlClasses() {
    if (!azimuthClassExists()) return;
    unregisterControl(kAzimuthClass);
    unregisterControl(kElevationClass);
    // Clears the thread's error code, so that a failure already reported to the history is not
    // taken for that of a later call.
    SetLastError(0);
}

}  // namespace trivex
