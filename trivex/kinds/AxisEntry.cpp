// The axis entry: its defaults and lifetime.
#include "AxisEntry.h"

#include "SmallRoutines.h"

#include <windows.h>

namespace trivex {

static_assert(sizeof(LOGFONTA) == sizeof(axisEntry::tickLabelFont),
              "the tick-label font is a LOGFONTA");

axisEntry::axisEntry() {
    initDefaultLogFont(reinterpret_cast<LOGFONTA*>(tickLabelFont));
}

axisEntry::~axisEntry() = default;

}  // namespace trivex
