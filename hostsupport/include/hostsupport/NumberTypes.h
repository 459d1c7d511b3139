// Vorn's number-type codes of wave data. Dependency-free, so that host-free
// code (computations, their tests and benchmarks) names the same codes as
// the modules.
#pragma once

enum {
    NT_TEXT = 0,
    NT_CMPLX = 1,  // added to a numeric type for complex data
    NT_FP32 = 2,
    NT_FP64 = 4,
    NT_I8 = 8,
    NT_I16 = 16,
    NT_I32 = 32,
    NT_UNSIGNED = 0x40,  // added to an integer type
    NT_U8 = NT_I8 | NT_UNSIGNED,
    NT_U16 = NT_I16 | NT_UNSIGNED,
    NT_U32 = NT_I32 | NT_UNSIGNED,
};
