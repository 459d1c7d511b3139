// History, command lines, errors, cursors, updates and preferences through
// the library inside the probe module.
#include "ProbeFixture.h"

#include "hostsupport/ZULHost.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace vorn;

using HostServicesTest = ProbeTest;

// The wait runs from the last spin that took effect, not from the last call. The ignored call at
// 1003 must not restart it, or the call at 1007 would be only 4 ticks later and be ignored too.
TEST_P(HostServicesTest, SpinCursorActsAtMostOncePerSixTicks) {
    auto spin = PROBE_ROUTINE(*probe, SpinCursor);
    setClock(1000);
    spin();
    const int first = cursorSpins();
    EXPECT_EQ(currentCursor(), 5);
    advanceClock(3);
    spin();
    EXPECT_EQ(cursorSpins(), first);
    advanceClock(4);  // 7 ticks after the last spin
    spin();
    EXPECT_EQ(cursorSpins(), first + 1);
}

TEST_P(HostServicesTest, FinishDialogCmdDestinations) {
    std::vector<std::pair<std::string, int32_t>> put;
    // Commands are recorded here instead of being run, so the comparison below also shows that the
    // clipboard and the unknown destination 4 never reach this service.
    setCallbackService(49, [&](CallbackCall& call) -> ZULResult {
        put.emplace_back(reinterpret_cast<const char*>(call.items[0]),
                         static_cast<int32_t>(call.items[1]));
        return 0;
    });
    auto finish = PROBE_ROUTINE(*probe, FinishDialogCmd);
    finish("Make wave0", FINISH_EXECUTE);
    finish("Make wave1", FINISH_TO_COMMAND_LINE);
    finish("Make wave2", FINISH_TO_CLIPBOARD);
    finish("Make wave3", 4);
    using Put = std::vector<std::pair<std::string, int32_t>>;
    EXPECT_EQ(put, (Put{{"Make wave0", PUT_CMD_EXECUTE}, {"Make wave1", PUT_CMD_REPLACE}}));
    EXPECT_EQ(clipboard().bytes, "Make wave2");
    // The kind is four characters packed into one integer, the first in the highest byte.
    EXPECT_EQ(clipboard().kind, ('T' << 24) | ('E' << 16) | ('X' << 8) | 'T');
    EXPECT_EQ(systemClipboardText(), "Make wave2");
    // Pasted elsewhere, each of the host's line ends is a Windows one.
    finish("Make a\rMake b\nMake c\r\n", FINISH_TO_CLIPBOARD);
    // The host's own clipboard keeps the bytes unchanged. Only the system text is converted: a
    // lone \r or \n becomes \r\n, and an existing \r\n stays one line end instead of being
    // doubled.
    EXPECT_EQ(clipboard().bytes, "Make a\rMake b\nMake c\r\n");
    EXPECT_EQ(systemClipboardText(), "Make a\r\nMake b\r\nMake c\r\n");
}

TEST_P(HostServicesTest, PutCmdLinePlacesOrExecutes) {
    auto putCmd = PROBE_ROUTINE(*probe, PutCmdLine);
    EXPECT_EQ(putCmd("Display wave0", PUT_CMD_REPLACE), 0);
    EXPECT_EQ(commandLineText(), "Display wave0");
    // Executing leaves the command line empty and the command in the history, while replacing only
    // leaves the text waiting on the line.
    putCmd("Display wave1", PUT_CMD_EXECUTE);
    EXPECT_EQ(commandLineText(), "");
    EXPECT_NE(history().find("Display wave1"), std::string::npos);
}

TEST_P(HostServicesTest, ErrorsAndErrorTexts) {
    auto message = PROBE_ROUTINE(*probe, GetVornErrorMessage);
    char text[TEXT_BUFFER_SIZE] = "stale";
    // Codes just above PLUGIN_ERROR_BASE are answered from the module's own strings: base + 1
    // gives the same text as string 1 of list 1100.
    EXPECT_EQ(message(PLUGIN_ERROR_BASE + 1, text), 0);
    EXPECT_STREQ(text, "Probe needs Vorn 5.00 or later.");
    std::strcpy(text, "stale");
    EXPECT_NE(message(0, text), 0);
    EXPECT_STREQ(text, "");  // emptied when Vorn reports a failure
    // Also when a failing Vorn wrote something first.
    setCallbackService(180, [](CallbackCall& call) -> ZULResult {
        std::strcpy(reinterpret_cast<char*>(call.items[1]), "garbage");
        return 1;
    });
    EXPECT_EQ(message(5, text), 1);
    EXPECT_STREQ(text, "");

    PROBE_ROUTINE(*probe, VornError)("ZULOpenFileDialog", VORN_ERR_NOMEM);
    ASSERT_EQ(reportedErrors().size(), 1u);
    EXPECT_EQ(reportedErrors()[0].title, "ZULOpenFileDialog");
    EXPECT_EQ(reportedErrors()[0].code, VORN_ERR_NOMEM);
    EXPECT_NE(history().find("ZULOpenFileDialog: Out of memory."), std::string::npos);
}

TEST_P(HostServicesTest, IndexedStringsOfTheModule) {
    auto indString = PROBE_ROUTINE(*probe, GetZULIndString);
    char text[TEXT_BUFFER_SIZE] = "stale";
    indString(text, 1100, 2);
    EXPECT_STREQ(text, "Probe's second error.");
    // Indexes start at 1 and the list has two strings, so 3 is past the end and must empty the
    // buffer, not leave the old text.
    indString(text, 1100, 3);
    EXPECT_STREQ(text, "");
    clearHistory();
    PROBE_ROUTINE(*probe, ZULResNotice)(1100, 1);
    EXPECT_EQ(history(), "Probe needs Vorn 5.00 or later.");
}

TEST_P(HostServicesTest, UpdatesHelpAndProcessing) {
    int32_t state = 0;
    // The state filled in by PauseUpdate is handed back to ResumeUpdate, so the two calls belong
    // together as a pair.
    PROBE_ROUTINE(*probe, PauseUpdate)(&state);
    EXPECT_EQ(updatesPaused(), 1);
    PROBE_ROUTINE(*probe, ResumeUpdate)(&state);
    EXPECT_EQ(updatesPaused(), 0);
    EXPECT_EQ(PROBE_ROUTINE(*probe, DoUpdate)(), 0);
    EXPECT_EQ(PROBE_ROUTINE(*probe, ZULDisplayHelpTopic)("Interpolate Help", "Interpolate", 1), 0);
    ASSERT_EQ(helpRequests().size(), 1u);
    EXPECT_EQ(helpRequests()[0].topic, "Interpolate");

    auto spinProcess = PROBE_ROUTINE(*probe, SpinProcess);
    setAbortAfter(1);
    EXPECT_EQ(spinProcess(), 0);
    EXPECT_NE(spinProcess(), 0);  // the user asked to stop
}

// The old levels replace the update callback for Vorn before 2.00.
TEST_P(HostServicesTest, DoUpdateOnVeryOldVorn) {
    probe.reset();
    ASSERT_TRUE(setHostVersion(1, 5, 0));
    probe = loadProbe(level());
    ASSERT_TRUE(probe);
    std::vector<int> codes;
    // Both callbacks are recorded, so the comparison shows that exactly one of them was called: 17
    // at the old levels, 71 at the others.
    for (int code : {17, 71})
        setCallbackService(code, [&codes](CallbackCall& call) -> ZULResult {
            codes.push_back(call.code);
            return 0;
        });
    PROBE_ROUTINE(*probe, DoUpdate)();
    EXPECT_EQ(codes, std::vector<int>{oldLevel() ? 17 : 71});
}

INSTANTIATE_PER_LEVEL(HostServicesTest);

// A preferences record stored by one run of the host is read back by the
// next: this test runs itself again as a second process for the first run.
std::string prefsFolder() {
    char temp[MAX_PATH];
    // Both processes must arrive at the same folder. GetTempPathA ends its result with a
    // backslash, so the name can follow directly.
    GetTempPathA(sizeof temp, temp);
    return std::string(temp) + "vorn-prefs-test";
}

// The record contains zero bytes, so its length has to come from sizeof: 4 bytes, 22 characters
// and the closing zero make 27.
const char kPrefsRecord[] = "\x02\x00\x00\x00prefs of the first run";

TEST(PreferencesTest, FirstRunStoresARecord) {
    // Called without a buffer, this returns 0 only if the variable is not set. An ordinary run
    // therefore skips this test, and the second process runs it.
    if (!GetEnvironmentVariableA("VORN_PREFS_FIRST_RUN", nullptr, 0)) GTEST_SKIP();
    resetHostState();
    setPreferencesFolder(prefsFolder());
    auto probe = loadProbe("62");
    ASSERT_TRUE(probe);
    HostHandle record = memory::handleFromBytes(kPrefsRecord, sizeof kPrefsRecord);
    EXPECT_EQ(PROBE_ROUTINE(*probe, SaveZULPrefsHandle)(record), 0);
    memory::disposeHandle(record);
}

TEST(PreferencesTest, NextRunReadsItBack) {
    if (GetEnvironmentVariableA("VORN_PREFS_FIRST_RUN", nullptr, 0)) GTEST_SKIP();
    resetHostState();
    setPreferencesFolder(prefsFolder());
    const std::string file = prefsFolder() + "\\probe62.zul.prefs";
    // A file left by an earlier run would make the check for an empty start fail.
    DeleteFileA(file.c_str());

    {
        auto probe = loadProbe("62");
        HostHandle none = reinterpret_cast<HostHandle>(1);
        EXPECT_EQ(PROBE_ROUTINE(*probe, GetZULPrefsHandle)(&none), 0);
        EXPECT_EQ(none, nullptr);  // nothing stored yet
    }

    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string command = std::string("\"") + self + "\" --gtest_filter=PreferencesTest.FirstRun*";
    // The child inherits this environment, so the variable is set just before the start and
    // removed right after, before it can affect later tests here.
    SetEnvironmentVariableA("VORN_PREFS_FIRST_RUN", "1");
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &si, &pi));
    SetEnvironmentVariableA("VORN_PREFS_FIRST_RUN", nullptr);
    WaitForSingleObject(pi.hProcess, 60000);
    // If the child is still running after 60 seconds, the exit code is STILL_ACTIVE, and if the
    // query fails it stays 1; either way the check for 0 fails.
    DWORD exitCode = 1;
    GetExitCodeProcess(pi.hProcess, &exitCode);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    ASSERT_EQ(exitCode, 0u);

    auto probe = loadProbe("62");
    HostHandle stored = nullptr;
    ASSERT_EQ(PROBE_ROUTINE(*probe, GetZULPrefsHandle)(&stored), 0);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(memory::handleText(stored), std::string(kPrefsRecord, sizeof kPrefsRecord));
    memory::disposeHandle(stored);
    DeleteFileA(file.c_str());
}

}  // namespace
