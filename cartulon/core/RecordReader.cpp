#include "RecordReader.h"

#include "hostsupport/ZULHost.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cartulon {

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;

// Whether any of the eight bytes of word equals the byte that pattern
// repeats.
inline bool HasByte(uint64_t word, uint64_t pattern) {
    const uint64_t x = word ^ pattern;
    return ((x - kOnes) & ~x & kHighs) != 0;
}

// The index of the first CR or LF among n characters, or n: sixteen at a
// time where the processor compares them at once, else eight, as a record
// of a DEM is a thousand characters without one.
size_t FindLineEnd(const char* p, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= n; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const int ends =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)));
        if (ends) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(ends)));
    }
#endif
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        if (HasByte(word, kOnes * '\r') || HasByte(word, kOnes * '\n')) break;
    }
    for (; i < n; ++i)
        if (p[i] == '\r' || p[i] == '\n') return i;
    return n;
}

}  // namespace

RecordReader::RecordReader(FILE* file_) : file(file_), block(new char[kBlockSize]) {
    const int64_t here = _ftelli64(file);
    blockStart = here > 0 ? here : 0;
}

bool RecordReader::Fill() {
    blockStart += static_cast<int64_t>(size);
    at = 0;
    size = std::fread(block.get(), 1, kBlockSize, file);
    if (size < kBlockSize && std::ferror(file)) readError = true;
    return size > 0;
}

int RecordReader::Seek(int64_t position) {
    if (position >= blockStart && position <= blockStart + static_cast<int64_t>(size)) {
        at = static_cast<size_t>(position - blockStart);
        return 0;
    }
    if (position < 0 || _fseeki64(file, position, SEEK_SET) != 0) return VORN_ERR_FILE_POSITION;
    blockStart = position;
    at = 0;
    size = 0;
    readError = false;
    return 0;
}

int RecordReader::Next(char* out, int32_t capacity, int32_t* count) {
    *count = 0;
    endedByFile = false;
    // Line ends before the record are empty lines.
    for (;;) {
        if (at == size && !Fill()) return readError ? VORN_ERR_FILE_READ : VORN_ERR_FILE_EOF;
        while (at < size && (block[at] == '\r' || block[at] == '\n')) ++at;
        if (at < size) break;
    }
    size_t length = 0;
    const size_t wanted = capacity > 0 ? static_cast<size_t>(capacity) : 0;
    while (length < wanted) {
        if (at == size && !Fill()) {
            // The last line of a file need not end with a line end.
            if (readError) return VORN_ERR_FILE_READ;
            endedByFile = true;
            break;
        }
        const size_t n = FindLineEnd(block.get() + at, std::min(size - at, wanted - length));
        if (out) std::memcpy(out + length, block.get() + at, n);
        length += n;
        at += n;
        if (at < size && (block[at] == '\r' || block[at] == '\n')) break;
    }
    *count = static_cast<int32_t>(length);
    return 0;
}

}  // namespace cartulon
