// The history area and the log of command lines that modules send.
#include "vorn/Host.h"
#include "vorn/Module.h"

#include "Services.h"

#include <mutex>

namespace vorn {
namespace {

// Worker threads of thread-safe modules write to the history too.
std::mutex& historyLock() {
    static auto* m = new std::mutex;
    return *m;
}

std::string& historyText() {
    static std::string* text = new std::string;
    return *text;
}

void (*historyWatcher)(const std::string&) = nullptr;

std::vector<CommandLine>& commands() {
    static auto* log = new std::vector<CommandLine>;
    return *log;
}

ZULResult serveHistory(CallbackCall& call) {
    if (const char* text = textItem(call, 0)) appendHistory(text);
    return 0;
}

// Command lines: recorded with their option words, then executed. A line
// that runs in the open is echoed, and its failure goes into the history as
// that of a typed line does (the module still gets the code, and decides
// what it shows of its own); a silent line writes neither.
ZULResult serveCommandLine(CallbackCall& call, size_t optionCount, bool silent) {
    const char* text = textItem(call, 0);
    if (!text) return VORN_ERR_NULL_HANDLE;
    CommandLine line{call.code, text, {}, call.module.fileName()};
    for (size_t i = 0; i < optionCount; ++i) line.options.push_back(wordItem(call, 1 + i));
    commands().push_back(line);
    return silent ? executeCommand(line.text, false)
                  : executeCommandReportingError(line.text, true);
}

VORN_SERVICE(CB_HISTORY, serveHistory);
VORN_SERVICE(CB_COMMAND, [](CallbackCall& c) { return serveCommandLine(c, 0, false); });
VORN_SERVICE(CB_SILENT_COMMAND, [](CallbackCall& c) { return serveCommandLine(c, 0, true); });
VORN_SERVICE(CB_COMMAND2, [](CallbackCall& c) { return serveCommandLine(c, 2, false); });
VORN_SERVICE(CB_COMMAND3, [](CallbackCall& c) { return serveCommandLine(c, 3, false); });

}  // namespace

std::string history() {
    std::lock_guard guard(historyLock());
    return historyText();
}

void appendHistory(const std::string& text) {
    std::lock_guard guard(historyLock());
    historyText() += text;
    if (historyWatcher) historyWatcher(text);
}

void setHistoryWatcher(void (*watcher)(const std::string& text)) {
    std::lock_guard guard(historyLock());
    historyWatcher = watcher;
}

void clearHistory() {
    std::lock_guard guard(historyLock());
    historyText().clear();
}

const std::vector<CommandLine>& commandLog() {
    return commands();
}

void clearCommandLog() {
    commands().clear();
}

}  // namespace vorn
