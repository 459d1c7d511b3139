// Interpolate loaded into the stand-in host as Vorn loads it, through the
// modules' shared fixture.
#pragma once

#include "vorn/ModuleFixture.h"

namespace interptest {

using namespace vorn::test;

class InterpolateTest : public ModuleFixture {
protected:
    InterpolateTest() : ModuleFixture("interpolate.zul") {}
};

}  // namespace interptest
