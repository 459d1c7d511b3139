// The plot windows' preferences record: one block kept by Vorn from run to
// run, read by every new plot window and written by every window that goes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trivex {

#pragma pack(push, 4)
struct trivexPrefs {
    int32_t prefsSize;
    int32_t prefsVersion;
    double outputResFactor;
    int32_t infoWindowOpen;
    int32_t windowRect[4];  // top, left, bottom, right in Vorn's MDI client
    int32_t infoRect[4];    // top, left, bottom, right on the screen
    int32_t listMode;
    float homeAngles[3];
    int32_t userLevel;
    int32_t skipHitTest;
    uint8_t reserved[488];
};
#pragma pack(pop)

static_assert(sizeof(trivexPrefs) == 564);
static_assert(offsetof(trivexPrefs, outputResFactor) == 8);
static_assert(offsetof(trivexPrefs, infoWindowOpen) == 16);
static_assert(offsetof(trivexPrefs, windowRect) == 20);
static_assert(offsetof(trivexPrefs, infoRect) == 36);
static_assert(offsetof(trivexPrefs, listMode) == 52);
static_assert(offsetof(trivexPrefs, homeAngles) == 56);
static_assert(offsetof(trivexPrefs, userLevel) == 68);
static_assert(offsetof(trivexPrefs, skipHitTest) == 72);
static_assert(offsetof(trivexPrefs, reserved) == 76);

constexpr int32_t kPrefsVersion = 2;

// The defaults, with the window's list mode, the user level and the
// window's hit-test switch.
trivexPrefs defaultPrefs(int32_t listMode, int32_t userLevel, int32_t skipHitTest);
// The defaults overwritten by the stored record when Vorn holds one of
// this version (at most the record's own size, at most 564 bytes, never
// more than the stored block holds).
trivexPrefs loadPrefs(const trivexPrefs& defaults);
// Gives the record to Vorn; a failure is not reported.
void storePrefs(const trivexPrefs& prefs);

}  // namespace trivex
