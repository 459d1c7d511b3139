// Name rules and small text routines of the scene lists. Host-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace trivex {

// The longest object, attribute, window or hook name.
constexpr size_t kMaxNameLength = 31;

// 1 when the text has 1 to 31 characters, begins with an ASCII letter or
// "_" and continues with ASCII letters, digits or "_"; else 0.
int isLegalName(const char* text);
// 1 when both are present, equally long and equal ignoring ASCII case.
int namesEqual(const char* a, const char* b);
// ASCII letters only.
void upperCaseInPlace(char* text);
void lowerCaseInPlace(char* text);

// Copies at most max characters of the text into a buffer of max + 1 bytes.
void copyName(char* buffer, const char* text, size_t max = kMaxNameLength);

// A growing text: appending never loses what is there.
class textList {
public:
    enum Separator { NONE = 0, SEMICOLON = 1, COMMA = 2 };
    // Appends the text and the separator; an empty text appends nothing,
    // not even the separator. 1 when memory ran out (the list unchanged),
    // else 0.
    int append(const char* text, int separator);
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace trivex
