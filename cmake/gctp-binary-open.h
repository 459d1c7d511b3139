/* Forced into GCTP's state-plane sources: their zone tables are binary
   files, so they are opened in binary mode (Windows' "r" is text mode). */
#include <stdio.h>

static FILE* vorn_gctp_open_binary(const char* name, const char* mode) {
    (void)mode;
    return fopen(name, "rb");
}

#define fopen(name, mode) vorn_gctp_open_binary(name, mode)
