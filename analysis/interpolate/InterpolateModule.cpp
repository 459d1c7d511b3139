// Start-up and message entry of the Interpolate module.
#include "Interpolate.h"
#include "InterpolateErrors.h"
#include "WorkMemory.h"

namespace {

// A block from here must go back through workFree, as NewPtr pairs with DisposePtr.
void* workAlloc(std::size_t bytes) {
    return NewPtr(static_cast<int32_t>(bytes));
}

void workFree(void* block) {
    DisposePtr(block);
}

// A command's error code reaches the host through the final SetZULResult; any other message
// reports 0.
void ZUL_CDECL interpolateEntry() {
    int result = 0;
    switch (GetZULMessage()) {
        case MSG_COMMAND:
            result = interp::DoInterpolateCommand();
            SetZULType(0);
            break;
        case MSG_MENU_ITEM:
            interp::DoInterpolateMenuItem();
            result = 0;
            SetZULType(0);
            break;
        default: break;
    }
    SetZULResult(result);
}

}  // namespace

ZUL_MAIN(record) {
    ZULInit(record);
    SetZULEntry(interpolateEntry);
    SetZULResult(0);
    // The version gate comes before registration, so a host at 599 gets 10014 and nothing is
    // registered.
    if (hostVersion < 600) {
        SetZULResult(interp::ERR_VORN_TOO_OLD);
        return 1;
    }
    interp::SetWorkMemory(workAlloc, workFree);
    if (int err = interp::RegisterInterpolate2()) {
        SetZULResult(err);
        return 1;
    }
    return 0;
}
