// A test module that carries Trivex's scene lists into the stand-in host:
// its exports make scenes, objects, attributes and display entries and run
// the lists' operations on them, so that the tests drive the real code
// with Vorn's services (variables, procedures, commands) behind it.
#include "GroupScene.h"
#include "ObjectKinds.h"
#include "Primitives.h"
#include "Quadrics.h"
#include "RecreationText.h"
#include "SceneDialogs.h"
#include "TrivexBase.h"
#include "TrivexErrors.h"
#include "WaveRef.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <cstring>
#include <string>

#define PROBE_EXPORT extern "C" __declspec(dllexport)

namespace {

using namespace trivex;

// An info window that only remembers where it was put.
class recordingInfoWindow final : public infoWindow {
public:
    void* windowHandle() const override { return nullptr; }
    void show() override {}
    void setTitle(const char* text) override { title = text; }
    void getFrameRect(int32_t rect[4]) const override { std::memcpy(rect, frame, sizeof frame); }
    void setContentSize(int32_t width, int32_t height) override {
        frame[2] = frame[0] + height;
        frame[3] = frame[1] + width;
    }
    void moveTo(int32_t left, int32_t top) override {
        const int32_t height = frame[2] - frame[0], width = frame[3] - frame[1];
        frame[0] = top;
        frame[1] = left;
        frame[2] = top + height;
        frame[3] = left + width;
    }
    int attachLists(displayList*, objectList*, attributeList*, trivexBase*) override { return 0; }
    void detachScene() override {}
    void markForUpdate(int32_t) override {}
    void updateMarkedPanes() override {}
    void idleUpdatePanes() override {}
    int canDuplicateSelection() override { return 0; }
    void duplicateSelection() override {}
    int writeRecreation(recreationText&) override { return 0; }
    void setFrame(int32_t, int32_t, int32_t, int32_t) override {}

    int32_t frame[4] = {};  // top, left, bottom, right
    std::string title;
};

infoWindow* makeRecordingInfoWindow() {
    return new recordingInfoWindow;
}

trivexBase* sceneOf(void* scene) {
    return static_cast<trivexBase*>(scene);
}

int copyOut(const std::string& text, char* buffer, int32_t size) {
    if (static_cast<int32_t>(text.size()) >= size) return -1;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

}  // namespace

// A scene of that name with its three lists, as a window has them.
PROBE_EXPORT void* ProbeNewScene(const char* name) {
    auto* scene = new trivexBase;
    if (scene->initialise(0, 0) != 0) {
        delete scene;
        return nullptr;
    }
    scene->setName(name);
    return scene;
}

PROBE_EXPORT void ProbeDeleteScene(void* scene) {
    delete sceneOf(scene);
}

// Appends an object of the kind under the name; a group object gets the
// scene as its parent. The object, or null.
PROBE_EXPORT void* ProbeAddObject(void* scene, int32_t kind, const char* name) {
    itemObject* object = nullptr;
    switch (kind) {
        case KIND_GROUP: object = new groupObject; break;
        case KIND_LINE: object = new line; break;
        case KIND_TRIANGLE: object = new triangle; break;
        case KIND_QUAD: object = new quad; break;
        case KIND_BOX: object = new box; break;
        case KIND_SPHERE: object = new sphere; break;
        case KIND_CYLINDER: object = new cylinder; break;
        case KIND_DISK: object = new disk; break;
        case KIND_TETRAHEDRON: object = new tetrahedron; break;
        default: object = new itemObject; break;
    }
    if (object->incomplete) {
        delete object;
        return nullptr;
    }
    if (kind == KIND_GROUP) static_cast<groupObject*>(object)->scene->setParent(sceneOf(scene));
    object->setKind(kind);
    object->setName(name);
    if (sceneOf(scene)->objectItems()->append(object) != 0) {
        delete object;
        return nullptr;
    }
    return object;
}

PROBE_EXPORT void* ProbeGroupScene(void* scene, const char* groupName) {
    return sceneOf(scene)->findGroupScene(groupName);
}

// The common settings of an object and one attribute name for its set.
PROBE_EXPORT int ProbeSetCommon(void* scene, const char* name, int32_t calcNormals, int32_t front,
                                int32_t back, int32_t shininess, int32_t clipped,
                                const char* attributeName) {
    itemObject* object = sceneOf(scene)->objectItems()->findByName(name);
    if (!object) return ERR_UNKNOWN_OBJECT;
    object->calcNormals = calcNormals;
    object->colorMaterialFront = front;
    object->colorMaterialBack = back;
    object->shininess = shininess;
    object->clipped = clipped;
    return attributeName ? sceneOf(scene)->objectItems()->addObjectAttribute(name, attributeName)
                         : 0;
}

// The object's vertex block takes the values (as many as it holds).
PROBE_EXPORT int ProbeSetVertices(void* scene, const char* name, const double* values,
                                  int32_t count) {
    itemObject* object = sceneOf(scene)->objectItems()->findByName(name);
    if (!object || count > object->vertexCount) return -1;
    std::memcpy(object->vertices, values, sizeof(double) * count);
    return 0;
}

// A quadric's sizes (sphere: a; cylinder: a, b, c; disk: a, b, then the
// angles c, d), subdivisions and colour type.
PROBE_EXPORT int ProbeSetQuadric(void* scene, const char* name, double a, double b, double c,
                                 double d, int32_t slices, int32_t stacks, int32_t colorType) {
    itemObject* object = sceneOf(scene)->objectItems()->findByName(name);
    if (!object) return -1;
    auto* quadric = static_cast<quadricObject*>(object);
    quadric->slices = slices;
    quadric->stacks = stacks;
    quadric->colorType = colorType;
    switch (object->kind) {
        case KIND_SPHERE: static_cast<sphere*>(object)->radius = a; return 0;
        case KIND_CYLINDER: {
            auto* cyl = static_cast<cylinder*>(object);
            cyl->baseRadius = a;
            cyl->topRadius = b;
            cyl->height = c;
            return 0;
        }
        case KIND_DISK: {
            auto* dsk = static_cast<disk*>(object);
            dsk->innerRadius = a;
            dsk->outerRadius = b;
            dsk->startAngle = c;
            dsk->sweepAngle = d;
            return 0;
        }
        default: return -1;
    }
}

// Gives the object a hold on the wave (when it has none), reloads every
// object's data, and reports the object's stamp against the wave's and the
// cached limits (x, y, z minimum and maximum); -1 without object or wave.
PROBE_EXPORT int ProbeReload(void* scene, const char* objectName, const char* waveName,
                             double* limits) {
    itemObject* object = sceneOf(scene)->objectItems()->findByName(objectName);
    WaveHandle wave = FindWaveByName(waveName);
    if (!object || !wave) return -1;
    if (!object->waveRef) {
        object->waveRef = new waveRef;
        object->waveRef->wave = wave;
    }
    sceneOf(scene)->objectItems()->reloadAllData();
    const gridLimits& l = object->waveRef->limits;
    const double out[6] = {l.xMin, l.xMax, l.yMin, l.yMax, l.zMin, l.zMax};
    std::memcpy(limits, out, sizeof out);
    const int32_t stamp = GetWaveChangeStamp(wave);
    return object->savedDataStamp == stamp && object->waveRef->stamp == stamp ? 1 : 0;
}

PROBE_EXPORT int ProbeUniqueObjectName(void* scene, int32_t kind, char* buffer) {
    return sceneOf(scene)->objectItems()->makeUniqueName(kind, buffer);
}

// A light object that takes the first free slot; the slot, -1 when none.
PROBE_EXPORT int32_t ProbeAddLight(void* scene, const char* name) {
    auto* light = static_cast<itemObject*>(ProbeAddObject(scene, KIND_LIGHT, name));
    return light ? sceneOf(scene)->objectItems()->takeLightSlot(light) : -1;
}

PROBE_EXPORT int ProbeRemoveObject(void* scene, const char* name) {
    return sceneOf(scene)->removeObject(name);
}

// Removes objects (0), attributes (1) or display entries (2) by name
// through the scene, or stores an object's attribute names (3).
PROBE_EXPORT int ProbeByName(void* scene, int32_t which, const char* name) {
    trivexBase* s = sceneOf(scene);
    switch (which) {
        case 0: return s->removeObject(name);
        case 1: return s->removeAttribute(name);
        case 2: return s->removeDisplayItemByName(name);
        default: return s->outputObjectAttributeList(name);
    }
}

PROBE_EXPORT int32_t ProbeCount(void* scene, int32_t which) {
    trivexBase* s = sceneOf(scene);
    switch (which) {
        case 0: return s->objectItems()->count();
        case 1: return s->displayItems()->count();
        case 2: return s->attributeItems()->count();
        default: return s->displayItems()->projectionEntryCount();
    }
}

// ---- attributes ----

PROBE_EXPORT int ProbeValidate(int32_t kind, const double* values) {
    attribute probe;
    probe.kind = kind;
    return probe.validate(values);
}

PROBE_EXPORT int ProbeAddAttribute(void* scene, int32_t kind, const char* name,
                                   const double* values, int32_t count) {
    auto* made = new attribute;
    made->kind = kind;
    std::strcpy(made->name, name);
    int err = made->setValues(values, count);
    if (err == 0) err = sceneOf(scene)->attributeItems()->append(made);
    if (err) delete made;
    return err;
}

PROBE_EXPORT int ProbeCreateAttribute(void* scene, int32_t menuId, const char* sourceName) {
    attributeList* list = sceneOf(scene)->attributeItems();
    if (!sourceName) return list->createAttribute(menuId, nullptr);
    const attribute* source = list->findByName(sourceName);
    return source ? list->duplicateAttribute(source) : ERR_UNKNOWN_ATTRIBUTE;
}

// The attribute's values into out; their count, -1 without the attribute.
PROBE_EXPORT int32_t ProbeAttributeValues(void* scene, const char* name, double* out,
                                          int32_t capacity) {
    const attribute* item = sceneOf(scene)->attributeItems()->findByName(name);
    if (!item) return -1;
    for (int32_t i = 0; i < item->valueCount && i < capacity; ++i) out[i] = item->values[i];
    return item->valueCount;
}

PROBE_EXPORT int ProbeAttributeName(void* scene, int32_t position, char* buffer) {
    const attribute* item = sceneOf(scene)->attributeItems()->getAt(position);
    if (!item) return -1;
    std::strcpy(buffer, item->name);
    return 0;
}

PROBE_EXPORT void ProbeSetDialogs(const sceneDialogs* dialogs) {
    setSceneDialogs(dialogs ? *dialogs : sceneDialogs{nullptr, nullptr, nullptr});
}

// ---- display entries ----

// Sets the entry at the position (appends at the count); a matrix
// operation refers to the object of the matrix name.
PROBE_EXPORT int ProbeSetEntry(void* scene, int32_t position, int32_t entryKind, int32_t opCode,
                               const char* name, const double* params, int32_t count,
                               const char* matrixName) {
    trivexBase* s = sceneOf(scene);
    itemObject* matrix = matrixName ? s->objectItems()->findByName(matrixName) : nullptr;
    return s->displayItems()->setEntry(position, name, opCode, entryKind, params,
                                       count * static_cast<int32_t>(sizeof(double)), count, matrix);
}

PROBE_EXPORT int ProbeDisplayOperation(void* scene, int32_t operation, int32_t a, int32_t b) {
    displayList* d = sceneOf(scene)->displayItems();
    displayListData* entry = nullptr;
    switch (operation) {
        case 0: return d->duplicateEntry(a, b);
        case 1: sceneOf(scene)->clearDisplayList(); return 0;
        case 2: return d->createOperation(a);
        case 3: return d->getEntry(a, &entry);
        case 4:
            if (int err = d->getEntry(a, &entry)) return err;
            return sceneOf(scene)->editDisplayEntry(entry);
        case 5:
            if (int err = d->getEntry(a, &entry)) return err;
            return sceneOf(scene)->editDisplayEntry(entry, trivexBase::itemChange::rename);
        case 6:
            if (int err = d->getEntry(a, &entry)) return err;
            return d->appendCopyOfOperation(entry);
        case 7: return d->freeClipPlaneIndex();
        case 8: return sceneOf(scene)->removeDisplayItem(a);
        default: return -1;
    }
}

// The entry's name into buffer and its values into out; the value count
// (0 for a matrix operation), or -1 without the entry.
PROBE_EXPORT int32_t ProbeEntry(void* scene, int32_t position, char* buffer, double* out,
                                int32_t capacity) {
    displayListData* entry = nullptr;
    if (sceneOf(scene)->displayItems()->getEntry(position, &entry) != 0) return -1;
    std::strcpy(buffer, entry->name);
    for (int32_t i = 0; i < entry->paramCount && i < capacity; ++i) out[i] = entry->params[i];
    return entry->paramCount > 0 ? entry->paramCount : 0;
}

PROBE_EXPORT int ProbeEditClearColor(void* scene) {
    return sceneOf(scene)->displayItems()->editClearColor();
}

PROBE_EXPORT int ProbeMakeOperationName(void* scene, int32_t code, char* buffer) {
    return sceneOf(scene)->displayItems()->makeUniqueOperationName(code, buffer);
}

// Renames through the attribute list (which 0) or the display entries of
// a kind (1 objects, 2 attributes).
PROBE_EXPORT void ProbeRename(void* scene, int32_t which, const char* oldName,
                              const char* newName) {
    trivexBase* s = sceneOf(scene);
    if (which == 0)
        s->attributeItems()->renameAttribute(oldName, newName);
    else
        s->displayItems()->renameEntries(oldName, newName, which);
}

// ---- texts ----

// The recreation lines of the objects (0), attributes (1), display list
// (2), all three (3), or the scene as a group's content (4) into buffer;
// 0, the writer's code, or -1 when they do not fit.
PROBE_EXPORT int ProbeWriteLines(void* scene, int32_t which, char* buffer, int32_t size) {
    trivexBase* s = sceneOf(scene);
    recreationText text;
    if (int err = text.open()) return err;
    int err = 0;
    switch (which) {
        case 0: err = s->objectItems()->writeRecreation(text); break;
        case 1: err = s->attributeItems()->writeRecreation(text); break;
        case 2: err = s->displayItems()->writeRecreation(text); break;
        case 3: err = s->writeListLines(text); break;
        default: err = s->writeGroupRecreation(text); break;
    }
    if (err) return err;
    return copyOut(std::string(*text.handle(), static_cast<size_t>(text.used())), buffer, size);
}

// Every list's names and recreation lines into Vorn's variables and waves.
PROBE_EXPORT int ProbeOutputs(void* scene) {
    trivexBase* s = sceneOf(scene);
    for (int32_t which = 0; which < 3; ++which)
        if (int err = s->outputNameList(which)) return err;
    if (int err = s->objectItems()->outputList()) return err;
    if (int err = s->attributeItems()->outputList()) return err;
    return s->displayItems()->outputList();
}

PROBE_EXPORT int ProbeScenePath(void* scene, char* buffer, int32_t size) {
    sceneOf(scene)->getScenePath(buffer, size);
    return 0;
}

PROBE_EXPORT int ProbeSaveGroupMacro(void* scene, const char* baseName) {
    return sceneOf(scene)->saveMacro(baseName);
}

PROBE_EXPORT int ProbeReplay(void* scene, const char* objectName) {
    trivexBase* s = sceneOf(scene);
    return s->objectItems()->replayObjectMacro(s->objectItems()->findByName(objectName));
}

// Shows the scene's info window (a recording one) and gives its frame.
PROBE_EXPORT int ProbeShowInfo(void* scene, int32_t* frame) {
    setInfoWindowMaker(makeRecordingInfoWindow);
    trivexBase* s = sceneOf(scene);
    if (int err = s->showInfoWindow()) return err;
    s->infoPanel()->getFrameRect(frame);
    return 0;
}

static void ZUL_CDECL probeEntry() {
    SetZULResult(0);
}

// The ids of the "Append New" menu of objects (0), attributes (1) or
// operations (2) at a user level (a separator is 0); their count.
PROBE_EXPORT int32_t ProbeMenuIds(int32_t which, int32_t userLevel, int32_t* ids,
                                  int32_t capacity) {
    HMENU menu = CreatePopupMenu();
    if (which == 0)
        appendObjectKindMenu(menu, userLevel);
    else if (which == 1)
        appendAttributeKindMenu(menu);
    else
        appendOperationKindMenu(menu, userLevel);
    const int32_t count = GetMenuItemCount(menu);
    for (int32_t i = 0; i < count && i < capacity; ++i)
        ids[i] = static_cast<int32_t>(GetMenuItemID(menu, i));
    DestroyMenu(menu);
    return count;
}

ZUL_MAIN(record) {
    ZULInit(record);
    SetZULEntry(probeEntry);
    SetZULResult(0);
    return 0;
}
