/*
 * Independent helpers around the host and Windows: wave paths and sizes, key and abort tests, a
 * default font, window placement and history lines. They share no state except the version
 * setting, one value for the whole plug-in. The history routines build their text in a local
 * buffer and hand it to ZULHistoryNotice.
 */
#include "SmallRoutines.h"

#include "NameRules.h"
#include "TrivexErrors.h"

#include <hostsupport/NumberTypes.h>
#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace trivex {
namespace {

int32_t versionSetting = 0;

constexpr LONG kFrameMargin = 20;
constexpr LONG kMinWidth = 200;
constexpr LONG kMinHeight = 100;
constexpr LONG kResetOffset = 40;
constexpr LONG kResetSize = 250;

}  // namespace

// The folder path is written first and the name appended to it, so the order matters. After an
// error, path may hold only a part and must not be used.
int getWavePath(WaveHandle wave, char* path) {
    if (!wave) return ERR_NO_WAVE;
    FolderHandle folder = nullptr;
    if (int err = GetWaveFolder(wave, &folder)) return err;
    if (int err = GetFolderPathText(folder, FOLDER_PATH_FOR_NAME, path)) return err;
    char name[NAME_BUFFER_SIZE] = "";
    if (int err = GetWaveNameText(wave, name)) return err;
    return AppendQuotedName(path, name);
}

int isAltKeyDown() {
    // The high bit tells that the key is down now; the other bits are masked off.
    return (GetAsyncKeyState(VK_MENU) & 0x8000) ? 1 : 0;
}

int checkAbort(const int32_t* abortCheckOff) {
    if (abortCheckOff && *abortCheckOff) return 0;
    SpinCursor();
    if (PollAbortKeys(0) == -1) {
        ArrowCursor();
        return 1;
    }
    return 0;
}

void initDefaultLogFont(LOGFONTA* font) {
    std::memset(font, 0, sizeof *font);
    // A negative height asks Windows for the character height, without the internal leading that a
    // positive one includes.
    font->lfHeight = -12;
    font->lfWeight = FW_NORMAL;
    font->lfCharSet = DEFAULT_CHARSET;
    font->lfOutPrecision = OUT_TT_ONLY_PRECIS;
    font->lfClipPrecision = CLIP_LH_ANGLES | CLIP_DFA_DISABLE;
    std::strcpy(font->lfFaceName, "Arial");
}

void* topMDIChild() {
    return GetTopWindow(static_cast<HWND>(GetHostClientWindow()));
}

void fitWindowInFrame(void* window) {
    HWND w = static_cast<HWND>(window);
    HWND client = static_cast<HWND>(GetHostClientWindow());
    RECT frame, r;
    if (!client || !GetWindowRect(client, &frame) || !GetWindowRect(w, &r)) return;
    const RECT before = r;
    const LONG width = r.right - r.left;
    const LONG height = r.bottom - r.top;
    // With the frame at 100 and the window at 40, the shift is 100 + 20 - 40 = 80, which puts the
    // left edge at 120.
    if (r.left < frame.left) OffsetRect(&r, frame.left + kFrameMargin - r.left, 0);
    if (r.top < frame.top) OffsetRect(&r, 0, frame.top + kFrameMargin - r.top);
    if (r.right > frame.right) OffsetRect(&r, frame.right - kFrameMargin - r.right, 0);
    if (r.bottom > frame.bottom) OffsetRect(&r, 0, frame.bottom - kFrameMargin - r.bottom);
    if (width < kMinWidth || height < kMinHeight) {
        r.left = frame.left + kResetOffset;
        r.top = frame.top + kResetOffset;
        r.right = r.left + kResetSize;
        r.bottom = r.top + kResetSize;
    }
    if (EqualRect(&r, &before)) return;
    POINT corner{r.left, r.top};
    // The rectangles are in screen coordinates, but MoveWindow places a child relative to its
    // parent's client area.
    ScreenToClient(client, &corner);
    MoveWindow(w, corner.x, corner.y, r.right - r.left, r.bottom - r.top, TRUE);
}

int32_t waveByteSize(WaveHandle wave) {
    return numericElementSize(GetWaveNumType(wave)) * GetWavePointCount(wave);
}

int32_t getVersionSetting() {
    return versionSetting;
}

void setVersionSetting(int32_t version) {
    versionSetting = version;
}

void notePassedOver(const char* field, double number) {
    char text[160];
    // The field name is cut at 60 characters and the number takes at most 24, so the sentence fits
    // the 160 bytes.
    std::snprintf(text, sizeof text, "%.60s %.17g is no value GL takes there; it is passed over.\r",
                  field, number);
    ZULHistoryNotice(text);
}

void reportInHistory(int code) {
    char text[TEXT_BUFFER_SIZE] = "";
    // Trivex texts are numbered from 1: code TRIVEX_ERR_BASE + 1 fetches string 1.
    if (code > TRIVEX_ERR_BASE && code <= TRIVEX_ERR_LAST)
        GetZULIndString(text, ZUL_RES_ID, code - TRIVEX_ERR_BASE);
    else
        GetVornErrorMessage(code, text);
    if (!text[0]) return;
    std::strncat(text, "\r", sizeof text - std::strlen(text) - 1);
    ZULHistoryNotice(text);
}

}  // namespace trivex
