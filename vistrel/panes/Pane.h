// The browser window's panes: one for each control that the window
// re-creates from its layout template, and a root pane for the whole client
// area. Every pane hangs from the root, so the tree is one level deep; the
// window talks to it by broadcasting event codes.
#pragma once

#include "BrowserUtils.h"

#include <windows.h>

#include <cstdint>

namespace vistrel {

// What the panes and the lists need of the browser window that owns them.
class paneOwner {
public:
    // The host's edit command (event 5 to 8) for the browser's object list.
    virtual int objectListEditCommand(int32_t code) = 0;
    // The info and plot panes show the list's new selection.
    virtual void showSelectionInPanes() = 0;
    // The buttons and host menu items that need a selection follow it.
    virtual void enableButtons() = 0;
    // 1 while the browser runs as a modal prompt (rows are not dragged).
    virtual int32_t modalRun() const = 0;
    // The browser's sort order of the object list: 0 creation, 1 name,
    // 2 name and type.
    virtual int32_t listSortOrder() const = 0;
    // The option bits of the data-folder history (bit 0: current-folder
    // changes go through the command line).
    virtual int32_t historyOptionBits() const = 0;
    // The command run after the current-folder marker was dragged to
    // another row; empty for none.
    virtual const char* markerCommand() const = 0;
    // Sends a command line to Vorn with the browser's echo setting.
    virtual int runCommand(const char* command) = 0;
    // Edit field 14 shows the text, or for null the host's current folder.
    virtual void setFolderText(const char* text) = 0;
    // The host's balloon with the text, at the mouse.
    virtual void showTipAtMouse(const char* text) = 0;
    // Makes the object list display the folder (null: the root).
    virtual void showFolder(FolderHandle folder) = 0;
    // The nearest ancestor of the folder of that ID in the browser's folder
    // history that still exists; null when none does.
    virtual FolderHandle nearestLivingFolder(int32_t folderId) = 0;
    // V_Flag where the browser reports to the procedure that drives it.
    virtual void setResultFlag(int32_t value) = 0;
    // The object list scrolls to this top row after its next rebuild.
    virtual void scrollAfterRebuild(int32_t row) = 0;
    // The lowest button of the browser's left column (the last user button
    // in use, else Exec. Cmd); null when there is none.
    virtual HWND lowestLeftButton() const = 0;

    // ---- the info pane and the splitter --------------------------------------------
    // The object list's selected objects, and how many of them are waves,
    // numeric variables and string variables.
    virtual int32_t countSelected(int32_t* waves, int32_t* variables, int32_t* strings) = 0;
    // The descriptor of the list's first selected object; 0 or an error.
    virtual int describeSelection(objectDescriptor* descriptor) = 0;
    // The name of a number type as the object list writes it (64 bytes).
    virtual void numberTypeName(int32_t type, char* text) = 0;
    virtual void bringToFront() = 0;
    // 1 while the list of a browsed experiment file is shown.
    virtual int32_t experimentListShown() const = 0;
    // The info pane has (1) or no longer has (0) an edit not yet accepted.
    virtual void setInfoEditPending(int32_t pending) = 0;
    // Both info panes switch their wave statistics; button 41 shows it.
    virtual void toggleWaveStats() = 0;
    virtual void toggleInfo() = 0;
    // The splitter was let go at y: near the window's bottom the info pane
    // closes.
    virtual void hideInfoIfSqueezed(int32_t y) = 0;
    // The splitter was double-clicked: the info pane closes, box 30 clears.
    virtual void closeInfo() = 0;
    // The splitter was let go: every pane redraws and the lists keep the
    // client rectangles the splitter gave them.
    virtual void splitterReleased() = 0;

    // ---- the plot pane --------------------------------------------------------------
    // The /K value of the commands that display a wave in a window of Vorn's.
    virtual int32_t windowKillSetting() const = 0;
    // Where the plot pane's window goes: its top, returned, and its right
    // edge into *right; below the info pane when that is shown, else below
    // the object list and the buttons.
    virtual int32_t plotPaneTop(int32_t* right) const = 0;

protected:
    ~paneOwner() = default;
};

// Event codes of the broadcast.
enum paneEvent : int32_t {
    EVENT_DRAW = 1,
    EVENT_CLICK = 2,
    EVENT_KEY = 3,
    EVENT_EDIT_FIRST = 5,
    EVENT_EDIT_LAST = 8,
    EVENT_RESIZE = 11,
    EVENT_ACTIVATE = 12,
    EVENT_COMMIT_EDITS = 15,
    EVENT_LIMIT_RESIZE = 16,
};

// How a pane follows a change of the window's size.
enum resizeMode : int32_t {
    RESIZE_NONE = 0,
    RESIZE_BOTH = 1,
    RESIZE_HEIGHT = 2,
    RESIZE_WIDTH = 4,
};

// The data of events 11 and 16: the change of the client size.
struct sizeChange {
    int32_t dx = 0;
    int32_t dy = 0;
};

// The control id of the object tree's place holder.
constexpr int32_t kObjectTreeId = 15;

class myPane;

struct paneNode {
    myPane* pane;
    paneNode* next;
};

// The base of every pane. The operations that a kind of pane fills in do
// nothing here.
class myPane {
public:
    virtual ~myPane() = default;  // children and their nodes stay: the window deletes them

    virtual void draw() {}
    virtual void update() {}
    // 0 not handled, 1 handled, 2 or more handled with the focus taken.
    virtual int click() { return 0; }
    virtual int keyDown(int32_t /*key*/) { return 0; }
    // 0 ready, else an error; called once at the end of creation.
    virtual int setUp() { return 0; }
    virtual int idle() { return 0; }
    virtual void loseFocus() {}
    // Event code 5 to 8; non-zero when handled.
    virtual int editCommand(int32_t /*code*/) { return 0; }
    virtual void selectAll() {}
    virtual void layOut() {}
    virtual void resize(int32_t /*dx*/, int32_t /*dy*/) {}
    virtual void activate() {}
    virtual void takeFocus();
    virtual void show();
    virtual void hide();
    virtual void commitEdits() {}
    virtual int limitResize(const sizeChange& /*change*/, int32_t* /*dy*/) { return 0; }
    virtual void setResizeMode(int32_t mode) { resizeMode = mode; }

    // Appends a child; -1 for a null pane or a failed allocation (the list
    // is unchanged then).
    int addChild(myPane* pane);
    // This pane when its id matches, else the first match among the
    // children in order; null when none matches.
    myPane* findPane(int32_t wanted);
    // The event on this pane, then on each child until one answers
    // non-zero; the first non-zero answer, else 0.
    int broadcast(int32_t code, void* data);
    // Sets rect and its host form together.
    void setRect(const RECT& r);
    // Deletes every child pane and its node; the children's own children
    // are the children's to delete.
    void deleteChildren();

    paneOwner* owner = nullptr;
    paneNode* children = nullptr;
    HWND window = nullptr;
    int32_t acceptsEditCommands = 0;
    int32_t visible = 0;
    int32_t hasFocus = 0;
    int32_t resizeMode = RESIZE_NONE;
    int32_t id = 0;
    // A name that ModifyBrowser's BUTTONNAME may give the pane.
    char paneName[32] = "";
    RECT rect{};
    hostRect shortRect{};

protected:
    myPane() = default;

private:
    int handleEvent(int32_t code, void* data);
};

// A pane with nothing of its own: the root pane, the buttons and check
// boxes, and the base of the info, plot and splitter panes.
class paintedRect : public myPane {};

// Frames a window's client rectangle inset by one pixel with the brush:
// the focus frame of a pane.
void frameClient(HWND window, HBRUSH brush);

// Draws the focus frame (the client rectangle inset by one pixel) of a
// pane's window in the system window colour, which erases the frame that
// takeFocus draws.
void eraseFocusFrame(HWND window);

}  // namespace vistrel
