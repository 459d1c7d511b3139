// The test program of the check that ctest counts a test program as passed
// only when it ran to its end (killed_test.sh). VORN_KILL_MODE sets what it
// does: "finish" runs its three tests to the end; "exit" ends the process
// with status 0 in the second test; "wait" writes the file that
// VORN_KILL_MARKER names in the second test and waits there to be killed;
// "silent" ends the process with status 1 before it prints anything, as a
// process that fails to start does; "silent-once" does so only while the
// marker file is not there yet, and writes it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string mode() {
    const char* value = std::getenv("VORN_KILL_MODE");
    return value ? value : "finish";
}

// Runs before GoogleTest's main prints its first line.
[[maybe_unused]] const bool startedSilently = [] {
    const std::string m = mode();
    if (m == "silent") ExitProcess(1);
    if (m == "silent-once") {
        const char* marker = std::getenv("VORN_KILL_MARKER");
        if (marker && !std::ifstream(marker)) {
            std::ofstream(marker) << "started once\n";
            ExitProcess(1);
        }
    }
    return true;
}();

}  // namespace

TEST(KilledProgram, RunsFirst) {
    SUCCEED();
}

TEST(KilledProgram, EndsOrWaitsInTheMiddle) {
    if (mode() == "exit") ExitProcess(0);
    if (mode() == "wait") {
        const char* marker = std::getenv("VORN_KILL_MARKER");
        ASSERT_NE(marker, nullptr);
        std::ofstream(marker) << "waiting\n";
        Sleep(120000);
        FAIL() << "was not killed within two minutes";
    }
}

TEST(KilledProgram, RunsLast) {
    SUCCEED();
}
