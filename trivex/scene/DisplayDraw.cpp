// The drawing steps of a display list other than the play: compilation of
// the shown objects into GL lists, the clear, the projections and the
// boxes they span, the bounds of the shown objects, and the questions the
// drawing pass asks about the list.
#include "AttributeList.h"
#include "Axes.h"
#include "BoxLimits.h"
#include "DisplayList.h"
#include "DrawContext.h"
#include "DrawObject.h"
#include "LightFog.h"
#include "LightFogDraw.h"
#include "NameRules.h"
#include "ObjectKinds.h"
#include "ObjectList.h"
#include "OutlineFonts.h"
#include "RetainedVertices.h"
#include "StringItem.h"
#include "Surface.h"
#include "Texture.h"
#include "TrivexBase.h"
#include "TrivexErrors.h"
#include "WaveRef.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace trivex {
namespace {

// Kinds whose bounds lie in the scene's own coordinates, and kinds whose
// bounds are data limits; the others add nothing.
constexpr int32_t kViewBoundKinds = KIND_LINE | KIND_TRIANGLE | KIND_QUAD | KIND_SPHERE |
                                    KIND_CYLINDER | KIND_DISK | KIND_LIGHT | KIND_BOX |
                                    KIND_STRING | KIND_FOG | KIND_FREE_AXES_CUE;
constexpr int32_t kDataBoundKinds = KIND_PATH | KIND_RIBBON | KIND_SURFACE | KIND_ISOSURFACE |
                                    KIND_VOXELGRAM | KIND_SCATTER | KIND_AXES;

void issueProjection(const displayListData* entry) {
    auto v = [entry](int32_t i) { return entry->valueAt(i); };
    switch (entry->opCode) {
        case OP_FRUSTUM: glFrustum(v(0), v(1), v(2), v(3), v(4), v(5)); break;
        case OP_PERSPECTIVE: gluPerspective(v(0), v(1), v(2), v(3)); break;
        case OP_ORTHO: glOrtho(v(0), v(1), v(2), v(3), v(4), v(5)); break;
        default: break;
    }
}

// Whether the list holds an operation of the kind that the drawing issues
// (one passed over counts for nothing).
bool hasOperation(const linkedList& list, int32_t code) {
    for (listNode* node = list.head()->next; node; node = node->next) {
        const displayListData* entry = entryOf(node);
        if (entry && entry->entryKind == ENTRY_OPERATION && entry->opCode == code &&
            !isPassedOver(entry))
            return true;
    }
    return false;
}

// The kinds and values of the applied projections, in list order.
std::vector<double> appliedProjections(const linkedList& list) {
    std::vector<double> found;
    for (listNode* node = list.head()->next; node; node = node->next) {
        const displayListData* entry = entryOf(node);
        if (!isAppliedProjection(entry)) continue;
        found.push_back(entry->opCode);
        for (int32_t i = 0; i < operationValueCount(entry->opCode); ++i)
            found.push_back(entry->valueAt(i));
    }
    return found;
}

bool showsKind(const displayList& display, int32_t kindMask) {
    bool found = false;
    display.forEachShownObject([&](itemObject* object, int32_t) {
        if (object->kind & kindMask) found = true;
    });
    return found;
}

// Whether the list holds an attribute of that name that styles a quadric
// (draw style, orientation or normals) rather than setting GL state.
bool isQuadricAttribute(const attributeList* attributes, const char* name) {
    const attribute* a = attributes ? attributes->findByName(name) : nullptr;
    return a && (a->kind == ATTR_QUADRIC_DRAW_STYLE || a->kind == ATTR_QUADRIC_ORIENTATION ||
                 a->kind == ATTR_QUADRIC_NORMALS);
}

void deleteEntryList(displayListData* entry) {
    if (entry->glList != -1) deleteCompiledLists(static_cast<GLuint>(entry->glList), 1);
    entry->glList = -1;
}

}  // namespace

int displayList::hasShadingModel() const {
    return hasOperation(list, OP_SHADING_MODEL) ? 1 : 0;
}

int displayList::hasNoMainTransform() const {
    return hasOperation(list, OP_MAIN_TRANSFORM) ? 0 : 1;
}

int displayList::hasNoLights() const {
    return showsKind(*this, KIND_LIGHT) ? 0 : 1;
}

int displayList::hasNoAxes() const {
    return showsKind(*this, KIND_AXES) ? 0 : 1;
}

itemObject* displayList::findObjectOfKind(int32_t start, int32_t kindMask, int* code) const {
    itemObject* found = nullptr;
    forEachShownObject([&](itemObject* object, int32_t position) {
        if (!found && position >= start && (object->kind & kindMask)) found = object;
    });
    if (code) *code = found ? 0 : ERR_UNKNOWN_OBJECT;
    return found;
}

int displayList::objectBounds(const char* name, boxLimits& view, boxLimits& data) const {
    itemObject* object = objects ? objects->findByName(name) : nullptr;
    if (!object) return ERR_UNKNOWN_OBJECT;
    if (object->kind & kViewBoundKinds)
        object->getBounds(view);
    else if (object->kind & kDataBoundKinds)
        object->getBounds(data);
    return 0;
}

int displayList::computeViewBox(boxLimits& view, boxLimits& data, boxLimits* unprojected) {
    viewBoxObjects = shownObjects();
    if (count() == 0) {
        viewBoxProjections.clear();
        const double box[6] = {-2, 2, 2, -2, -2, 2};  // left, right, top, bottom, near, far
        for (int i = 0; i < 6; ++i) view.viewBox[i] = box[i];
        if (unprojected) *unprojected = view;
        return 0;
    }
    forEachShownObject(
        [&](itemObject* object, int32_t) { objectBounds(object->name, view, data); });
    if (unprojected) *unprojected = view;
    projectViewBox(view);
    return 0;
}

std::vector<bool> displayList::entriesGivingViewBox(const boxLimits& start,
                                                    const boxLimits& objects) const {
    // Each object's bounds only widen a box: the objects that leave the
    // box as it is are those that can have given it, shown before or
    // after the others; the rest widen it and were shown after it was
    // computed.
    auto widens = [this, &objects](const itemObject* object) {
        boxLimits view = objects;
        boxLimits data = objects;
        objectBounds(object->name, view, data);
        return !std::equal(view.viewBox, view.viewBox + 6, objects.viewBox);
    };
    std::vector<bool> giving;
    boxLimits view = start;
    boxLimits data = start;
    for (listNode* node = list.head()->next; node; node = node->next) {
        const itemObject* object = shownObject(static_cast<displayListData*>(node->payload));
        const bool gives = !object || !widens(object);
        if (gives && object) objectBounds(object->name, view, data);
        giving.push_back(gives);
    }
    const bool any = std::find(giving.begin(), giving.end(), true) != giving.end();
    if (!any || !std::equal(view.viewBox, view.viewBox + 6, objects.viewBox)) giving.clear();
    return giving;
}

void displayList::projectViewBox(boxLimits& view) {
    viewBoxProjections = appliedProjections(list);
    if (projectionCount > 0) getProjectionBox(view);
}

std::vector<const itemObject*> displayList::shownObjects() const {
    std::vector<const itemObject*> shown;
    forEachShownObject([&shown](itemObject* object, int32_t) { shown.push_back(object); });
    return shown;
}

bool displayList::projectionsMovedSinceViewBox() const {
    return appliedProjections(list) != viewBoxProjections;
}

bool displayList::objectsMovedSinceViewBox() const {
    return shownObjects() != viewBoxObjects;
}

int displayList::getLightBounds(boxLimits& limits, bool withProjections) {
    if (count() == 0) {
        const double box[4] = {-1, 1, 1, -1};  // left, right, top, bottom
        for (int i = 0; i < 4; ++i) limits.viewBox[i] = box[i];
        return 0;
    }
    forEachShownObject([&](itemObject* object, int32_t) {
        if (object->kind & KIND_LIGHT) object->getBounds(limits);
    });
    if (withProjections && projectionCount > 0) getProjectionBox(limits);
    return 0;
}

void displayList::getProjectionBox(boxLimits& limits) const {
    if (projectionCount <= 0) return;
    for (listNode* node = list.head()->next; node; node = node->next) {
        const displayListData* entry = entryOf(node);
        if (!isAppliedProjection(entry)) continue;
        auto v = [entry](int32_t i) { return entry->valueAt(i); };
        if (entry->opCode == OP_PERSPECTIVE) {
            limits.setPerspective(v(0), v(1), v(2), v(3));
            continue;
        }
        // left, right, bottom, top, near, far
        const double view[6] = {v(0), v(1), v(3), v(2), v(4), v(5)};
        const double data[6] = {v(0), v(1), v(2), v(3), v(4), v(5)};
        for (int i = 0; i < 6; ++i) {
            limits.viewBox[i] = view[i];
            limits.data[i] = data[i];
        }
    }
}

// Projections passed over are not applied: a list whose projections are
// all passed over is drawn in the window's own box, as without them.
int displayList::applyProjections() {
    if (projectionCount <= 0) return 0;
    int applied = 0;
    for (listNode* node = list.head()->next; node; node = node->next)
        if (isAppliedProjection(entryOf(node))) {
            issueProjection(entryOf(node));
            applied = 1;
        }
    return applied;
}

int displayList::applyFirstProjection() {
    for (listNode* node = list.head()->next; node; node = node->next)
        if (isAppliedProjection(entryOf(node))) {
            issueProjection(entryOf(node));
            return 1;
        }
    return 0;
}

void displayList::processClear() {
    GLfloat color[4] = {1, 1, 1, 1};
    for (listNode* node = list.head()->next; node; node = node->next) {
        const displayListData* entry = entryOf(node);
        if (entry && entry->entryKind == ENTRY_OPERATION && entry->opCode == OP_CLEAR_COLOR &&
            entry->params && entry->paramCount > 0) {
            for (int i = 0; i < 4; ++i) color[i] = static_cast<GLfloat>(entry->valueAt(i));
            break;
        }
    }
    glClearColor(color[0], color[1], color[2], color[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

int displayList::prioritizeTextures() {
    std::vector<GLuint> names;
    std::vector<GLclampf> priorities;
    try {
        forEachShownObject([&](itemObject* object, int32_t) {
            if (object->kind != KIND_TEXTURE) return;
            const auto* t = static_cast<const texture*>(object);
            names.push_back(t->textureName);
            priorities.push_back(t->priority);
        });
    } catch (const std::bad_alloc&) {
        return ERR_NOMEM;
    }
    if (!names.empty())
        glPrioritizeTextures(static_cast<GLsizei>(names.size()), names.data(), priorities.data());
    return 0;
}

void displayList::eraseCompiledLists() {
    if (glGetError() != GL_NO_ERROR) ZULHistoryNotice("BUG: Error in eraseCompileFlags top\r");
    if (listCount > 0) deleteCompiledLists(static_cast<GLuint>(firstList), listCount);
    for (listNode* node = list.head()->next; node; node = node->next)
        if (displayListData* entry = entryOf(node)) deleteEntryList(entry);
    // The text objects let go of their glyph blocks; the blocks go with
    // the window's font cache below.
    forEachShownObject([](itemObject* object, int32_t) { dropFontReferences(object); });
    if (glGetError() != GL_NO_ERROR) ZULHistoryNotice("BUG: Error in eraseCompileFlags bot\r");
    firstList = 0;
    listCount = 0;
    if (ownerScene) ownerScene->releaseFonts();
}

bool displayList::compiledForOtherScene() const {
    if (!compiledFor.made || listCount <= 0) return false;
    // Compared bit for bit: a scene without data limits keeps the same NaN.
    return std::memcmp(&compiledFor.scaling, &scaling, sizeof scaling) != 0 ||
           compiledFor.soleEntry != (count() == 1);
}

int displayList::compileLists(drawContext& context) {
    context.scaling = &scaling;
    eraseCompiledLists();
    compiledFor.made = true;
    compiledFor.scaling = scaling;
    compiledFor.soleEntry = count() == 1;
    const int32_t entries = count();
    const GLuint first = entries > 0 ? glGenLists(2 * entries) : 0;
    // Without list names every object is drawn directly.
    if (first == 0) {
        trimRetainedBuffers();
        return 0;
    }
    firstList = static_cast<int32_t>(first);
    listCount = 2 * entries;
    int32_t n = 0;
    int32_t position = 0;
    int failure = 0;
    for (listNode* node = list.head()->next; node; node = node->next, ++position) {
        displayListData* entry = entryOf(node);
        if (!entry) continue;
        // A quadric attribute entry styles the quadric of the sphere,
        // cylinder or disk shown after it, whose list is compiled with it,
        // as the play styles it for a direct draw. A missing quadric object
        // is the play's to report.
        if (entry->entryKind == ENTRY_ATTRIBUTE && isQuadricAttribute(attributes, entry->name))
            applyAttribute(entry->name, nullptr, position);
        if (entry->entryKind != ENTRY_OBJECT) continue;
        itemObject* object = objects ? objects->findByName(entry->name) : nullptr;
        // A group plays its own scene's lists: it stays uncompiled. An
        // entry whose object is not there (yet) stays so too: an object
        // appended under its name later is drawn, not an empty list.
        if (!object || object->kind == KIND_GROUP) continue;
        prepareObjectForList(*object);
        if (compileObjectExtraList(*object, first + static_cast<GLuint>(n))) ++n;
        const GLuint name = first + static_cast<GLuint>(n);
        glNewList(name, GL_COMPILE);
        {
            const listRecording recording(name, object);
            const int err = compileObject(object, position, 1, &context);
            if (err && !failure) failure = err;
        }
        object->listState = object->listState == 2 ? 1 : 0;
        glEndList();
        entry->glList = static_cast<int32_t>(name);
        ++n;
    }
    // The vertex buffers of the lists erased above that no object took
    // again go.
    trimRetainedBuffers();
    // Every object is compiled; the first that could not be drawn answers.
    return failure;
}

void displayList::discardCompiledObject(const char* name) {
    for (listNode* node = list.head()->next; node; node = node->next) {
        displayListData* entry = entryOf(node);
        if (entry && entry->entryKind == ENTRY_OBJECT && namesEqual(entry->name, name))
            deleteEntryList(entry);
    }
}

int displayList::processFonts(linkedList* fonts) {
    // The first failure ends the pass; the blocks built before it stay.
    int result = 0;
    forEachShownObject([fonts, &result](itemObject* object, int32_t) {
        if (result != 0) return;
        if (object->kind == KIND_GROUP) {
            trivexBase* scene = nestedScene(object);
            if (scene && scene->displayItems()) result = scene->displayItems()->processFonts(fonts);
            return;
        }
        if (object->kind == KIND_STRING && static_cast<stringItem*>(object)->style == 0) {
            result = markUsedFont(fonts, object);
            return;
        }
        result = processObjectFonts(fonts, object);
    });
    return result;
}

void displayList::fitAxesToLimits(boxLimits& limits) {
    // Axes alone in the list span the unit box; otherwise their automatic
    // ticks widen the limits that the scene is then scaled to.
    const int32_t soleItem = count() == 1 ? 1 : 0;
    forEachShownObject([&](itemObject* object, int32_t) {
        if (object->kind == KIND_GROUP) {
            trivexBase* scene = nestedScene(object);
            if (scene && scene->displayItems()) scene->displayItems()->fitAxesToLimits(limits);
            return;
        }
        if (object->kind == KIND_AXES) static_cast<axes*>(object)->fitToLimits(limits, soleItem);
    });
}

void displayList::setLightsMode(int32_t mode) {
    lightsMode = mode;
    forEachShownObject([mode](itemObject* object, int32_t) {
        if (object->kind == KIND_LIGHT) static_cast<light*>(object)->lightsMode = mode;
    });
}

void displayList::disableLights() {
    forEachShownObject([](itemObject* object, int32_t) {
        if (object->kind == KIND_LIGHT) disableLight(*static_cast<light*>(object));
    });
}

void displayList::releaseObjectResources() {
    forEachShownObject(
        [](itemObject* object, int32_t) { ::trivex::releaseObjectResources(*object); });
}

void displayList::notifyDrawingThreadKilled() {
    forEachShownObject([](itemObject* object, int32_t) { object->drawingThreadKilled(); });
}

int displayList::reloadChangedData() {
    int changed = 0;
    forEachShownObject([&](itemObject* object, int32_t) {
        if (!object->dataChanged()) return;
        changed = 1;
        if (!object->waveRef || !object->waveRef->wave) return;
        computeWaveLimits(object->waveRef, reloadLayoutOf(object));
        object->savedDataStamp = object->dataStamp();
    });
    return changed;
}

}  // namespace trivex
