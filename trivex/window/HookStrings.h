// A plot window's named hooks (a hook name and the user function it calls)
// and its user strings (a name and a text), kept in insertion order.
#pragma once

#include "LinkedList.h"

#include <cstdint>
#include <string>

namespace trivex {

class recreationText;

// One named hook or user string.
class namedText : public namedObject {
public:
    std::string text;
};

// Sets the entry of that name (compared exactly): a non-empty text replaces
// the stored one or appends a new entry, an empty text removes the entry.
// ERR_BAD_COMMAND for an empty name, ERR_NOMEM without memory.
int setNamedText(listHolder& list, const char* name, const char* text);
// The text stored under the name, or null.
const std::string* findNamedText(const listHolder& list, const char* name);
// One line per entry: the format's two %s take the name and the text as a
// quoted, escaped literal.
int writeNamedTexts(const listHolder& list, const char* format, recreationText& text);

}  // namespace trivex
