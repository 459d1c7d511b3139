// The browser's preferences record: one block of 2368 bytes that Vorn keeps
// for the module from one run to the next. Settings are taken from a stored
// block only when its size word and its version match.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace vistrel {

constexpr int32_t kPrefsSize = 2368;
constexpr int32_t kPrefsVersion = 7;
constexpr size_t kCommandTextSize = 400;
constexpr size_t kUserMenuSize = 256;
constexpr size_t kFontStyleSize = 128;

struct prefsRect {
    int32_t left, top, right, bottom;
};

struct browserPrefs {
    int32_t size;
    int32_t version;
    int32_t userFontSet;
    int32_t rememberGeometry;
    int32_t listHeight;
    int32_t wasOpen;
    prefsRect savedWindowRect;
    prefsRect savedListRect;
    int32_t showWaves;
    int32_t showVariables;
    int32_t showStrings;
    int32_t updateOnlyInFront;
    int32_t findFlags;
    LOGFONTA listFontDescription;
    int32_t averageCharWidth;
    int32_t sortOrder;
    int32_t reserved144;
    int32_t reserved148[2];
    int32_t windowLeft;
    int32_t windowTop;
    int32_t infoShown;
    int32_t plotShown;
    prefsRect savedSplitterRect;
    prefsRect savedInfoRect;
    prefsRect savedPlotRect;
    int32_t animate;
    char fontStyle[kFontStyleSize];
    int32_t reverseColours;
    int32_t resetPosition;
    int32_t slashK;
    int32_t saveOnlyDisplayedTypes;
    int32_t historyOptions;
    int32_t userLevel;
    int32_t windowTopScreen;
    int32_t windowLeftScreen;
    char command1[kCommandTextSize];
    char command2[kCommandTextSize];
    char command3[kCommandTextSize];
    char userMenuCommand[kCommandTextSize];
    char userMenu[kUserMenuSize];
    int32_t keepAspect;
    int32_t echoCommands;
    char reserved2248[120];
};

// The record holds no pointers: one layout in both builds.
static_assert(sizeof(LOGFONTA) == 60);
static_assert(sizeof(browserPrefs) == kPrefsSize);
static_assert(offsetof(browserPrefs, wasOpen) == 20);
static_assert(offsetof(browserPrefs, savedWindowRect) == 24);
static_assert(offsetof(browserPrefs, savedListRect) == 40);
static_assert(offsetof(browserPrefs, showWaves) == 56);
static_assert(offsetof(browserPrefs, findFlags) == 72);
static_assert(offsetof(browserPrefs, listFontDescription) == 76);
static_assert(offsetof(browserPrefs, averageCharWidth) == 136);
static_assert(offsetof(browserPrefs, sortOrder) == 140);
static_assert(offsetof(browserPrefs, reserved148) == 148);
static_assert(offsetof(browserPrefs, windowLeft) == 156);
static_assert(offsetof(browserPrefs, infoShown) == 164);
static_assert(offsetof(browserPrefs, savedSplitterRect) == 172);
static_assert(offsetof(browserPrefs, savedInfoRect) == 188);
static_assert(offsetof(browserPrefs, savedPlotRect) == 204);
static_assert(offsetof(browserPrefs, animate) == 220);
static_assert(offsetof(browserPrefs, fontStyle) == 224);
static_assert(offsetof(browserPrefs, reverseColours) == 352);
static_assert(offsetof(browserPrefs, resetPosition) == 356);
static_assert(offsetof(browserPrefs, slashK) == 360);
static_assert(offsetof(browserPrefs, saveOnlyDisplayedTypes) == 364);
static_assert(offsetof(browserPrefs, historyOptions) == 368);
static_assert(offsetof(browserPrefs, userLevel) == 372);
static_assert(offsetof(browserPrefs, windowTopScreen) == 376);
static_assert(offsetof(browserPrefs, windowLeftScreen) == 380);
static_assert(offsetof(browserPrefs, command1) == 384);
static_assert(offsetof(browserPrefs, command2) == 784);
static_assert(offsetof(browserPrefs, command3) == 1184);
static_assert(offsetof(browserPrefs, userMenuCommand) == 1584);
static_assert(offsetof(browserPrefs, userMenu) == 1984);
static_assert(offsetof(browserPrefs, keepAspect) == 2240);
static_assert(offsetof(browserPrefs, echoCommands) == 2244);
static_assert(offsetof(browserPrefs, reserved2248) == 2248);

// The word of a stored block that says whether the browser was open when
// Vorn last cleaned up; a block too short to hold it has none.
constexpr size_t kWasOpenOffset = offsetof(browserPrefs, wasOpen);
constexpr size_t kWasOpenEnd = kWasOpenOffset + sizeof(int32_t);

// The browser's copy of a stored block of `length` bytes: a block whose
// size word and version are the record's own is copied (never past its own
// end); any other block leaves the copy zero, so that nothing of it is
// applied or saved back under the current version.
void copyStoredPrefs(const char* block, size_t length, browserPrefs& copy);

// Whether the copy's settings may be applied.
inline bool prefsApply(const browserPrefs& p) {
    return p.size == kPrefsSize && p.version == kPrefsVersion;
}

}  // namespace vistrel
