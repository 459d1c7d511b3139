// The display list of a scene: the ordered program that draws it. Each
// entry names an object of the object list, an attribute of the attribute
// list, or is an OpenGL operation with its parameters. The list keeps the
// bookkeeping of its compiled GL lists, the scaling record its objects are
// drawn through, and the steps that the window's drawing pass runs.
#pragma once

#include "BoxLimits.h"
#include "Item.h"
#include "LinkedList.h"
#include "SceneScaling.h"

#include <cstdint>
#include <vector>

namespace trivex {

class attributeList;
class objectList;
class recreationText;
class trivexBase;
struct drawContext;

enum entryKindCode : int32_t { ENTRY_OBJECT = 1, ENTRY_ATTRIBUTE = 2, ENTRY_OPERATION = 3 };

enum operationKind : int32_t {
    OP_TRANSLATE = 0,
    OP_ROTATE = 1,
    OP_SCALE = 2,
    OP_LOAD_IDENTITY = 3,
    OP_MATRIX_MODE = 4,
    OP_LOOK_AT = 5,
    OP_LOAD_MATRIX = 6,
    OP_MULTIPLY_MATRIX = 7,
    OP_FRUSTUM = 8,
    OP_PERSPECTIVE = 9,
    OP_ORTHO = 10,
    OP_VIEWPORT = 11,
    OP_DEPTH_RANGE = 12,
    OP_PUSH_MATRIX = 13,
    OP_POP_MATRIX = 14,
    OP_PUSH_ATTRIBUTE = 15,
    OP_POP_ATTRIBUTE = 16,
    OP_ENABLE = 17,
    OP_DISABLE = 18,
    OP_FLUSH = 19,
    OP_FINISH = 20,
    OP_CLEAR = 21,
    OP_CLEAR_COLOR = 22,
    OP_COLOR_MATERIAL = 23,
    OP_MAIN_TRANSFORM = 24,
    OP_FRONT_FACE = 25,
    OP_HINT = 26,
    OP_LIGHT_MODEL = 27,
    OP_SHADING_MODEL = 28,
    OP_CLEAR_TEXTURE = 29,
    OP_CLIP_PLANE = 30,
    OP_DATA_TRANSLATE = 31,
    OP_KIND_COUNT = 32,
};

// The kind name into buffer (32 bytes); -1 and nothing written for a code
// outside 0 to 31.
int operationKindName(int32_t code, char* buffer);
// The number of values of an operation kind (0 for none; the matrix
// operations hold an object instead).
int32_t operationValueCount(int32_t code);
// The first of an operation's values (operationValueCount of them) that GL
// does not take where the drawing passes it (a capability, mode, target or
// buffer mask that names none of GL's, a size or plane out of GL's range, a
// perspective that GLU leaves undone), or -1 when GL takes them all. An
// entry with such a value stays in its list and is written as it was given,
// but no drawing issues it: the picture and the view box are those of the
// list without it.
int32_t operationRefusedValue(int32_t code, const double* values);
// Asks the GL of the current context how many clip planes it has (six at
// least), for operationRefusedValue's capabilities; called where a context
// is current (a new window, every play).
void readRunningGLLimits();

// One entry of a display list.
class displayListData : public namedObject {
public:
    displayListData() = default;
    displayListData(const displayListData&) = delete;
    displayListData& operator=(const displayListData&) = delete;
    ~displayListData() override;

    int32_t entryKind = 0;
    // name (32 bytes) comes from namedObject
    // The operation's values (owned); none for object and attribute
    // entries and for the matrix operations.
    double* params = nullptr;
    int32_t paramBytes = 0;
    // -16 for the matrix operations, whose object is matrixObject.
    int32_t paramCount = 0;
    int32_t opCode = -1;
    int32_t glList = -1;
    // The matrix object of a loadMatrix or multiplyMatrix entry (not
    // owned). The list removes such entries when their object goes.
    itemObject* matrixObject = nullptr;

    // The value at the index, or the fallback when the entry holds fewer
    // values: an entry never reads past its own parameters.
    double valueAt(int32_t index, double fallback = 0) const {
        return params && index >= 0 && index < paramCount ? params[index] : fallback;
    }
};

// The entry a node of a display list holds.
inline displayListData* entryOf(const listNode* node) {
    return static_cast<displayListData*>(node->payload);
}

// A frustum, perspective or ortho entry: the drawing pass applies these
// itself, before the play.
inline bool isProjection(const displayListData* entry) {
    return entry && entry->entryKind == ENTRY_OPERATION &&
           (entry->opCode == OP_FRUSTUM || entry->opCode == OP_PERSPECTIVE ||
            entry->opCode == OP_ORTHO);
}

// An operation entry whose values GL does not take (operationRefusedValue);
// false for every other entry.
bool isPassedOver(const displayListData* entry);

// A projection entry that the drawing applies: one not passed over.
inline bool isAppliedProjection(const displayListData* entry) {
    return isProjection(entry) && !isPassedOver(entry);
}

class displayList final : public attributeApplier {
public:
    displayList();
    displayList(const displayList&) = delete;
    displayList& operator=(const displayList&) = delete;
    ~displayList();

    int setLists(objectList* objectsOfScene, attributeList* attributesOfScene);
    int32_t count() const { return list.count(); }
    // The scene whose list this is.
    trivexBase* owner() const { return ownerScene; }
    void setOwner(trivexBase* scene) { ownerScene = scene; }
    // The scene's object list, whose objects the entries name.
    objectList* objectItems() const { return objects; }
    // The data limits of the last scaling pass: x min, x max, y min, y max,
    // z min, z max.
    const double* dataLimitValues() const { return dataLimits; }
    // The frustum, perspective and ortho entries of the list.
    int32_t projectionEntryCount() const { return projectionCount; }
    // The scaling that the shown objects are drawn through.
    const sceneScaling& scalingRecord() const { return scaling; }

    // ---- entries (names compare without regard to case) ----
    // params are copied for operation entries; a matrix operation passes
    // its object as matrix (and no params).
    listNode* makeEntry(const char* name, int32_t opCode, int32_t entryKind, const double* params,
                        int32_t paramBytes, int32_t paramCount, itemObject* matrix = nullptr);
    int appendEntry(const char* name, int32_t opCode, int32_t entryKind, const double* params,
                    int32_t paramBytes, int32_t paramCount, itemObject* matrix = nullptr);
    int insertEntry(int32_t position, const char* name, int32_t opCode, int32_t entryKind,
                    const double* params, int32_t paramBytes, int32_t paramCount,
                    itemObject* matrix = nullptr);
    int setEntry(int32_t position, const char* name, int32_t opCode, int32_t entryKind,
                 const double* params, int32_t paramBytes, int32_t paramCount,
                 itemObject* matrix = nullptr);
    int removeAt(int32_t position);
    int removeEntry(displayListData* entry);
    int removeByName(const char* name);
    // The object entries that show the named object; attribute and
    // operation entries of the same name stay. 0 or the last failure.
    int removeObjectEntries(const char* name);
    int removeAttributeEntries(const char* name);
    int removeAllAttributeEntries();
    int removeObjectAndMatrixEntries();
    // The object entries whose object, and the attribute entries whose
    // attribute, the scene's lists do not hold.
    int removeDanglingEntries();
    // Every loadMatrix or multiplyMatrix entry that refers to the object.
    int removeMatrixEntries(const itemObject* matrix);
    // Deletes every entry; projectionCount 0.
    void clear();
    int getEntry(int32_t position, displayListData** entry) const;
    displayListData* findByName(const char* name, int32_t* position) const;
    int32_t indexOfEntry(const displayListData* entry) const;
    int duplicateEntry(int32_t position, int32_t target);
    int appendCopyOfOperation(const displayListData* entry);
    void renameEntries(const char* oldName, const char* newName, int32_t entryKind);
    int makeUniqueOperationName(int32_t code, char* buffer) const;
    int isOperationNameFree(const char* name) const;
    int isNameFree(const char* name) const { return isOperationNameFree(name); }

    // ---- interactive editing ----
    int createOperation(int32_t menuId);
    int editOperation(displayListData* entry);
    int editClearColor();
    int renameOperationEntry(displayListData* entry);

    // ---- queries over the shown objects ----
    int hasNoAxes() const;
    int hasNoLights() const;
    int hasNoMainTransform() const;
    int hasShadingModel() const;
    itemObject* findObjectOfKind(int32_t start, int32_t kindMask, int* code) const;
    int objectBounds(const char* name, boxLimits& view, boxLimits& data) const;
    // The shown objects' bounds, then the projection entries' box over
    // them (projectViewBox); unprojected, when given, receives the view box
    // of the objects alone.
    int computeViewBox(boxLimits& view, boxLimits& data, boxLimits* unprojected = nullptr);
    // The entries that give the objects' view box `objects` (its view box,
    // unprojected), as computeViewBox computes it over them from the view
    // box `start`: one flag an entry, set for every entry but those whose
    // shown object would widen that box. Empty when the flagged entries do
    // not give the box, or when none is flagged (a list without entries
    // draws nothing and computes no box).
    std::vector<bool> entriesGivingViewBox(const boxLimits& start, const boxLimits& objects) const;
    // The applied projection entries' box over the view box (none: the
    // view box as it is); they become those the view box was made with.
    void projectViewBox(boxLimits& view);
    // Whether the applied projection entries (their kinds and values) are
    // no longer those the last view box took: the view box is then placed
    // anew, so that it follows the projections the list holds now.
    bool projectionsMovedSinceViewBox() const;
    // Whether the shown objects (which, in which order) are no longer those
    // the last computeViewBox took.
    bool objectsMovedSinceViewBox() const;
    // The bounds of the shown lights, widened by the projection entries'
    // box unless withProjections is false.
    int getLightBounds(boxLimits& limits, bool withProjections = true);
    void getProjectionBox(boxLimits& limits) const;
    int32_t freeClipPlaneIndex() const;
    // Every shown axes object (in group scenes too) places its entries and
    // computes their ticks; automatic ticks widen the limits.
    void fitAxesToLimits(boxLimits& limits);
    void releaseObjectResources();
    void notifyDrawingThreadKilled();
    void disableLights();
    void setLightsMode(int32_t mode);
    int reloadChangedData();

    // ---- draw steps ----
    int prioritizeTextures();
    void setScalingMode(int32_t mode, const float* box);
    int computeDataLimits(boxLimits& limits, int32_t mask, int32_t topLevel);
    void resetAspectFactors();
    void setWaveScaling(const boxLimits& limits, int32_t keepAspect, int32_t colorScalePass);
    int compileLists(drawContext& context);
    // Whether the compiled lists were made for another scene than the draw
    // steps have just measured: another scaling (the data limits, as the
    // axes widened them) or, for axes, another number of entries (alone in
    // the list they span the unit box). An entry appended since, drawn
    // directly, changes both without erasing the lists; drawn from them,
    // the objects came out as they were placed before.
    bool compiledForOtherScene() const;
    void eraseCompiledLists();
    void discardCompiledObject(const char* name);
    // Every shown text object finds or builds its fonts in the cache; 0 or
    // the first failure, which ends the pass.
    int processFonts(linkedList* fonts);
    void processClear();
    int applyProjections();
    int applyFirstProjection();

    // ---- play ----
    int play(int32_t picking, drawContext* context);
    int executeEntry(int32_t position, int32_t picking, drawContext* context);
    int applyOperation(displayListData* entry, int32_t flag);
    int applyAttribute(const char* attributeName, itemObject* object, int32_t position) override;
    int compileObject(itemObject* object, int32_t position, int32_t compiling,
                      drawContext* context);
    void enableBoxClipPlanes();
    void disableBoxClipPlanes();
    void setListMode(int32_t mode);
    // Plays every object directly, not through its compiled list, until
    // the returned mode is put back; the compiled lists are kept.
    int32_t suspendCompiledLists() {
        const int32_t was = listMode;
        listMode = 0;
        return was;
    }
    void resumeCompiledLists(int32_t mode) { listMode = mode; }
    // Whether the play draws the axis cue (copied from the window).
    void setAxisCueShown(int32_t shown) { showAxisCue = shown; }

    // ---- the shown objects ----
    // The object that an object entry shows; null for any other entry and
    // for an entry whose object is gone. Scans over the shown objects skip
    // such entries and go on.
    itemObject* shownObject(const displayListData* entry) const;
    // Calls visit(object, position) for every shown object, in list order.
    template <typename Visit>
    void forEachShownObject(Visit visit) const {
        int32_t position = 0;
        for (listNode* node = list.head()->next; node; node = node->next, ++position)
            if (itemObject* object = shownObject(static_cast<displayListData*>(node->payload)))
                visit(object, position);
    }

    // ---- outputs ----
    int outputNames() const;
    int outputList() const;
    // The recreation lines of the entries from position first up to (not
    // including) end.
    int writeRecreation(recreationText& text, int32_t first = 0, int32_t end = INT32_MAX) const;
    // The lines of the entries flagged in `chosen` (one flag an entry), at
    // the positions they take in a list made of them alone.
    int writeChosenRecreation(recreationText& text, const std::vector<bool>& chosen) const;
    // The lines of the entries not flagged, written after the flagged ones
    // are shown: each at its position in the list, appended where it ends
    // the list so far and inserted (insertDisplayList) before the entries
    // already there otherwise.
    int writeOthersRecreation(recreationText& text, const std::vector<bool>& chosen) const;

private:
    // The shown objects, in list order.
    std::vector<const itemObject*> shownObjects() const;
    linkedList list;
    objectList* objects = nullptr;
    attributeList* attributes = nullptr;
    int32_t firstList = 0;
    int32_t listCount = 0;
    int32_t listMode = 1;
    int32_t scalingMode = 0;
    float userBox[6] = {};
    double dataLimits[6] = {};
    sceneScaling scaling;
    // What the last compilation placed its objects by (compileLists).
    struct compiledPlacing {
        bool made = false;
        sceneScaling scaling;
        bool soleEntry = false;
    } compiledFor;
    int32_t boxClipOn = 0;
    trivexBase* ownerScene = nullptr;
    int32_t projectionCount = 0;
    // The applied projections and the shown objects that the last view box
    // took.
    std::vector<double> viewBoxProjections;
    std::vector<const itemObject*> viewBoxObjects;
    int32_t showAxisCue = 0;
    // Copied from the window before each play; the lights take it.
    int32_t lightsMode = 0;

    // GL's stacks as the play keeps them (DisplayPlay.cpp): the modelview,
    // projection, texture and attribute stacks, as GLStacks.h numbers them.
    static constexpr int kPlayStacks = 4;
    // What a play found unbalanced, stack by stack.
    struct stackBalance {
        int32_t left[kPlayStacks] = {};       // levels the entries left pushed
        int32_t extraPops[kPlayStacks] = {};  // pops with no level of the list's own
        int32_t refused[kPlayStacks] = {};    // pushes beyond what the stack holds
        int32_t notDrawn = 0;                 // objects past the room the stacks have
        bool operator==(const stackBalance&) const = default;
    };
    // The account of the play under way: the depths at its start, the
    // most each stack holds, and the refused pushes whose pops are still
    // to come.
    // A level that an entry pushed on the attribute stack: whether it
    // holds the lighting state, and the materials then, which its pop
    // issues again.
    struct pushedLevel {
        bool lighting = false;
        float materials[2][17] = {};
    };
    struct stackAccount {
        int32_t floor[kPlayStacks] = {};
        int32_t limit[kPlayStacks] = {};
        int32_t pending[kPlayStacks] = {};
        stackBalance balance;
        std::vector<pushedLevel> pushed;
    };
    stackAccount* account = nullptr;
    // What the history was last told; a play that finds the same says
    // nothing more.
    stackBalance toldBalance;
    bool pushTaken(int stack);
    // Note a taken push of the attribute stack with its mask, and answer
    // its pop after glPopAttrib.
    void pushAttributeLevel(uint32_t mask);
    void popAttributeLevel();
    bool popTaken(int stack);
    bool stacksHoldObject(const itemObject& object);
    void tellStackBalance(const stackBalance& balance);
};

// The "Append New Operation" items (ids 301 to 332 without 313; 326 to 332
// only above user level 7), in the menu's order.
void appendOperationKindMenu(void* menu, int32_t userLevel);

}  // namespace trivex
