#include "DisplayList.h"

#include "AttributeList.h"
#include "NameRules.h"
#include "ObjectList.h"
#include "TrivexErrors.h"

#include <cstring>
#include <new>

namespace trivex {
namespace {

struct operationInfo {
    const char* kindName;
    int32_t valueCount;
};

// Indexed by operation code.
constexpr operationInfo kOperations[OP_KIND_COUNT] = {
    {"translate", 3},     {"rotate", 4},         {"scale", 3},        {"loadIdentity", 0},
    {"matrixMode", 1},    {"lookAt", 9},         {"loadMatrix", 0},   {"multiplyMatrix", 0},
    {"frustum", 6},       {"perspective", 4},    {"ortho", 6},        {"viewPort", 4},
    {"depthRange", 2},    {"pushMatrix", 0},     {"popMatrix", 0},    {"pushAttribute", 1},
    {"popAttribute", 0},  {"enable", 1},         {"disable", 1},      {"flush", 0},
    {"finish", 0},        {"clear", 1},          {"clearColor", 4},   {"colorMaterial", 2},
    {"mainTransform", 0}, {"FrontFace", 1},      {"Hint", 2},         {"LightModel", 5},
    {"ShadingModel", 1},  {"ClearTexture", 0},   {"ClipPlane", 5},    {"dataTranslate", 3},
};

bool isMatrixOperation(int32_t code) {
    return code == OP_LOAD_MATRIX || code == OP_MULTIPLY_MATRIX;
}

bool isProjection(const displayListData* entry) {
    return entry->entryKind == ENTRY_OPERATION &&
           (entry->opCode == OP_FRUSTUM || entry->opCode == OP_PERSPECTIVE ||
            entry->opCode == OP_ORTHO);
}

displayListData* entryOf(const listNode* node) {
    return static_cast<displayListData*>(node->payload);
}

// The count of projection entries is recounted after every change of the
// list rather than adjusted, so that no path can leave it out of step.
int32_t countProjections(const linkedList& list) {
    int32_t count = 0;
    for (listNode* node = list.head()->next; node; node = node->next)
        if (node->payload && isProjection(entryOf(node))) ++count;
    return count;
}

}  // namespace

int operationKindName(int32_t code, char* buffer) {
    if (code < 0 || code >= OP_KIND_COUNT) return -1;
    std::strcpy(buffer, kOperations[code].kindName);
    return 0;
}

int32_t operationValueCount(int32_t code) {
    if (code < 0 || code >= OP_KIND_COUNT) return 0;
    return kOperations[code].valueCount;
}

displayListData::~displayListData() {
    if (params && paramCount >= 0) delete[] params;
}

displayList::displayList() = default;

displayList::~displayList() = default;

int displayList::setLists(objectList* objectsOfScene, attributeList* attributesOfScene) {
    objects = objectsOfScene;
    attributes = attributesOfScene;
    return 0;
}

listNode* displayList::makeEntry(const char* name, int32_t opCode, int32_t entryKind,
                                 const double* params, int32_t paramBytes, int32_t paramCount,
                                 itemObject* matrix) {
    (void)paramBytes;
    auto* entry = new (std::nothrow) displayListData;
    if (!entry) return nullptr;
    copyName(entry->name, name ? name : "");
    entry->entryKind = entryKind;
    entry->opCode = opCode;
    if (entryKind == ENTRY_OPERATION) {
        if (isMatrixOperation(opCode)) {
            entry->paramCount = -16;
            entry->paramBytes = -128;
            entry->matrixObject = matrix;
        } else if (paramCount > 0 && params) {
            entry->params = new (std::nothrow) double[paramCount];
            if (!entry->params) {
                delete entry;
                return nullptr;
            }
            std::memcpy(entry->params, params, sizeof(double) * paramCount);
            entry->paramCount = paramCount;
            entry->paramBytes = paramCount * static_cast<int32_t>(sizeof(double));
        }
    }
    auto* node = new (std::nothrow) listNode;
    if (!node) {
        delete entry;
        return nullptr;
    }
    node->set(entry, NODE_DISPLAY_OR_FONT);
    return node;
}

int displayList::appendEntry(const char* name, int32_t opCode, int32_t entryKind,
                             const double* params, int32_t paramBytes, int32_t paramCount,
                             itemObject* matrix) {
    listNode* node = makeEntry(name, opCode, entryKind, params, paramBytes, paramCount, matrix);
    if (!node) return ERR_NOMEM;
    list.append(node);
    projectionCount = countProjections(list);
    return 0;
}

int displayList::insertEntry(int32_t position, const char* name, int32_t opCode,
                             int32_t entryKind, const double* params, int32_t paramBytes,
                             int32_t paramCount, itemObject* matrix) {
    listNode* node = makeEntry(name, opCode, entryKind, params, paramBytes, paramCount, matrix);
    if (!node) return ERR_NOMEM;
    const int err = list.insertAt(position, node);
    if (err) {
        node->deletePayload();
        delete node;
        return err;
    }
    projectionCount = countProjections(list);
    return 0;
}

int displayList::setEntry(int32_t position, const char* name, int32_t opCode, int32_t entryKind,
                          const double* params, int32_t paramBytes, int32_t paramCount,
                          itemObject* matrix) {
    if (position < 0) return 0;
    if (position > list.count()) return ERR_NO_DISPLAY_ITEM;
    if (position == list.count())
        return appendEntry(name, opCode, entryKind, params, paramBytes, paramCount, matrix);
    listNode* node = makeEntry(name, opCode, entryKind, params, paramBytes, paramCount, matrix);
    if (!node) return ERR_NOMEM;
    list.removeAt(position);
    list.insertAt(position, node);
    projectionCount = countProjections(list);
    return 0;
}

int displayList::removeAt(int32_t position) {
    list.removeAt(position);
    projectionCount = countProjections(list);
    return 0;
}

int displayList::removeEntry(displayListData* entry) {
    for (listNode* node = list.head()->next; node; node = node->next)
        if (node->payload == entry) {
            list.remove(node);
            break;
        }
    projectionCount = countProjections(list);
    return 0;
}

namespace {

// Removes every entry the predicate picks; the walk keeps the next node
// before a node goes.
template <typename Pick>
void removeWhere(linkedList& list, Pick pick) {
    listNode* node = list.head()->next;
    while (node) {
        listNode* next = node->next;
        if (node->payload && pick(entryOf(node))) list.remove(node);
        node = next;
    }
}

}  // namespace

int displayList::removeByName(const char* name) {
    removeWhere(list, [&](const displayListData* e) { return namesEqual(e->name, name); });
    projectionCount = countProjections(list);
    return 0;
}

int displayList::removeAttributeEntries(const char* name) {
    removeWhere(list, [&](const displayListData* e) {
        return e->entryKind == ENTRY_ATTRIBUTE && namesEqual(e->name, name);
    });
    return 0;
}

int displayList::removeAllAttributeEntries() {
    removeWhere(list, [](const displayListData* e) { return e->entryKind == ENTRY_ATTRIBUTE; });
    return 0;
}

int displayList::removeObjectAndMatrixEntries() {
    removeWhere(list, [](const displayListData* e) {
        return e->entryKind == ENTRY_OBJECT ||
               (e->entryKind == ENTRY_OPERATION && isMatrixOperation(e->opCode));
    });
    return 0;
}

int displayList::removeDanglingEntries() {
    removeWhere(list, [&](const displayListData* e) {
        if (e->entryKind == ENTRY_OBJECT) return !objects || !objects->findByName(e->name);
        if (e->entryKind == ENTRY_ATTRIBUTE)
            return !attributes || !attributes->findByName(e->name);
        return false;
    });
    return 0;
}

int displayList::removeMatrixEntries(const itemObject* matrix) {
    if (!matrix) return 0;
    removeWhere(list, [&](const displayListData* e) {
        return e->entryKind == ENTRY_OPERATION && isMatrixOperation(e->opCode) &&
               e->matrixObject == matrix;
    });
    return 0;
}

void displayList::clear() {
    list.clear();
    projectionCount = 0;
}

int displayList::getEntry(int32_t position, displayListData** entry) const {
    listNode* node = list.findItem(position);
    if (!node || !node->payload) {
        if (entry) *entry = nullptr;
        return ERR_BAD_ITEM_TYPE;
    }
    if (entry) *entry = entryOf(node);
    return 0;
}

displayListData* displayList::findByName(const char* name, int32_t* position) const {
    int32_t at = 0;
    for (listNode* node = list.head()->next; node; node = node->next, ++at)
        if (node->payload && namesEqual(entryOf(node)->name, name)) {
            if (position) *position = at;
            return entryOf(node);
        }
    if (position) *position = -1;
    return nullptr;
}

int32_t displayList::indexOfEntry(const displayListData* entry) const {
    int32_t at = 0;
    for (listNode* node = list.head()->next; node; node = node->next, ++at)
        if (node->payload == entry) return at;
    return -1;
}

// Names are compared without regard to case here as in every lookup, so
// that a renamed object or attribute keeps the entries that show it.
void displayList::renameEntries(const char* oldName, const char* newName, int32_t entryKind) {
    for (listNode* node = list.head()->next; node; node = node->next) {
        displayListData* entry = entryOf(node);
        if (entry && entry->entryKind == entryKind && namesEqual(entry->name, oldName))
            copyName(entry->name, newName);
    }
}

int displayList::isOperationNameFree(const char* name) const {
    if (!isLegalName(name)) return 0;
    return findNamed(list, name) ? 0 : 1;
}

}  // namespace trivex
