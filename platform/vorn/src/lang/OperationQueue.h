// Vorn's operation queue: commands that Execute/P defers until the host is
// idle, that is, until no command line and no module message is running.
// The queue also understands the two procedure-window operations that only
// run from it, INSERTINCLUDE and COMPILEPROCEDURES.
#pragma once

#include <string>

namespace vorn::lang {

// Adds a command text to the end of the queue.
void queueCommand(const std::string& text);

// Marks the host busy for its lifetime (a command line or a module message
// running); when the outermost one ends, the queue runs.
class BusyScope {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// Runs the queued commands in order, also those that they queue; a failing
// command writes its error to the history and the queue goes on.
void runQueuedCommands();

}  // namespace vorn::lang
