/* Forced into gl2ps: its lists grow by a fixed number of entries at a time
   (500 for the page's primitives, 2 for the triangles of one PDF shading),
   each growth a realloc, so that on a large picture the heap moves
   megabyte blocks thousands of times. Here a block that must grow takes
   at least twice its size, and the growths that follow fit in it: a list
   of n entries moves about log2(n) times. */
#include <malloc.h>
#include <stdlib.h>

static void* vorn_gl2ps_grow(void* block, size_t size) {
    size_t held, doubled;
    void* grown;
    if (!block) return realloc(block, size);
    held = _msize(block);
    if (size <= held) return block;
    doubled = held <= ((size_t)-1) / 2 ? 2 * held : size;
    if (doubled > size && (grown = realloc(block, doubled)) != NULL) return grown;
    return realloc(block, size);
}

#define realloc(block, size) vorn_gl2ps_grow(block, size)
