/*
 * Owns the object, attribute and display lists of one scene with its info window, and keeps them
 * consistent when items are edited, renamed or removed. The lists refer to each other by name, so
 * a rename or removal in one is carried through the others and then shown in the info panes.
 * Scenes nest through parentScene: drawing requests climb to the parent, while window queries and
 * periodic steps go down through the group objects. Redrawing work is either done at once by
 * recompile or left by invalidate for the next periodicStep. initialise has to succeed before the
 * lists are used.
 */
#include "TrivexBase.h"

#include "GroupScene.h"
#include "Matrix4x4.h"
#include "Matrix4x4Draw.h"
#include "NameRules.h"
#include "ObjectList.h"
#include "ObjectKinds.h"
#include "PropertyCommands.h"
#include "RecreationText.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace trivex {
namespace {

// Stays null until a maker is installed; makeInfoWindow then answers null and showInfoWindow
// returns 1.
infoWindowMaker infoMaker = nullptr;

// The frame of a group scene's first info window when its parent shows
// none, and the step by which each nested level's window is moved.
constexpr int32_t kFirstGroupFrame[4] = {10, 40, 350, 350};  // top, left, bottom, right
constexpr int32_t kGroupFrameStep = 20;

// The message by which Vorn asks whether a module's window may be closed.
constexpr int32_t kWindowCloseQuery = 515;

// Sizes the window to the frame (top, left, bottom, right) and moves it
// there.
void placeWindow(infoWindow* window, const int32_t frame[4]) {
    // The window calls take the horizontal value first, the frame the vertical one.
    // kFirstGroupFrame gives a width of 350 - 40 = 310 and a height of 350 - 10 = 340, placed at
    // left 40, top 10.
    window->setContentSize(frame[3] - frame[1], frame[2] - frame[0]);
    window->moveTo(frame[1], frame[0]);
}

}  // namespace

void setInfoWindowMaker(infoWindowMaker maker) {
    infoMaker = maker;
}

infoWindow* makeInfoWindow() {
    return infoMaker ? infoMaker() : nullptr;
}

trivexBase::trivexBase() = default;

trivexBase::~trivexBase() {
    // The parent is told first, while this scene and its lists are still whole.
    if (parentScene) parentScene->forgetNestedScene(this);
    // Asks the group objects to close their windows while the object list still exists.
    if (objects) objects->closeGroupChildWindows(nullptr);
    delete objects;
    delete display;
    delete attributes;
    objects = nullptr;
    display = nullptr;
    attributes = nullptr;
    delete info;
    info = nullptr;
}

void trivexBase::setName(const char* text) {
    copyName(name, text, sizeof name - 1);
    modified = 1;
}

// Level 0 only notes that a recompile is due, which periodicStep carries out later, so several
// changes between two steps cost one recompile. The call climbs with the same level, so each scene
// above is marked as well.
void trivexBase::invalidate(int32_t level) {
    if (level == 0) {
        recompilePending = 2;
        if (info) info->updateMarkedPanes();
    }
    if (parentScene) parentScene->invalidate(level);
}

int trivexBase::recompile() {
    // GL display lists can be deleted only in a context that holds them, so the scene's context is
    // made current around the erasing.
    makeContextCurrent();
    if (display) display->eraseCompiledLists();
    releaseContext();
    compileNeeded = 1;
    autoscaleNeeded = 1;
    // A recompile done directly also settles one that invalidate left waiting, so the next
    // periodicStep does not repeat it.
    recompilePending = 0;
    return 1;
}

// The scene's own info window is tried first, and a null window matches it whenever it is open.
// The groups are asked only when nothing was closed here.
void trivexBase::closeChildWindow(void* window) {
    if (info && (!window || info->windowHandle() == window)) {
        delete info;
        info = nullptr;
        return;
    }
    if (objects) objects->closeGroupChildWindows(window);
}

// The scene's own recompile comes before the steps of its groups, and any nonzero recompilePending
// triggers it.
int trivexBase::periodicStep() {
    if (info) info->idleUpdatePanes();
    if (recompilePending) recompile();
    if (objects) objects->stepGroups();
    return 0;
}

int trivexBase::ownsWindow(void* window) const {
    if (info && info->windowHandle() == window) return 1;
    return objects ? objects->groupOwnsWindow(window) : 0;
}

// Only the close query is handled; other codes answer 0. A query for the scene's own info window
// also answers 0, one for another window gets the groups' answer, or 1 when there is no object
// list.
int trivexBase::windowMessage(void* window, int32_t code, const ZULItem* items) {
    if (code != kWindowCloseQuery) return 0;
    if (info && info->windowHandle() == window) return 0;
    return objects ? objects->groupWindowMessage(window, code, items) : 1;
}

// Call it once per scene: a second call would overwrite the list pointers without deleting the
// lists. After a failure the lists already made stay in place, and the destructor deletes them.
int trivexBase::initialise(int32_t, int32_t showInfo) {
    objects = new (std::nothrow) objectList;
    if (!objects) return 1;
    objects->setOwner(this);
    display = new (std::nothrow) displayList;
    if (!display) return 1;
    display->setOwner(this);
    attributes = new (std::nothrow) attributeList;
    if (!attributes) return 1;
    // The display list gets pointers to both other lists, so they have to exist by now.
    if (int err = display->setLists(objects, attributes)) return err;
    compileNeeded = 0;
    if (showInfo) return showInfoWindow();
    return 0;
}

int trivexBase::clearDisplayList() {
    if (display) display->clear();
    return 0;
}

int trivexBase::modifyObject(const char* objectName) {
    itemObject* object = objects ? objects->findByName(objectName) : nullptr;
    if (!object) return ERR_UNKNOWN_OBJECT;
    propertyOutcome outcome;
    const int result = readObjectProperty(*object, &outcome);
    // A recompile needs a successful change outside macro recording. A property that draws nothing
    // still causes one when it wrote a wave that some object of the window uses; if it wrote no
    // wave, showsWave answers false and the compiled lists stay.
    if (result == 0 && !recordingMacro && (!outcome.drawsNothing || showsWave(outcome.writtenWave)))
        recompile();
    return result;
}

bool trivexBase::showsWave(WaveHandle wave) const {
    if (!wave) return false;
    // The window's scene holds every group scene: its objects are asked.
    const trivexBase* top = this;
    while (top->parentScene) top = top->parentScene;
    return top->objects && top->objects->usesWave(wave);
}

int trivexBase::reloadChangedData() {
    return display ? display->reloadChangedData() : 0;
}

int trivexBase::redraw() {
    return parentScene ? parentScene->redraw() : 0;
}

int trivexBase::showInfoWindow(const int32_t* placement) {
    // An open window is only shown and raised; a placement passed with the call is not applied to
    // it.
    if (info) {
        info->show();
        BringWindowToTop(static_cast<HWND>(info->windowHandle()));
        return 0;
    }
    info = makeInfoWindow();
    if (!info) return 1;
    // A window that cannot take the lists is deleted and info goes back to null, so a set info has
    // its lists attached and a later call can try again.
    if (int err = info->attachLists(display, objects, attributes, this)) {
        delete info;
        info = nullptr;
        return err;
    }
    if (!placement && parentScene) {
        // A nested scene's window opens below and right of its parent's.
        int32_t frame[4];
        if (parentScene->info) {
            parentScene->info->getFrameRect(frame);
            // Moving all four sides keeps the size: top 10, left 40, bottom 350, right 350 become
            // 30, 60, 370, 370.
            for (int32_t& side : frame) side += kGroupFrameStep;
        } else {
            std::memcpy(frame, kFirstGroupFrame, sizeof frame);
        }
        placeWindow(info, frame);
    }
    char path[256];
    getScenePath(path, sizeof path);
    char title[300];
    // The path has at most 255 characters and " Info" adds 5, so 300 bytes hold the title with its
    // zero byte.
    std::snprintf(title, sizeof title, "%s Info", path);
    info->setTitle(title);
    if (placement) placeWindow(info, placement);
    return 0;
}

int trivexBase::hasDisplayItem(const char* itemName) const {
    return display && display->findByName(itemName, nullptr) ? 1 : 0;
}

int trivexBase::hasObject(const char* itemName) const {
    return objects && objects->findByName(itemName) ? 1 : 0;
}

int trivexBase::hasAttribute(const char* itemName) const {
    return attributes && attributes->findByName(itemName) ? 1 : 0;
}

trivexBase* trivexBase::findGroupScene(const char* groupName) const {
    return objects ? nestedScene(objects->findByName(groupName)) : nullptr;
}

namespace {

// An item's name as it was before a dialog that may change it.
struct nameBefore {
    // The dialogs write the new name into the item itself, so the old one has to be copied
    // beforehand; a kept pointer would show the new name.
    explicit nameBefore(const char* name) { copyName(text, name, sizeof text - 1); }
    // The comparison is case-sensitive, unlike the name lookups: changing "axes" to "Axes" counts
    // as a rename and is carried to the other lists.
    bool changedTo(const char* name) const { return std::strcmp(text, name) != 0; }
    char text[32];
};

}  // namespace

int trivexBase::editObject(itemObject* object, objectNameSpace* names, itemChange how) {
    const nameBefore before(object->name);
    const int result =
        how == itemChange::rename ? object->promptRename(names) : object->openDialog(names);
    if (result != 0 || !before.changedTo(object->name)) return result;
    // A dialog given no name list checks no name: one that another object
    // holds goes back.
    int32_t holders = 0;
    for (int32_t k = 0; itemObject* other = objects->getAt(k); ++k)
        if (namesEqual(other->name, object->name)) ++holders;
    // The object itself is among the holders, so 1 means a unique name and 2 a clash. Only the
    // name goes back; other settings confirmed in the dialog stay, and the result is still 0.
    if (holders > 1) {
        object->setName(before.text);
        MessageBeep(MB_OK);
        return result;
    }
    followRename(before.text, object->name, ENTRY_OBJECT);
    return result;
}

// The scene's own list goes to the dialog, which checks the new name against it, so no clash is
// counted afterwards as in editObject.
int trivexBase::editAttribute(attribute* item, itemChange how) {
    const nameBefore before(item->name);
    const int result =
        how == itemChange::rename ? item->promptRename(attributes) : item->edit(attributes);
    if (result == 0 && before.changedTo(item->name))
        followRename(before.text, item->name, ENTRY_ATTRIBUTE);
    return result;
}

int trivexBase::editDisplayEntry(displayListData* entry, itemChange how) {
    if (!entry || !display) return ERR_BAD_ITEM_TYPE;
    switch (entry->entryKind) {
        case ENTRY_OBJECT: {
            itemObject* object = objects ? objects->findByName(entry->name) : nullptr;
            if (!object) return ERR_UNKNOWN_OBJECT;
            // Has to come before the dialog, because the compiled list is found by the entry's
            // present name.
            display->discardCompiledObject(entry->name);
            return editObject(object, objects, how);
        }
        case ENTRY_ATTRIBUTE: {
            attribute* item = attributes ? attributes->findByName(entry->name) : nullptr;
            return item ? editAttribute(item, how) : ERR_BAD_ATTRIBUTE_NAME;
        }
        case ENTRY_OPERATION: {
            // An operation has no item in another list: the name belongs to the entry itself,
            // which the dialog changes directly.
            const nameBefore before(entry->name);
            const int result = how == itemChange::rename ? display->renameOperationEntry(entry)
                                                         : display->editOperation(entry);
            if (result == 0 && before.changedTo(entry->name))
                followRename(before.text, entry->name, ENTRY_OPERATION);
            return result;
        }
        default: return ERR_BAD_ITEM_TYPE;
    }
}

// Takes the answer of an edit and passes any nonzero one on, such as a cancelled dialog's, without
// marking or compiling anything.
int trivexBase::itemEdited(int answer) {
    if (answer != 0) return answer;
    markModified();
    if (info) info->updateMarkedPanes();
    // A group's scene is drawn by the window that holds it: that window
    // compiles, measures and draws anew.
    trivexBase* window = this;
    while (window->parentScene) window = window->parentScene;
    window->markModified();
    window->recompile();
    return 0;
}

// The kind limits the rename, since an object, an attribute and an operation may share one name.
// The panes are only marked here; they are redrawn at a later update, for instance the one in
// itemEdited.
void trivexBase::followRename(const char* oldName, const char* newName, int32_t kind) {
    if (display) display->renameEntries(oldName, newName, kind);
    if (objects && kind == ENTRY_OBJECT) objects->followRename(oldName, newName);
    if (objects && kind == ENTRY_ATTRIBUTE) objects->renameObjectAttributes(oldName, newName);
    markModified();
    if (info) info->markForUpdate(PANE_DISPLAY | PANE_OBJECTS | PANE_ATTRIBUTES);
}

void trivexBase::duplicateSelectedItem() {
    // The topmost child window decides which scene is meant: this one if it is its own info
    // window, otherwise a group scene below it.
    void* top = topMDIChild();
    if (info && info->windowHandle() == top) {
        info->duplicateSelection();
        return;
    }
    if (objects) objects->duplicateInfoSelection(top);
}

// The macro name replaces the scene's name in writeGroupRecreation; null or an empty text returns
// to the scene's own name.
void trivexBase::setMacroName(const char* text) {
    copyName(macroName, text ? text : "", sizeof macroName - 1);
}

// ---- removals ----

namespace {

bool isEverything(const char* name) {
    return namesEqual(name, "*");
}

}  // namespace

// The display entries that name objects are not taken out here; removeObject with "*" does that
// before it calls this.
int trivexBase::clearObjectList() {
    if (!objects) return 0;
    // Matrix operations refer to their objects themselves and go with them.
    objects->clear();
    // The entries' compiled lists drew the objects that went: an object
    // appended again under a name is compiled anew.
    trivexBase::recompile();
    refreshPanes(PANE_DISPLAY | PANE_OBJECTS);
    return 0;
}

int trivexBase::clearAttributeList() {
    if (!attributes || !objects) return 0;
    attributes->clear();
    objects->clearAllObjectAttributes();
    trivexBase::recompile();
    // The object pane shows the objects' attribute names.
    refreshPanes(PANE_DISPLAY | PANE_OBJECTS | PANE_ATTRIBUTES);
    return 0;
}

void trivexBase::removeDanglingNames() {
    if (!display || !objects || !attributes) return;
    display->removeDanglingEntries();
    objects->removeUnknownObjectAttributes(*attributes);
}

void trivexBase::refreshPanes(int32_t panes) {
    if (!info) return;
    // Marking alone changes nothing on screen; the update that follows redraws the marked panes
    // now instead of at an idle step.
    info->markForUpdate(panes);
    info->updateMarkedPanes();
}

int trivexBase::removeObject(const char* objectName) {
    if (!objects || !display) return 0;
    if (isEverything(objectName)) {
        // The entries go first because matrix entries refer to the object itself, which
        // clearObjectList removes.
        display->removeObjectAndMatrixEntries();
        return clearObjectList();
    }
    // Only the object's own entries go with it: attribute and operation
    // entries may share its name.
    objects->removeByName(objectName);
    const int result = display->removeObjectEntries(objectName);
    refreshPanes(PANE_DISPLAY | PANE_OBJECTS);
    return result;
}

int trivexBase::removeAttribute(const char* attributeName) {
    if (!attributes || !objects || !display) return 0;
    if (isEverything(attributeName)) {
        display->removeAllAttributeEntries();
        return clearAttributeList();
    }
    // An error here, as for a name the list lacks, ends the removal before the objects' sets and
    // the display entries are touched.
    if (int err = attributes->removeByName(attributeName)) return err;
    objects->removeAttributeEverywhere(attributeName);
    display->removeAttributeEntries(attributeName);
    // The object pane shows the objects' attribute names.
    refreshPanes(PANE_DISPLAY | PANE_OBJECTS | PANE_ATTRIBUTES);
    return 0;
}

int trivexBase::removeDisplayItem(int32_t position) {
    if (!display) return 0;
    int result = 0;
    if (position == -1)
        display->clear();
    else
        result = display->removeAt(position);
    if (info) {
        info->markForUpdate(PANE_DISPLAY);
        info->updateMarkedPanes();
    }
    // Runs whether or not removeAt succeeded, whereas removeDisplayItemByName invalidates only
    // after a removal. The recompile itself waits for the next periodicStep.
    invalidate(0);
    return result;
}

int trivexBase::removeDisplayItemByName(const char* itemName) {
    if (!display) return 0;
    const int result = display->removeByName(itemName);
    if (result == 0) {
        if (info) {
            info->markForUpdate(PANE_DISPLAY);
            info->updateMarkedPanes();
        }
        invalidate(0);
    }
    return result;
}

// ---- outputs ----

int trivexBase::outputNameList(int32_t which) {
    // A list that does not exist answers 0 and puts nothing out.
    switch (which) {
        case 0: return objects ? objects->outputNames() : 0;
        case 1: return display ? display->outputNames() : 0;
        case 2: return attributes ? attributes->outputNames() : 0;
        default: return ERR_GETTRIVEX_KEYWORD;
    }
}

int trivexBase::outputObjectAttributeList(const char* objectName) {
    itemObject* object = objects ? objects->findByName(objectName) : nullptr;
    if (!object) return ERR_UNKNOWN_OBJECT;
    recreationText text;
    if (int err = text.open()) return err;
    const int32_t count = object->objectAttributeCount();
    for (int32_t i = 0; i < count; ++i) {
        char attributeName[32];
        // A position that gives no name is left out, and the remaining names still follow.
        if (object->objectAttributeName(i, attributeName) != 0) continue;
        if (int err = text.appendLine(attributeName)) return err;
    }
    // The same lines are stored twice, as a string and then as a text wave; if the string fails,
    // no wave is written.
    if (int err = text.storeAsString("S_objectAttributeList")) return err;
    return text.storeAsTextWave("TW_objectAttributeList");
}

int trivexBase::writeListLines(recreationText& text,
                               const std::vector<bool>* displayEntries) const {
    // The lines are replayed from top to bottom, and display entries name objects and attributes,
    // so those have to be written first. A null displayEntries writes the whole display list.
    if (objects)
        if (int err = objects->writeRecreation(text)) return err;
    if (attributes)
        if (int err = attributes->writeRecreation(text)) return err;
    if (!display) return 0;
    return displayEntries ? display->writeChosenRecreation(text, *displayEntries)
                          : display->writeRecreation(text);
}

int trivexBase::writeGroupRecreation(recreationText& text) {
    // Under a macro name the group is written as a copy with that name, and the start and end
    // comment lines are left out.
    const bool renamed = macroName[0] != '\0';
    const char* groupName = renamed ? macroName : name;
    char line[160];
    std::snprintf(line, sizeof line, "\tAppendToTrivex group,name=%s", groupName);
    if (int err = text.appendLine(line)) return err;
    if (int err = text.appendLine("\t")) return err;
    if (!renamed)
        if (int err = text.appendLine(
                "\t// ************************* Group Object Start *******************"))
            return err;
    // The list lines after this one are meant for the group's scene, so this line has to stand
    // before them and the "::" line after them.
    std::snprintf(line, sizeof line, "\tModifyTrivex currentGroupObject=\"%s\"", groupName);
    if (int err = text.appendLine(line)) return err;
    if (int err = writeListLines(text)) return err;
    if (int err = text.appendLine("\tModifyTrivex currentGroupObject=\"::\"\r")) return err;
    if (!renamed)
        if (int err = text.appendLine(
                "\t// ************************* Group Object End *******************"))
            return err;
    return text.appendLine("\t");
}

void trivexBase::getScenePath(char* buffer, int32_t size) const {
    if (!buffer || size <= 0) return;
    // Built from the inside out, each parent put in front: a scene "axes" in "group0" of "Trivex0"
    // gives "Trivex0:group0:axes".
    std::string path = name;
    for (const trivexBase* up = parentScene; up; up = up->parentScene)
        path = std::string(up->name) + ":" + path;
    // The zero byte needs a place too, so a size of 256 takes 255 characters. A longer path gives
    // an empty text, because a shortened one could name another scene.
    if (static_cast<int32_t>(path.size()) >= size) {
        buffer[0] = '\0';
        return;
    }
    std::strcpy(buffer, path.c_str());
}

int trivexBase::applyInverseMatrix() {
    itemObject* object = objects ? objects->findByName("inverseM") : nullptr;
    // The kind is checked before the cast, since an object of any kind may bear this name; one
    // that is no matrix is reported as missing.
    if (object && object->kind == KIND_MATRIX) {
        multiplyMatrix(*static_cast<const matrix4x4*>(object));
        return 1;
    }
    ZULHistoryNotice("Missing inverseM\r");
    return 0;
}

}  // namespace trivex
