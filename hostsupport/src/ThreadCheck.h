// The main-thread guard of the routines that only make sense on Vorn's main
// thread. At level 6.2 such a routine checks the calling thread first and,
// off the main thread, returns the given result without calling Vorn; the
// other levels have no guard.
#pragma once

#include "hostsupport/ZULHost.h"

#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
#define ZUL_MAIN_THREAD_ONLY(routine, result)         \
    do {                                              \
        if (!MainThreadCheck(routine)) return result; \
    } while (0)
// The check only warns: the routine acts anyway.
#define ZUL_MAIN_THREAD_WARN(routine) MainThreadCheck(routine)
#else
#define ZUL_MAIN_THREAD_ONLY(routine, result) ((void)0)
#define ZUL_MAIN_THREAD_WARN(routine) ((void)0)
#endif
