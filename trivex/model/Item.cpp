/*
 * Holds the state that scene objects share and the default behaviour their classes inherit or
 * replace. An object owns its wave reference, its vertex block and a linked chain of attribute
 * names; a copy duplicates these and the destructor frees them. Change detection compares a saved
 * stamp with the wave's current one, and the code that refreshes derived data stores the new stamp
 * afterwards. Dialogs and the release of drawing resources go through routines kept once for the
 * whole program, which have to be installed before an object can use them.
 */
#include "Item.h"

#include "ArgReaders.h"
#include "BoxLimits.h"
#include "NameRules.h"
#include "ObjectKinds.h"
#include "PropertyCommands.h"
#include "RecreationText.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"
#include "WaveRef.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <cstring>
#include <new>

namespace trivex {
namespace {

// While these are null, openDialog answers with the cancel code and promptRename returns 0 without
// changing the name.
itemDialogs installedDialogs{nullptr, nullptr};
drawResourceRelease installedRelease = nullptr;

// What a dialog answers when the user cancels it, and what every dialog
// answers while none is installed.
constexpr int kDialogCancelled = 42;

// The kinds whose data come from a wave and whose change stamp is the
// wave's own.
constexpr int32_t kWaveStampKinds = KIND_PATH | KIND_RIBBON | KIND_SURFACE | KIND_ISOSURFACE |
                                    KIND_VOXELGRAM | KIND_SCATTER | KIND_MATRIX;

// The next pointer is read before its node is deleted. A null chain is accepted, and a caller that
// keeps the object alive must reset its head pointer itself.
void deleteAttributeChain(attributeNameNode* node) {
    while (node) {
        attributeNameNode* next = node->next;
        delete node;
        node = next;
    }
}

constexpr propertyRow<itemObject> kBaseRows[] = {
    baseRow::textureType,       baseRow::textureCoordWave,
    baseRow::calcNormals,       baseRow::colorMaterialFront,
    baseRow::colorMaterialBack, baseRow::shininess,
    baseRow::clipped,
};
constexpr propertyTable kBaseProperties(kBaseRows);

// The texture rows and the shininess of the table above are left out here; this shorter table is
// what an object answers with unless its class overrides properties().
constexpr propertyRow<itemObject> kBaseKeywordRows[] = {
    inheritedRow<itemObject, baseRow::calcNormals>(),
    inheritedRow<itemObject, baseRow::colorMaterialFront>(),
    inheritedRow<itemObject, baseRow::colorMaterialBack>(),
    inheritedRow<itemObject, baseRow::clipped>(),
};
constexpr propertyTable kBaseKeywordProperties(kBaseKeywordRows);

}  // namespace

void setItemDialogs(const itemDialogs& dialogs) {
    installedDialogs = dialogs;
}

const itemDialogs& currentItemDialogs() {
    return installedDialogs;
}

void setDrawResourceRelease(drawResourceRelease release) {
    installedRelease = release;
}

void releaseDrawResources(itemObject& object) {
    if (installedRelease) installedRelease(object);
}

void copyDoublesToFloats(const double* doubles, float* floats, int32_t count) {
    for (int32_t i = 0; i < count; ++i) floats[i] = static_cast<float>(doubles[i]);
}

// Data limits are stored as low and high pairs, axis after axis. A NaN bound fails both
// comparisons and so leaves the limits as they were.
void widenDataLimits(boxLimits& limits, const double low[3], const double high[3]) {
    for (int axis = 0; axis < 3; ++axis) {
        if (limits.data[2 * axis] > low[axis]) limits.data[2 * axis] = low[axis];
        if (limits.data[2 * axis + 1] < high[axis]) limits.data[2 * axis + 1] = high[axis];
    }
}

void widenDataLimits(boxLimits& limits, double low, double high) {
    const double lows[3] = {low, low, low}, highs[3] = {high, high, high};
    widenDataLimits(limits, lows, highs);
}

itemObject::itemObject() = default;

// The wave reference, vertices and attribute names are duplicated, so neither object frees the
// other's. A constructor has no return code: when memory runs out, the owned parts are dropped
// together and incomplete is set for the caller to check.
itemObject::itemObject(const itemObject& source)
    : genericObject(),
      savedDataStamp(source.savedDataStamp),
      sceneScaling(source.sceneScaling),
      scalingMode(source.scalingMode),
      kind(source.kind),
      listState(source.listState),
      calcNormals(source.calcNormals),
      textureType(source.textureType),
      textureCoordWave(source.textureCoordWave),
      clipped(source.clipped),
      colorMaterialFront(source.colorMaterialFront),
      colorMaterialBack(source.colorMaterialBack),
      shininess(source.shininess) {
    std::memcpy(name, source.name, sizeof name);
    bool failed = false;
    if (source.waveRef) {
        // The struct keyword is needed because the member waveRef hides the type of the same name.
        waveRef = new (std::nothrow) struct waveRef(*source.waveRef);
        failed = waveRef == nullptr;
    }
    if (!failed && source.vertices && source.vertexCount > 0) {
        vertices = new (std::nothrow) double[static_cast<size_t>(source.vertexCount)];
        if (vertices) {
            std::memcpy(vertices, source.vertices,
                        static_cast<size_t>(source.vertexCount) * sizeof(double));
            vertexCount = source.vertexCount;
        } else {
            failed = true;
        }
    }
    if (!failed) failed = copyObjectAttributes(source) != 0;
    if (failed) {
        // The attribute copy can stop halfway, so the names already added are deleted along with
        // the rest.
        delete waveRef;
        waveRef = nullptr;
        delete[] vertices;
        vertices = nullptr;
        vertexCount = 0;
        deleteAttributeChain(attributeNames);
        attributeNames = nullptr;
        incomplete = true;
    }
}

itemObject::~itemObject() {
    delete[] vertices;
    delete waveRef;
    deleteAttributeChain(attributeNames);
}

// Kinds are bits, so one mask test covers the whole group. For other kinds, or without a wave, the
// saved stamp is returned, which makes the first comparison in dataChanged come out equal.
int32_t itemObject::dataStamp() const {
    if ((kind & kWaveStampKinds) && waveRef && waveRef->wave)
        return GetWaveChangeStamp(waveRef->wave);
    return savedDataStamp;
}

// This only compares and stores nothing, so a change in the object's own wave is reported until
// savedDataStamp is updated, as volumeBounds does after recomputing its limits.
int itemObject::dataChanged() const {
    if (dataStamp() != savedDataStamp) return 1;
    if (textureType == 2 && textureCoordWave)
        return GetWaveChangeStamp(textureCoordWave) != textureCoordStamp ? 1 : 0;
    return otherWavesChanged() != 0 ? 1 : 0;
}

int itemObject::openDialog(objectNameSpace* names) {
    const itemDialogs& dialogs = currentItemDialogs();
    if (!dialogs.propertyDialog) return kDialogCancelled;
    return dialogs.propertyDialog(this, kind, names);
}

// Returns 0 after a rename and after a cancel alike. With a null name space only the legality of
// the name is tested.
int itemObject::promptRename(objectNameSpace* names) {
    const itemDialogs& dialogs = currentItemDialogs();
    if (!dialogs.renameDialog) return 0;
    char buffer[256];
    copyName(buffer, name, sizeof buffer - 1);
    while (dialogs.renameDialog(buffer) == 0) {
        buffer[sizeof buffer - 1] = 0;
        // A taken or unusable name sends the user back to the text as it was
        // left. The name goes in through setName, which a group object
        // extends to its nested scene.
        if (isLegalName(buffer) && (!names || names->isNameFree(buffer))) {
            setName(buffer);
            break;
        }
        MessageBeep(MB_OK);
    }
    return 0;
}

void itemObject::getBounds(boxLimits& limits) {
    // The object occupies the unit cube: it widens the view box and the
    // data limits to it and never narrows what other objects put there.
    double* box = limits.viewBox;
    if (box[0] > -1) box[0] = -1;
    if (box[1] < 1) box[1] = 1;
    // The second pair runs opposite to the first: box[2] is raised to at least 1 and box[3]
    // lowered to at most -1. A box of -0.5, 2, 0.5, -3 becomes -1, 2, 1, -3.
    if (box[2] < 1) box[2] = 1;
    if (box[3] > -1) box[3] = -1;
    widenDataLimits(limits, -1, 1);
}

int itemObject::nameEquals(const char* text) const {
    if (!text) return 0;
    return std::strcmp(text, name) == 0 ? 1 : 0;
}

// Leaves the command just past the keyword. The brace is looked at before it is taken, so a wrong
// character is not consumed here.
int itemObject::beginProperty(const char* const* keywords, int32_t* index) {
    skipEqualSign();
    if (PeekCmdChar() != '{') return ERR_BAD_VALUE;
    TakeCmdChar();
    const int err = ParseCmdKeyword(keywords, index);
    // A command that ends right after the brace lacks its keyword.
    if (err == CMD_AT_END) return VORN_ERR_BAD_KEYWORD;
    return err;
}

const propertySet& baseProperties() {
    return kBaseProperties;
}

const propertySet& itemObject::properties() const {
    return kBaseKeywordProperties;
}

// A null wave is refused first, since it would otherwise match a reference that holds no wave. The
// virtual properties() brings in the table of the object's own class.
int itemObject::usesWave(WaveHandle wave) const {
    if (!wave) return 0;
    if (waveRef && waveRef->wave == wave) return 1;
    return properties().refersTo(*this, wave) ? 1 : 0;
}

void itemObject::setName(const char* text) {
    copyName(name, text ? text : "");
}

void itemObject::getColorScaleRange(char* nameBuffer, double* first, double* step,
                                    int32_t colorCount) {
    getColorTableName(nameBuffer);
    *first = sceneScaling.zOrigin;
    *step = 2.0 / (colorCount * sceneScaling.zScale);
}

int itemObject::setKind(int32_t code) {
    // The unsigned comparison also rejects negative codes, because -1 turns into the largest
    // 32-bit value. A rejected code leaves the kind unchanged.
    if (static_cast<uint32_t>(code) > static_cast<uint32_t>(KIND_TEXTURE))
        return ERR_UNKNOWN_OBJECT_TYPE;
    kind = code;
    return 0;
}

int itemObject::addObjectAttribute(const char* attributeName) {
    attributeNameNode* node = new (std::nothrow) attributeNameNode;
    if (!node) return ERR_NOMEM;
    copyName(node->name, attributeName ? attributeName : "");
    // Walking the links rather than the nodes lets an empty chain take the same path. Appending
    // keeps the indices of earlier names stable; duplicates are accepted.
    attributeNameNode** end = &attributeNames;
    while (*end) end = &(*end)->next;
    *end = node;
    return 0;
}

// Goes on after a match, so duplicates are renamed too; without a match nothing happens.
void itemObject::renameObjectAttribute(const char* oldName, const char* newName) {
    for (attributeNameNode* node = attributeNames; node; node = node->next)
        if (namesEqual(node->name, oldName)) copyName(node->name, newName ? newName : "");
}

int32_t itemObject::objectAttributeCount() const {
    int32_t count = 0;
    for (const attributeNameNode* node = attributeNames; node; node = node->next) ++count;
    return count;
}

// Indices start at 0 in order of addition. The buffer is emptied first, so it holds an empty
// string whenever -1 is returned; it must have room for a whole node name.
int itemObject::objectAttributeName(int32_t index, char* buffer) const {
    buffer[0] = 0;
    if (index < 0) return -1;
    const attributeNameNode* node = attributeNames;
    for (int32_t i = 0; node && i < index; ++i) node = node->next;
    if (!node) return -1;
    std::strcpy(buffer, node->name);
    return 0;
}

// Removes the first match only. Holding the link to a node makes removing the head the same as
// removing a later one.
int itemObject::removeObjectAttribute(const char* attributeName) {
    for (attributeNameNode** link = &attributeNames; *link; link = &(*link)->next) {
        if (namesEqual((*link)->name, attributeName)) {
            attributeNameNode* gone = *link;
            *link = gone->next;
            delete gone;
            return 0;
        }
    }
    return ERR_UNKNOWN_ATTRIBUTE;
}

void itemObject::clearObjectAttributes() {
    deleteAttributeChain(attributeNames);
    attributeNames = nullptr;
}

// Appends to the names already present, and on failure those added so far stay. The source must be
// another object, or the walk would chase its own additions.
int itemObject::copyObjectAttributes(const itemObject& source) {
    for (const attributeNameNode* node = source.attributeNames; node; node = node->next)
        if (int err = addObjectAttribute(node->name)) return err;
    return 0;
}

// The count is in doubles, not points, and zero or less frees the block. The new block starts
// zeroed and old contents are not carried over.
int itemObject::allocateVertices(int32_t count) {
    if (count <= 0) {
        delete[] vertices;
        vertices = nullptr;
        vertexCount = 0;
        return 0;
    }
    // Allocated before the old block is freed, so that a failure leaves the vertices and their
    // count intact.
    double* block = new (std::nothrow) double[static_cast<size_t>(count)]();
    if (!block) return ERR_NOMEM;
    delete[] vertices;
    vertices = block;
    vertexCount = count;
    return 0;
}

}  // namespace trivex
