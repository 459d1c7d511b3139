// The shell of a fit-function plug-in: main, the message entry and the
// function-address switch, compiled into each module at that module's
// library level.
#include "FitShell.h"

namespace fitshell {

ZULResult FunctionAddressForIndex() {
    // Items are pointer-sized; a negative index arrives sign-extended.
    const intptr_t index = static_cast<intptr_t>(GetZULItem(0));
    if (index < 0 || index >= kFitModule.count) return 0;
    return reinterpret_cast<ZULResult>(kFitModule.functions[index]);
}

extern "C" void ZUL_CDECL ZULEntry() {
    switch (GetZULMessage()) {
        case MSG_FUNCTION_ADDRESS: SetZULResult(FunctionAddressForIndex()); break;
        case MSG_DIRECT_FUNCTION:
            if (kFitModule.directCallAnswer != 0) {
                // The items name the function and its block; nothing is called.
                (void)GetZULItem(0);
                (void)GetZULItem(1);
            }
            SetZULResult(kFitModule.directCallAnswer);
            break;
        default: SetZULResult(0); break;
    }
}

}  // namespace fitshell

using namespace fitshell;

ZUL_MAIN(record) {
#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_2
    if (kFitModule.start == START_AFTER_STARTUP_HOOK) EmptyStartupHook();
#endif
    ZULInit(record);
    SetZULEntry(ZULEntry);
    const bool recentEnough = hostVersion >= kFitModule.minimumVersion;
#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
    if (kFitModule.start == START_THREAD_SAFE && !recentEnough) {
        // Only the main thread may report it through the record.
        if (!OnMainThread()) return FIT_ERR_NOT_MAIN_THREAD;
        SetZULResult(FIT_ERR_VORN_163);
        return 1;
    }
#endif
    SetZULResult(recentEnough ? 0 : FIT_ERR_VORN_TOO_OLD);
    return 0;
}
