#include "BoxLimits.h"

namespace trivex {

int boxLimits::differsFrom(const boxLimits& other) const {
    for (int i = 0; i < 6; ++i)
        if (!(data[i] == other.data[i])) return 1;
    return 0;
}

}  // namespace trivex
