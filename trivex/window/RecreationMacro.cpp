// The plot window's recreation macro: a Vorn procedure that rebuilds the
// window, which Vorn asks for when it saves an experiment and which the
// user may keep when the window closes.
#include "RecreationText.h"
#include "SceneCommands.h"
#include "PlotWindow.h"
#include "TrivexErrors.h"
#include "WindowSettings.h"

#include <hostsupport/ZULHost.h>

#include <cstdio>
#include <string>
#include <vector>

namespace trivex {
namespace {

class lineWriter {
public:
    explicit lineWriter(recreationText& text) : text_(text) {}

    // Appends one line (formatted like printf) unless a line failed before.
    template <typename... Args>
    void line(const char* format, Args... args) {
        if (!err_) err_ = text_.appendLineFormatted(format, args...);
    }
    void plain(const char* text) {
        if (!err_) err_ = text_.appendLine(text);
    }
    void fail(int code) {
        if (!err_) err_ = code;
    }
    int error() const { return err_; }

private:
    recreationText& text_;
    int err_ = 0;
};

}  // namespace

int plotWindow::writeRecreationMacro(TextHandle* macro) {
    *macro = nullptr;
    if (threadBusy) return ERR_DRAWING_THREAD_BUSY;
    recreationText text;
    if (text.open()) return ERR_NOMEM;
    lineWriter out(text);

    out.line("Window %s() : TrivexPlot", name);
    out.plain("\tPauseUpdate; Silent 1\t// Building Trivex 6 window...");
    out.plain("");
    out.plain("\t// Do nothing if the Trivex ZUL is not available.");
    out.plain("\tif(exists(\"NewTrivex\")!=4)");
    out.plain("\t\tDoAlert 0, \"Trivex ZUL must be installed\"");
    out.plain("\t\treturn");
    out.plain("\tendif");
    out.plain("");
    const std::string quotedTitle = quotedLiteral(title);
    if (killMode != KILL_ASK)
        out.line("\tNewTrivex/K=%d/N=%s/T=%s", killMode, name, quotedTitle.c_str());
    else
        out.line("\tNewTrivex/N=%s/T=%s", name, quotedTitle.c_str());
    out.plain("\tModifyTrivex startRecMacro");

    FloatRect place{};
    int32_t state = 0;
    GetWindowPosAndState(nativeWindow->hwnd, &place, &state);
    if (!(state & WINDOW_STATE_MINIMIZED))
        out.line("\tMoveWindow %s,%s,%s,%s ", exactDouble(place.left).text,
                 exactDouble(place.top).text, exactDouble(place.right).text,
                 exactDouble(place.bottom).text);

    // A window that held a new window's box since before its objects.
    if (out.error() == 0)
        out.fail(
            windowSettings::writeHeldBox(text, *this, windowSettings::heldBoxStep::beforeObjects));
    // The user box before the scaling mode (the box sets the mode to the
    // user box alone), the aspect-ratio bit after both, below.
    if (out.error() == 0)
        out.fail(windowSettings::write(text, *this, {MOD_SETOUTERBOX, MOD_SCALINGMODE}));
    // A window that holds the box of the objects it showed before others
    // shows those first: its first draw computes the box from them.
    const std::vector<bool> firstEntries = windowSettings::entriesOfFirstDraw(*this);
    if (out.error() == 0)
        out.fail(writeListLines(text, firstEntries.empty() ? nullptr : &firstEntries));

    char orientation[128];
    nativeWindow->trackball.writeQuaternion(orientation);
    out.plain(orientation);

    if (out.error() == 0)
        out.fail(windowSettings::write(text, *this, {MOD_AUTOSCALING, MOD_SCALINGOPTION}));
    if (out.error() == 0) out.fail(windowSettings::writeZoomOfFirstDraw(text, *this));
    if (out.error() == 0) out.fail(windowSettings::write(text, *this, {MOD_ASPECTRATIO}));
    if (out.error() == 0)
        out.fail(
            windowSettings::writeHeldBox(text, *this, windowSettings::heldBoxStep::afterLists));
    out.plain("\tModifyTrivex currentGroupObject=\"\"");
    // A new window takes its list mode from the preferences: the macro
    // names the mode it draws with either way.
    if (listMode == 1)
        out.plain("\tModifyTrivex compile\r");
    else
        out.plain("\tModifyTrivex listMode=0");

    if (info) {
        if (out.error() == 0) out.fail(info->writeRecreation(text));
        // The replay's endRecMacro brings the plot window in front of its
        // info window whatever their order was when the macro was written,
        // so the macro names that order: a replayed window writes the
        // macro it came from.
        out.plain("\tModifyTrivex bringToFront");
    }

    if (out.error() == 0)
        out.fail(windowSettings::write(text, *this, {MOD_HOOKFUNCTION, MOD_HOOKEVENTS}));
    if (out.error() == 0) out.fail(namedHooks->writeRecreation(text));
    if (out.error() == 0) out.fail(userStrings->writeRecreation(text));
    if (out.error() == 0)
        out.fail(windowSettings::write(text, *this,
                                       {MOD_LOCKMOUSEROTATION, MOD_SHOWAXISCUE, MOD_CRYSTALFLAG,
                                        MOD_TRANSFORMATIONMODE, MOD_DEFAULTLIGHT}));
    out.plain("\tModifyTrivex endRecMacro");
    // Autoscaling off once the first draw computed the box of the objects.
    if (out.error() == 0)
        out.fail(
            windowSettings::writeHeldBox(text, *this, windowSettings::heldBoxStep::afterFirstDraw));
    // The entries shown after the box was held, each at its place, drawn
    // in the box held.
    if (!firstEntries.empty()) {
        out.plain("\tModifyTrivex startRecMacro");
        if (out.error() == 0) out.fail(display->writeOthersRecreation(text, firstEntries));
        if (listMode == 1) out.plain("\tModifyTrivex compile");
        out.plain("\tModifyTrivex endRecMacro");
    }
    if (out.error() == 0)
        out.fail(
            windowSettings::writeHeldBox(text, *this, windowSettings::heldBoxStep::afterHeldBox));

    char idle[128];
    if (nativeWindow->trackball.writeIdleRotation(idle)) out.plain(idle);
    if (out.error() == 0) out.fail(windowSettings::write(text, *this, {MOD_OUTPUTRESFACTOR}));
    out.plain("End\r");

    if (int err = out.error()) return err;
    *macro = text.detach();
    return 0;
}

}  // namespace trivex
