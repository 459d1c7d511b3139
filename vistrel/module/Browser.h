// The browser window: genBrowser builds the window from the layout template
// and keeps the preferences record; vornObjectBrowser adds the browser's
// settings, its reactions to controls, Windows messages and Vorn's
// messages, and its idle processing.
#pragma once

#include "ExperimentList.h"
#include "FolderPath.h"
#include "HiddenDialog.h"
#include "ItemsList.h"
#include "ModuleState.h"
#include "Pane.h"
#include "PrefsRecord.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <cstdint>
#include <string>

namespace vistrel {

class infoPane;
class plotPane;
class heightSeparator;
class itemsList;
struct treeNode;

constexpr int32_t kMinimumClientWidth = 270;
constexpr int32_t kMinimumClientHeight = 300;
constexpr UINT_PTR kBrowserTimerId = 9316;

class genBrowser {
public:
    virtual ~genBrowser();

    // ---- slots ---------------------------------------------------------------
    // 0: makes the window and registers the classes; 0, or 1 when the MDI
    // child cannot be made.
    virtual int init(int32_t modal);
    virtual myPane* makePane(int32_t id) = 0;
    virtual int idle() = 0;
    // 3: genBrowser fills `prefs` from Vorn; vornObjectBrowser applies it.
    virtual int loadPreferences();
    virtual int savePreferences() = 0;
    virtual void unusedSlot() {}
    virtual void fitListHeight() {}
    virtual int buildWindow() = 0;

    // Re-creates the template's controls in the window; 0 or 10012; other
    // failures are thrown as codes.
    int buildLayout();

    int32_t extraWidth = 0;
    int32_t extraHeight = 0;
    int32_t prefsSize = kPrefsSize;
    int32_t rememberGeometry = 0;
    int32_t templateWidth = 0;
    int32_t templateHeight = 0;
    int32_t controlCount = 0;
    browserPrefs prefs{};
    HFONT controlFont = nullptr;
    HFONT listFont = nullptr;
    RECT clientRect{};
    void* hostWindow = nullptr;
    HWND window = nullptr;
    LOGFONTA listFontDescription{};
    int32_t userFontSet = 0;
    RECT windowRect{};
    ATOM browserClass = 0;
    ATOM plotPaneClass = 0;
    ATOM separatorClass = 0;
    int32_t isModal = 0;
    hiddenDialog* layoutDialog = nullptr;
    paintedRect* rootPane = nullptr;
    myPane* infoPane = nullptr;
    myPane* plotPane = nullptr;
    myPane* experimentInfoPane = nullptr;
    myPane* experimentPlotPane = nullptr;
    dataFolderPopup* folderPopup = nullptr;
    HBITMAP statsOnBitmap = nullptr;
    HBITMAP statsOffBitmap = nullptr;

protected:
    genBrowser();
    // Gives the pane of a re-created control its window, id, owner and
    // rectangle and sets it up; null when it cannot be made.
    myPane* createPaneForControl(HWND control, const RECT& r, int32_t id, int32_t* parentId);
    virtual paneOwner* asPaneOwner() = 0;

    // The model of the user buttons: button 16's class, styles and place.
    char userButtonClass[64] = "";
    DWORD userButtonStyle = 0;
    DWORD userButtonExStyle = 0;
    RECT userButtonRect{};

private:
    void makeFonts();
    int recreateControls(HWND dialog);
    int attachPane(myPane* pane, int32_t parentId);
    int makeUserButtons();
};

class vornObjectBrowser : public genBrowser, public paneOwner, public experimentOwner {
public:
    explicit vornObjectBrowser(const openArguments& args);
    ~vornObjectBrowser() override;

    myPane* makePane(int32_t id) override;
    int idle() override;
    // The object list and the panes take in what changed in Vorn's data
    // since they last looked (the idle processing does this while the
    // browser may update). Only where no walk of the list's nodes is under
    // way: it may rebuild them.
    void takeInHostChanges();
    // The same before a question about the rows, unless the list's rows
    // answer it as they are (`stands`, asked only while the host has
    // changes): a change of values leaves the selected rows and every row's
    // place as they are, so that a procedure that changes an object and
    // asks about the rows at every step does not have the changed folder
    // read each time (the next idle processing reads it).
    template <typename Stands>
    void takeInChangesUnless(Stands&& stands) {
        if (GetDataFolderChangesCount() <= 0) return;
        if (objectList && stands(*static_cast<const itemsList*>(objectList))) return;
        takeInHostChanges();
    }
    int loadPreferences() override;  // applies the record (slot 3)
    int savePreferences() override;
    int buildWindow() override;

    // ---- what the panes and lists need of the browser ------------------------------
    int objectListEditCommand(int32_t code) override;
    void showSelectionInPanes() override;
    void enableButtons() override;
    int32_t modalRun() const override { return isModalRun; }
    int32_t listSortOrder() const override { return sortOrder; }
    int32_t historyOptionBits() const override { return prefs.historyOptions; }
    const char* markerCommand() const override { return command3; }
    int runCommand(const char* command) override { return runHostCommand(command); }
    void setFolderText(const char* text) override;
    void showTipAtMouse(const char* text) override;
    void showFolder(FolderHandle folder) override;
    FolderHandle nearestLivingFolder(int32_t folderId) override;
    HWND lowestLeftButton() const override;
    void scrollAfterRebuild(int32_t row) override { pendingTopRow = row; }
    void setResultFlag(int32_t value) override;

    // 0 when the control's command was handled, 1 otherwise.
    int controlCommand(int32_t id);
    ZULResult handleBrowserMessage(int32_t code, ZULItem item0, ZULItem item1, ZULItem item2);
    // Whether the body handled the Windows message; the result in *result.
    bool windowProcedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    void find(int32_t kind);
    void newExperiment();
    int saveCopy();
    void fillSaveCopyBlock(char* block) const;
    // Makes the object list over tree view 15; 0, or -1 without memory.
    int makeObjectList();
    // WM_NOTIFY of a control of the window.
    LRESULT treeNotification(int32_t controlId, const NMHDR* header);
    void refreshAfterChange();
    void showExperimentSelectionInPanes() override;
    void setFactoryDefaults();
    // The prepared window is shown and the stored panes placed.
    void finishOpening();

    // ---- what the operations ask of the browser ----------------------------------
    // Runs exitCommand, when there is one, with echo; a close or an exit
    // command issued from inside it does not run it again. false when the
    // command closed this browser: the object is gone then. The command's
    // result goes where result points.
    bool runExitCommand(int* result = nullptr);
    // The lists and check boxes follow the show filters.
    void applyShowFilters();
    // The object list scrolls so that the row is its top row.
    void scrollListTo(int32_t row);

    // ---- user buttons ------------------------------------------------------------------
    // Index -1 appends, or replaces the button of the same title. 0, 10014
    // for a bad index, 10016 when no record is free.
    int setUserButton(int32_t index, const char* title, const char* command, int32_t keep,
                      int32_t noRelayout);
    // The later buttons move down by one.
    int deleteUserButton(int32_t index, int32_t noRelayout);
    // A title, or "*" for every button.
    int deleteUserButtonNamed(const char* title);
    int runUserButton(int32_t index);
    void showUserButton(int32_t index, int32_t show, const char* title);
    // Shows the buttons of the table after the window is built.
    void restoreUserButtons();
    // A new experiment removes every button made without keep.
    void removeUnkeptUserButtons();
    // The braces lists of SETUSERBUTTON, APPENDUSERBUTTON; DELETEUSERBUTTON.
    int parseUserButton(bool append);
    int parseDeleteUserButton();

    // ---- the object list's context menu -----------------------------------------------
    void showContextMenu(POINT screen, HWND owner, HTREEITEM item);
    // false when the tree view's own procedure should see the command too.
    bool contextCommand(HWND tree, UINT id);
    int contextPath(const treeNode* q, char* path);

    // ---- pane switching ----------------------------------------------------------------
    // Once after the controls exist: check boxes, folder text, the button
    // area, the splitter, the folder popup.
    void finishLayout();
    void toggleInfo();
    void togglePlot();
    // The splitter was dragged to y: too near the bottom hides the info pane.
    void hideInfoIfSqueezed(int32_t y);
    void fitWindowBottom();
    void fitListHeight() override;
    // The info and plot panes shown as the stored record asks, in their
    // stored sizes when the geometry is remembered.
    void restoreStoredPanes();
    // The splitter's and the shown panes' rectangles into the stored ones.
    void takePaneGeometry();
    // Whether the window and its object list still exist: Vorn may have
    // destroyed them (with its frame) before the browser closes.
    bool windowAlive() const;
    // The modal form's prompt, Cancel and OK in a row along the window's
    // bottom, below every pane; nothing for the browser window.
    void placeModalControls();
    int32_t modalRowHeight() const;
    // The lowest user button fixes where the panes start.
    void relayoutButtons();
    void growWindow(int32_t dy);
    RECT controlRect(int32_t id) const;
    int32_t paneAreaTop() const;

    // ---- browsing a packed experiment file ------------------------------------------------
    // Button 19: the file is chosen and opened, the window widens to show
    // its list. 0, or -1 when no file is browsed.
    int enterExperimentBrowsing();
    // Back to the object list alone; the file is closed.
    void leaveExperimentBrowsing();
    // The open dialog with its Folder button: a file's (or with the button
    // a folder's) volume reference, directory ID and name. 0, -1 when
    // cancelled, else Vorn's error.
    int chooseExperimentFile(int32_t* volume, int32_t* directory, char* leafName, int32_t* isFile);
    // Fills the browser's load block and asks Vorn to open the file. 0 or
    // Vorn's error.
    int openExperimentFile(int32_t volume, int32_t directory, const char* leafName, int32_t isFile);
    // Vorn closes the open file and frees its tree; 0 when none is open.
    int closeExperimentFile();
    // The experiment list over tree view 25, its rows built from the open
    // file. 0 or the error of the build.
    int makeExperimentList();

    // ---- what the experiment list and panes need of the browser ---------------------
    void setMessagesEnabled(int32_t enabled) override { module().messagesEnabled = enabled; }
    const char* experimentFileName() const override { return experimentFile; }
    vistrel::experimentList* browsedList() const override { return experimentList; }
    vistrel::infoPane* mainInfoPane() const override { return infoPaneObject(); }
    vistrel::plotPane* mainPlotPane() const override { return plotPaneObject(); }

    // ---- the modal browser ---------------------------------------------------------------
    void showPrompt(const char* prompt);
    void applyModalArguments();
    // Runs the modal loop; returns when the window is destroyed.
    void startModal();
    void endModal();
    // OK (accepted) or Cancel.
    void finishModal(bool accepted);
    // The code of the command that OK ran and that failed; 0 when none did.
    int modalCommandResult() const { return modalCommandResult_; }

    // ---- buttons -----------------------------------------------------------------------
    void execCmdButton();
    void newFolderButton();
    void deleteButton();
    void preferencesButton();

    // ---- commands on the selection ------------------------------------------------------
    // Runs the command (null: command1) on the selected objects; the code
    // of the command line that failed and ended the run, else 0.
    int runOnSelection(const char* command);
    // Adds the row's full path to the list; -1 when the run would not fit.
    int appendPath(std::string& list, const treeNode* node, FolderHandle folder);
    int runForObject(const treeNode* node, FolderHandle folder, const char* command);
    void openSelection();
    void doubleClick(HTREEITEM item);
    int duplicateSelection();

    // ---- settings ---------------------------------------------------------------
    itemsList* objectList = nullptr;
    vistrel::experimentList* experimentList = nullptr;
    // The open experiment file: the block Vorn opened it with, its
    // reference and the handle of its tree of folder records.
    experimentLoadBlock loadBlock{};
    int32_t fileReference = 0;
    HostHandle folderTree = nullptr;
    int32_t experimentOpen = 0;
    // The object list's row height as measured on its control.
    int32_t listRowHeight = 0;
    UINT_PTR timerId = 0;
    int32_t resetPosition = 0;
    HWND objectTree = nullptr;
    HWND experimentTree = nullptr;
    HWND savedOwner = nullptr;
    RECT folderEditRect{};
    int32_t lastModifierKey = 0;
    int32_t listHeight = 0;
    int32_t tipsArmed = 0, tipPending = 0, windowActive = 0;
    int32_t sortOrder = 0;
    int32_t settingsChanged = 0;
    prefsRect storedSplitterRect{}, storedInfoRect{}, storedPlotRect{};
    char fontStyle[kFontStyleSize] = "";
    folderPath* folderHistory = nullptr;
    int32_t userLevel = 0;
    int32_t experimentBrowsing = 0;
    char command1[kCommandTextSize] = "";
    char command2[kCommandTextSize] = "";
    char command3[kCommandTextSize] = "";
    char exitCommand[kCommandTextSize] = "";
    char userMenuCommand[kCommandTextSize] = "";
    char userMenu[kUserMenuSize] = "";
    int32_t executeMode = 1;
    char findText[TEXT_BUFFER_SIZE] = "";
    // The name of the browsed experiment file (or folder).
    char experimentFile[kLeafNameSize] = "";
    int32_t findFlags = 15;
    int32_t showWaves = 1, showVariables = 1, showStrings = 1;
    int32_t updateOnlyInFront = 0;
    int32_t isModalRun = 0;
    FolderHandle outputFolder = nullptr;
    int32_t pendingTopRow = -1;
    int32_t pendingFolderPath = 0;
    char folderPathText[FOLDER_PATH_BUFFER_SIZE] = "";
    int32_t infoShown = 0, plotShown = 0;
    int32_t unusedWords[4] = {};
    int32_t infoEditPending = 0;
    int32_t leaveBrowsingRequested = 0;
    int32_t slashK = 0;
    int32_t saveOnlyDisplayedTypes = 0;
    int32_t keepAspect = 0;
    int32_t echoCommands = 1;
    int32_t userButtonCount = 0;
    userButton userButtons[kUserButtons];
    int32_t buttonAreaBottom = 0;
    myPane* splitterPane = nullptr;
    // The folder whose contents the browser shows.
    FolderHandle displayedFolder = nullptr;
    FolderHandle lastCurrentFolder = nullptr;

    // ---- the info pane and the splitter ---------------------------------------------------
    int32_t countSelected(int32_t* waves, int32_t* variables, int32_t* strings) override;
    int describeSelection(objectDescriptor* descriptor) override;
    void numberTypeName(int32_t type, char* text) override;
    void bringToFront() override;
    int32_t experimentListShown() const override;
    void setInfoEditPending(int32_t pending) override { infoEditPending = pending; }
    void toggleWaveStats() override;
    void closeInfo() override;
    void splitterReleased() override;
    int32_t windowKillSetting() const override { return slashK; }
    int32_t plotPaneTop(int32_t* right) const override;
    // The plot pane (control 34); null before it exists.
    vistrel::plotPane* plotPaneObject() const;
    // The info pane (control 32) and the splitter (33); null before they exist.
    vistrel::infoPane* infoPaneObject() const;
    heightSeparator* splitterObject() const;
    // The splitter knows the info pane below it and how high it may go.
    void linkSplitter();
    // ModifyBrowser's SHOWWAVESTATS: 0 or 1 for the info pane; the browsed
    // experiment's pane takes the value as given.
    void setWaveStats(int32_t on);
    // Button 41 shows whether the statistics are on.
    void showStatsButton();
    // Message 6: a pending edit of the info pane is confirmed with the user.
    void confirmInfoEdits();

protected:
    paneOwner* asPaneOwner() override { return this; }

private:
    void showDueTip();
    void sizeChanged(HWND w, WPARAM kind, int32_t width, int32_t height, bool* handled);
    void resizeBy(int32_t width, int32_t height);
    // The show check boxes as the settings say.
    void applyFilters();
    void saveGeometry();

    openArguments args_;
    bool resizing_ = false;
    // The modal browser is ending (OK or Cancel).
    bool finishingModal_ = false;
    int modalCommandResult_ = 0;
};

// The subclass procedure of the browser's tree views.
LRESULT CALLBACK treeWindowProcedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam);
// Gives a tree view of the browser that procedure.
void subclassTree(HWND control);

// The window procedures of the two window classes.
LRESULT CALLBACK browserMdiProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK browserModalProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace vistrel
