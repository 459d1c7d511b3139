// The memory of one EPS or PDF page: gl2ps's allocations while a page is
// made, taken from a few large blocks of the page's own and all given back
// together when the page is done.
//
// gl2ps allocates every primitive and its vertices as blocks of their own
// (four blocks a triangle for a PDF page, which copies each primitive once
// more before writing it) and frees them one by one: on a large surface
// millions of small blocks, each a trip through the process heap and its
// lock. Here a small block is a step along the current large block and its
// free a count taken off that block's; a large block goes back to the
// system when none of its blocks is in use, and the page's end releases
// them all.
// Blocks too large for that (gl2ps's lists, the triangles of a PDF shading)
// come from the heap as before, each known to the arena, which releases any
// that gl2ps has not: a page keeps no memory after its end.
//
// gl2ps is compiled with its malloc, realloc and free mapped to the
// functions below (cmake/gl2ps-forced.h); while no arena lives they are
// the C library's own. One arena lives at a time, on the thread that makes
// the page.
#pragma once

#include <cstddef>

#ifdef __cplusplus
extern "C" {
#endif
void* trivexPageMalloc(size_t size);
void* trivexPageRealloc(void* block, size_t size);
void trivexPageFree(void* block);
#ifdef __cplusplus
}
#endif

namespace trivex {

struct pageArenaState;

// While one lives, gl2ps's blocks come from it; its end releases them all.
class pageArena {
public:
    pageArena();
    ~pageArena();
    pageArena(const pageArena&) = delete;
    pageArena& operator=(const pageArena&) = delete;

    // The bytes the arena holds from the system now: its large blocks and
    // the heap blocks it gave out and has not had back.
    size_t heldBytes() const;

private:
    // The arena's state, when this one began it (none began inside another).
    pageArenaState* owned = nullptr;
};

}  // namespace trivex
