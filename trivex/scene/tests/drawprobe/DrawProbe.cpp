// A test module that carries a scene's display list into the stand-in host.
// Its exports build a scene (objects, attributes, display entries, group
// scenes) and run the display list's drawing steps and play on whatever
// GL context the caller has made current; the objects are small items that
// draw points and note what GL state they met.
#include "AttributeList.h"
#include "BoxLimits.h"
#include "DisplayList.h"
#include "DrawContext.h"
#include "DrawObject.h"
#include "GroupScene.h"
#include "ObjectKinds.h"
#include "ObjectList.h"
#include "QuadricShape.h"
#include "Quadrics.h"
#include "TrivexBase.h"
#include "WaveRef.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

using namespace trivex;

#define PROBE_EXPORT extern "C" __declspec(dllexport)

// A window's scene: its main transformation is a translation by
// (0.25, 0.5, 0), so that a test can see it in the model-view matrix.
class probeScene : public trivexBase {
public:
    void applyViewTransform() override {
        ++viewTransforms;
        glTranslated(0.25, 0.5, 0);
    }
    int viewTransforms = 0;
};

// The drawing context of every play and compilation.
drawContext context;

// An object that draws its vertices as points, with what it met at each
// draw: whether the first box clip plane was on, and the current colour.
class probeItem : public itemObject, public selfDrawing {
public:
    void draw(drawContext*) override {
        clipAtDraw.push_back(glIsEnabled(GL_CLIP_PLANE0) ? 1 : 0);
        glGetFloatv(GL_CURRENT_COLOR, colorAtDraw);
        glBegin(GL_POINTS);
        for (int32_t i = 0; i + 2 < vertexCount; i += 3)
            glVertex3d(vertices[i], vertices[i + 1], vertices[i + 2]);
        glEnd();
    }
    void drawText(drawContext*) override { ++texts; }
    // Widens whichever record it is given (both boxes) by its extent.
    void getBounds(boxLimits& limits) override {
        limits.viewBox[0] = std::min(limits.viewBox[0], -extent);
        limits.viewBox[1] = std::max(limits.viewBox[1], extent);
        limits.data[0] = std::min(limits.data[0], -extent);
        limits.data[1] = std::max(limits.data[1], extent);
    }
    int compileExtraList(uint32_t listName) override {
        if (!extraList) return 0;
        glNewList(listName, GL_COMPILE);
        glEndList();
        extraListName = listName;
        return 1;
    }
    quadricShape* quadric() override {
        if (!hasQuadric) return nullptr;
        if (!madeQuadric) madeQuadric = quadricShape::make();
        return madeQuadric.get();
    }
    void releaseResources() override { ++releases; }
    void drawingThreadKilledHook() override { ++threadKills; }

    std::vector<int> clipAtDraw;
    GLfloat colorAtDraw[4] = {-1, -1, -1, -1};
    int texts = 0;
    int releases = 0;
    int threadKills = 0;
    double extent = 0;
    int extraList = 0;
    uint32_t extraListName = 0;
    int hasQuadric = 0;
    std::unique_ptr<quadricShape> madeQuadric;
};

// A scaling record as nine values: origins, scales and shifts as stored.
void copyScaling(const sceneScaling& s, double* out) {
    const double values[9] = {s.xOrigin, s.xScale, s.yOrigin, s.yScale, s.zOrigin,
                              s.zScale,  s.xShift, s.yShift,  s.zShift};
    std::copy(values, values + 9, out);
}

probeScene* sceneOf(void* scene) {
    return static_cast<probeScene*>(static_cast<trivexBase*>(scene));
}

}  // namespace

// ---- scenes, objects, attributes and entries ----

PROBE_EXPORT void* ProbeNewScene(const char* name) {
    auto* scene = new (std::nothrow) probeScene;
    if (!scene) return nullptr;
    scene->setName(name);
    if (scene->initialise(0, 0)) {
        delete scene;
        return nullptr;
    }
    return static_cast<trivexBase*>(scene);
}

PROBE_EXPORT void ProbeDeleteScene(void* scene) {
    delete static_cast<trivexBase*>(scene);
}

// Appends a probe item of the kind to the scene's objects; the item, or
// null.
PROBE_EXPORT void* ProbeAddItem(void* scene, const char* name, int32_t kind) {
    auto* item = new (std::nothrow) probeItem;
    if (!item) return nullptr;
    item->setName(name);
    item->setKind(kind);
    if (static_cast<trivexBase*>(scene)->objectItems()->append(item)) {
        delete item;
        return nullptr;
    }
    return item;
}

// Appends a group object; its nested scene, which the other exports take
// as a scene, or null.
PROBE_EXPORT void* ProbeAddGroup(void* scene, const char* name) {
    auto* group = new groupObject;
    if (group->incomplete) {
        delete group;
        return nullptr;
    }
    group->setName(name);
    group->setKind(KIND_GROUP);
    auto* owner = static_cast<trivexBase*>(scene);
    if (owner->objectItems()->append(group)) {
        delete group;
        return nullptr;
    }
    return nestedScene(group);
}

// Appends a sphere of radius 0.5; the sphere, or null.
PROBE_EXPORT void* ProbeAddSphere(void* scene, const char* name) {
    auto* ball = new (std::nothrow) sphere;
    if (!ball) return nullptr;
    ball->setName(name);
    ball->setKind(KIND_SPHERE);
    ball->radius = 0.5;
    if (static_cast<trivexBase*>(scene)->objectItems()->append(ball)) {
        delete ball;
        return nullptr;
    }
    return static_cast<itemObject*>(ball);
}

// Deletes the named object from the object list and nothing else: entries
// that show it stay behind.
PROBE_EXPORT int ProbeDropObject(void* scene, const char* name) {
    objectList* objects = static_cast<trivexBase*>(scene)->objectItems();
    return objects->findByName(name) ? objects->removeByName(name) : -1;
}

// Item settings: "clipped", "listState", "scalingMode", "extent",
// "extraList", "quadric".
PROBE_EXPORT void ProbeItemSet(void* item, const char* field, double value) {
    auto* p = static_cast<probeItem*>(static_cast<itemObject*>(item));
    const auto i = static_cast<int32_t>(value);
    if (!std::strcmp(field, "clipped")) p->clipped = i;
    if (!std::strcmp(field, "listState")) p->listState = i;
    if (!std::strcmp(field, "scalingMode")) p->scalingMode = i;
    if (!std::strcmp(field, "extent")) p->extent = value;
    if (!std::strcmp(field, "extraList")) p->extraList = i;
    if (!std::strcmp(field, "quadric")) p->hasQuadric = i;
}

PROBE_EXPORT double ProbeItemGet(void* item, const char* field) {
    auto* p = static_cast<probeItem*>(static_cast<itemObject*>(item));
    if (!std::strcmp(field, "listState")) return p->listState;
    if (!std::strcmp(field, "scalingMode")) return p->scalingMode;
    if (!std::strcmp(field, "texts")) return p->texts;
    if (!std::strcmp(field, "draws")) return static_cast<double>(p->clipAtDraw.size());
    if (!std::strcmp(field, "releases")) return p->releases;
    if (!std::strcmp(field, "threadKills")) return p->threadKills;
    if (!std::strcmp(field, "extraListName")) return p->extraListName;
    if (!std::strcmp(field, "quadricMade")) return p->madeQuadric ? 1 : 0;
    if (!std::strcmp(field, "red")) return p->colorAtDraw[0];
    if (!std::strcmp(field, "green")) return p->colorAtDraw[1];
    return -1;
}

// The points the item draws (x, y, z for each).
PROBE_EXPORT void ProbeItemPoints(void* item, const double* xyz, int32_t count) {
    auto* p = static_cast<probeItem*>(static_cast<itemObject*>(item));
    delete[] p->vertices;
    p->vertices = new double[static_cast<size_t>(3 * count)];
    std::copy(xyz, xyz + 3 * count, p->vertices);
    p->vertexCount = 3 * count;
}

// Gives the item a data wave whose cached limits are the six values (x min,
// x max, y min, y max, z min, z max).
PROBE_EXPORT void ProbeItemData(void* item, WaveHandle wave, const double* limits) {
    auto* p = static_cast<itemObject*>(item);
    if (!p->waveRef) p->waveRef = new waveRef;
    p->waveRef->wave = wave;
    gridLimits& g = p->waveRef->limits;
    g.xMin = limits[0], g.xMax = limits[1];
    g.yMin = limits[2], g.yMax = limits[3];
    g.zMin = limits[4], g.zMax = limits[5];
}

// Whether GL_CLIP_PLANE0 was on at each of the item's draws; the count.
PROBE_EXPORT int32_t ProbeItemClipLog(void* item, int32_t* out, int32_t capacity) {
    auto* p = static_cast<probeItem*>(static_cast<itemObject*>(item));
    const auto n = static_cast<int32_t>(p->clipAtDraw.size());
    for (int32_t i = 0; i < n && i < capacity; ++i) out[i] = p->clipAtDraw[static_cast<size_t>(i)];
    return n;
}

// The item's scaling record: origins, scales and shifts as stored.
PROBE_EXPORT void ProbeItemScaling(void* item, double* out) {
    copyScaling(static_cast<itemObject*>(item)->sceneScaling, out);
}

PROBE_EXPORT int ProbeItemAddAttribute(void* item, const char* attributeName) {
    return static_cast<itemObject*>(item)->addObjectAttribute(attributeName);
}

PROBE_EXPORT int ProbeAttribute(void* scene, const char* name, int32_t kind, const double* values,
                                int32_t count) {
    auto* a = new (std::nothrow) attribute;
    if (!a) return 1;
    std::strncpy(a->name, name, sizeof a->name - 1);
    a->kind = kind;
    a->valueCount = count;
    a->values = new double[static_cast<size_t>(count > 0 ? count : 1)];
    std::copy(values, values + count, a->values);
    const int err = static_cast<trivexBase*>(scene)->attributeItems()->append(a);
    if (err) delete a;
    return err;
}

PROBE_EXPORT int ProbeEntry(void* scene, const char* name, int32_t opCode, int32_t entryKind,
                            const double* values, int32_t count) {
    return static_cast<trivexBase*>(scene)->displayItems()->appendEntry(
        name, opCode, entryKind, count > 0 ? values : nullptr, count > 0 ? 8 * count : 0, count);
}

// The entry's compiled list name, or -2 when there is no entry.
PROBE_EXPORT int32_t ProbeEntryList(void* scene, int32_t position) {
    displayListData* entry = nullptr;
    if (static_cast<trivexBase*>(scene)->displayItems()->getEntry(position, &entry)) return -2;
    return entry->glList;
}

// The scaling record the drawing context was last pointed at, as stored
// (origins, scales, shifts); 0 when it was pointed at none.
PROBE_EXPORT int ProbeContextScaling(double* out) {
    if (!context.scaling) return 0;
    copyScaling(*context.scaling, out);
    return 1;
}

// Sets the kind of the entry at the position (an entry kind no command
// makes).
PROBE_EXPORT void ProbeEntryKind(void* scene, int32_t position, int32_t kind) {
    displayListData* entry = nullptr;
    if (!static_cast<trivexBase*>(scene)->displayItems()->getEntry(position, &entry))
        entry->entryKind = kind;
}

// ---- the drawing steps ----

PROBE_EXPORT int ProbePlay(void* scene, int32_t picking) {
    return static_cast<trivexBase*>(scene)->displayItems()->play(picking, &context);
}

PROBE_EXPORT int ProbeCompile(void* scene) {
    return static_cast<trivexBase*>(scene)->displayItems()->compileLists(context);
}

PROBE_EXPORT void ProbeSetListMode(void* scene, int32_t mode) {
    static_cast<trivexBase*>(scene)->displayItems()->setListMode(mode);
}

PROBE_EXPORT void ProbeProcessClear(void* scene) {
    static_cast<trivexBase*>(scene)->displayItems()->processClear();
}

PROBE_EXPORT void ProbeSetScalingMode(void* scene, int32_t mode, const float* box) {
    static_cast<trivexBase*>(scene)->displayItems()->setScalingMode(mode, box);
}

// The limits record after computeDataLimits: found, then the six limits.
// The record starts with found 0 and every limit at -777.
PROBE_EXPORT int ProbeDataLimits(void* scene, int32_t mask, int32_t topLevel, double* out) {
    boxLimits limits;
    for (double& d : limits.data) d = -777;
    const int result =
        static_cast<trivexBase*>(scene)->displayItems()->computeDataLimits(limits, mask, topLevel);
    out[0] = limits.found;
    std::copy(limits.data, limits.data + 6, out + 1);
    return result;
}

// Runs the wave scaling with the six data limits; the list's scaling
// record afterwards (origins, scales, shifts as stored).
PROBE_EXPORT void ProbeWaveScaling(void* scene, const double* limits, int32_t keepAspect,
                                   double* out) {
    displayList* display = static_cast<trivexBase*>(scene)->displayItems();
    boxLimits record;
    record.found = 1;
    std::copy(limits, limits + 6, record.data);
    display->setWaveScaling(record, keepAspect, 0);
    copyScaling(display->scalingRecord(), out);
}

PROBE_EXPORT void ProbeResetAspect(void* scene) {
    static_cast<trivexBase*>(scene)->displayItems()->resetAspectFactors();
}

PROBE_EXPORT void ProbeBoxClipPlanes(void* scene, int32_t on) {
    displayList* display = static_cast<trivexBase*>(scene)->displayItems();
    if (on)
        display->enableBoxClipPlanes();
    else
        display->disableBoxClipPlanes();
}

// The view box and data limits of computeViewBox; both records start with
// every value 0.
PROBE_EXPORT int ProbeViewBox(void* scene, double* view, double* data) {
    boxLimits v, d;
    const int result = static_cast<trivexBase*>(scene)->displayItems()->computeViewBox(v, d);
    std::copy(v.viewBox, v.viewBox + 6, view);
    std::copy(v.data, v.data + 6, data);
    return result;
}

// The view box after getLightBounds on a record whose view box starts at
// every value 5.
PROBE_EXPORT int ProbeLightBounds(void* scene, double* view) {
    boxLimits v;
    for (double& b : v.viewBox) b = 5;
    const int result = static_cast<trivexBase*>(scene)->displayItems()->getLightBounds(v);
    std::copy(v.viewBox, v.viewBox + 6, view);
    return result;
}

// Issues the projection entries: every one, or only the first.
PROBE_EXPORT int ProbeProjections(void* scene, int32_t firstOnly) {
    displayList* display = static_cast<trivexBase*>(scene)->displayItems();
    return firstOnly ? display->applyFirstProjection() : display->applyProjections();
}

// The named record of objectBounds: 0 the view record, 1 the data
// record; each starts with every value 0.
PROBE_EXPORT int ProbeObjectBounds(void* scene, const char* name, double* view, double* data) {
    boxLimits v, d;
    const int result = static_cast<trivexBase*>(scene)->displayItems()->objectBounds(name, v, d);
    std::copy(v.viewBox, v.viewBox + 6, view);
    std::copy(d.data, d.data + 6, data);
    return result;
}

// The list's questions and scans: "noAxes", "noLights", "noMainTransform",
// "shadingModel", "release", "threadKilled", "reload".
PROBE_EXPORT int ProbeQuery(void* scene, const char* what) {
    displayList* display = static_cast<trivexBase*>(scene)->displayItems();
    if (!std::strcmp(what, "noAxes")) return display->hasNoAxes();
    if (!std::strcmp(what, "noLights")) return display->hasNoLights();
    if (!std::strcmp(what, "noMainTransform")) return display->hasNoMainTransform();
    if (!std::strcmp(what, "shadingModel")) return display->hasShadingModel();
    if (!std::strcmp(what, "release")) return display->releaseObjectResources(), 0;
    if (!std::strcmp(what, "threadKilled")) return display->notifyDrawingThreadKilled(), 0;
    if (!std::strcmp(what, "reload")) return display->reloadChangedData();
    return -1;
}

// The first shown object of the kinds from the position on: its name and
// 0, or the code with an empty name.
PROBE_EXPORT int ProbeFindKind(void* scene, int32_t start, int32_t kindMask, char* name) {
    int code = -1;
    itemObject* found =
        static_cast<trivexBase*>(scene)->displayItems()->findObjectOfKind(start, kindMask, &code);
    std::strcpy(name, found ? found->name : "");
    return code;
}

// How often a window scene applied its view transform.
PROBE_EXPORT int32_t ProbeViewTransforms(void* scene) {
    return sceneOf(scene)->viewTransforms;
}

namespace {

void ZUL_CDECL probeEntry() {
    SetZULResult(0);
}

}  // namespace

ZUL_MAIN(record) {
    ZULInit(record);
    SetZULEntry(probeEntry);
    SetZULResult(0);
    return 0;
}
