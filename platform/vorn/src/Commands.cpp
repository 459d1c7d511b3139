// The host's command language.
#include "vorn/Data.h"
#include "vorn/Host.h"

namespace vorn {

bool isBuiltInName(const std::string&) {
    return false;  // the language has no built-in operation or function yet
}

int executeCommand(const std::string& command, bool echo) {
    if (echo) appendHistory("> " + command + "\r");
    return VORN_ERR_UNKNOWN_COMMAND;
}

}  // namespace vorn
