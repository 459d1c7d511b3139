// The shell of a fit-function plug-in: compiled into each module, at that
// module's library level.
#include "FitShell.h"

namespace fitshell {

ZULResult FunctionAddressForIndex() {
    // Items are pointer-sized; a negative index arrives sign-extended.
    const intptr_t index = static_cast<intptr_t>(GetZULItem(0));
    if (index < 0 || index >= kModuleFunctions.count) return 0;
    return reinterpret_cast<ZULResult>(kModuleFunctions.functions[index]);
}

extern "C" void ZUL_CDECL ZULEntry() {
    switch (GetZULMessage()) {
        case MSG_FUNCTION_ADDRESS:
            SetZULResult(FunctionAddressForIndex());
            break;
        case MSG_DIRECT_FUNCTION:
            if (kModuleFunctions.directCallAnswer != 0) {
                // The items name the function and its block; nothing is called.
                (void)GetZULItem(0);
                (void)GetZULItem(1);
            }
            SetZULResult(kModuleFunctions.directCallAnswer);
            break;
        default:
            SetZULResult(0);
            break;
    }
}

void StartFitModule(HostHandle record, int minimumVersion) {
    ZULInit(record);
    SetZULEntry(ZULEntry);
    SetZULResult(hostVersion < minimumVersion ? FIT_ERR_VORN_TOO_OLD : 0);
}

}  // namespace fitshell
