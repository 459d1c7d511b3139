// The start-up of the test modules that stand for a plug-in: the library
// bound to Vorn's record, the module's entry set, and a Vorn older than 5.00
// refused with the module's error 1 ("too old", STR# 1100 item 1).
#pragma once

#include "hostsupport/ZULHost.h"

inline int StartProbeModule(HostHandle record, ZULEntryProc entry) {
    constexpr int kMinimumVersion = 500;
    constexpr int kErrTooOld = 1;
#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_2
    EmptyStartupHook();
#endif
    const int version = ZULInit(record);
    SetZULEntry(entry);
    if (hostVersion < kMinimumVersion) {
        SetZULResult(PLUGIN_ERROR_BASE + kErrTooOld);
        return version;
    }
    SetZULResult(0);
    return version;
}
