// The drawable objects of a scene, in the order they were appended, each
// with a name unique in the list (without regard to case); the eight GL
// light slots of the scene; the object names and recreation lines that go
// to Vorn; the duplication of an object through a private macro.
#pragma once

#include "Item.h"
#include "LinkedList.h"

#include <hostsupport/ZULTypes.h>

#include <cstdint>
#include <memory>

namespace trivex {

class attributeList;
class recreationText;
class trivexBase;

class objectList final : public objectNameSpace {
public:
    objectList() = default;
    objectList(const objectList&) = delete;
    objectList& operator=(const objectList&) = delete;
    ~objectList() = default;

    int32_t count() const { return list.count(); }
    // The scene whose list this is.
    trivexBase* owner() const { return ownerScene; }
    void setOwner(trivexBase* scene) { ownerScene = scene; }

    // ---- contents ----
    int append(itemObject* object);
    // A new object of a kind (an "Append New object" menu id, 100 to 123,
    // or a kind code) under a unique name with the kind's defaults, which
    // the user sets up in its property dialog; appended when the dialog is
    // confirmed. 0, the dialog's answer when it was not, or a failure code.
    int createObject(int32_t kindOrMenuId);
    // A copy of the object, with all its settings, under a new unique name
    // of its kind, appended without a dialog; its data count as changed at
    // the next check. A group object is not copied: a beep and 0. 0 or the
    // code that stopped the copy.
    int duplicateObject(const itemObject* source);
    // Appends an object just made (its light taking a free slot), its data
    // counting as changed at the next check; 0 or ERR_NOMEM (still owned by
    // the caller then).
    int adoptNewObject(std::unique_ptr<itemObject>& object);
    void clear();
    int removeObject(itemObject* object);
    int removeByName(const char* name);
    void forgetScatterMarker(itemObject* marker);
    // An object was renamed: the colour scales that take their colours
    // from it follow the new name.
    void followRename(const char* oldName, const char* newName);
    int32_t freeLightSlot() const;
    // The first free slot, taken for the light (which keeps it until it is
    // removed or the list cleared); -1 when all eight are taken.
    int32_t takeLightSlot(const itemObject* light);

    // ---- lookups ----
    itemObject* findByName(const char* name) const override;
    int isNameFree(const char* name) const override;
    itemObject* getAt(int32_t position) const;
    int nameAtExcept(int32_t position, char* buffer, const char* excluded) const;
    int lastObjectName(char* buffer) const;
    int32_t countOfKind(int32_t kind) const;
    int usesWave(WaveHandle wave) const;
    int makeUniqueName(int32_t kind, char* buffer) const;

    // ---- attribute sets of the objects ----
    int addObjectAttribute(const char* objectName, const char* attributeName);
    int removeObjectAttribute(const char* objectName, const char* attributeName);
    void renameObjectAttributes(const char* oldName, const char* newName);
    int removeAttributeEverywhere(const char* attributeName);
    void clearAllObjectAttributes();
    // Every name of the objects' sets that names no attribute of the list.
    void removeUnknownObjectAttributes(const attributeList& attributes);

    // ---- group scenes ----
    void stepGroups();
    int groupOwnsWindow(void* window) const;
    void closeGroupChildWindows(void* window);
    void closeGroupInfoWindows();
    int groupWindowMessage(void* window, int32_t code, const ZULItem* items);
    int duplicateInfoSelection(void* window);

    // ---- data ----
    void reloadAllData();

    // ---- outputs ----
    int outputNames() const;
    int outputList() const;
    int writeRecreation(recreationText& text) const;
    int writeObjectRecreation(itemObject* object, recreationText& text, int rename) const;
    int replayObjectMacro(itemObject* object);

private:
    linkedList list;
    int32_t lightSlots[8] = {};
    trivexBase* ownerScene = nullptr;
    // The light that holds each taken slot.
    const itemObject* lightOwners[8] = {};
};

// The nested scene of a group object; null for any other object.
trivexBase* nestedScene(itemObject* object);

// The "Append New object" items (ids 100 to 123; the last four only above
// user level 7).
void appendObjectKindMenu(void* menu, int32_t userLevel);

// Stores the text in the string variable QV_TrivexPrivateStr__QQQ___, has
// Vorn execute it without echo and deletes the variable again; always 0.
int runPrivateMacro(TextHandle text);

}  // namespace trivex
