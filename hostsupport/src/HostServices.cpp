// History, command lines, errors, cursors, updates and help: thin routines
// over the host callback, each with its callback code.
#include "hostsupport/ZULHost.h"

#include "HostAnswer.h"
#include "ThreadCheck.h"

#include <windows.h>

#include <atomic>
#include <cstring>

namespace {

// Carries a plug-in's requests for messages, commands, cursors and help to the host. Many routines
// first pass ZUL_MAIN_THREAD_ONLY, whose second argument is the answer for a call from another
// thread; some give 0 there and others VORN_ERR_NOT_MAIN_THREAD, so a 0 does not always mean that
// the host was reached. A few build on others: ZULResNotice loads a string and sends it as a
// history notice, and FinishDialogCmd hands its text to PutCmdLine or to the clipboard. The shared
// state is the atomic notice counter and the tick stamp that spaces out SpinCursor. The library
// level decides which routines exist.
enum {
    CB_PAUSE_UPDATE = 29,
    CB_RESUME_UPDATE = 30,
    CB_CURSOR = 33,
    CB_VORN_ERROR = 46,
    CB_SPIN_PROCESS = 48,
    CB_PUT_CMD_LINE = 49,
    CB_WIN_INFO = 65,
    CB_DO_UPDATE = 71,
    CB_OLD_DO_UPDATE = 17,
    CB_HELP_TOPIC = 175,
    CB_RECREATION_DIALOG = 176,
    CB_PROCEDURE_LIST = 177,
    CB_GET_PROCEDURE = 178,
    CB_SET_PROCEDURE = 179,
    CB_ERROR_MESSAGE = 180,
    CB_CONTEXTUAL_HELP = 185,
    CB_FIND_USER_FUNCTION = 193,
    CB_CHECK_USER_FUNCTION = 194,
    CB_INVOKE_USER_FUNCTION = 195,
    CB_CALLER_INFO = 214,
    CB_RT_STACK_INFO = 216,
};

enum { CURSOR_ARROW = 1, CURSOR_WATCH = 2, CURSOR_IBEAM = 3, CURSOR_HAND = 4, CURSOR_SPIN = 5 };

// SpinCursor acts at most once in this many ticks.
constexpr uint32_t kSpinInterval = 6;
// Needs no atomic type, because SpinCursor touches it only after its main-thread check.
uint32_t spinStamp = 0;

using zul_lib::result;

// Has no thread check of its own; the public cursor routines make theirs before calling it.
int cursor(int code) {
    return result(HostCall1(CB_CURSOR, ToItem(code)));
}

// Lines written through ZULHistoryNotice.
std::atomic<uint32_t> historyNotices{0};

// The four-character code of text on the clipboard.
constexpr uint32_t kScrapText = ('T' << 24) | ('E' << 16) | ('X' << 8) | 'T';

}  // namespace

// Counts before the callback, so a notice that the host refuses is counted too. Relaxed order is
// enough because the counter guards no other data.
int ZULHistoryNotice(const char* text) {
    historyNotices.fetch_add(1, std::memory_order_relaxed);
    return result(HostCall1(CB_HISTORY, ToItem(text)));
}

// The counter wraps to 0 after 2^32 notices, so compare two readings by unsigned subtraction.
// Notices sent through ZULResNotice are included.
uint32_t ZULHistoryNoticeCount() {
    return historyNotices.load(std::memory_order_relaxed);
}

int ZULResNotice(int resourceId, int item) {
    ZUL_MAIN_THREAD_ONLY("ZULResNotice", 0);
    // No size goes along with this buffer, so TEXT_BUFFER_SIZE must cover the longest string
    // resource.
    char text[TEXT_BUFFER_SIZE];
    GetZULIndString(text, resourceId, item);
    return ZULHistoryNotice(text);
}

int VornError(const char* title, int32_t code) {
    ZUL_MAIN_THREAD_ONLY("VornError", 0);
    return result(HostCall2(CB_VORN_ERROR, ToItem(title), ToItem(code)));
}

int GetVornErrorMessage(int32_t code, char* text) {
#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
    // Has to come before the thread check, which leaves the routine. Otherwise a caller on another
    // thread would find old text in its buffer.
    if (!OnMainThread() && text) text[0] = '\0';
#endif
    ZUL_MAIN_THREAD_ONLY("GetVornErrorMessage", VORN_ERR_NOT_MAIN_THREAD);
    const int r = result(HostCall2(CB_ERROR_MESSAGE, ToItem(code), ToItem(text)));
    // A failed callback may leave the buffer unset or partly written, so the text is emptied and
    // the caller can show it in either case.
    if (r != 0 && text) text[0] = '\0';
    return r;
}

int WinInfo(int32_t index, int32_t kindMask, char* name, ZULItem* windowRef) {
    ZUL_MAIN_THREAD_ONLY("WinInfo", 0);
    return result(
        HostCall4(CB_WIN_INFO, ToItem(index), ToItem(kindMask), ToItem(name), ToItem(windowRef)));
}

int ZULCommand(const char* command) {
    ZUL_MAIN_THREAD_ONLY("ZULCommand", VORN_ERR_NOT_MAIN_THREAD);
    return result(HostCall1(CB_COMMAND, ToItem(command)));
}

int ZULSilentCommand(const char* command) {
    ZUL_MAIN_THREAD_ONLY("ZULSilentCommand", VORN_ERR_NOT_MAIN_THREAD);
    return result(HostCall1(CB_SILENT_COMMAND, ToItem(command)));
}

#if ZUL_LIBRARY_LEVEL != ZUL_LEVEL_2
int ZULCommand2(const char* command, int32_t option1, int32_t option2) {
    ZUL_MAIN_THREAD_ONLY("ZULCommand2", VORN_ERR_NOT_MAIN_THREAD);
    return result(HostCall3(CB_COMMAND2, ToItem(command), ToItem(option1), ToItem(option2)));
}
#endif

#if !ZUL_OLD_LEVEL
int ZULCommand3(const char* command, int32_t option1, int32_t option2, int32_t option3) {
    ZUL_MAIN_THREAD_ONLY("ZULCommand3", VORN_ERR_NOT_MAIN_THREAD);
    return result(
        HostCall4(CB_COMMAND3, ToItem(command), ToItem(option1), ToItem(option2), ToItem(option3)));
}
#endif

int PutCmdLine(const char* text, int32_t mode) {
    ZUL_MAIN_THREAD_ONLY("PutCmdLine", 0);
    return result(HostCall2(CB_PUT_CMD_LINE, ToItem(text), ToItem(mode)));
}

// The answer comes from PutCmdLine or from SetScrapData, depending on the destination. An unknown
// destination does nothing and also returns 0.
int FinishDialogCmd(const char* command, int destination) {
    ZUL_MAIN_THREAD_ONLY("FinishDialogCmd", 0);
    switch (destination) {
        case FINISH_EXECUTE: return PutCmdLine(command, PUT_CMD_EXECUTE);
        case FINISH_TO_COMMAND_LINE: return PutCmdLine(command, PUT_CMD_REPLACE);
        case FINISH_TO_CLIPBOARD:
            // The terminator is not counted: "abc" goes out as 3 bytes. The command must not be
            // null here, as strlen reads it.
            return SetScrapData(static_cast<int32_t>(std::strlen(command)), kScrapText, command);
        default: return 0;
    }
}

void ZULBeep() {
    // The second argument is empty because a void routine has no value to return.
    ZUL_MAIN_THREAD_ONLY("ZULBeep", );
    MessageBeep(MB_ICONWARNING);
}

void GetZULIndString(char* buffer, int resourceId, int item) {
    // Stands before the thread check so that a call from another thread, or an absent export in
    // GetWinIndString, yields an empty string. The buffer must not be null.
    buffer[0] = '\0';
    ZUL_MAIN_THREAD_ONLY("GetZULIndString", );
    GetWinIndString(GetThisZULModule(), resourceId, item, buffer);
}

int ArrowCursor() {
    ZUL_MAIN_THREAD_ONLY("ArrowCursor", 0);
    return cursor(CURSOR_ARROW);
}

int WatchCursor() {
    ZUL_MAIN_THREAD_ONLY("WatchCursor", 0);
    return cursor(CURSOR_WATCH);
}

int IBeamCursor() {
    ZUL_MAIN_THREAD_ONLY("IBeamCursor", 0);
    return cursor(CURSOR_IBEAM);
}

int HandCursor() {
    ZUL_MAIN_THREAD_ONLY("HandCursor", 0);
    return cursor(CURSOR_HAND);
}

int SpinCursor() {
    ZUL_MAIN_THREAD_ONLY("SpinCursor", 0);
    // With a stamp of 100, tick 106 is still skipped and tick 107 makes the callback.
    if (TickCount() > spinStamp + kSpinInterval) {
        const int r = cursor(CURSOR_SPIN);
        // The clock is read again after the callback, so the interval runs from its end and a slow
        // callback does not use it up.
        spinStamp = TickCount();
        return r;
    }
    return 0;
}

// In a level 6.2 build, a 6.10 host gives -1 to other threads while a 6.20 host gets the callback
// from them. Builds for other levels compile no thread check here.
int SpinProcess() {
#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
    // From Vorn 6.20 on the callback is made in any thread.
    if (hostVersion < 620) ZUL_MAIN_THREAD_ONLY("SpinProcess", -1);
#endif
    return result(HostCall0(CB_SPIN_PROCESS));
}

// The callback's answer is dropped, so 0 says only that the request was made.
int DoUpdate() {
    ZUL_MAIN_THREAD_ONLY("DoUpdate", VORN_ERR_NOT_MAIN_THREAD);
#if ZUL_OLD_LEVEL
    if (hostVersion < 200) {
        // The older callback takes the address of a number. A local variable is enough, as it
        // outlives the call.
        int32_t zero = 0;
        HostCall1(CB_OLD_DO_UPDATE, ToItem(&zero));
        return 0;
    }
#endif
    HostCall0(CB_DO_UPDATE);
    return 0;
}

int PauseUpdate(int32_t* state) {
    ZUL_MAIN_THREAD_ONLY("PauseUpdate", 0);
    return result(HostCall1(CB_PAUSE_UPDATE, ToItem(state)));
}

// Pass the same variable that PauseUpdate was given, with its value unchanged in between.
int ResumeUpdate(int32_t* state) {
    ZUL_MAIN_THREAD_ONLY("ResumeUpdate", 0);
    return result(HostCall1(CB_RESUME_UPDATE, ToItem(state)));
}

int ZULDisplayHelpTopic(const char* title, const char* topic, int32_t flags) {
    ZUL_MAIN_THREAD_ONLY("ZULDisplayHelpTopic", VORN_ERR_NOT_MAIN_THREAD);
    return result(HostCall3(CB_HELP_TOPIC, ToItem(title), ToItem(topic), ToItem(flags)));
}

#if ZUL_LIBRARY_LEVEL != ZUL_LEVEL_2
int ZULSetContextualHelpMessage(void* window, const char* message, const void* rect) {
    ZUL_MAIN_THREAD_ONLY("ZULSetContextualHelpMessage", VORN_ERR_NOT_MAIN_THREAD);
    return result(HostCall3(CB_CONTEXTUAL_HELP, ToItem(window), ToItem(message), ToItem(rect)));
}
#endif

int DoWindowRecreationDialog(char* windowName) {
    ZUL_MAIN_THREAD_ONLY("DoWindowRecreationDialog", 0);
    return result(HostCall1(CB_RECREATION_DIALOG, ToItem(windowName)));
}

int GetVornProcedureList(TextHandle list, int32_t options) {
    ZUL_MAIN_THREAD_ONLY("GetVornProcedureList", VORN_ERR_NOT_MAIN_THREAD);
    return result(HostCall2(CB_PROCEDURE_LIST, ToItem(list), ToItem(options)));
}

int GetVornProcedure(const char* name, TextHandle text, int32_t options) {
    ZUL_MAIN_THREAD_ONLY("GetVornProcedure", VORN_ERR_NOT_MAIN_THREAD);
    return result(HostCall3(CB_GET_PROCEDURE, ToItem(name), ToItem(text), ToItem(options)));
}

int SetVornProcedure(const char* name, TextHandle text, int32_t options) {
    ZUL_MAIN_THREAD_ONLY("SetVornProcedure", VORN_ERR_NOT_MAIN_THREAD);
    return result(HostCall3(CB_SET_PROCEDURE, ToItem(name), ToItem(text), ToItem(options)));
}

#if !ZUL_OLD_LEVEL
// The info block goes on to CheckUserFunctionForm and InvokeUserFunction, so the lookup comes
// first. These three routines make no thread check.
int FindUserFunction(const char* name, void* info) {
    return result(HostCall2(CB_FIND_USER_FUNCTION, ToItem(name), ToItem(info)));
}

// The host receives paramTypes as a bare address, so the array must hold at least paramCount
// entries.
int CheckUserFunctionForm(void* info, int32_t paramCount, const int32_t* paramTypes,
                          int32_t* resultType, int32_t requiredResultType) {
    return result(HostCall5(CB_CHECK_USER_FUNCTION, ToItem(info), ToItem(paramCount),
                            ToItem(paramTypes), ToItem(resultType), ToItem(requiredResultType)));
}

// The parameter block is passed untyped and without a size, so its layout must fit the function
// being called.
int InvokeUserFunction(void* info, void* paramBlock, double* resultValue) {
    return result(
        HostCall3(CB_INVOKE_USER_FUNCTION, ToItem(info), ToItem(paramBlock), ToItem(resultValue)));
}

int GetVornCallerInfo(ZULItem a, ZULItem b, ZULItem c, ZULItem d) {
    ZUL_MAIN_THREAD_ONLY("GetVornCallerInfo", VORN_ERR_NOT_MAIN_THREAD);
    return result(HostCall4(CB_CALLER_INFO, a, b, c, d));
}

int GetVornRTStackInfo(ZULItem a, ZULItem b) {
    ZUL_MAIN_THREAD_ONLY("GetVornRTStackInfo", VORN_ERR_NOT_MAIN_THREAD);
    return result(HostCall2(CB_RT_STACK_INFO, a, b));
}
#endif

int CallbackWrapper22(ZULItem a, ZULItem b) {
    return result(HostCall2(22, a, b));
}

int CallbackWrapper163(int32_t* flag) {
    // Set before the call, so the caller reads 1 if the host leaves the flag alone. A null pointer
    // is passed on as it is.
    if (flag) *flag = 1;
    return result(HostCall1(163, ToItem(flag)));
}

#if !ZUL_OLD_LEVEL
int CallbackWrapper204(ZULItem a, ZULItem b) {
    return result(HostCall2(204, a, b));
}

int CallbackWrapper213(ZULItem a, ZULItem b) {
    return result(HostCall2(213, a, b));
}

int CallbackWrapper220(ZULItem a, ZULItem b, ZULItem c) {
    return result(HostCall3(220, a, b, c));
}
#else
// This wrapper and the next exist only in old-level builds, in place of the three above, so
// callers need the same level condition.
int CallbackWrapper39(ZULItem a) {
    return result(HostCall1(39, a));
}

int CallbackWrapper47(ZULItem a, ZULItem b, ZULItem c, ZULItem d) {
    return result(HostCall4(47, a, b, c, d));
}
#endif
