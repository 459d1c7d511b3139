// The history area, the log of command lines that modules send, and the
// entry to the host's command language.
#include "vorn/Host.h"

namespace vorn {
namespace {

std::string& historyText() {
    static std::string* text = new std::string;
    return *text;
}

std::vector<CommandLine>& commands() {
    static auto* log = new std::vector<CommandLine>;
    return *log;
}

}  // namespace

const std::string& history() {
    return historyText();
}

void appendHistory(const std::string& text) {
    historyText() += text;
}

void clearHistory() {
    historyText().clear();
}

const std::vector<CommandLine>& commandLog() {
    return commands();
}

void clearCommandLog() {
    commands().clear();
}

void recordCommandLine(CommandLine line) {
    commands().push_back(std::move(line));
}

int executeCommand(const std::string& command, bool echo) {
    if (echo) appendHistory("> " + command + "\r");
    // The command language knows no operation yet.
    return VORN_ERR_UNKNOWN_COMMAND;
}

}  // namespace vorn
