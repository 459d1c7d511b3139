/* Forced into gl2ps.c (cmake/Gl2ps.cmake), whose source stays as Debian
   ships it: its allocations go to the page's arena (trivex/draw/PageArena.h)
   while the export makes a page, where a primitive's blocks cost a step
   along a large block instead of a trip through the heap, and its lists grow
   by doubling; outside a page they are the C library's own.

   And its single bytes (the vertices of a PDF shading, four to nine bytes
   a vertex coordinate) go into the stream's buffer without the stream's
   lock, which fputc takes and gives back for every byte: the page is
   written by one thread, into a stream that only it holds. The bytes
   written are the same. */
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>

void* trivexPageMalloc(size_t size);
void* trivexPageRealloc(void* block, size_t size);
void trivexPageFree(void* block);

#define malloc(size) trivexPageMalloc(size)
#define realloc(block, size) trivexPageRealloc(block, size)
#define free(block) trivexPageFree(block)
#define fputc(c, stream) _fputc_nolock(c, stream)
