// A callback's answer as the error code the library's routines return: the
// callbacks that answer an error code answer it in the low 32 bits of their
// pointer-sized result.
#pragma once

#include "hostsupport/ZULHost.h"

namespace zul_lib {

inline int result(ZULResult r) {
    return static_cast<int>(r);
}

}  // namespace zul_lib
