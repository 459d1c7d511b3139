// The browser's two operations, CreateBrowser and ModifyBrowser, and the
// check that every command text handed to the browser must pass.
#pragma once

#include <cstdint>
#include <string>

namespace vistrel {

enum browserOperation : int32_t { OP_CREATE_BROWSER = 0, OP_MODIFY_BROWSER = 1 };

// Runs the operation of that index (message 3's item 1) on the command
// being parsed; the message's result.
int runBrowserOperation(int32_t index);

// A text value of the command being parsed, of any length. 0, or what kept
// it from being read: the string reader's own error for a number where a
// text is expected, 1 when memory ran out, else 10002 (the value is no
// text).
int readTextValue(std::string& text);

// 0 when the command text may be stored, else 10013: no "printf", no
// double quote (with a history line), and with oneSubstitution 1 at most
// one "%".
int checkCommandString(const char* text, int32_t oneSubstitution);

// A user's command text with every "%s" replaced by the object; every
// other character goes as typed (the text is never used as a format).
std::string substituteObject(const char* command, const char* object);

}  // namespace vistrel
