// Vorn's number-type codes of wave data. Dependency-free, so that host-free
// code (computations, their tests and benchmarks) names the same codes as
// the modules.
#pragma once

#include <cstdint>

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

// Wave kinds that hold no numbers: each element is a reference (level 6.2).
enum { NT_NONNUMERIC_100 = 0x100, NT_NONNUMERIC_4000 = 0x4000 };

// Bytes of one element of a numeric type (a complex one twice its real
// part's); 0 for text and any code that is not a numeric type.
constexpr int32_t numericElementSize(int32_t type) {
    int32_t size = 0;
    switch (type & ~NT_CMPLX) {
        case NT_FP32: size = 4; break;
        case NT_FP64: size = 8; break;
        case NT_I8:
        case NT_U8: size = 1; break;
        case NT_I16:
        case NT_U16: size = 2; break;
        case NT_I32:
        case NT_U32: size = 4; break;
        default: return 0;
    }
    return (type & NT_CMPLX) ? 2 * size : size;
}

// A real numeric type: one of the two float and six integer types, not
// complex, not text.
constexpr bool isRealNumberType(int32_t type) {
    return (type & NT_CMPLX) == 0 && numericElementSize(type) != 0;
}
