/*
 * Hands out blocks of doubles through a replaceable pair of functions; swap the pair only with no
 * block outstanding, since FreeDoubles uses the current one.
 */
#include "WorkMemory.h"

#include <cstdint>
#include <cstdlib>

namespace interp {
namespace {

void* heapAlloc(std::size_t bytes) {
    return std::malloc(bytes);
}

void heapFree(void* block) {
    std::free(block);
}

WorkAllocFn gAlloc = heapAlloc;
WorkFreeFn gFree = heapFree;

}  // namespace

void SetWorkMemory(WorkAllocFn alloc, WorkFreeFn release) {
    gAlloc = alloc ? alloc : heapAlloc;
    gFree = release ? release : heapFree;
}

double* AllocDoubles(std::size_t count) {
    // Vorn's blocks are sized by a signed 32-bit count of bytes.
    constexpr std::size_t kMaxBytes = INT32_MAX;
    // A count of zero asks for one double, so null is left to mean failure.
    if (count == 0) count = 1;
    // Dividing the limit avoids overflow in the product: 268435455 doubles pass, one more gives
    // null.
    if (count > kMaxBytes / sizeof(double)) return nullptr;
    return static_cast<double*>(gAlloc(count * sizeof(double)));
}

void FreeDoubles(double* block) {
    if (block) gFree(block);
}

}  // namespace interp
