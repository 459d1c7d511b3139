// The reading of a list text, items ended by ";", that fills menus and
// pop-up menus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zul_lib {

// Reads the next item of a list of `length` characters from *position on:
// the text up to the next ";" or the end, cut to the N - 1 characters text
// holds before its NUL. Moves *position past the ";". False at the end.
template <size_t N>
bool nextListItem(const char* list, int32_t length, int32_t* position, char (&text)[N]) {
    static_assert(N > 1, "an item needs room for a character and the NUL");
    constexpr int32_t kMax = static_cast<int32_t>(N - 1);
    if (!list || *position >= length) return false;
    const int32_t start = *position;
    int32_t end = start;
    while (end < length && list[end] != ';') ++end;
    int32_t n = end - start;
    if (n > kMax) n = kMax;
    std::memcpy(text, list + start, static_cast<size_t>(n));
    text[n] = '\0';
    *position = end < length ? end + 1 : end;
    return true;
}

}  // namespace zul_lib
