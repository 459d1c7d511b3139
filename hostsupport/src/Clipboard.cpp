// Opening the clipboard patiently, and the one report of a failed copy.
#include "hostsupport/ZULHost.h"

#include "ThreadCheck.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Vorn's copy tries this often, this many milliseconds apart.
constexpr int kOpenAttempts = 20;
constexpr DWORD kOpenRetryMs = 10;

}  // namespace

int OpenClipboardPatiently(void* window) {
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (attempt) Sleep(kOpenRetryMs);
        if (OpenClipboard(static_cast<HWND>(window))) return 0;
    }
    return VORN_ERR_CLIPBOARD;
}

int ReportFailedCopy(void* window, const char* title, int32_t code) {
    if (code == 0) return 0;
    char text[TEXT_BUFFER_SIZE] = "";
    if (GetVornErrorMessage(code, text) != 0 || text[0] == '\0')
        std::snprintf(text, sizeof text, "Error %d.", static_cast<int>(code));
    const std::string line = std::string(title ? title : "") + ": " + text + "\r";
    ZULHistoryNotice(line.c_str());
    ZUL_MAIN_THREAD_ONLY("ReportFailedCopy", code);
    HWND owner = static_cast<HWND>(window ? window : GetHostClientWindow());
    MessageBoxA(owner, text, title ? title : "", MB_OK | MB_ICONWARNING);
    return code;
}
