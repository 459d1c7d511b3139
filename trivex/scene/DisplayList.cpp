/*
 * Keeps the ordered list of objects, attributes and GL operations that a scene is drawn from, and
 * checks, edits and writes it out again. Entries are built unlinked by makeEntry, which copies the
 * caller's numbers, and then appended, inserted or put in place of another. Changes that can add
 * or drop a projection end with a recount of projectionCount, which the drawing steps read. The
 * table kOperations, indexed by operation code, drives names, value counts, menu, dialogs and
 * defaults. One clip plane limit, read from the running GL, is shared by all lists when values are
 * checked.
 */
#include "DisplayList.h"

#include "AttributeList.h"
#include "GLConstants.h"
#include "GLValues.h"
#include "NameRules.h"
#include "ObjectList.h"
#include "RecreationText.h"
#include "RetainedVertices.h"
#include "SceneDialogs.h"
#include "TrivexErrors.h"

#include <hostsupport/NumConvert.h>

#include <windows.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace trivex {
namespace {

// How an operation kind is edited.
enum dialogUse : int32_t {
    DIALOG_NONE,     // no dialog: appended at once, editing beeps
    DIALOG_SILENT,   // no dialog and no beep
    DIALOG_FIXED,    // a dialog that keeps the entry's name
    DIALOG_RENAMES,  // a dialog that may rename the entry
};

// One row of the operation table. The two matrix operations have a valueCount of 0 because their
// values come from a matrix object and not from the entry. A null menuText keeps a kind out of
// createOperation.
struct operationInfo {
    const char* kindName;
    int32_t valueCount;
    const char* menuText;
    dialogUse dialog;
    // Nine is the largest valueCount, that of lookAt. isPassedOver copies values into an array of
    // the same size, so a kind with more values needs both widened. Defaults not written in a row
    // are 0.
    double defaults[9];
};

// Indexed by operation code; the menu id is the code plus 301.
constexpr operationInfo kOperations[OP_KIND_COUNT] = {
    {"translate", 3, "Translate...", DIALOG_FIXED, {0, 0, 0}},
    {"rotate", 4, "Rotate...", DIALOG_FIXED, {0, 0, 0, 0}},
    {"scale", 3, "Scale...", DIALOG_FIXED, {1, 1, 1}},
    {"loadIdentity", 0, "Load Identity", DIALOG_NONE, {}},
    {"matrixMode", 1, "Matrix Mode...", DIALOG_FIXED, {5888}},
    {"lookAt", 9, "Look At...", DIALOG_RENAMES, {}},
    {"loadMatrix", 0, "Load Matrix...", DIALOG_RENAMES, {}},
    {"multiplyMatrix", 0, "Multiply Matrix...", DIALOG_RENAMES, {}},
    {"frustum", 6, "Frustum...", DIALOG_RENAMES, {-1, 1, -1, 1, 10, 20}},
    {"perspective", 4, "Perspective...", DIALOG_RENAMES, {45, 1, 10, 20}},
    {"ortho", 6, "Ortho...", DIALOG_RENAMES, {-2, 2, -2, 2, -2, 2}},
    {"viewPort", 4, "Viewport...", DIALOG_RENAMES, {0, 0, 2, 2}},
    {"depthRange", 2, nullptr, DIALOG_SILENT, {}},
    {"pushMatrix", 0, "Push Matrix", DIALOG_NONE, {}},
    {"popMatrix", 0, "Pop Matrix", DIALOG_NONE, {}},
    {"pushAttribute", 1, "Push Attribute...", DIALOG_RENAMES, {1}},
    {"popAttribute", 0, "Pop Attribute", DIALOG_NONE, {}},
    {"enable", 1, "Enable...", DIALOG_FIXED, {3042}},
    {"disable", 1, "Disable...", DIALOG_FIXED, {3042}},
    {"flush", 0, "Flush", DIALOG_NONE, {}},
    {"finish", 0, "Finish", DIALOG_NONE, {}},
    {"clear", 1, "Clear...", DIALOG_FIXED, {0}},
    {"clearColor", 4, "Clear Color...", DIALOG_FIXED, {0, 0, 0, 0}},
    {"colorMaterial", 2, "Color Material...", DIALOG_FIXED, {1032, 5634}},
    {"mainTransform", 0, "Main Transformation", DIALOG_SILENT, {}},
    {"FrontFace", 1, "FrontFace...", DIALOG_FIXED, {2304}},
    {"Hint", 2, "Hint...", DIALOG_FIXED, {3156, 4353}},
    {"LightModel", 5, "Light Model...", DIALOG_FIXED, {2897, 1, 0, 1, 0}},
    {"ShadingModel", 1, "Shading Model...", DIALOG_FIXED, {7425}},
    {"ClearTexture", 0, "Clear Texture", DIALOG_NONE, {}},
    {"ClipPlane", 5, "Clip Plane", DIALOG_FIXED, {0, 1, 0, 0, 0}},
    {"dataTranslate", 3, "DataTranslation", DIALOG_FIXED, {0, 0, 0}},
};

// The "Append New Operation" menu in its order; the codes from FrontFace
// on only for advanced users.
constexpr int32_t kMenuOrder[] = {
    OP_CLEAR_COLOR,    OP_COLOR_MATERIAL, OP_TRANSLATE,      OP_ROTATE,        OP_SCALE,
    OP_MAIN_TRANSFORM, OP_LOOK_AT,        OP_ORTHO,          OP_VIEWPORT,      OP_FRUSTUM,
    OP_PERSPECTIVE,    OP_LOAD_IDENTITY,  OP_MATRIX_MODE,    OP_LOAD_MATRIX,   OP_MULTIPLY_MATRIX,
    OP_PUSH_MATRIX,    OP_POP_MATRIX,     OP_PUSH_ATTRIBUTE, OP_POP_ATTRIBUTE, OP_ENABLE,
    OP_DISABLE,        OP_FLUSH,          OP_FINISH,         OP_CLEAR,         OP_FRONT_FACE,
    OP_HINT,           OP_LIGHT_MODEL,    OP_SHADING_MODEL,  OP_CLEAR_TEXTURE, OP_CLIP_PLANE,
    OP_DATA_TRANSLATE,
};
// Rotate has code 1 and so menu id 302. createOperation subtracts what appendOperationKindMenu
// adds.
constexpr int32_t kFirstMenuId = 301;
// The level has to exceed this number: level 7 still gets the short menu, level 8 the full one.
constexpr int32_t kAdvancedUserLevel = 7;

// The longest name and the most numbers tried for a unique one.
constexpr int32_t kNameChars = 31;
// The numbers tried run from 0 to 99999, so they take at most five digits and leave at least 26
// characters to the base.
constexpr int32_t kUniqueNameTries = 100000;

// These entries refer to a matrix object and hold no numbers of their own, so making, editing and
// writing an entry each branch on this test.
bool isMatrixOperation(int32_t code) {
    return code == OP_LOAD_MATRIX || code == OP_MULTIPLY_MATRIX;
}

// The count of projection entries is recounted after every change of the
// list rather than adjusted, so that no path can leave it out of step.
int32_t countProjections(const linkedList& list) {
    int32_t count = 0;
    // The walk starts after head(), which carries no entry itself; an empty list gives a null next
    // and a count of 0.
    for (listNode* node = list.head()->next; node; node = node->next)
        if (node->payload && isProjection(entryOf(node))) ++count;
    return count;
}

// Links a made node before the position (at or past the end it is
// appended) and recounts the projections; a node that cannot be linked is
// deleted.
int linkEntry(linkedList& list, int32_t& projectionCount, listNode* node, int32_t position) {
    // Callers pass the result of makeEntry straight in, so a null node here means that memory ran
    // out.
    if (!node) return ERR_NOMEM;
    // A refused node still belongs to this function. Its payload has to go first, as it is reached
    // through the node.
    if (int err = list.insertAt(position, node)) {
        node->deletePayload();
        delete node;
        return err;
    }
    projectionCount = countProjections(list);
    return 0;
}

}  // namespace

// The buffer needs room for 15 bytes, for multiplyMatrix and its terminator; callers here pass 32.
// A code outside the table answers -1 and leaves the buffer untouched.
int operationKindName(int32_t code, char* buffer) {
    if (code < 0 || code >= OP_KIND_COUNT) return -1;
    std::strcpy(buffer, kOperations[code].kindName);
    return 0;
}

// An unknown code counts as having no values, so loops over the values of such an entry do
// nothing.
int32_t operationValueCount(int32_t code) {
    if (code < 0 || code >= OP_KIND_COUNT) return 0;
    return kOperations[code].valueCount;
}

namespace {

// The clip planes of the GL that drew last (GL_MAX_CLIP_PLANES); every GL
// has six at least.
constexpr int32_t kLeastClipPlanes = 6;
constexpr double kPi = 3.14159265358979323846;
// Shared by every display list in the process and changed by readRunningGLLimits. It starts at six
// so that plane numbers can be checked before any GL has been asked.
int32_t runningClipPlanes = kLeastClipPlanes;

// A ClipPlane entry's plane number: one of the running GL's planes.
bool isClipPlaneNumber(double plane) {
    // With six planes, 0 to 5 pass and 6 is refused. The number arrives already truncated to an
    // integer.
    return plane >= 0 && plane < runningClipPlanes;
}

}  // namespace

void readRunningGLLimits() {
    GLint planes = 0;
    // planes starts at 0, so a call that writes nothing fails the test below.
    glGetIntegerv(GL_MAX_CLIP_PLANES, &planes);
    // Without a context GL answers nothing: the count stays as it was.
    if (planes >= kLeastClipPlanes) runningClipPlanes = planes;
}

// Answers the index of a value that GL would refuse, or -1 when it takes them all. The array must
// hold as many values as the kind has. For example, an ortho of -2, 2, 1, 1, -2, 2 answers 3,
// because its bottom and top are equal.
int32_t operationRefusedValue(int32_t code, const double* values) {
    // As the play passes them: an integer argument truncated toward zero.
    auto arg = [values](int32_t i) { return static_cast<double>(TruncateToInt32(values[i])); };
    // Turns the check of a lone value into an answer: -1 if taken, otherwise index 0.
    auto first = [](bool taken) { return taken ? -1 : 0; };
    switch (code) {
        case OP_MATRIX_MODE: return first(isMatrixMode(arg(0)));
        case OP_ENABLE:
        // Capabilities include the clip planes, so the answer depends on how many the running GL
        // has.
        case OP_DISABLE: return first(isCapability(arg(0), runningClipPlanes));
        case OP_CLEAR: return first(isClearMask(arg(0)));
        case OP_COLOR_MATERIAL:
            // The face is tested first, so when both values are bad the answer names the face.
            if (!isMaterialFace(arg(0))) return 0;
            return isMaterialParameter(arg(1)) ? -1 : 1;
        case OP_FRONT_FACE: return first(isFrontFaceMode(arg(0)));
        case OP_HINT:
            if (!isHintTarget(arg(0))) return 0;
            return isHintMode(arg(1)) ? -1 : 1;
        case OP_LIGHT_MODEL:
            // The ambient colour takes any numbers, the two switches any
            // integer; the colour control only its two values.
            if (!isLightModelParameter(arg(0))) return 0;
            return isLightModelValue(arg(0), arg(1)) ? -1 : 1;
        case OP_SHADING_MODEL: return first(isShadeModel(arg(0)));
        // A plane the running GL has, as enable takes it.
        case OP_CLIP_PLANE: return first(isClipPlaneNumber(arg(0)));
        // Numbers GL holds to a range: a viewport's width and height of 0
        // or more; a box with sides apart, a frustum's near and far planes
        // in front of the eye as well.
        case OP_VIEWPORT:
            // The test sees the truncated size: a width of -0.5 becomes 0 and passes, while -1 is
            // refused with index 2.
            if (!(arg(2) >= 0)) return 2;
            return arg(3) >= 0 ? -1 : 3;
        case OP_FRUSTUM:
            // The raw doubles are tested here because glFrustum takes doubles. The negated
            // comparison refuses a NaN as well, which a plain test for 0 or less would let
            // through.
            if (!(values[4] > 0)) return 4;
            if (!(values[5] > 0)) return 5;
            // A frustum needs its sides apart just as an ortho box does, so it goes on to the pair
            // test.
            [[fallthrough]];
        case OP_ORTHO:
            // Compares left with right, bottom with top and near with far, and names the second of
            // an equal pair. Reversed sides are accepted, since just equality leaves GL without a
            // volume.
            for (int32_t i = 0; i < 6; i += 2)
                if (values[i] == values[i + 1]) return i + 1;
            return -1;
        // GLU makes no perspective of a field of view whose half-angle has
        // no sine, an aspect of 0, or near and far planes that meet: it
        // leaves the matrix as it was.
        case OP_PERSPECTIVE:
            // The comparison with 0 is exact. A field of view of 0 is refused, while 360 gives a
            // tiny non-zero sine, as kPi is rounded, and is taken.
            if (std::sin(values[0] / 2 * kPi / 180) == 0) return 0;
            if (values[1] == 0) return 1;
            return values[2] == values[3] ? 3 : -1;
        // The remaining kinds are not held to a range here, so any numbers count as taken.
        default: return -1;
    }
}

// Tells whether the drawing skips this entry because of its values. Null, object and attribute
// entries, and operations without values, are not passed over.
bool isPassedOver(const displayListData* entry) {
    if (!entry || entry->entryKind != ENTRY_OPERATION) return false;
    const int32_t count = operationValueCount(entry->opCode);
    if (count <= 0) return false;
    double values[9] = {};
    for (int32_t i = 0; i < count; ++i) values[i] = entry->valueAt(i);
    // Index 0 is a refusal too, so the test has to be for 0 or more and not for non-zero.
    return operationRefusedValue(entry->opCode, values) >= 0;
}

// A negative paramCount marks a matrix entry, which owns no numbers. The matrix object it refers
// to is left alone, since the entry does not own it.
displayListData::~displayListData() {
    if (params && paramCount >= 0) delete[] params;
}

displayList::displayList() = default;

displayList::~displayList() = default;

// The two lists are borrowed and not freed here. Either may be null; removeDanglingEntries then
// treats each entry of that kind as dangling.
int displayList::setLists(objectList* objectsOfScene, attributeList* attributesOfScene) {
    objects = objectsOfScene;
    attributes = attributesOfScene;
    return 0;
}

// Builds a node that is not yet in any list, or answers null when memory runs out, after freeing
// what it had made. The caller owns the node until it is linked. The numbers are copied, so the
// caller's array may go, and the byte size is worked out from paramCount, not taken from the
// argument.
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
            // Sixteen doubles of 8 bytes make 128, both stored negative. The sign makes tests for
            // a positive paramCount skip the entry and tells the destructor that there is nothing
            // to free.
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

// The name is not looked up, so an entry may be appended before its object or attribute exists.
// removeDanglingEntries takes out those that still name nothing.
int displayList::appendEntry(const char* name, int32_t opCode, int32_t entryKind,
                             const double* params, int32_t paramBytes, int32_t paramCount,
                             itemObject* matrix) {
    listNode* node = makeEntry(name, opCode, entryKind, params, paramBytes, paramCount, matrix);
    if (!node) return ERR_NOMEM;
    list.append(node);
    projectionCount = countProjections(list);
    return 0;
}

// The entry now at the position and those after it move up by one. A failed makeEntry is reported
// by linkEntry.
int displayList::insertEntry(int32_t position, const char* name, int32_t opCode, int32_t entryKind,
                             const double* params, int32_t paramBytes, int32_t paramCount,
                             itemObject* matrix) {
    return linkEntry(list, projectionCount,
                     makeEntry(name, opCode, entryKind, params, paramBytes, paramCount, matrix),
                     position);
}

// Replaces the entry at the position, or appends when the position is just past the end. With
// three entries, 0 to 2 replace, 3 appends and 4 gives ERR_NO_DISPLAY_ITEM. A negative position
// changes nothing and answers 0.
int displayList::setEntry(int32_t position, const char* name, int32_t opCode, int32_t entryKind,
                          const double* params, int32_t paramBytes, int32_t paramCount,
                          itemObject* matrix) {
    if (position < 0) return 0;
    if (position > list.count()) return ERR_NO_DISPLAY_ITEM;
    if (position == list.count())
        return appendEntry(name, opCode, entryKind, params, paramBytes, paramCount, matrix);
    // The new node is made before the old one goes, so running out of memory leaves the list as it
    // was.
    listNode* node = makeEntry(name, opCode, entryKind, params, paramBytes, paramCount, matrix);
    if (!node) return ERR_NOMEM;
    list.removeAt(position);
    // Once the old entry is out, its position is where the new one belongs, also when it was the
    // last and the position now equals the count.
    list.insertAt(position, node);
    projectionCount = countProjections(list);
    return 0;
}

// A position that names no entry is reported, so that a removal by number
// never passes for done.
int displayList::removeAt(int32_t position) {
    if (position < 0 || position >= list.count()) return ERR_NO_DISPLAY_ITEM;
    list.removeAt(position);
    projectionCount = countProjections(list);
    return 0;
}

// The entry is matched by address, so another entry of the same name stays. One that is not in the
// list changes nothing and still answers 0.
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
        // A node without a payload stays, because the predicates read the entry without testing
        // it.
        if (node->payload && pick(entryOf(node))) list.remove(node);
        node = next;
    }
}

}  // namespace

// Takes out entries of any kind that bear the name, operations included; removeObjectEntries
// spares the other kinds.
int displayList::removeByName(const char* name) {
    removeWhere(list, [&](const displayListData* e) { return namesEqual(e->name, name); });
    projectionCount = countProjections(list);
    return 0;
}

int displayList::removeObjectEntries(const char* name) {
    removeWhere(list, [&](const displayListData* e) {
        return e->entryKind == ENTRY_OBJECT && namesEqual(e->name, name);
    });
    projectionCount = countProjections(list);
    return 0;
}

// Attribute entries are not projections, so the count can stand.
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

// Entries are matched to the scene's objects and attributes by name. Operations stay, including
// matrix operations whose matrix is gone; those are removed through removeMatrixEntries.
int displayList::removeDanglingEntries() {
    removeWhere(list, [&](const displayListData* e) {
        if (e->entryKind == ENTRY_OBJECT) return !objects || !objects->findByName(e->name);
        if (e->entryKind == ENTRY_ATTRIBUTE) return !attributes || !attributes->findByName(e->name);
        return false;
    });
    projectionCount = countProjections(list);
    return 0;
}

int displayList::removeMatrixEntries(const itemObject* matrix) {
    // Matrix entries without an object hold a null pointer, so without this test a null argument
    // would remove all of those.
    if (!matrix) return 0;
    removeWhere(list, [&](const displayListData* e) {
        // The matrix is compared by address alone and is not read.
        return e->entryKind == ENTRY_OPERATION && isMatrixOperation(e->opCode) &&
               e->matrixObject == matrix;
    });
    return 0;
}

void displayList::clear() {
    list.clear();
    projectionCount = 0;
}

// The entry pointer may be null when the caller wants just to know whether the position holds an
// entry. On failure the caller's pointer is set to null. The list keeps ownership of the entry.
int displayList::getEntry(int32_t position, displayListData** entry) const {
    listNode* node = list.findItem(position);
    if (!node || !node->payload) {
        if (entry) *entry = nullptr;
        return ERR_BAD_ITEM_TYPE;
    }
    if (entry) *entry = entryOf(node);
    return 0;
}

// Finds the first entry of the name, whatever its kind. Nodes without a payload still count, so
// the position agrees with the one getEntry takes.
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

// Goes by address, so two entries that show the same object are told apart, which findByName
// cannot do.
int32_t displayList::indexOfEntry(const displayListData* entry) const {
    int32_t at = 0;
    for (listNode* node = list.head()->next; node; node = node->next, ++at)
        if (node->payload == entry) return at;
    return -1;
}

// Names are compared without regard to case here as in every lookup, so
// that a renamed object or attribute keeps the entries that show it.
void displayList::renameEntries(const char* oldName, const char* newName, int32_t entryKind) {
    // The walk goes on after a match, because an object may be shown by several entries. The kind
    // test keeps, say, an operation that shares the name from being renamed with it.
    for (listNode* node = list.head()->next; node; node = node->next) {
        displayListData* entry = entryOf(node);
        if (entry && entry->entryKind == entryKind && namesEqual(entry->name, oldName))
            copyName(entry->name, newName);
    }
}

int displayList::isOperationNameFree(const char* name) const {
    // An illegal name counts as not free, so callers need no separate test of its form.
    if (!isLegalName(name)) return 0;
    return findNamed(list, name) ? 0 : 1;
}

// A base too long for any number is cut to leave room for the digits, and
// the search gives up after a bounded number of tries.
int displayList::makeUniqueOperationName(int32_t code, char* buffer) const {
    // The buffer is both the base and the result and must hold 32 bytes. A number is added even
    // when the base itself is free: rotate becomes rotate0, and rotate0 becomes rotate00. An empty
    // base is replaced by the kind's name.
    std::string base = buffer;
    if (base.empty()) {
        char kindName[32];
        if (operationKindName(code, kindName) != 0) return ERR_BAD_ITEM_TYPE;
        base = kindName;
    }
    for (int32_t n = 0; n < kUniqueNameTries; ++n) {
        const std::string number = std::to_string(n);
        // A base of 31 characters is cut to 30 for the numbers 0 to 9 and to 29 for 10 to 99, so
        // the result stays within 31.
        const std::string candidate = base.substr(0, kNameChars - number.size()) + number;
        if (isOperationNameFree(candidate.c_str())) {
            std::strcpy(buffer, candidate.c_str());
            return 0;
        }
    }
    return ERR_NAME_EXISTS;
}

// The copy keeps the source's name, unlike appendCopyOfOperation. A negative target appends: with
// four entries the copy lands at position 4.
int displayList::duplicateEntry(int32_t position, int32_t target) {
    displayListData* source = nullptr;
    if (int err = getEntry(position, &source)) return err;
    listNode* node = makeEntry(source->name, source->opCode, source->entryKind, source->params,
                               source->paramBytes, source->paramCount, source->matrixObject);
    // Both entries now name the same GL list. Since they also share a name, discardCompiledObject
    // resets the two together.
    if (node) entryOf(node)->glList = source->glList;
    return linkEntry(list, projectionCount, node, target < 0 ? list.count() : target);
}

// The entry may come from another list, as the new name is made unique within this one. The
// numbers are copied, while the matrix object is shared.
int displayList::appendCopyOfOperation(const displayListData* entry) {
    if (!entry) return ERR_BAD_ITEM_TYPE;
    char newName[32];
    std::memcpy(newName, entry->name, sizeof newName);
    if (int err = makeUniqueOperationName(entry->opCode, newName)) return err;
    return appendEntry(newName, entry->opCode, ENTRY_OPERATION, entry->params, entry->paramBytes,
                       entry->paramCount, entry->matrixObject);
}

// Answers the lowest plane number from 0 to 5 that no ClipPlane entry uses, or -1 when all six are
// taken. With 0 and 2 in use the answer is 1. Just six are handed out, even where the running GL
// has more.
int32_t displayList::freeClipPlaneIndex() const {
    bool used[6] = {};
    for (listNode* node = list.head()->next; node; node = node->next) {
        const displayListData* entry = entryOf(node);
        if (!entry || entry->entryKind != ENTRY_OPERATION || entry->opCode != OP_CLIP_PLANE ||
            !entry->params || entry->paramCount < 1)
            continue;
        const double plane = entry->params[0];
        if (plane >= 0 && plane <= 5 && plane == static_cast<int32_t>(plane))
            used[static_cast<int32_t>(plane)] = true;
    }
    for (int32_t plane = 0; plane < 6; ++plane)
        if (!used[plane]) return plane;
    return -1;
}

namespace {

int runOperationDialog(int32_t code, char* name, double* params, itemObject** matrix,
                       displayList* names) {
    const sceneDialogs& dialogs = currentSceneDialogs();
    // Without an installed dialog the answer is the same as a cancel, so callers leave the list
    // unchanged.
    if (!dialogs.operationDialog) return kDialogCancelled;
    return dialogs.operationDialog(code, name, params, matrix, names);
}

displayListData* firstOperation(const linkedList& list, int32_t code) {
    for (listNode* node = list.head()->next; node; node = node->next) {
        displayListData* entry = entryOf(node);
        if (entry && entry->entryKind == ENTRY_OPERATION && entry->opCode == code) return entry;
    }
    return nullptr;
}

// Fits the callback that askForFreeName takes. The untyped pointer has to be a displayList, as the
// cast does not check it.
int isOperationNameFreeIn(const void* list, const char* name) {
    return static_cast<const displayList*>(list)->isOperationNameFree(name);
}

}  // namespace

// Appends the operation chosen from the menu, after asking for its values where its kind has a
// dialog. A cancelled dialog answers 0 like a success, so the result does not tell whether an
// entry was added. For menu id 302 the code is 1, and the dialog starts with the name rotate and
// four zeros.
int displayList::createOperation(int32_t menuId) {
    const int32_t code = menuId - kFirstMenuId;
    // depthRange, with code 12 and so menu id 313, has no menu text and is turned away here.
    if (code < 0 || code >= OP_KIND_COUNT || !kOperations[code].menuText) return ERR_BAD_ITEM_TYPE;
    const operationInfo& info = kOperations[code];
    char newName[32];
    operationKindName(code, newName);
    std::vector<double> params(info.defaults, info.defaults + info.valueCount);
    itemObject* matrix = nullptr;

    // Handled before the dialog test, because its kind is DIALOG_SILENT and would otherwise be
    // sent to the dialog. A list holds one main transformation when made this way.
    if (code == OP_MAIN_TRANSFORM) {
        if (firstOperation(list, OP_MAIN_TRANSFORM)) return ERR_ONE_MAIN_TRANSFORM;
    } else if (info.dialog != DIALOG_NONE) {
        if (code == OP_CLIP_PLANE) {
            const int32_t plane = freeClipPlaneIndex();
            if (plane < 0) return ERR_TOO_MANY_CLIP_PLANES;
            // The plane offered first is a free one and not the table's 0, so that a new plane
            // does not take the place of one already in the list.
            params[0] = plane;
        }
        // A new clear colour may be named in its dialog as well.
        const bool renames = info.dialog == DIALOG_RENAMES || code == OP_CLEAR_COLOR;
        char dialogName[32];
        // The dialog gets its own copy of the name, so an illegal name typed there leaves the
        // kind's name in newName.
        std::memcpy(dialogName, newName, sizeof dialogName);
        const int answer =
            runOperationDialog(code, dialogName, params.data(), &matrix, renames ? this : nullptr);
        if (answer == kDialogCancelled) return 0;
        if (answer != 0) return answer;
        // A confirmed dialog still has to yield a matrix, since the entry would have no values
        // without one.
        if (isMatrixOperation(code) && !matrix) return ERR_UNKNOWN_OBJECT;
        if (renames && isLegalName(dialogName)) copyName(newName, dialogName);
    }
    const int32_t count = static_cast<int32_t>(params.size());
    return appendEntry(newName, code, ENTRY_OPERATION, count ? params.data() : nullptr,
                       count * static_cast<int32_t>(sizeof(double)), count, matrix);
}

// Edits an entry in place, so its position and address stay. Unlike createOperation, it passes a
// cancel on to the caller as the dialog's own answer.
int displayList::editOperation(displayListData* entry) {
    if (!entry || entry->opCode < 0 || entry->opCode >= OP_KIND_COUNT) return ERR_BAD_ITEM_TYPE;
    const operationInfo& info = kOperations[entry->opCode];
    if (info.dialog == DIALOG_SILENT) return 0;
    if (info.dialog == DIALOG_NONE) {
        MessageBeep(MB_OK);
        return 0;
    }
    // The dialog edits copies; the entry takes them when it is confirmed.
    const int32_t count = entry->paramCount > info.valueCount ? entry->paramCount : info.valueCount;
    // The array covers the larger of the stored count and the kind's count, so the dialog finds
    // all its values: a LightModel entry with two numbers gets five, the last three 0. A matrix
    // entry has a count of -16 against 0, which gives an empty array.
    std::vector<double> working(count > 0 ? count : 0, 0.0);
    for (int32_t i = 0; i < entry->paramCount && entry->params; ++i) working[i] = entry->params[i];
    char newName[32];
    std::memcpy(newName, entry->name, sizeof newName);
    itemObject* matrix = entry->matrixObject;
    // The clear colour is not renamed here, although createOperation lets its dialog name a new
    // one.
    const bool renames = info.dialog == DIALOG_RENAMES;
    const int answer = runOperationDialog(entry->opCode, newName, working.data(), &matrix,
                                          renames ? this : nullptr);
    if (answer != 0) return answer;
    if (isMatrixOperation(entry->opCode)) {
        if (matrix) entry->matrixObject = matrix;
    } else if (count > 0) {
        // The new array is made before the old one is freed, so a failure leaves the entry with
        // its old values.
        auto* values = new (std::nothrow) double[count];
        if (!values) return ERR_NOMEM;
        std::memcpy(values, working.data(), sizeof(double) * count);
        // The same rule as in the destructor: a negative count means that the entry owns no array.
        if (entry->paramCount >= 0) delete[] entry->params;
        entry->params = values;
        entry->paramCount = count;
        entry->paramBytes = count * static_cast<int32_t>(sizeof(double));
    }
    if (renames && isLegalName(newName)) copyName(entry->name, newName);
    return 0;
}

// Edits the first clear colour in the list, which is also where processClear looks first. When
// there is none, a new one is created through the dialog.
int displayList::editClearColor() {
    if (displayListData* entry = firstOperation(list, OP_CLEAR_COLOR)) return editOperation(entry);
    return createOperation(kFirstMenuId + OP_CLEAR_COLOR);
}

int displayList::renameOperationEntry(displayListData* entry) {
    if (!entry) return ERR_BAD_ITEM_TYPE;
    char buffer[256];
    copyName(buffer, entry->name, sizeof buffer - 1);
    // A refused or cancelled question leaves the old name, and the function still answers 0.
    if (askForFreeName(buffer, isOperationNameFreeIn, this)) copyName(entry->name, buffer);
    return 0;
}

namespace {

std::string formatValues(const double* values, int32_t count) {
    std::string text;
    char number[40];
    for (int32_t i = 0; i < count; ++i) {
        // The object that exactDouble returns lasts until the end of this statement, so its text
        // has to be used within the call and not kept.
        std::snprintf(number, sizeof number, i ? ",%s" : "%s", exactDouble(values[i]).text);
        text += number;
    }
    return text;
}

// The entry's line, setting the entry at the position (setDisplayList, or
// insertDisplayList where it goes before the entries already there).
int writeEntry(const displayListData& entry, int32_t position, recreationText& text,
               const char* keyword = "setDisplayList") {
    // An object line reads like ModifyTrivex setDisplayList=3, object=name, after a tab.
    // Operations give their own name, their kind and then their data.
    char head[96];
    std::snprintf(head, sizeof head, "\tModifyTrivex %s=%d, ", keyword, position);
    std::string line = head;
    switch (entry.entryKind) {
        case ENTRY_OBJECT: line += std::string("object=") + entry.name; break;
        case ENTRY_ATTRIBUTE: line += std::string("attribute=") + entry.name; break;
        case ENTRY_OPERATION: {
            char kindName[32];
            if (operationKindName(entry.opCode, kindName) != 0) return ERR_BAD_ITEM_TYPE;
            line += std::string("opName=") + entry.name + ", operation=" + kindName;
            if (isMatrixOperation(entry.opCode)) {
                // A matrix is written by name, so the object has to be recreated under that name
                // for the line to work. Without a matrix the data stays empty.
                line +=
                    std::string(",data=") + (entry.matrixObject ? entry.matrixObject->name : "");
            } else if (entry.paramCount == 1 && entry.params) {
                // A single value stands bare and several go in braces; an operation such as
                // loadIdentity gets no data part.
                line += ", data=" + formatValues(entry.params, 1);
            } else if (entry.paramCount > 1 && entry.params) {
                line += ", data={" + formatValues(entry.params, entry.paramCount) + "}";
            }
            break;
        }
        default: return ERR_BAD_ITEM_TYPE;
    }
    return text.appendLine(line.c_str());
}

}  // namespace

// Writes the entries from first up to but not including end. The lines keep the list's own
// positions, so when first is 2 the entries 0 and 1 must already be set. Each line then appends at
// the end, as setEntry does for a position equal to the count.
int displayList::writeRecreation(recreationText& text, int32_t first, int32_t end) const {
    int32_t position = 0;
    for (listNode* node = list.head()->next; node && position < end;
         node = node->next, ++position) {
        if (position < first) continue;
        if (!node->payload) return ERR_BAD_ITEM_TYPE;
        if (int err = writeEntry(*entryOf(node), position, text)) return err;
    }
    return 0;
}

// Writes just the flagged entries, numbered anew from 0, since setEntry refuses a position that
// would leave a gap. With entries 1 and 3 of four flagged, they are written at 0 and 1. Entries
// beyond the end of the flags count as not flagged.
int displayList::writeChosenRecreation(recreationText& text,
                                       const std::vector<bool>& chosen) const {
    int32_t position = 0, written = 0;
    for (listNode* node = list.head()->next; node; node = node->next, ++position) {
        if (position >= static_cast<int32_t>(chosen.size()) || !chosen[position]) continue;
        if (!node->payload) return ERR_BAD_ITEM_TYPE;
        if (int err = writeEntry(*entryOf(node), written++, text)) return err;
    }
    return 0;
}

// Writes the rest of what writeChosenRecreation leaves out, and its lines must run after that
// one's. With 1 and 3 flagged the list starts as 1, 3; inserting 0 at position 0 gives 0, 1, 3,
// and inserting 2 at position 2 gives 0, 1, 2, 3, the original order.
int displayList::writeOthersRecreation(recreationText& text,
                                       const std::vector<bool>& chosen) const {
    // The flagged entries are there, the others follow in list order: the
    // list then holds every entry before the position, and those flagged
    // after it.
    int32_t shownLater = 0;
    for (size_t i = 0; i < chosen.size(); ++i) shownLater += chosen[i] ? 1 : 0;
    int32_t position = 0;
    for (listNode* node = list.head()->next; node; node = node->next, ++position) {
        const bool flagged = position < static_cast<int32_t>(chosen.size()) && chosen[position];
        if (flagged) {
            --shownLater;
            continue;
        }
        if (!node->payload) return ERR_BAD_ITEM_TYPE;
        // While a flagged entry is still to come, one already stands at this position, and setting
        // it would overwrite it. After the last flagged entry the position is the end of the list,
        // where setting appends.
        const char* keyword = shownLater > 0 ? "insertDisplayList" : "setDisplayList";
        if (int err = writeEntry(*entryOf(node), position, text, keyword)) return err;
    }
    return 0;
}

int displayList::outputNames() const {
    return storeNames(
        list, [](const listNode* node) { return entryOf(node)->name; }, "S_DisplayNames");
}

int displayList::outputList() const {
    return storeLines([this](recreationText& text) { return writeRecreation(text); },
                      "S_DisplayList", "TW_DisplayList");
}

// The test against OP_FRONT_FACE relies on the order of the codes: a new kind for advanced users
// has to come after it, and one for all users before it. depthRange is absent from kMenuOrder
// because it has no text to show.
void appendOperationKindMenu(void* menu, int32_t userLevel) {
    for (int32_t code : kMenuOrder) {
        if (code >= OP_FRONT_FACE && userLevel <= kAdvancedUserLevel) continue;
        AppendMenuA(static_cast<HMENU>(menu), MF_STRING, kFirstMenuId + code,
                    kOperations[code].menuText);
    }
}

}  // namespace trivex
