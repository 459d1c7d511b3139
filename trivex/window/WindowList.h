// The list of the plug-in's plot windows: it makes windows for NewTrivex
// and the 3D Plots menu with unique names, finds them by name, handle or as
// the front window, closes them by their kill mode (offering Vorn's
// window-recreation dialog first where the mode says so), hides and shows
// them, answers the window messages that the dispatcher hands on, keeps
// the plug-in's modified flag and its module type flags (7 while a plot
// window exists, 5 when none does).
#pragma once

#include <hostsupport/ZULTypes.h>

#include <cstdint>

namespace trivex {

class plotWindow;

// Plug-in-wide state: the window that the running command or message
// addresses (may be null), and the phase of a window's "kill" event: 2
// while its named hooks run, 1 while its hook function runs, else 0.
// Commands that name no window address the current one; they also reach
// the plug-in from Vorn while a window's hooks, its menu's procedures or
// its private macros run, which is why it is kept here and not passed.
extern plotWindow* currentWindow;
extern int32_t killInProgress;

// Module type flags with and without a plot window.
enum : int32_t { TYPE_FLAGS_WITH_WINDOWS = 7, TYPE_FLAGS_WITHOUT_WINDOWS = 5 };

// A rectangle of NewTrivex /W=: left, top, right, bottom.
struct windowRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class windowList {
public:
    windowList();
    ~windowList();
    windowList(const windowList&) = delete;
    windowList& operator=(const windowList&) = delete;

    // A window as NewTrivex makes it, which becomes the current window and
    // is handed back in made when asked for; 0 or an error code.
    int newTrivex(const char* title, const char* name, int32_t killMode, const windowRect* rect,
                  int32_t showInfo, plotWindow** made = nullptr);
    void disposeAll();

    plotWindow* findByWindow(void* window) const;
    plotWindow* findByName(const char* name) const;
    // With no name the front window, else the window of that name; null
    // when there is none.
    plotWindow* findByNameOrFront(const char* name) const;
    // The topmost plot window of this plug-in among Vorn's MDI children;
    // null when there is none.
    plotWindow* frontWindow() const;
    // The front window, which becomes current when there is one.
    plotWindow* makeFrontWindowCurrent();
    void* windowHandleOfName(const char* name) const;
    // "name;name;..." into the global string S_TrivexNames.
    int storeWindowNames() const;

    void requestClose(void* window);
    void hideWindow(void* window);
    void showWindow(void* window);
    void showAll();
    int closeWindow(void* window, int32_t quiet);
    int closeRequested(void* window);
    void idle();
    void enableMenus();
    ZULResult windowMessage(int32_t code, const ZULItem* items);
    int recreationMacro(const ZULItem* items);
    void renameWindow(void* window, const char* name);
    void retitleWindow(void* window, const char* title);
    int isModified() const;
    void clearModified();

    int32_t count() const { return count_; }
    // The windows in list order (creation order).
    plotWindow* at(int32_t index) const;

private:
    struct node {
        plotWindow* window = nullptr;
        node* next = nullptr;
        node* previous = nullptr;
    };

    int uniqueName(const char* given, char* name);
    void unlink(node* n);
    node* nodeOf(const plotWindow* window) const;
    // The close sequence shared by message 533 and the idle close; see
    // closeWindow and closeRequested.
    int closeSequence(plotWindow* window, int32_t quiet, bool fromIdle);
    // After a close: the front window becomes current and goes to the top;
    // the type flags follow the count.
    void afterClose();
    void updateTypeFlags() const;

    node head_;
    node* tail_ = &head_;
    int32_t count_ = 0;
    int32_t modified_ = 0;
};

// The plug-in's one window list: made by createWindowList at start-up,
// deleted at cleanup.
extern windowList* theWindowList;
// 0, or 1 when memory ran out (the list stays null).
int createWindowList();
void disposeWindowList();

}  // namespace trivex
