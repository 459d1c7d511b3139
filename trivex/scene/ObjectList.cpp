/*
 * Holds a scene's objects in a linked list whose head node carries no object, and finds, names,
 * counts and removes them. Things outside an object that point to it, such as light slots, matrix
 * entries and scatter markers, are released before its node goes. Commands that recreate an object
 * are written in a fixed order: creation lines, common settings, then attribute set. The same
 * writer serves the saved recreation, under the object's own name, and the replay, which puts the
 * lines under a new name in a macro and runs it. Group objects contain whole scenes, to which
 * periodic steps and window events are passed down.
 */
#include "ObjectList.h"

#include "AttributeList.h"
#include "Axes.h"
#include "ColorScale.h"
#include "DisplayList.h"
#include "GroupScene.h"
#include "NameRules.h"
#include "ObjectKinds.h"
#include "PropertyCommands.h"
#include "Quadrics.h"
#include "RecreationText.h"
#include "Scatter.h"
#include "Surface.h"
#include "SmallRoutines.h"
#include "TrivexBase.h"
#include "TrivexErrors.h"
#include "WaveRef.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace trivex {
namespace {

// The cast is unchecked, so nothing but itemObject pointers may be stored in this list. A node
// without a payload gives null, which the callers test for.
itemObject* objectOf(const listNode* node) {
    return static_cast<itemObject*>(node->payload);
}

// Every object of the list in order; the body may not remove any.
template <typename Visit>
void forEachObject(const linkedList& list, Visit visit) {
    // Starts after the head node, which holds no object. The next pointer is read after the visit,
    // which is why the body must leave the current node in place.
    for (listNode* node = list.head()->next; node; node = node->next)
        if (itemObject* object = objectOf(node)) visit(object);
}

// The nested scenes of the group objects, in list order; the body returns
// true to stop.
template <typename Visit>
bool forEachGroupScene(const linkedList& list, Visit visit) {
    // Objects that are not groups, and groups without a scene, are passed over because nestedScene
    // gives null for them. The result tells whether a visit stopped the walk.
    for (listNode* node = list.head()->next; node; node = node->next)
        if (trivexBase* scene = nestedScene(objectOf(node)))
            if (visit(scene)) return true;
    return false;
}

// The most scenes the private macro climbs through, the window included.
constexpr int32_t kMaxMacroScenes = 49;

// The name is spelled out again in the Execute command of runPrivateMacro, so the two must be
// changed together.
const char kPrivateVariable[] = "QV_TrivexPrivateStr__QQQ___";

// writeShapeLines's answer for a kind that is none of the shapes.
constexpr int kNotAShape = -1;

// A line written through a format that fits the buffer of appendLine.
template <typename... Args>
int appendFormatted(recreationText& text, const char* format, Args... args) {
    // snprintf ends the text after 511 characters at the latest, so a format and its arguments
    // have to stay within that.
    char line[512];
    std::snprintf(line, sizeof line, format, args...);
    return text.appendLine(line);
}

// The data kinds: their creation line names the wave.
const char* dataKindKeyword(int32_t kind) {
    // The kinds listed here must match the group of cases in writeCreationLines that uses this
    // function: a null answer would go straight into a %s.
    switch (kind) {
        case KIND_PATH: return "Path";
        case KIND_RIBBON: return "Ribbon";
        case KIND_SURFACE: return "Surface";
        case KIND_ISOSURFACE: return "isoSurface";
        case KIND_VOXELGRAM: return "voxelgram";
        case KIND_SCATTER: return "Scatter";
        case KIND_MATRIX: return "matrix4x4";
        default: return nullptr;
    }
}

// The path of the object's data wave; false when it has none or the path
// cannot be written.
bool dataWavePath(const itemObject* object, char* path) {
    // The tests run in this order so that a missing reference is never followed. The path may be
    // used only when the answer is true.
    return object->waveRef && object->waveRef->wave &&
           getWavePath(object->waveRef->wave, path) == 0;
}

// The creation line of a primitive or quadric and the kind's lines after
// it; kNotAShape for other kinds.
int writeShapeLines(itemObject* object, const char* name, recreationText& text) {
    // The kinds whose creation line lists their vertex block: its keyword,
    // its size, and the separator before the name.
    struct vertexShape {
        int32_t kind;
        const char* keyword;
        int32_t values;
        const char* beforeName;
    };
    // The table drives one shared writer: a box takes 3 values and becomes "box={a,b,c},name=...",
    // while a line takes 6 and has a space before its name.
    static const vertexShape kShapes[] = {
        {KIND_LINE, "line", 6, ", "},
        {KIND_TRIANGLE, "triangle", 9, ","},
        {KIND_QUAD, "quad", 12, ","},
        {KIND_BOX, "box", 3, ","},
    };
    for (const vertexShape& shape : kShapes) {
        if (object->kind != shape.kind) continue;
        // A shape whose vertex block is missing or too short gets no creation line, and this does
        // not count as an error.
        if (!object->vertices || object->vertexCount < shape.values) return 0;
        std::string line = std::string("\tAppendToTrivex ") + shape.keyword + "={";
        char number[40];
        for (int32_t i = 0; i < shape.values; ++i) {
            // The comma goes before every value but the first, so none trails. The text of
            // exactDouble belongs to a temporary that lives until the end of this statement, so it
            // must be used within it and not kept.
            std::snprintf(number, sizeof number, i ? ",%s" : "%s",
                          exactDouble(object->vertices[i]).text);
            line += number;
        }
        line += std::string("}") + shape.beforeName + "name=" + name;
        if (int err = text.appendLine(line.c_str())) return err;
        writeObjectLines(text, *object);
        return 0;
    }
    // The quadrics: the creation line with their sizes and subdivisions,
    // then their lines (whether they apply their material).
    char line[512];
    switch (object->kind) {
        case KIND_SPHERE: {
            const auto* s = static_cast<const sphere*>(object);
            std::snprintf(line, sizeof line, "\tAppendToTrivex sphere={%s,%d,%d},name=%s",
                          exactDouble(s->radius).text, s->slices, s->stacks, name);
            break;
        }
        case KIND_CYLINDER: {
            const auto* c = static_cast<const cylinder*>(object);
            std::snprintf(line, sizeof line, "\tAppendToTrivex cylinder={%s,%s,%s,%d,%d},name=%s",
                          exactDouble(c->baseRadius).text, exactDouble(c->topRadius).text,
                          exactDouble(c->height).text, c->slices, c->stacks, name);
            break;
        }
        case KIND_DISK: {
            const auto* d = static_cast<const disk*>(object);
            std::snprintf(line, sizeof line, "\tAppendToTrivex disk={%s,%s,%d,%d,%s,%s},name=%s",
                          exactDouble(d->innerRadius).text, exactDouble(d->outerRadius).text,
                          d->slices, d->stacks, exactDouble(d->startAngle).text,
                          exactDouble(d->sweepAngle).text, name);
            break;
        }
        // Tells the caller that nothing was written and that the kind is unknown here, as distinct
        // from the 0 of a shape that was dealt with.
        default: return kNotAShape;
    }
    if (int err = text.appendLine(line)) return err;
    writeObjectLines(text, *object);
    return 0;
}

// The lines that make the object, under the given name, before the
// settings common to all kinds.
int writeCreationLines(itemObject* object, const char* name, int rename, recreationText& text) {
    // Picks the way a kind's lines are made. Some kinds get their creation line here and their own
    // lines after it; others leave both to writeObjectLines. An answer of 0 can also mean that
    // there was nothing to write, as for a data object without a wave.
    switch (object->kind) {
        case KIND_NONE: return text.appendLine(" ");
        case KIND_GROUP: {
            trivexBase* scene = nestedScene(object);
            if (!scene) return 0;
            // The nested scene carries the new name only while its lines are written. It is reset
            // before err is returned, so a failure does not leave it behind.
            if (rename) scene->setMacroName(name);
            const int err = writeObjectLines(text, *object);
            if (rename) scene->setMacroName("");
            return err;
        }
        case KIND_PATH:
        case KIND_RIBBON:
        case KIND_SURFACE:
        case KIND_ISOSURFACE:
        case KIND_VOXELGRAM:
        case KIND_SCATTER:
        case KIND_MATRIX: {
            char path[FOLDER_PATH_BUFFER_SIZE + NAME_BUFFER_SIZE + 8];
            // Without a wave whose path can be written there is nothing to name in the creation
            // line, so the line is left out without an error.
            if (!dataWavePath(object, path)) return 0;
            if (int err = appendFormatted(text, "\tAppendToTrivex %s=%s,name=%s",
                                          dataKindKeyword(object->kind), path, name))
                return err;
            // A matrix is complete with its creation line; the other data kinds add lines of their
            // own.
            if (object->kind != KIND_MATRIX) writeObjectLines(text, *object);
            return 0;
        }
        case KIND_LIGHT:
        case KIND_FOG:
        case KIND_STRING:
        case KIND_COLOR_SCALE:
        case KIND_TETRAHEDRON:
        case KIND_PIE_WEDGE:
        case KIND_TEXTURE: return writeObjectLines(text, *object);
        case KIND_AXES: {
            // Any family other than triplet or custom is written as boxAxes.
            const int32_t family = static_cast<const axes*>(object)->family;
            if (int err = appendFormatted(text, "\tAppendToTrivex Axes=%s,name=%s",
                                          family == kAxisFamilyTriplet  ? "tripletAxes"
                                          : family == kAxisFamilyCustom ? "CustomAxis"
                                                                        : "boxAxes",
                                          name))
                return err;
            writeObjectLines(text, *object);
            return 0;
        }
        case KIND_FREE_AXES_CUE: writeObjectLines(text, *object); return 0;
        default:
            // The primitives and quadrics arrive here. Only a kind that writeShapeLines does not
            // know leads to the notice, and even then the answer is 0, so the rest of the list is
            // still written.
            if (int err = writeShapeLines(object, name, text); err != kNotAShape) return err;
            ZULHistoryNotice("Trivex Bug: bad object type.\r");
            return 0;
    }
}

}  // namespace

// Accepts null and objects of any kind, so callers can pass a node's object without testing it.
// The answer is also null for a group that has no scene.
trivexBase* nestedScene(itemObject* object) {
    if (!object || object->kind != KIND_GROUP) return nullptr;
    return static_cast<groupObject*>(object)->scene;
}

// ---- contents ----

int objectList::append(itemObject* object) {
    // The nothrow form turns a failed allocation into ERR_NOMEM. The object is then in no list,
    // and it is not deleted here.
    auto* node = new (std::nothrow) listNode;
    if (!node) return ERR_NOMEM;
    node->set(object, NODE_OBJECT);
    list.append(node);
    return 0;
}

// The display entries go first, while the objects they refer to are still there; only then is the
// list emptied. The light slots are reset last, so no owner pointer is left to an object that is
// gone.
void objectList::clear() {
    // Matrix operations of the scene's display list refer to their matrix
    // objects directly: they go with them.
    if (ownerScene && ownerScene->displayItems())
        forEachObject(list, [&](itemObject* object) {
            ownerScene->displayItems()->removeMatrixEntries(object);
        });
    list.clear();
    for (int32_t slot = 0; slot < 8; ++slot) {
        lightSlots[slot] = 0;
        lightOwners[slot] = nullptr;
    }
}

// Looks for the object by its address, not its name. Its light slot, its matrix entries and any
// scatter's reference to it are given up before the node is removed. An object that is not in the
// list changes nothing and gives 0.
int objectList::removeObject(itemObject* object) {
    for (listNode* node = list.head()->next; node; node = node->next) {
        if (node->payload != object) continue;
        for (int32_t slot = 0; slot < 8; ++slot)
            if (lightOwners[slot] == object) {
                lightSlots[slot] = 0;
                lightOwners[slot] = nullptr;
            }
        if (ownerScene && ownerScene->displayItems())
            ownerScene->displayItems()->removeMatrixEntries(object);
        forgetScatterMarker(object);
        // Returns at once: the node is gone, so the loop must not step on from it.
        return list.remove(node);
    }
    return 0;
}

// An unknown name is not an error; it gives 0, as removeObject does for an object it cannot find.
int objectList::removeByName(const char* name) {
    itemObject* object = findByName(name);
    return object ? removeObject(object) : 0;
}

// A colour scale refers to what it depends on by name, not by pointer, so a rename has to be
// copied into each scale that bears the old name.
void objectList::followRename(const char* oldName, const char* newName) {
    forEachObject(list, [&](itemObject* object) {
        if (object->kind != KIND_COLOR_SCALE) return;
        auto* scale = static_cast<colorScale*>(object);
        if (namesEqual(scale->dependsOn, oldName))
            copyName(scale->dependsOn, newName, sizeof scale->dependsOn - 1);
    });
}

void objectList::forgetScatterMarker(itemObject* marker) {
    // A scatter draws its marker object through its reference: the
    // reference goes with the object.
    forEachObject(list, [marker](itemObject* object) {
        if (object->kind == KIND_SCATTER) static_cast<scatter*>(object)->forgetMarker(marker);
    });
}

int32_t objectList::freeLightSlot() const {
    // The lowest free slot is taken: with 0 and 2 in use the answer is 1. When all eight are in
    // use it is -1.
    for (int32_t slot = 0; slot < 8; ++slot)
        if (!lightSlots[slot]) return slot;
    return -1;
}

int32_t objectList::takeLightSlot(const itemObject* light) {
    const int32_t slot = freeLightSlot();
    if (slot < 0) return -1;
    // The mark and the owner are set together. The owner is what lets removeObject find the slot
    // again and free it.
    lightSlots[slot] = 1;
    lightOwners[slot] = light;
    return slot;
}

// ---- lookups ----

itemObject* objectList::findByName(const char* name) const {
    // The first match in list order wins, so of two objects with the same name only the earlier
    // can be reached this way.
    for (listNode* node = list.head()->next; node; node = node->next)
        if (itemObject* object = objectOf(node))
            if (namesEqual(object->name, name)) return object;
    return nullptr;
}

int objectList::isNameFree(const char* name) const {
    return findByName(name) ? 0 : 1;
}

itemObject* objectList::getAt(int32_t position) const {
    listNode* node = list.findItem(position);
    return node ? objectOf(node) : nullptr;
}

// The answer -1 stands both for a position without an object and for the excluded name, so by
// itself it does not mean the end of the list. The buffer is then left untouched; otherwise it
// must have room for the whole name.
int objectList::nameAtExcept(int32_t position, char* buffer, const char* excluded) const {
    itemObject* object = getAt(position);
    if (!object || object->nameEquals(excluded)) return -1;
    std::strcpy(buffer, object->name);
    return 0;
}

int objectList::lastObjectName(char* buffer) const {
    // The buffer is emptied first, so it is a valid string even when the answer is -1. A tail
    // equal to the head means that the list has no objects.
    buffer[0] = '\0';
    listNode* last = list.tail();
    if (last == list.head() || !last->payload) return -1;
    std::strcpy(buffer, objectOf(last)->name);
    return 0;
}

int32_t objectList::countOfKind(int32_t kind) const {
    int32_t count = 0;
    forEachObject(list, [&](itemObject* object) { count += object->kind == kind ? 1 : 0; });
    return count;
}

int objectList::usesWave(WaveHandle wave) const {
    // A null wave is answered with 0 before the objects are asked. Otherwise the result is 1 as
    // soon as one object uses the wave, however many do.
    if (!wave) return 0;
    int uses = 0;
    forEachObject(list, [&](itemObject* object) { uses |= object->usesWave(wave) ? 1 : 0; });
    return uses;
}

int objectList::makeUniqueName(int32_t kind, char* buffer) const {
    char base[32];
    if (int err = objectKindName(kind, base)) return err;
    // Counts up from 0 to the first free number: if the base name with 0 and with 1 is taken, the
    // copy gets 2. Only this list is searched, not the nested scenes. The buffer must hold at
    // least 32 characters.
    for (int32_t n = 0;; ++n) {
        std::snprintf(buffer, 32, "%s%d", base, n);
        if (isNameFree(buffer)) return 0;
    }
}

// ---- attribute sets ----

int objectList::addObjectAttribute(const char* objectName, const char* attributeName) {
    itemObject* object = findByName(objectName);
    return object ? object->addObjectAttribute(attributeName) : ERR_UNKNOWN_OBJECT;
}

int objectList::removeObjectAttribute(const char* objectName, const char* attributeName) {
    itemObject* object = findByName(objectName);
    return object ? object->removeObjectAttribute(attributeName) : ERR_UNKNOWN_OBJECT;
}

void objectList::renameObjectAttributes(const char* oldName, const char* newName) {
    forEachObject(list,
                  [&](itemObject* object) { object->renameObjectAttribute(oldName, newName); });
}

int objectList::removeAttributeEverywhere(const char* attributeName) {
    // An object may carry the name more than once.
    forEachObject(list, [&](itemObject* object) {
        // Each successful call takes away one occurrence, and the loop ends with the first call
        // that removes nothing.
        while (object->removeObjectAttribute(attributeName) == 0) {}
    });
    return 0;
}

void objectList::removeUnknownObjectAttributes(const attributeList& attributes) {
    forEachObject(list, [&](itemObject* object) {
        char name[NAME_BUFFER_SIZE];
        // A removed name's place is taken by the next, which is looked at
        // in its turn.
        for (int32_t k = 0; object->objectAttributeName(k, name) == 0;)
            if (attributes.findByName(name) || object->removeObjectAttribute(name) != 0) ++k;
    });
}

void objectList::clearAllObjectAttributes() {
    forEachObject(list, [](itemObject* object) { object->clearObjectAttributes(); });
}

// ---- group scenes ----

void objectList::stepGroups() {
    // The visit answers false so that the walk reaches every group and does not stop at the first.
    forEachGroupScene(list, [](trivexBase* scene) {
        scene->periodicStep();
        return false;
    });
}

int objectList::groupOwnsWindow(void* window) const {
    return forEachGroupScene(list,
                             [&](trivexBase* scene) { return scene->ownsWindow(window) != 0; })
               ? 1
               : 0;
}

void objectList::closeGroupChildWindows(void* window) {
    forEachGroupScene(list, [&](trivexBase* scene) {
        scene->closeChildWindow(window);
        return false;
    });
}

void objectList::closeGroupInfoWindows() {
    forEachGroupScene(list, [](trivexBase* scene) {
        // Only scenes that have an info window are asked to close it.
        if (scene->infoPanel()) scene->closeChildWindow(nullptr);
        return false;
    });
}

int objectList::groupWindowMessage(void* window, int32_t code, const ZULItem* items) {
    // A scene's answer of 0 means that it took the message, and the walk stops there. The result
    // follows the same convention: 0 when some group took it, 1 when none did.
    return forEachGroupScene(
               list,
               [&](trivexBase* scene) { return scene->windowMessage(window, code, items) == 0; })
               ? 0
               : 1;
}

int objectList::duplicateInfoSelection(void* window) {
    forEachGroupScene(list, [&](trivexBase* scene) {
        // Only the first scene that owns the window duplicates its selection; the walk then ends.
        // The method answers 0 even if no scene owns it.
        if (!scene->ownsWindow(window)) return false;
        scene->duplicateSelectedItem();
        return true;
    });
    return 0;
}

// ---- data ----

void objectList::reloadAllData() {
    forEachObject(list, [](itemObject* object) {
        // Objects without a wave have nothing to reload. For the others the limits are computed
        // afresh, and the object and its wave reference then get the same change stamp.
        if (!object->waveRef || !object->waveRef->wave) return;
        computeWaveLimits(object->waveRef, reloadLayoutOf(object));
        object->savedDataStamp = GetWaveChangeStamp(object->waveRef->wave);
        object->waveRef->stamp = object->savedDataStamp;
    });
}

// ---- outputs ----

int objectList::outputNames() const {
    return storeNames(
        list, [](const listNode* node) { return objectOf(node)->name; }, "S_ObjectNames");
}

int objectList::outputList() const {
    return storeLines([this](recreationText& text) { return writeRecreation(text); },
                      "S_trivexObjectList", "TW_trivexObjectList");
}

int objectList::writeRecreation(recreationText& text) const {
    // Objects are written in list order, each under its own name, and the first error ends the
    // writing.
    for (listNode* node = list.head()->next; node; node = node->next)
        if (itemObject* object = objectOf(node))
            if (int err = writeObjectRecreation(object, text, 0)) return err;
    return 0;
}

// Writes all the commands that make one object again. The creation lines come first because the
// settings and attribute lines after them address the object by name. With rename set, a free name
// of the same kind is used in place of the object's own.
int objectList::writeObjectRecreation(itemObject* object, recreationText& text, int rename) const {
    char name[32];
    if (rename) {
        if (int err = makeUniqueName(object->kind, name)) return err;
    } else {
        copyName(name, object->name);
    }
    // The lines a kind writes itself carry the object's own name: while a
    // copy is written under a new name, the object bears that name, so that
    // every line addresses the copy and none the source.
    char ownName[32];
    copyName(ownName, object->name);
    if (rename) copyName(object->name, name);
    const int created = writeCreationLines(object, name, rename, text);
    // The own name is put back before the result is looked at, so an error while writing does not
    // leave the object under the copy's name.
    if (rename) copyName(object->name, ownName);
    if (created) return created;

    // The settings common to every kind, each where it differs from the
    // default.
    if (int err = writeRowLines(text, *object, baseProperties(), name)) return err;
    const int32_t count = object->objectAttributeCount();
    for (int32_t i = 0; i < count; ++i) {
        char attributeName[32];
        // An index that gives no name is passed over, and the remaining attributes are still
        // written.
        if (object->objectAttributeName(i, attributeName) != 0) continue;
        if (int err = appendFormatted(text, "\t\tModifyTrivex setObjectAttribute={%s,%s}", name,
                                      attributeName))
            return err;
    }
    return 0;
}

// Copies an object by writing its recreation under a new name into a macro and running it at once.
// The macro first steps down from the window to the group that holds this list, so that the copy
// is made beside the original, and steps back up at the end.
int objectList::replayObjectMacro(itemObject* object) {
    if (!object) return ERR_BAD_OBJECT_NAME;
    // The scenes from this list's owner up to the window.
    std::vector<const trivexBase*> scenes;
    for (const trivexBase* scene = ownerScene; scene; scene = scene->parent()) {
        // Tested before a scene is added, so a chain of 49 is accepted and the 50th scene gives
        // the error.
        if (static_cast<int32_t>(scenes.size()) == kMaxMacroScenes) return ERR_TOO_MANY_GROUPS;
        scenes.push_back(scene);
    }
    // The window's current group is cleared while the lines are written and
    // run, so that their group lines descend from the window itself, and is
    // back afterwards whatever happened.
    // (The lines run through Vorn, whose commands address the window's
    // current group: it cannot be handed to them.)
    struct currentGroupCleared {
        // The destructor restores the current group on every way out, including the early error
        // returns. The object lives until the end of the method, so the group is still cleared
        // while the macro runs.
        trivexBase* scene;
        trivexBase* saved;
        explicit currentGroupCleared(trivexBase* s)
            : scene(s), saved(s ? s->swapCurrentGroup(nullptr) : nullptr) {}
        ~currentGroupCleared() {
            if (scene) scene->swapCurrentGroup(saved);
        }
    } cleared(ownerScene);
    recreationText text;
    if (int err = text.open()) return err;
    if (int err = text.appendLine("Macro qqq___TrivexPrivateMacro___qqq()")) return err;
    if (int err = text.appendLine("ModifyTrivex startRecMacro")) return err;
    // Down from the window's child to this list's scene.
    const int32_t levels = scenes.empty() ? 0 : static_cast<int32_t>(scenes.size()) - 1;
    for (int32_t i = levels - 1; i >= 0; --i)
        if (int err = appendFormatted(text, "ModifyTrivex currentGroupObject=\"%s\"",
                                      scenes[i]->sceneName()))
            return err;
    if (int err = writeObjectRecreation(object, text, 1)) return err;
    if (levels > 0) {
        // One colon more than there are levels: for 2 levels the name is ":::".
        const std::string back =
            "ModifyTrivex currentGroupObject=\":" + std::string(levels, ':') + "\"";
        if (int err = text.appendLine(back.c_str())) return err;
    }
    if (int err = text.appendLine("ModifyTrivex endRecMacro")) return err;
    if (int err = text.appendLine("EndMacro")) return err;
    // From here the handle belongs to this method, which disposes of it after the run. On the
    // earlier returns the text has not been detached and stays with the recreationText object.
    TextHandle macro = text.detach();
    runPrivateMacro(macro);
    DisposeHandle(macro);
    return 0;
}

// Puts the macro text into a string variable, has it executed from there and deletes the variable.
// The answer is 0 in every case, so a caller does not learn from it whether the macro ran.
int runPrivateMacro(TextHandle text) {
    if (!text) return 0;
    const int32_t size = GetHandleSize(text);
    if (size <= 0) return 0;
    // The length comes from the handle's size, because the text is not assumed to end in a zero;
    // the string adds the one that c_str needs.
    std::string command(*text, static_cast<size_t>(size));
    if (SetOrCreateStrVar(kPrivateVariable, command.c_str(), 0) != 0) return 0;
    ZULSilentCommand("Execute QV_TrivexPrivateStr__QQQ___");
    FolderHandle folder = nullptr;
    // Comes after the command, which reads the variable when it runs. If the current folder cannot
    // be obtained, the variable stays.
    if (GetCurrentFolder(&folder) == 0) DeleteFolderObject(folder, OBJ_STRVAR, kPrivateVariable);
    return 0;
}

// The order of the table is the order of the menu, which differs from that of the ids: Box, with
// 115, follows Light, with 106. An entry can be moved without changing its id.
void appendObjectKindMenu(void* menu, int32_t userLevel) {
    struct item {
        int32_t id;
        const char* text;
    };
    static const item kItems[] = {
        {107, "Path..."},
        {108, "Ribbon..."},
        {109, "Surface..."},
        {111, "Iso-Surface..."},
        {116, "Voxelgram..."},
        {110, "Scatter..."},
        {0, nullptr},
        {100, "Line..."},
        {101, "Triangle..."},
        {102, "Quad..."},
        {103, "Sphere..."},
        {104, "Cylinder..."},
        {105, "Disk..."},
        {106, "Light..."},
        {115, "Box..."},
        {112, "Axes..."},
        {113, "4x4 Matrix..."},
        {114, "String..."},
        {117, "Free Axes Cue..."},
        {118, "ColorScale..."},
        {119, "Fog..."},
        {120, "Group"},
        {121, "Tetrahedron"},
        {122, "PieWedge"},
        {123, "Texture"},
    };
    auto* handle = static_cast<HMENU>(menu);
    for (const item& it : kItems) {
        // Fog, Group, Tetrahedron, PieWedge and Texture have the ids 119 to 123 and appear only
        // from user level 8. The test goes by number, so a new entry with an id of 119 or more is
        // held back as well.
        if (it.id >= 119 && userLevel <= 7) continue;
        // The entry without text is the separator between the data kinds and the rest; its id of 0
        // keeps it clear of the level test.
        if (!it.text)
            AppendMenuA(handle, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuA(handle, MF_STRING, it.id, it.text);
    }
}

}  // namespace trivex
