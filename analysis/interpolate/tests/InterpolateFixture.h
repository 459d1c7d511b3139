// Interpolate loaded into the stand-in host as Vorn loads it, through the
// modules' shared fixture.
#pragma once

#include "vorn/ModuleFixture.h"

namespace interptest {

using namespace vorn::test;

class InterpolateTest : public ModuleFixture {
protected:
    explicit InterpolateTest(bool freshPreferences = false)
        : ModuleFixture("interpolate.zul", freshPreferences) {}
};

}  // namespace interptest
