// The probe's part for the kinds the display list calls by name: matrix
// objects behind the matrix entries, lights, strings with the outline-font
// cache (a font list of the probe's own), and group objects.
#include "DrawObject.h"
#include "GroupScene.h"
#include "LightFog.h"
#include "LinkedList.h"
#include "Matrix4x4.h"
#include "ObjectKinds.h"
#include "ObjectList.h"
#include "OutlineFonts.h"
#include "StringItem.h"
#include "Texture.h"
#include "TrivexBase.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

using namespace trivex;

#define PROBE_EXPORT extern "C" __declspec(dllexport)

std::unique_ptr<linkedList> fonts;

template <typename Kind>
itemObject* appendNew(void* scene, const char* name) {
    auto* made = new (std::nothrow) Kind;
    if (!made) return nullptr;
    made->setName(name);
    if (static_cast<trivexBase*>(scene)->objectItems()->append(made)) {
        delete made;
        return nullptr;
    }
    return made;
}

}  // namespace

// The drawing layer's drawing of an object.
PROBE_EXPORT void ProbeDrawObject(itemObject* object, drawContext* context) {
    drawObject(*object, context);
}

// Appends an object of the kind ("light", "matrix", "string", "texture")
// and returns it; a matrix or a texture takes the wave, a light the GL
// light index, a string the text.
PROBE_EXPORT itemObject* ProbeAddKind(void* scene, const char* name, const char* kind,
                                      WaveHandle wave, int32_t lightIndex, const char* text) {
    if (!std::strcmp(kind, "light")) {
        itemObject* made = appendNew<light>(scene, name);
        if (made) static_cast<light*>(made)->lightIndex = lightIndex;
        return made;
    }
    if (!std::strcmp(kind, "matrix")) {
        itemObject* made = appendNew<matrix4x4>(scene, name);
        if (made) static_cast<matrix4x4*>(made)->setWave(wave);
        return made;
    }
    if (!std::strcmp(kind, "string")) {
        itemObject* made = appendNew<stringItem>(scene, name);
        if (made) static_cast<stringItem*>(made)->setText(text);
        return made;
    }
    if (!std::strcmp(kind, "texture")) {
        itemObject* made = appendNew<texture>(scene, name);
        if (made) static_cast<texture*>(made)->setSourceWave(wave);
        return made;
    }
    return nullptr;
}

// A loadMatrix or multiplyMatrix entry that refers to the matrix object.
PROBE_EXPORT int ProbeMatrixEntry(void* scene, const char* name, int32_t opCode,
                                  itemObject* matrix) {
    return static_cast<trivexBase*>(scene)->displayItems()->appendEntry(name, opCode, 3, nullptr,
                                                                        -128, -16, matrix);
}

// The list's light and font steps: "lightsMode" (with the number),
// "disableLights", "fonts" (processFonts on the probe's font list),
// "fontsCode" (the same, its code), "erase" (eraseCompiledLists),
// "prioritize" (its code). The probe's font count afterwards.
PROBE_EXPORT int ProbeDisplayStep(void* scene, const char* step, int32_t number) {
    displayList* display = static_cast<trivexBase*>(scene)->displayItems();
    if (!fonts) fonts = std::make_unique<linkedList>();
    if (!std::strcmp(step, "lightsMode"))
        display->setLightsMode(number);
    else if (!std::strcmp(step, "disableLights"))
        display->disableLights();
    else if (!std::strcmp(step, "fonts"))
        display->processFonts(fonts.get());
    else if (!std::strcmp(step, "fontsCode"))
        return display->processFonts(fonts.get());
    else if (!std::strcmp(step, "erase"))
        display->eraseCompiledLists();
    else if (!std::strcmp(step, "releaseFonts"))
        releaseAllFonts(fonts.get());
    else if (!std::strcmp(step, "prioritize"))
        return display->prioritizeTextures();
    return fonts->count();
}

// The group object of that name in the scene: "usesWave" (the wave),
// "dataChanged", "rename" (to the text; 1 when its scene took the name),
// "copy" (1 when a copy holds a scene of its own, named as the group).
// -1 without such a group.
PROBE_EXPORT int ProbeGroupCall(void* scene, const char* groupName, const char* op, WaveHandle wave,
                                const char* text) {
    itemObject* object = static_cast<trivexBase*>(scene)->objectItems()->findByName(groupName);
    if (!object || object->kind != KIND_GROUP) return -1;
    auto* group = static_cast<groupObject*>(object);
    if (!std::strcmp(op, "usesWave")) return group->usesWave(wave);
    if (!std::strcmp(op, "dataChanged")) return group->dataChanged();
    if (!std::strcmp(op, "rename")) {
        group->setName(text);
        return std::strcmp(group->scene->sceneName(), text) == 0 ? 1 : 0;
    }
    if (!std::strcmp(op, "copy")) {
        groupObject copy(*group);
        return !copy.incomplete && copy.scene && copy.scene != group->scene &&
                       copy.scene->objectItems()->count() == 0 &&
                       std::strcmp(copy.scene->sceneName(), group->name) == 0
                   ? 1
                   : 0;
    }
    return -2;
}
