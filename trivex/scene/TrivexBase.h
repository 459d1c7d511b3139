// The base of every scene: a name, an info window, the object, attribute
// and display lists, the requests that the drawing pass reads, and the
// window's rendering and device contexts. A plot window derives from it;
// the requests of a nested scene travel up to the window that draws it.
#pragma once

#include "AttributeList.h"
#include "DisplayList.h"
#include "InfoWindow.h"
#include "ObjectList.h"
#include "TrivexErrors.h"

#include <cstdint>
#include <vector>

namespace trivex {

// modifyItem's answer for a keyword the scene does not take.
constexpr int kItemNotHandled = -1;

class recreationText;
struct modifyState;

class trivexBase {
public:
    trivexBase();
    virtual ~trivexBase();
    trivexBase(const trivexBase&) = delete;
    trivexBase& operator=(const trivexBase&) = delete;

    // ---- the virtual operations, in slot order ----
    virtual void markModified() { modified = 1; }
    virtual void setName(const char* text);
    // Level 0 asks for a recompile at the next periodic step and refreshes
    // the info window's marked panes; every level goes on to the parent.
    virtual void invalidate(int32_t level);
    virtual int recompile();
    // Closes and deletes the info window when it is the given window (or
    // none is given); otherwise asks the group scenes.
    virtual void closeChildWindow(void* window);
    virtual void releaseFonts() {}
    virtual int periodicStep();
    virtual int ownsWindow(void* window) const;
    virtual int windowMessage(void* window, int32_t code, const ZULItem* items);
    // Makes the lists and, when asked, shows the info window; 0, 1 without
    // memory, or the code of binding the lists.
    virtual int initialise(int32_t unused, int32_t showInfo);
    virtual int clearDisplayList();
    // The named object parses one property of the command line; the scene
    // recompiles after a success unless a macro is being recorded, or the
    // property changed nothing drawn (a save to a wave that no object of
    // the window shows).
    virtual int modifyObject(const char* objectName);
    virtual int addDefaultAxes() { return 0; }
    virtual int redraw();
    // ModifyTrivex on this scene: the items of the command from the first
    // keyword (already read) to its end. 0 or the first failure; items
    // carried out before it stay done.
    virtual int modify(int32_t keyword);
    // One ModifyTrivex item, its "=" consumed: 0, a code, or
    // kItemNotHandled for a keyword that the scene does not take (its value
    // is then read as the next keyword).
    virtual int modifyItem(int32_t keyword, modifyState& state);
    // -1: not handled by a scene that is no window.
    virtual int modifyWindow(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
        (void)a, (void)b, (void)c, (void)d, (void)e;
        return -1;
    }
    // A scene that is no group scene writes no macro of its own: the
    // command wanted a current group scene.
    virtual int saveMacro(const char*) { return ERR_EXPECTED_GROUP; }
    // The window's view transform from its current rotation; nothing in a
    // scene that is no window.
    virtual void applyViewTransform() {}
    // Shows the plot window that draws this scene (the info window's
    // activation brings it along); a nested scene asks its parent.
    virtual void showPlotWindow() {
        if (parentScene) parentScene->showPlotWindow();
    }
    // The rendering context of the window that draws this scene made
    // current on its device context, and let go again: GL lists are made
    // and deleted only there. A nested scene asks its parent.
    virtual void makeContextCurrent() {
        if (parentScene) parentScene->makeContextCurrent();
    }
    virtual void releaseContext() {
        if (parentScene) parentScene->releaseContext();
    }
    // A nested scene is being deleted with its group object: the window
    // stops addressing it, or any scene inside it, as its current group; a
    // nested scene passes the news up.
    virtual void forgetNestedScene(const trivexBase* gone) {
        if (parentScene) parentScene->forgetNestedScene(gone);
    }
    // The window that draws this scene takes the group as its current
    // group and answers the one it had; a nested scene asks its parent, a
    // scene without a window keeps nothing and answers null.
    virtual trivexBase* swapCurrentGroup(trivexBase* group) {
        return parentScene ? parentScene->swapCurrentGroup(group) : nullptr;
    }

    // ---- names and nesting ----
    int hasDisplayItem(const char* itemName) const;
    int hasObject(const char* itemName) const;
    int hasAttribute(const char* itemName) const;
    trivexBase* findGroupScene(const char* groupName) const;
    // The names from the window down to this scene, joined by colons; the
    // empty text when it does not fit the buffer.
    void getScenePath(char* buffer, int32_t size) const;
    // The info window is shown (made first when there is none) and brought
    // to the top; titled with the scene path and " Info". A group scene's
    // new window is placed 20 pixels below and right of its parent's.
    // placement: top, left, bottom, right, or none. 0, 1 when it cannot be
    // made, or the code of binding the lists.
    int showInfoWindow(const int32_t* placement = nullptr);
    int reloadChangedData();
    // Multiplies the current GL matrix by the scene's matrix object
    // "inverseM": 1; 0 after "Missing inverseM" in the history when the
    // scene has no such matrix.
    int applyInverseMatrix();
    // The dialogs that change an item: its property dialog, or the rename
    // dialog. Every road that opens one (the plot window's context menu and
    // double click, ModifyTrivex edit=, the info window's Edit and Rename)
    // comes through the three routines below, which have the scene follow
    // a new name (followRename). Each answers the dialog's answer.
    enum class itemChange { edit, rename };
    // The object's dialog, with the name list or none (a dialog that needs
    // the list then leaves the name alone); a name that another object of
    // the scene holds is refused and the old one kept.
    int editObject(itemObject* object, objectNameSpace* names, itemChange how = itemChange::edit);
    int editAttribute(attribute* item, itemChange how = itemChange::edit);
    // The dialog of what the entry shows: its object (10034 when the scene
    // holds none of that name), its attribute (10036 likewise) or its
    // operation.
    int editDisplayEntry(displayListData* entry, itemChange how = itemChange::edit);
    // Where every edit of an item in its dialog ends (the plot window's
    // context menu and double click, ModifyTrivex edit=, the info window),
    // with the dialog's answer. After 0 the scene counts as modified and
    // the window that draws it lets go of what it made from the items as
    // they were (its compiled lists with their retained vertices, its view
    // box) and draws the scene again at once. Any other answer changed
    // nothing and is handed back.
    int itemEdited(int answer);
    // Where every rename of an item of the scene ends, whichever road made
    // it (a dialog above, setObjectName, setAttributeName): the item holds
    // the new name, and what names it follows. kind ENTRY_OBJECT: the
    // display entries that show the object and the colour scales that take
    // their colours from it; ENTRY_ATTRIBUTE: the display entries that
    // apply the attribute and the objects' attribute sets that carry it
    // (an object or attribute that merely shares the old name keeps it);
    // ENTRY_OPERATION: the entry's name is its own. The info window shows
    // the new names at its next refresh.
    void followRename(const char* oldName, const char* newName, int32_t kind);
    void duplicateSelectedItem();
    // The writer uses macroName in place of name while it is not empty.
    void setMacroName(const char* text);
    // The lines that rebuild this scene as the content of a group object:
    // the group's creation, the scene's object, attribute and display
    // lines inside it, and the step back out. 0 or the first failure.
    int writeGroupRecreation(recreationText& text);
    // The recreation lines of the object list, the attribute list and the
    // display list (only the entries flagged in displayEntries, one flag an
    // entry, when it is given), in that order; 0 or the first failure.
    int writeListLines(recreationText& text,
                       const std::vector<bool>* displayEntries = nullptr) const;

    // ---- the command language ----
    // AppendToTrivex on this scene; display (the /D flag) puts the last
    // item made into the display list. 0 or the first failure; items made
    // before it stay.
    int parseAppend(int32_t display);
    // An object of a kind made from values: name in and out (empty in: a
    // unique name is made); lightType 1 directional or 2 positional for a
    // light (0 keeps its default); font for a string.
    int appendObject(int32_t kind, const double* values, char* name, int32_t lightType = 0,
                     const char* font = nullptr, const char* text = nullptr);
    // A data object of a kind from the wave named next (and an optional
    // NAME); name receives its name.
    int appendWaveObject(int32_t kind, char* name);
    // An attribute of a kind with its values; name in and out as above.
    int appendAttribute(char* name, const double* values, int32_t count, int32_t kind);
    // Writes a display entry (1 object, 2 attribute, 3 operation) at the
    // position (-1 at the end; else replacing, or inserting with insert);
    // an operation with values reads them from the command.
    int setDisplayEntry(int32_t position, bool insert, const char* entryName, int32_t entryKind,
                        int32_t valueCount, int32_t code);
    // Reads the named attribute's values from the command and sets them.
    int setAttributeValues(const char* attributeName);
    int addObjectAttribute(const char* attributeName, const char* objectName);
    int parseFog();
    // The light keywords that follow the light's name on the command line,
    // for the light of that name in this scene (ERR_UNKNOWN_OBJECT when it
    // holds none).
    int parseLight(const char* lightName);
    // The scene's light of that name; null when it holds none.
    itemObject* findLight(const char* lightName) const;
    // RemoveFromTrivex on this scene.
    int parseRemove();

    // ---- removals and outputs ----
    // Every object (its lights' slots freed), or every attribute (the
    // objects' attribute names with them), goes. The display entries, which
    // name objects and attributes by name, stay: items appended again under
    // those names are shown by them. 0.
    int clearObjectList();
    int clearAttributeList();
    // The info window's Clear List, which fills the panes anew from what
    // the lists hold: the display entries whose object or attribute is not
    // there, and the objects' attribute names that name no attribute, go.
    void removeDanglingNames();
    // One item by name, or every item ("*"), with the entries that show it.
    int removeObject(const char* objectName);
    int removeAttribute(const char* attributeName);
    int removeDisplayItem(int32_t position);
    int removeDisplayItemByName(const char* itemName);
    // 0 objects, 1 display entries, 2 attributes; else ERR_GETTRIVEX_KEYWORD.
    int outputNameList(int32_t which);
    int outputObjectAttributeList(const char* objectName);

    // ---- what readers outside the scene see ----
    const char* sceneName() const { return name; }
    // The scene that holds this one as a group object; null for a window.
    trivexBase* parent() const { return parentScene; }
    // Whether an object of the window that holds this scene (in any of its
    // group scenes too) draws from the wave.
    bool showsWave(WaveHandle wave) const;
    void setParent(trivexBase* scene) { parentScene = scene; }
    objectList* objectItems() const { return objects; }
    attributeList* attributeItems() const { return attributes; }
    displayList* displayItems() const { return display; }
    infoWindow* infoPanel() const { return info; }
    int isModified() const { return modified; }
    void clearModified() { modified = 0; }
    // The info window's "Autoscale" button: the next drawing pass scales
    // the scene to its data again.
    void requestAutoscale() { autoscaleNeeded = 1; }

protected:
    trivexBase* parentScene = nullptr;
    char name[64] = "";
    int32_t recompilePending = 0;
    int32_t recordingMacro = 0;
    int32_t modified = 0;
    int32_t compileNeeded = 0;
    int32_t autoscaleNeeded = 0;
    infoWindow* info = nullptr;
    displayList* display = nullptr;
    attributeList* attributes = nullptr;
    objectList* objects = nullptr;
    void* renderingContext = nullptr;
    void* deviceContext = nullptr;
    char macroName[32] = "";

private:
    // Marks the info window's panes and refreshes them now.
    void refreshPanes(int32_t panes);
};

}  // namespace trivex
