// A growing text on a Vorn handle: the recreation macro of a plot window
// and the name lists that GetTrivex stores in a string or a text wave.
#pragma once

#include "ExactNumber.h"
#include "LinkedList.h"

#include <hostsupport/ZULTypes.h>

#include <cstdint>

namespace trivex {

class recreationText;

// Every name that nameOf gives for the list's payloads, each followed by
// ";", in a string variable of the current data folder (the empty text for
// an empty list). 0, the memory code, or the variable routine's code.
template <typename NameOf>
int storeNames(const linkedList& list, NameOf nameOf, const char* variableName);

// The lines that write (a routine of a recreationText, answering 0 or a
// code) gives, in a string variable (line ends become ";") and a text wave
// (one row per line); nothing is stored when the lines cannot be written.
template <typename Writer>
int storeLines(Writer write, const char* variableName, const char* waveName);

// The text with tab, line feed, carriage return, the double quote and the
// backslash written as backslash escapes, so that it can stand between
// double quotes in a command line and read back as it was. The destination
// receives at most size - 1 bytes and a zero byte. 0, or 2006 (the text cut
// before the first escape that does not fit) when it is too small.
int escapeQuotedText(const char* text, char* destination, int32_t size);

class recreationText {
public:
    recreationText() = default;
    ~recreationText();
    recreationText(const recreationText&) = delete;
    recreationText& operator=(const recreationText&) = delete;

    // A new handle of 512 bytes; 1 when none can be had.
    int open();
    // The text behind what is there; the handle grows in steps of 512
    // bytes as far as needed (the memory code is returned, nothing written).
    int append(const char* text);
    // The line followed by a carriage return.
    int appendLine(const char* line);
    // The line formed from the format and its values (as printf forms it,
    // of any length), followed by a carriage return.
    int appendLineFormatted(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    // The text without a line end.
    int appendText(const char* text) {
        return append(text);
    }
    // Shrinks the handle to the text and hands it over; the caller owns it.
    TextHandle detach();

    // The text, every carriage return turned into ";", in a string
    // variable of the current data folder (made when missing, not global).
    // 1 when memory runs out, else the variable routine's code.
    int storeAsString(const char* variableName) const;
    // A text wave of the current data folder (replacing one of that name)
    // with one row per item: the items end at a carriage return or ";",
    // tabs become blanks, and text after the last separator is not stored.
    int storeAsTextWave(const char* waveName) const;

    int32_t used() const {
        return used_;
    }
    int32_t capacity() const {
        return capacity_;
    }
    TextHandle handle() const {
        return handle_;
    }

private:
    TextHandle handle_ = nullptr;
    int32_t capacity_ = 0;
    int32_t used_ = 0;
};

template <typename NameOf>
int storeNames(const linkedList& list, NameOf nameOf, const char* variableName) {
    recreationText text;
    if (int err = text.open()) return err;
    for (listNode* node = list.head()->next; node; node = node->next) {
        if (!node->payload) continue;
        if (int err = text.appendText(nameOf(node))) return err;
        if (int err = text.appendText(";")) return err;
    }
    return text.storeAsString(variableName);
}

template <typename Writer>
int storeLines(Writer write, const char* variableName, const char* waveName) {
    recreationText text;
    if (int err = text.open()) return err;
    if (int err = write(text)) return err;
    if (int err = text.storeAsString(variableName)) return err;
    return text.storeAsTextWave(waveName);
}

}  // namespace trivex
