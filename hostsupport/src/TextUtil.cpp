// Text and core utilities used throughout the library and the plug-ins.
#include "hostsupport/ZULHost.h"

#include "AsciiCase.h"

#include <windows.h>

#include <cstring>

namespace {

// The tick at which PollAbortKeys last looked at the clock limit and the
// keyboard. One word for the module: the abort test belongs to the main
// thread.
uint32_t abortStamp = 0;

// PollAbortKeys looks at the keyboard at most once in this many ticks.
constexpr uint32_t kAbortPollInterval = 6;

// GetAsyncKeyState: key down now, and pressed since the last query.
constexpr SHORT kKeyDown = static_cast<SHORT>(0x8000);
constexpr SHORT kKeyDownOrPressed = static_cast<SHORT>(0x8001);

uint32_t floatBits(const float* value) {
    uint32_t bits;
    std::memcpy(&bits, value, sizeof bits);
    return bits;
}

uint64_t doubleBits(const double* value) {
    uint64_t bits;
    std::memcpy(&bits, value, sizeof bits);
    return bits;
}

constexpr uint32_t kFloatMagnitude = 0x7FFFFFFFu;
constexpr uint32_t kFloatInfinity = 0x7F800000u;
constexpr uint64_t kDoubleMagnitude = 0x7FFFFFFFFFFFFFFFull;
constexpr uint64_t kDoubleInfinity = 0x7FF0000000000000ull;

// The NaN patterns the library writes.
constexpr uint32_t kFloatNaN = 0xFFFFFFFFu;
constexpr uint64_t kDoubleNaN = 0x7FFFFFFFFFFFFFFFull;

// One escape conversion: reads source, writes at most room bytes to out and
// counts them in written. Returns 0, or 2006 when it stopped for want of
// room.
using EscapeConversion = int (*)(const char* source, int32_t sourceLength, char* out, int32_t room,
                                 int32_t& written);

// The escaped form of a byte, or 0 when the byte is copied as it is.
char escapeLetter(char c) {
    switch (c) {
        case '\t': return 't';
        case '\n': return 'n';
        case '\r': return 'r';
        case '"': return '"';
        case '\\': return '\\';
        default: return 0;
    }
}

// The byte an escape letter stands for, or 0 when the pair is not an escape.
char unescapedByte(char letter) {
    switch (letter) {
        case 't': return '\t';
        case 'n': return '\n';
        case 'r': return '\r';
        case '"': return '"';
        case '\\': return '\\';
        default: return 0;
    }
}

int addEscapes(const char* source, int32_t sourceLength, char* out, int32_t room,
               int32_t& written) {
    for (int32_t i = 0; i < sourceLength; ++i) {
        const int32_t left = room - written;
        if (left <= 0) return VORN_ERR_TEXT_TOO_LONG;
        const char letter = escapeLetter(source[i]);
        if (letter == 0) {
            out[written++] = source[i];
            continue;
        }
        if (left < 2) return VORN_ERR_TEXT_TOO_LONG;
        out[written++] = '\\';
        out[written++] = letter;
    }
    return 0;
}

int removeEscapes(const char* source, int32_t sourceLength, char* out, int32_t room,
                  int32_t& written) {
    int32_t i = 0;
    while (i < sourceLength) {
        const int32_t left = room - written;
        if (left <= 0) return VORN_ERR_TEXT_TOO_LONG;
        const char c = source[i];
        if (c != '\\' || i + 1 >= sourceLength) {
            // An ordinary byte, or a backslash that ends the source.
            out[written++] = c;
            ++i;
            continue;
        }
        const char next = source[i + 1];
        if (const char b = unescapedByte(next)) {
            out[written++] = b;
        } else {
            // Not an escape: the backslash stays with its character.
            if (left < 2) return VORN_ERR_TEXT_TOO_LONG;
            out[written++] = '\\';
            out[written++] = next;
        }
        i += 2;
    }
    return 0;
}

bool rangesOverlap(const char* a, int32_t aLength, const char* b, int32_t bLength) {
    if (aLength <= 0 || bLength <= 0) return false;
    const uintptr_t a0 = reinterpret_cast<uintptr_t>(a);
    const uintptr_t b0 = reinterpret_cast<uintptr_t>(b);
    return a0 < b0 + static_cast<uintptr_t>(bLength) && b0 < a0 + static_cast<uintptr_t>(aLength);
}

// Runs a conversion into destination, never writing more than
// destinationSize bytes there. When the source lies in the destination's
// bytes (the same block converted in place), the output goes to a temporary
// block first and is copied back.
int convert(EscapeConversion conversion, const char* source, int32_t sourceLength,
            char* destination, int32_t destinationSize, int32_t* outputLength) {
    if (sourceLength < 0) sourceLength = 0;
    if (destinationSize < 0) destinationSize = 0;
    int32_t written = 0;
    int result = 0;
    if (rangesOverlap(source, sourceLength, destination, destinationSize)) {
        char* scratch = static_cast<char*>(NewPtr(destinationSize));
        if (!scratch) {
            if (outputLength) *outputLength = 0;
            return VORN_ERR_NOMEM;
        }
        result = conversion(source, sourceLength, scratch, destinationSize, written);
        std::memcpy(destination, scratch, static_cast<size_t>(written));
        DisposePtr(scratch);
    } else {
        result = conversion(source, sourceLength, destination, destinationSize, written);
    }
    if (outputLength) *outputLength = written;
    return result;
}

// The character searches of the C library, used where Vorn lacks the
// services.
[[maybe_unused]] char* findFirst(const char* text, int character) {
    return const_cast<char*>(std::strchr(text, static_cast<char>(character)));
}

[[maybe_unused]] char* findLast(const char* text, int character) {
    return const_cast<char*>(std::strrchr(text, static_cast<char>(character)));
}

// The old levels ask Vorn only from version 3.1.3 on.
[[maybe_unused]] constexpr int kFirstVersionWithCharSearch = 313;

}  // namespace

void ZeroBytes(void* address, int32_t count) {
    if (count > 0) std::memset(address, 0, static_cast<size_t>(count));
}

int CopyHandleText(TextHandle handle, char* buffer, int32_t maximum) {
    buffer[0] = 0;
    if (!handle) return VORN_ERR_NULL_HANDLE;
    if (maximum < 0) maximum = 0;
    const int32_t size = GetHandleSize(handle);
    const int32_t count = size < maximum ? (size > 0 ? size : 0) : maximum;
    if (count > 0) std::memcpy(buffer, *handle, static_cast<size_t>(count));
    buffer[count] = 0;
    return size > maximum ? VORN_ERR_TEXT_TOO_LONG : 0;
}

int StoreTextInHandle(const char* text, TextHandle handle) {
    if (!handle) return VORN_ERR_NULL_HANDLE;
    const size_t length = std::strlen(text);
    if (length > static_cast<size_t>(INT32_MAX)) return VORN_ERR_NOMEM;
    SetHandleSize(handle, static_cast<int32_t>(length));
    if (MemError()) return VORN_ERR_NOMEM;
    // The block may have moved: dereference the handle after the resize.
    if (length > 0) std::memcpy(*handle, text, length);
    return 0;
}

int PollAbortKeys(uint32_t tickLimit) {
    const uint32_t now = TickCount();
    // Unsigned difference: correct across the wrap of the tick count.
    if (now - abortStamp < kAbortPollInterval) return 0;
    abortStamp = now;
    if (tickLimit != 0 && tickLimit < now) return 1;
    if ((GetAsyncKeyState(VK_CANCEL) & kKeyDownOrPressed) &&
        !(GetAsyncKeyState(VK_MENU) & kKeyDown))
        return -1;
    return 0;
}

int IsFloatNaN(const float* value) {
    return (floatBits(value) & kFloatMagnitude) > kFloatInfinity;
}

// Both double tests read all 64 bits: a NaN may have a zero high fraction
// and its payload in the low word only.
int IsDoubleNaN(const double* value) {
    return (doubleBits(value) & kDoubleMagnitude) > kDoubleInfinity;
}

int IsFloatInf(const float* value) {
    return (floatBits(value) & kFloatMagnitude) == kFloatInfinity;
}

int IsDoubleInf(const double* value) {
    return (doubleBits(value) & kDoubleMagnitude) == kDoubleInfinity;
}

void SetFloatNaN(float* value) {
    std::memcpy(value, &kFloatNaN, sizeof kFloatNaN);
}

void SetDoubleNaN(double* value) {
    std::memcpy(value, &kDoubleNaN, sizeof kDoubleNaN);
}

int CompareTextNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const unsigned char x = static_cast<unsigned char>(zul_lib::UpperAscii(*a));
        const unsigned char y = static_cast<unsigned char>(zul_lib::UpperAscii(*b));
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

char* FindCharInText(const char* text, int character) {
#if ZUL_OLD_LEVEL
    if (hostVersion < kFirstVersionWithCharSearch) return findFirst(text, character);
#endif
    return reinterpret_cast<char*>(HostCall2(CB_FIND_CHAR, ToItem(text), ToItem(character)));
}

char* FindLastCharInText(const char* text, int character) {
#if ZUL_OLD_LEVEL
    if (hostVersion < kFirstVersionWithCharSearch) return findLast(text, character);
#endif
    return reinterpret_cast<char*>(HostCall2(CB_FIND_LAST_CHAR, ToItem(text), ToItem(character)));
}

int AddBackslashEscapes(const char* source, int32_t sourceLength, char* destination,
                        int32_t destinationSize, int32_t* outputLength) {
    return convert(addEscapes, source, sourceLength, destination, destinationSize, outputLength);
}

int RemoveBackslashEscapes(const char* source, int32_t sourceLength, char* destination,
                           int32_t destinationSize, int32_t* outputLength) {
    return convert(removeEscapes, source, sourceLength, destination, destinationSize, outputLength);
}
