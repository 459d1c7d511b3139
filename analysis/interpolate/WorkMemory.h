// Work blocks of the interpolation numerics. Inside Vorn the blocks come
// from Vorn's pointer blocks (the module installs NewPtr and DisposePtr at
// start-up); elsewhere (tests, benchmarks) from the C heap.
#pragma once

#include <cstddef>

namespace interp {

using WorkAllocFn = void* (*)(std::size_t bytes);
using WorkFreeFn = void (*)(void* block);

// Installs the allocator; null arguments restore the C heap.
void SetWorkMemory(WorkAllocFn alloc, WorkFreeFn release);

// A block of count doubles; null when it cannot be had (also when the size
// does not fit the 32-bit sizes of Vorn's pointer blocks).
double* AllocDoubles(std::size_t count);
void FreeDoubles(double* block);

}  // namespace interp
