// The three lists of a scene: objects, attributes and display entries.
//
// This is the lists' frame as the plot window uses it: entries with their
// names, the name queries, and the steps of the drawing pass. The kinds of
// objects, attributes and operations, and what each draws, come with the
// scene model's commands; until then an entry names an object or attribute
// and has nothing to draw, and every step of the pass walks no drawable.
#pragma once

#include "BoxLimits.h"
#include "LinkedList.h"

#include <hostsupport/ZULTypes.h>

#include <cstdint>

namespace trivex {

class trivexBase;
struct drawContext;

// Kinds of display entries.
enum DisplayEntryKind : int32_t { ENTRY_OBJECT = 1, ENTRY_ATTRIBUTE = 2, ENTRY_OPERATION = 3 };

class displayEntry : public namedObject {
public:
    int32_t kind = 0;
};

class objectList {
public:
    objectList() = default;
    objectList(const objectList&) = delete;
    objectList& operator=(const objectList&) = delete;

    int32_t count() const { return list.count(); }
    // 1 when no object has the name (without regard to case).
    int isNameFree(const char* name) const;
    int usesWave(WaveHandle wave) const;
    void reloadAllData() {}
    int groupOwnsWindow(void* window) const;
    void closeGroupChildWindows(void* window);
    void stepGroups() {}

    linkedList list;
    trivexBase* owner = nullptr;
};

class attributeList : public listHolder {
public:
    int32_t count() const { return list->count(); }
    int isNameFree(const char* name) const;
};

class displayList {
public:
    displayList() = default;
    displayList(const displayList&) = delete;
    displayList& operator=(const displayList&) = delete;

    int setLists(objectList* objectsOfScene, attributeList* attributesOfScene);
    int32_t count() const { return list.count(); }
    // 1 when the name is legal and no entry has it (without regard to case).
    int isNameFree(const char* name) const;

    // ---- the steps of the drawing pass ----
    void prioritizeTextures() {}
    void setScalingMode(int32_t mode, const float userBox[6]);
    int hasShadingModel() const;
    int hasNoMainTransform() const;
    int hasNoLights() const;
    int hasNoAxes() const;
    void computeDataLimits(boxLimits& limits, int32_t scalingOption, int32_t topLevel);
    void setWaveScaling(const boxLimits& limits, int32_t keepAspect, int32_t pass);
    void fitAxesToLimits(const boxLimits& limits);
    int compileLists(drawContext& context);
    void processFonts(linkedList* fonts);
    // Clears the colour and depth buffers with the colour of the first
    // clear-colour entry, white when there is none.
    void processClear();
    // 1 when projection entries were issued to OpenGL.
    int applyProjections();
    int applyFirstProjection();
    void setLightsMode(int32_t mode);
    // Draws the axis cue when asked, then every entry in order.
    int play(int32_t mode, drawContext* context);
    // The view box and data bounds of the shown objects; an empty list
    // leaves the box as it is.
    int computeViewBox(double viewBox[6], boxLimits& limits);
    int getLightBounds(double viewBox[6]);
    void releaseObjectResources() {}
    void disableLights() {}
    void notifyDrawingThreadKilled() {}
    void eraseCompiledLists() {}

    linkedList list;
    trivexBase* owner = nullptr;
    objectList* objects = nullptr;
    attributeList* attributes = nullptr;
    int32_t scalingMode = 2;
    float userBox[6] = {};
    int32_t lightsMode = 0;
    int32_t showAxisCue = 0;
    int32_t projectionEntryCount = 0;
};

}  // namespace trivex
