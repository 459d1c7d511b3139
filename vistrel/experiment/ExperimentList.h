// The list of a browsed packed experiment file: a second tree list, right
// of the object list, that shows the folders, waves, numeric variables and
// string variables of the file as Vorn's folder records describe them. The
// list never reads the file: Vorn loads what the list marks in the records,
// either one object into memory for the experiment panes to describe, or
// the selected objects and folders into a data folder of the current
// experiment when they are dragged onto a folder row of the object list.
#pragma once

#include "ExperimentRecords.h"
#include "ItemsList.h"
#include "ListBase.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdint>

namespace vistrel {

class experimentList;
class infoPane;
class plotPane;

// What the list and the experiment panes need of the browser beside what
// every pane needs of it.
class experimentOwner {
public:
    // The experiment panes show the list's new selection.
    virtual void showExperimentSelectionInPanes() = 0;
    // 0 while Vorn reads or loads the file for the browser: the module then
    // answers every message at once.
    virtual void setMessagesEnabled(int32_t enabled) = 0;
    // The name of the browsed file, for the history; empty when none.
    virtual const char* experimentFileName() const = 0;
    // The list of the browsed file; null while none is browsed.
    virtual experimentList* browsedList() const = 0;
    // The info pane of the object list, whose height the experiment info
    // pane shares.
    virtual infoPane* mainInfoPane() const = 0;
    // The plot pane of the object list, level with which the experiment
    // plot pane stands.
    virtual plotPane* mainPlotPane() const = 0;

protected:
    ~experimentOwner() = default;
};

// Messages are answered at once for the life of the guard.
class quietHost {
public:
    explicit quietHost(experimentOwner* browser) : browser_(browser) {
        if (browser_) browser_->setMessagesEnabled(0);
    }
    ~quietHost() {
        if (browser_) browser_->setMessagesEnabled(1);
    }
    quietHost(const quietHost&) = delete;
    quietHost& operator=(const quietHost&) = delete;

private:
    experimentOwner* browser_;
};

// Errors of the list itself.
enum experimentListError : int32_t {
    EXPERIMENT_NO_MEMORY = 1,
};

// The control id of the Done Browsing button and of the folder text whose
// top it shares.
constexpr int32_t kDoneBrowsingId = 24;
constexpr int32_t kFolderTextId = 14;

class experimentList : public listBase {
public:
    experimentList(paneOwner* paneBrowser, experimentOwner* browser);
    // Releases the previewed object, then the nodes.
    ~experimentList() override;

    // ---- pane and list operations -------------------------------------------------------
    int setUp() override { return 0; }
    int idle() override { return 0; }
    void resize(int32_t dx, int32_t dy) override;
    // Keeps the tree 80 pixels wide or more.
    int limitResize(const sizeChange& change, int32_t* dy) override;
    void moveTree(int32_t originX, int32_t originY, int32_t dx, int32_t dy) override;
    // The drop target is a folder row of the object list: the point, in
    // this list's client coordinates, goes to the object list in its own.
    void trackDropTarget(int32_t x, int32_t y, dropState* state, int32_t phase,
                         int32_t inParent) override;
    void dropOn(int32_t row) override;
    int isShownKind(int32_t kind) const override;
    int press() override;
    void typeAhead(int32_t character) override;
    int scrollCode(int32_t code) override;
    // The arrow keys move the selection; the experiment panes follow it.
    void selectPrevious() override;
    void selectNext() override;

    // ---- building ------------------------------------------------------------------------
    // The rows of the host's tree. 0, EXPERIMENT_NO_MEMORY, or the error
    // that stopped the fill.
    int buildTree(HostHandle tree, const experimentLoadBlock& block, int32_t reference);
    int fillFolder(HostHandle folder, treeNode* parent, int32_t level);
    // Stores the show flags and builds the rows again.
    int setShownKinds(int32_t waves, int32_t variables, int32_t strings);
    // The metrics of the tree control for rows of that height.
    void setRowMetrics(int32_t height);

    // ---- loading -------------------------------------------------------------------------
    // Loads the single selected object into memory and describes it; a
    // folder is described by kind and name without loading. 0 or an error
    // (below 0 when nothing is selected).
    int loadPreview(objectDescriptor* out);
    // Loads every selected object and folder into the data folder. 0 or
    // Vorn's error.
    int loadSelectedInto(FolderHandle folder);
    // Clears the load marks of the folder and of everything below it.
    void clearLoadMarks(HostHandle folder);
    // Kills the previewed wave and disposes of the previewed value.
    void releasePreview();

    // Centres the Done Browsing button over the tree, level with the
    // folder text, and shows it.
    void placeDoneButton();

    // ---- fields --------------------------------------------------------------------------
    experimentOwner* browser;
    itemsList* objectList = nullptr;
    HostHandle folderTree = nullptr;
    experimentLoadBlock loadBlock{};
    int32_t fileReference = 0;
    WaveHandle previewWave = nullptr;
    HostHandle previewHandle = nullptr;
    objectDescriptor preview;
    int32_t showWaves = 1;
    int32_t showVariables = 1;
    int32_t showStrings = 1;

private:
    int addObjectRow(HostHandle folder, treeNode* parent, int32_t index, int32_t level);
    void clearTree();
    void prepareBlock(int32_t keepInMemory);
};

// What a node of the list keeps of the host's records: the folder record
// of its folder (a folder node: its own), and an object's index in it.
inline HostHandle recordFolderOf(const treeNode* node) {
    return node ? static_cast<HostHandle>(node->data.link) : nullptr;
}
inline int32_t recordIndexOf(const treeNode* node) {
    return node ? node->data.lastWord : -1;
}

}  // namespace vistrel
