// Ridgel: box smoothing, peak finding and peak size estimation for Vorn,
// as three template operations. No menus, windows or preferences.
#include "RidgelErrors.h"
#include "RidgelOps.h"

namespace {

// The oldest Vorn that has template operations.
constexpr int kMinimumHostVersion = 500;

// Every message is answered with 0: the operations are called through
// their registrations, not through messages.
void ZUL_CDECL RidgelEntry() {
    GetZULMessage();
    SetZULResult(0);
}

int RegisterRidgelOperations() {
    using namespace ridgel;
    if (int err = RegisterOperation(kBoxSmoothTemplate, "", "", sizeof(BoxSmoothBlock),
                                    ExecuteBoxSmooth, 0))
        return err;
    if (int err = RegisterOperation(kFindAPeakTemplate, kFindAPeakOutputs, "",
                                    sizeof(FindAPeakBlock), ExecuteFindAPeak, 0))
        return err;
    return RegisterOperation(kEstimatePeakSizesTemplate, "", "", sizeof(EstimatePeakSizesBlock),
                             ExecuteEstimatePeakSizes, 0);
}

}  // namespace

ZUL_MAIN(record) {
    ZULInit(record);
    SetZULEntry(RidgelEntry);
    if (ReadHostVersion() < kMinimumHostVersion) {
        SetZULResult(ridgel::ERR_VORN_TOO_OLD);
        return 0;
    }
    SetZULResult(RegisterRidgelOperations());
    return 0;
}
