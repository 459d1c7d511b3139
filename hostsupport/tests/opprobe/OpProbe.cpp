// A test module; it only starts.
#include "hostsupport/ZULHost.h"

namespace {

void ZUL_CDECL entry() {
    SetZULResult(0);
}

}  // namespace

ZUL_MAIN(record) {
    const int version = ZULInit(record);
    SetZULEntry(entry);
    SetZULResult(0);
    return version;
}
