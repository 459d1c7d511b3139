// The host's frame window and its MDI client, the parent of the modules'
// windows and the owner of their dialogs.
#include "vorn/Host.h"

#include <windows.h>

namespace vorn {
namespace {

HWND frame = nullptr;
HWND client = nullptr;

LRESULT CALLBACK frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        CLIENTCREATESTRUCT ccs{};
        ccs.idFirstChild = 50000;
        client = CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                 WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE,
                                 0, 0, 0, 0, window, nullptr, GetModuleHandleA(nullptr), &ccs);
        return client ? 0 : -1;
    }
    if (message == WM_DESTROY) {
        client = nullptr;
        PostQuitMessage(0);
        return 0;
    }
    return DefFrameProcA(window, client, message, wParam, lParam);
}

}  // namespace

void* clientWindow() {
    if (client) return client;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = frameProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "VornFrame";
    RegisterClassA(&wc);
    frame = CreateWindowExA(0, "VornFrame", "Vorn", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                            CW_USEDEFAULT, CW_USEDEFAULT, 1024, 768, nullptr, nullptr, instance,
                            nullptr);
    return client;
}

}  // namespace vorn
