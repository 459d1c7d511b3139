/*
 * Walks one command's text from left to right for the code that parses it. All calls share a
 * single position: peek, take and the tests built on them first move it past spaces and tabs,
 * while peekAt looks ahead without moving. Reading at the end gives 0 instead of failing.
 */
#include "Cursor.h"

#include <cctype>

namespace vorn::lang {

// The cast is needed because isalpha is undefined for a negative char other than EOF.
bool isNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

void Cursor::skipSpaces() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
}

char Cursor::peek() {
    skipSpaces();
    return peekAt(0);
}

char Cursor::peekAt(size_t offset) {
    return pos_ + offset < text_.size() ? text_[pos_ + offset] : '\0';
}

char Cursor::take() {
    skipSpaces();
    return pos_ < text_.size() ? text_[pos_++] : '\0';
}

bool Cursor::takeIf(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
}

bool Cursor::atEnd() {
    const char c = peek();
    return c == '\0' || c == '\r' || c == '\n' || c == ';' || c == '|' ||
           (c == '/' && peekAt(1) == '/');
}

bool Cursor::name(std::string& out) {
    const char c = peek();
    if (c == '\'') {
        const size_t close = text_.find('\'', pos_ + 1);
        // An unclosed quote or an empty '' is no name, and the position stays on the opening
        // quote.
        if (close == std::string::npos || close == pos_ + 1) return false;
        out = text_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
        return true;
    }
    if (!isNameStart(c)) return false;
    const size_t start = pos_;
    while (pos_ < text_.size() && isNameChar(text_[pos_])) ++pos_;
    out = text_.substr(start, pos_ - start);
    return true;
}

bool Cursor::nameFollows() {
    const char c = peek();
    return isNameStart(c) || c == '\'';
}

bool Cursor::numberFollows() {
    const char c = peek();
    auto digit = [](char d) { return std::isdigit(static_cast<unsigned char>(d)) != 0; };
    if (digit(c)) return true;
    if (c == '.') return digit(peekAt(1));
    // The digit must follow the sign directly: "-.5" counts as a number, "- 5" does not.
    if (c == '-' || c == '+') return digit(peekAt(1)) || (peekAt(1) == '.' && digit(peekAt(2)));
    return false;
}

std::string Cursor::rest() {
    skipSpaces();
    return text_.substr(pos_);
}

}  // namespace vorn::lang
