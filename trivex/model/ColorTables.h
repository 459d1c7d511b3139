// Vorn's named colour tables as arrays of floating-point RGB triples (their
// GL side, the colouring of a vertex, is in ColorTableDraw.h).
#pragma once

#include <cstdint>

namespace trivex {

// Loads the named table: n + 2 RGB triples (components 0..1) of which
// triples 1 to n hold the table's colours, in table order or, with reverse,
// last first; triples 0 and n + 1 are spare. count receives n, 0 when the
// table cannot be had; null then. The caller frees the array with delete[].
float* loadColorTable(const char* name, int32_t* count, int reverse);

}  // namespace trivex
