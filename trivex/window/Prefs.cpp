/*
 * Fills in the plot windows' default preferences, lays the record held by the host over them, and
 * hands a finished record back to the host. The stored block is taken only when it carries the
 * current version.
 */
#include "Prefs.h"

#include <hostsupport/ZULHost.h>

#include <algorithm>
#include <cstring>

namespace trivex {

trivexPrefs defaultPrefs(int32_t listMode, int32_t userLevel, int32_t skipHitTest) {
    // The empty braces zero homeAngles and reserved, which nothing below sets.
    trivexPrefs p{};
    p.prefsSize = static_cast<int32_t>(sizeof(trivexPrefs));
    p.prefsVersion = kPrefsVersion;
    p.outputResFactor = 1.0;
    p.infoWindowOpen = 0;
    const int32_t windowRect[4] = {50, 50, 250, 300};
    const int32_t infoRect[4] = {50, 50, 300, 550};
    std::memcpy(p.windowRect, windowRect, sizeof windowRect);
    std::memcpy(p.infoRect, infoRect, sizeof infoRect);
    p.listMode = listMode;
    p.userLevel = userLevel;
    p.skipHitTest = skipHitTest;
    return p;
}

trivexPrefs loadPrefs(const trivexPrefs& defaults) {
    trivexPrefs p = defaults;
    HostHandle stored = nullptr;
    if (GetZULPrefsHandle(&stored) != 0 || !stored) return p;
    const int32_t available = GetHandleSize(stored);
    constexpr int32_t kVersionEnd = offsetof(trivexPrefs, outputResFactor);
    // Size and version take up the first 8 bytes; a shorter block keeps the defaults.
    if (available >= kVersionEnd) {
        trivexPrefs head{};
        std::memcpy(&head, *stored, kVersionEnd);
        if (head.prefsVersion == kPrefsVersion) {
            // The record's own size, but never past the stored block or the
            // record.
            const int32_t n =
                std::min({head.prefsSize, available, static_cast<int32_t>(sizeof(trivexPrefs))});
            // A stored prefsSize of 72 replaces the fields up to userLevel and leaves skipHitTest
            // at its default; zero or less replaces nothing.
            if (n > 0) std::memcpy(&p, *stored, static_cast<size_t>(n));
        }
    }
    DisposeHandle(stored);
    return p;
}

void storePrefs(const trivexPrefs& prefs) {
    HostHandle h = NewHandle(static_cast<int32_t>(sizeof(trivexPrefs)));
    if (!h) return;
    std::memcpy(*h, &prefs, sizeof prefs);
    SaveZULPrefsHandle(h);
    DisposeHandle(h);
}

}  // namespace trivex
