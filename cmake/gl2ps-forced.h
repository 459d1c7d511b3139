/* Forced into gl2ps.c (cmake/Gl2ps.cmake), whose source stays as Debian
   ships it.

   Its allocations go to the page's arena (trivex/draw/PageArena.h) while
   the export makes a page, where a primitive's blocks cost a step along a
   large block instead of a trip through the heap, and its lists grow by
   doubling; outside a page they are the C library's own.

   Its output reaches the stream without a lock a byte: fputc took and gave
   back the stream's lock for every byte of a PDF shading (four to nine a
   vertex coordinate), and the C runtime's fprintf, which gl2ps writes every
   EPS triangle and every other line with, puts each character it makes
   through fputc. A single byte now goes into the stream's buffer directly,
   and a formatted text is made in a buffer by the same formatter and
   written in one piece. The page is written by one thread, into a stream
   that only it holds, and the bytes written are the same. */
#include <malloc.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

void* trivexPageMalloc(size_t size);
void* trivexPageRealloc(void* block, size_t size);
void trivexPageFree(void* block);

/* vfprintf, formatting into a buffer first: the count of characters, as
   vfprintf gives it (a failed write leaves the stream's error set, which
   the export checks before it keeps the file). */
static int trivexGl2psVfprintf(FILE* stream, const char* format, va_list args) {
    char text[1024];
    va_list copy;
    int length;
    va_copy(copy, args);
    length = vsnprintf(text, sizeof text, format, copy);
    va_end(copy);
    if (length < 0 || (size_t)length >= sizeof text) return vfprintf(stream, format, args);
    fwrite(text, 1, (size_t)length, stream);
    return length;
}

static int trivexGl2psFprintf(FILE* stream, const char* format, ...) {
    va_list args;
    int length;
    va_start(args, format);
    length = trivexGl2psVfprintf(stream, format, args);
    va_end(args);
    return length;
}

#define malloc(size) trivexPageMalloc(size)
#define realloc(block, size) trivexPageRealloc(block, size)
#define free(block) trivexPageFree(block)
#define fputc(c, stream) _fputc_nolock(c, stream)
#define vfprintf(stream, format, args) trivexGl2psVfprintf(stream, format, args)
#define fprintf(stream, ...) trivexGl2psFprintf(stream, __VA_ARGS__)
