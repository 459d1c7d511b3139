#include "OperationQueue.h"

#include "Errors.h"
#include "../Text.h"
#include "vorn/Host.h"

#include <deque>

namespace vorn::lang {
namespace {

struct queueState {
    std::deque<std::string> commands;
    int busy = 0;
    bool running = false;
};

// Commands run on Vorn's main thread; a worker thread that ran one would
// keep its own queue.
queueState& state() {
    thread_local queueState s;
    return s;
}

// The operation's word when the text starts with it (any case), and the
// rest of the text after it.
bool startsWithWord(const std::string& text, const char* word, std::string& rest) {
    size_t i = 0;
    for (; word[i]; ++i) {
        if (i >= text.size() || upper(text[i]) != word[i]) return false;
    }
    if (i < text.size() && text[i] != ' ' && text[i] != '\t') return false;
    rest = trimmed(text.substr(i));
    return true;
}

// INSERTINCLUDE <file> or "file": the stand-in keeps no library of
// procedure files, so there is nothing to include; the history says so.
// COMPILEPROCEDURES: procedures are ready as soon as they are loaded.
bool runProcedureWindowOperation(const std::string& text) {
    std::string rest;
    if (startsWithWord(text, "INSERTINCLUDE", rest)) {
        std::string file = rest;
        if (file.size() >= 2 && ((file.front() == '<' && file.back() == '>') ||
                                 (file.front() == '"' && file.back() == '"')))
            file = file.substr(1, file.size() - 2);
        appendHistory("  The procedure file \"" + file +
                      "\" is not available: it cannot be included.\r");
        return true;
    }
    return startsWithWord(text, "COMPILEPROCEDURES", rest);
}

}  // namespace

void queueCommand(const std::string& text) {
    state().commands.push_back(text);
}

BusyScope::BusyScope() {
    ++state().busy;
}

BusyScope::~BusyScope() {
    if (--state().busy == 0) runQueuedCommands();
}

void runQueuedCommands() {
    queueState& s = state();
    if (s.running || s.busy > 0) return;
    s.running = true;
    while (!s.commands.empty()) {
        const std::string text = trimmed(s.commands.front());
        s.commands.pop_front();
        if (text.empty() || runProcedureWindowOperation(text)) continue;
        if (const int err = executeCommand(text, false))
            appendHistory("  Error in \"" + text + "\": " + commandErrorText(err) + "\r");
    }
    s.running = false;
}

}  // namespace vorn::lang
