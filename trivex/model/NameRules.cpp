/*
 * Checks, compares, recases and copies names byte by byte, and grows separated text lists. The
 * letter tests are plain ASCII ranges, so the results do not depend on the locale, and bytes
 * outside ASCII are neither letters nor changed by the case routines.
 */
#include "NameRules.h"

#include <cstring>
#include <new>

namespace trivex {
namespace {

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

int isLegalName(const char* text) {
    if (!text) return 0;
    const size_t length = std::strlen(text);
    if (length < 1 || length > kMaxNameLength) return 0;
    if (!isLetter(text[0]) && text[0] != '_') return 0;
    for (size_t i = 1; i < length; ++i)
        if (!isLetter(text[i]) && !isDigit(text[i]) && text[i] != '_') return 0;
    return 1;
}

int namesEqual(const char* a, const char* b) {
    if (!a || !b) return 0;
    const size_t length = std::strlen(a);
    // Equal lengths let the loop index both texts with one counter.
    if (std::strlen(b) != length) return 0;
    for (size_t i = 0; i < length; ++i)
        if (upper(a[i]) != upper(b[i])) return 0;
    return 1;
}

void upperCaseInPlace(char* text) {
    if (!text) return;
    for (; *text; ++text) *text = upper(*text);
}

void lowerCaseInPlace(char* text) {
    if (!text) return;
    for (; *text; ++text)
        if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
}

void copyName(char* buffer, const char* text, size_t max) {
    if (!buffer) return;
    size_t n = text ? std::strlen(text) : 0;
    // Longer text is cut: 40 characters with max 31 copy 31 bytes and put the terminator at
    // buffer[31].
    if (n > max) n = max;
    if (n) std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

int textList::append(const char* text, int separator) {
    if (!text || !*text) return 0;
    const size_t before = text_.size();
    try {
        text_ += text;
        if (separator == SEMICOLON) text_ += ';';
        if (separator == COMMA) text_ += ',';
    } catch (const std::bad_alloc&) {
        // Memory may run out at the separator, after the text went in; shrinking to the old size
        // removes the half-done entry.
        text_.resize(before);
        return 1;
    }
    return 0;
}

}  // namespace trivex
