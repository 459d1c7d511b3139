// Character search in a module's NUL-terminated text: the first or the last
// occurrence of a character, answered as its address (null when there is
// none). The character is taken as a byte, so a character given as a
// negative number or as 128 to 255 finds the same byte; 0 finds the NUL.
#include "vorn/Host.h"

#include "Services.h"

#include <cstring>

namespace vorn {
namespace {

constexpr int kFindFirstChar = 173;
constexpr int kFindLastChar = 174;

char characterItem(const CallbackCall& call) {
    return static_cast<char>(wordItem(call, 1));
}

ZULResult serveFindFirst(CallbackCall& call) {
    const char* text = textItem(call, 0);
    if (!text) return 0;
    return reinterpret_cast<ZULResult>(std::strchr(text, characterItem(call)));
}

ZULResult serveFindLast(CallbackCall& call) {
    const char* text = textItem(call, 0);
    if (!text) return 0;
    return reinterpret_cast<ZULResult>(std::strrchr(text, characterItem(call)));
}

VORN_SERVICE(kFindFirstChar, serveFindFirst);
VORN_SERVICE(kFindLastChar, serveFindLast);

}  // namespace
}  // namespace vorn
