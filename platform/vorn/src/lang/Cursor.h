// A read position in one command of the host's command language.
#pragma once

#include <cstddef>
#include <string>

namespace vorn::lang {

class Cursor {
public:
    explicit Cursor(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    size_t pos() const { return pos_; }
    void setPos(size_t p) { pos_ = p < text_.size() ? p : text_.size(); }

    void skipSpaces();
    // The character at the read position (after blanks), 0 at the end.
    char peek();
    char peekAt(size_t offset);  // without skipping blanks
    char take();
    bool takeIf(char c);

    // The command ends at the end of the text, a carriage return, ";" or a
    // comment ("|" or "//").
    bool atEnd();

    // A standard name (letter or "_" first), or a liberal name in single
    // quotes (returned without the quotes). False when no name starts here.
    bool name(std::string& out);
    // Whether a name or a number starts at the read position.
    bool nameFollows();
    bool numberFollows();

    // Everything from the read position to the end of the command.
    std::string rest();

private:
    std::string text_;
    size_t pos_ = 0;
};

bool isNameStart(char c);
bool isNameChar(char c);

}  // namespace vorn::lang
