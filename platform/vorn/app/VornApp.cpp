// vorn.exe: the stand-in application. With the arguments of its usage line
// (the README's, which --help prints: VornUsage.h is made from it) it
// loads the modules named and every .zul in the plug-ins folder (by default
// "plugins" beside the executable), then loads each --macros file as Vorn
// reopens a saved experiment's procedures (its Window and Macro procedures
// defined, its command lines outside them run, so that a saved window
// macro followed by a call of its name rebuilds the window), then either
// runs the script's command lines and prints the history to standard
// output as it is written (each text at once, the output flushed, so that
// a run that a crash or a kill ends shows how far it got), or opens its
// frame (whose modules get idle messages while
// nothing else happens). A failing command line puts its error into
// the history; the script goes on unless --stop-on-error is given (the exit
// status is then 1; a failing --macros file then also ends the run). Each
// --path names a folder for the commands' /P= flags, as the symbolic paths
// of Vorn do. The modules' preferences are kept in the folder --preferences
// names (by default "Preferences" beside the executable), so that runs that
// must not share them keep them apart.
#include "VornUsage.h"
#include "vorn/Host.h"
#include "vorn/Module.h"
#include "vorn/Windowless.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Options {
    std::string batchFile;
    std::string pluginFolder;
    std::string preferencesFolder;
    std::vector<std::string> modules;
    std::vector<std::string> macroFiles;
    std::vector<std::pair<std::string, std::string>> paths;  // symbolic name, folder
    bool stopOnError = false;
    bool help = false;
    bool ok = true;
};

Options parseArguments(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--batch" || arg == "--plugins") && i + 1 < argc) {
            (arg == "--batch" ? o.batchFile : o.pluginFolder) = argv[++i];
        } else if (arg == "--preferences" && i + 1 < argc) {
            o.preferencesFolder = argv[++i];
        } else if (arg == "--path" && i + 1 < argc) {
            const std::string value = argv[++i];
            const size_t eq = value.find('=');
            std::string folder = eq == std::string::npos ? std::string() : value.substr(eq + 1);
            // A trailing separator is dropped, except after a drive ("C:\\").
            while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/') &&
                   folder[folder.size() - 2] != ':')
                folder.pop_back();
            if (eq == 0 || eq == std::string::npos || folder.empty()) {
                std::fprintf(stderr, "vorn: --path needs NAME=FOLDER, not %s\n", value.c_str());
                o.ok = false;
            } else {
                o.paths.emplace_back(value.substr(0, eq), folder);
            }
        } else if (arg == "--macros" && i + 1 < argc) {
            o.macroFiles.push_back(argv[++i]);
        } else if (arg == "--stop-on-error") {
            o.stopOnError = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg.rfind("--", 0) == 0) {
            std::fprintf(stderr, "vorn: unknown or incomplete option %s\nusage: %s", arg.c_str(),
                         kUsage);
            o.ok = false;
        } else {
            o.modules.push_back(arg);
        }
    }
    return o;
}

std::vector<std::string> modulesIn(const std::string& folder) {
    std::vector<std::string> found;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*.zul").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return found;
    do {
        found.push_back(folder + "\\" + data.cFileName);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return found;
}

void loadModules(const Options& o, std::vector<std::unique_ptr<vorn::ZulModule>>& loaded) {
    std::vector<std::string> paths = o.modules;
    const std::string folder =
        o.pluginFolder.empty() ? vorn::executableFolder() + "plugins" : o.pluginFolder;
    for (const std::string& p : modulesIn(folder)) paths.push_back(p);
    for (const std::string& path : paths) {
        std::string error;
        auto module = vorn::ZulModule::load(path, &error);
        if (!module) {
            vorn::appendHistory("Could not load a plug-in: " + error + "\r");
            continue;
        }
        if (module->started()) {
            const auto& r = module->resources();
            vorn::appendHistory("Loaded " + module->fileName() + ": " +
                                std::to_string(r.operations.size()) + " operations, " +
                                std::to_string(r.functions.size()) + " functions.\r");
        }
        loaded.push_back(std::move(module));
    }
}

// No one answers a modal window in a script: each one that a command line
// opened was cancelled, and the history says so after the line. True when
// the line opened such a window.
bool noteCancelledWindows(size_t& noted) {
    const std::vector<vorn::SeenDialog> seen = vorn::seenDialogs();
    bool cancelled = false;
    for (; noted < seen.size(); ++noted)
        if (!seen[noted].scripted) {
            vorn::appendHistory("  Cancelled the window \"" + seen[noted].title +
                                "\": no one answers it in a batch run.\r");
            cancelled = true;
        }
    return cancelled;
}

// The text of a script line's error: a command that ends because the batch
// run cancelled its window was not cancelled by a user, and one that failed
// while no window could be opened failed for want of one (Windowless.h).
std::string batchErrorText(int err, bool windowCancelled, bool windowless) {
    if (windowless) return vorn::windowlessCommandText();
    if (err == VORN_ERR_CANCELLED && windowCancelled)
        return "the command needs an answer that a batch run cannot give.";
    return vorn::commandErrorText(err);
}

// Between two lines of a script the window system's events that the line
// caused (windows made, moved, shown, destroyed) are taken in, as Vorn's
// event loop takes them in between two command lines; the queued window
// messages stay queued, since a script runs unattended. Under Wine these
// events are read only while the thread looks at its queue: without this
// step they pile up, about 4 KB for each browser window opened and closed.
void takeInWindowSystemEvents() {
    MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

bool runScript(const std::string& file, bool stopOnError) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "vorn: cannot read %s\n", file.c_str());
        return false;
    }
    std::string line;
    size_t noted = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, 2, "//") == 0) continue;
        const uint32_t windowless = vorn::windowlessAttempts();
        const int err = vorn::executeCommand(line.substr(start), true);
        takeInWindowSystemEvents();
        const bool windowCancelled = noteCancelledWindows(noted);
        if (err) {
            vorn::appendHistory(
                "  Error: " +
                batchErrorText(err, windowCancelled, vorn::windowlessAttempts() != windowless) +
                "\r");
            if (stopOnError) return false;
        }
    }
    return true;
}

void printHistory(const std::string& written) {
    std::string text = written;
    for (char& c : text)
        if (c == '\r') c = '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// The MDI application: the frame with its menu bar (the modules' menus
// installed as they loaded), the history pane and the command line. While
// no message waits, the modules get their idle message, at most every
// kIdleIntervalMs.
constexpr DWORD kIdleIntervalMs = 100;

// The frame opens as a desktop application's does: filling most of the
// screen's work area (the screen less the task bar), centred in it, so that
// the plot windows and the browser's panes fit without scrolling.
constexpr int kFramePercentOfWorkArea = 90;

void placeFrameInWorkArea() {
    RECT area{};
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) return;
    const int width = (area.right - area.left) * kFramePercentOfWorkArea / 100;
    const int height = (area.bottom - area.top) * kFramePercentOfWorkArea / 100;
    SetWindowPos(static_cast<HWND>(vorn::frameWindow()), nullptr,
                 area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Without its frame the application has nothing to run: it says so, and
// where. Under Wine the frame goes to the X display that DISPLAY names.
void reportFrameNotOpened() {
    std::fprintf(stderr, "vorn: the frame window cannot be opened %s\n",
                 vorn::windowlessReason().c_str());
}

int runInteractive(const std::vector<std::unique_ptr<vorn::ZulModule>>& modules) {
    placeFrameInWorkArea();
    HWND frame = static_cast<HWND>(vorn::openApplicationFrame());
    if (!frame) {
        reportFrameNotOpened();
        return 1;
    }
    HWND client = static_cast<HWND>(vorn::clientWindow());
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return 0;
            if (!TranslateMDISysAccel(client, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        for (const auto& module : modules)
            if (module->started()) module->sendMessage(MSG_IDLE);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kIdleIntervalMs, QS_ALLINPUT);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parseArguments(argc, argv);
    if (!options.ok) return 2;
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // A script runs unattended: modal windows it did not expect are
    // cancelled, and what it writes to the history is printed at once.
    if (!options.batchFile.empty()) {
        vorn::answerDialogsFromScript();
        vorn::setHistoryWatcher(printHistory);
    }
    std::vector<std::unique_ptr<vorn::ZulModule>> modules;
    for (const auto& [name, folder] : options.paths) vorn::setSymbolicPath(name, folder);
    if (!options.preferencesFolder.empty()) vorn::setPreferencesFolder(options.preferencesFolder);
    loadModules(options, modules);
    int status = 0;
    for (const std::string& file : options.macroFiles) {
        if (const int err = vorn::loadProcedureFile(file)) {
            vorn::appendHistory("  Error in " + file + ": " + vorn::commandErrorText(err) + "\r");
            status = 1;
        }
    }
    if (!options.batchFile.empty()) {
        if (status == 0 || !options.stopOnError)
            status = runScript(options.batchFile, options.stopOnError) ? status : 1;
    } else {
        status = runInteractive(modules);
    }
    vorn::quitApplication(modules);
    return status;
}
