#include "DisplayList.h"

#include <cstring>

namespace trivex {

void displayList::setScalingMode(int32_t mode, const float* box) {
    scalingMode = mode;
    if (mode == 8 && box) std::memcpy(userBox, box, sizeof userBox);
}

int displayList::computeDataLimits(boxLimits&, int32_t, int32_t) {
    return 0;
}

void displayList::setWaveScaling(const boxLimits&, int32_t, int32_t) {}

}  // namespace trivex
