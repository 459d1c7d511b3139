// The probe's part for the kinds that set GL state or draw text (lights,
// fog, strings, matrices, free axis cues, textures) and for the
// outline-font cache: the calls of theirs that are no virtual operations,
// and a font list of the probe's own.
#include "BoxLimits.h"
#include "ColorScale.h"
#include "IsoSurface.h"
#include "Item.h"
#include "LightFog.h"
#include "LightFogDraw.h"
#include "LinkedList.h"
#include "Matrix4x4.h"
#include "Matrix4x4Draw.h"
#include "ObjectKinds.h"
#include "OutlineFonts.h"
#include "StringItem.h"
#include "Texture.h"
#include "TrivexErrors.h"
#include "Voxelgram.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace trivex::probe {

itemObject* makeSceneKind(const char* kindName) {
    const struct {
        const char* name;
        itemObject* (*make)();
    } kinds[] = {
        {"light", []() -> itemObject* { return new light; }},
        {"fog", []() -> itemObject* { return new fog; }},
        {"string", []() -> itemObject* { return new stringItem; }},
        {"matrix", []() -> itemObject* { return new matrix4x4; }},
        {"freeAxesCue", []() -> itemObject* { return new freeAxesCue; }},
        {"texture", []() -> itemObject* { return new texture; }},
        {"colorScale", []() -> itemObject* { return new colorScale; }},
        {"isoSurface", []() -> itemObject* { return new isoSurface; }},
        {"voxelgram", []() -> itemObject* { return new voxelgram; }},
    };
    for (const auto& k : kinds)
        if (std::strcmp(k.name, kindName) == 0) return k.make();
    return nullptr;
}

template <typename Kind>
itemObject* copyAs(const itemObject& source) {
    return new Kind(static_cast<const Kind&>(source));
}

itemObject* duplicateSceneKind(const itemObject& source) {
    switch (source.kind) {
        case KIND_LIGHT: return copyAs<light>(source);
        case KIND_FOG: return copyAs<fog>(source);
        case KIND_STRING: return copyAs<stringItem>(source);
        case KIND_MATRIX: return copyAs<matrix4x4>(source);
        case KIND_FREE_AXES_CUE: return copyAs<freeAxesCue>(source);
        case KIND_TEXTURE: return copyAs<texture>(source);
        case KIND_COLOR_SCALE: return copyAs<colorScale>(source);
        case KIND_ISOSURFACE: return copyAs<isoSurface>(source);
        case KIND_VOXELGRAM: return copyAs<voxelgram>(source);
        default: return nullptr;
    }
}

}  // namespace trivex::probe

namespace {

using namespace trivex;

// The probe's outline-font cache.
std::unique_ptr<linkedList> fonts;

// The face whose outlines the probe's builder refuses, and how often it did.
std::string refusedFace;
int refusals = 0;

int refusingBuilder(void* dc, uint32_t first, uint32_t count, uint32_t listBase, float deviation,
                    float extrusion, int format, void* glyphMetrics) {
    // The face asked for, not the one Windows chose for it.
    LOGFONTA selected{};
    GetObjectA(GetCurrentObject(static_cast<HDC>(dc), OBJ_FONT), sizeof selected, &selected);
    if (refusedFace == selected.lfFaceName) {
        ++refusals;
        return 0;
    }
    return wglUseFontOutlinesA(static_cast<HDC>(dc), first, count, listBase, deviation, extrusion,
                               format, static_cast<LPGLYPHMETRICSFLOAT>(glyphMetrics));
}

}  // namespace

// The calls of the kinds that are no virtual operations: "disable" (a
// light), "multiply" (a matrix), "text" (a string's text),
// "wave" (a matrix's or a texture's wave), "update" (a colour scale's
// update before a draw, the text giving the scene's z minimum and maximum
// as "min,max"). 0 or the call's code.
extern "C" __declspec(dllexport) int ProbeKindCall(itemObject* object, const char* operation,
                                                   const char* text, WaveHandle wave) {
    const std::string op = operation;
    if (op == "disable" && object->kind == KIND_LIGHT) {
        disableLight(*static_cast<light*>(object));
        return 0;
    }
    if (object->kind == KIND_MATRIX) {
        auto* matrix = static_cast<matrix4x4*>(object);
        if (op == "multiply")
            multiplyMatrix(*matrix);
        else if (op == "wave")
            return matrix->setWave(wave);
        else
            return ERR_BAD_COMMAND;
        return 0;
    }
    if (op == "text" && object->kind == KIND_STRING) {
        static_cast<stringItem*>(object)->setText(text);
        return 0;
    }
    if (op == "update" && object->kind == KIND_COLOR_SCALE) {
        boxLimits limits;
        if (std::sscanf(text, "%lf,%lf", &limits.data[4], &limits.data[5]) != 2)
            return ERR_BAD_COMMAND;
        static_cast<colorScale*>(object)->updateFromSource(limits);
        return 0;
    }
    if (op == "wave" && object->kind == KIND_TEXTURE) {
        static_cast<texture*>(object)->setSourceWave(wave);
        return 0;
    }
    return ERR_BAD_COMMAND;
}

// Outlines of the face fail from now on (null: the system's builder
// again). How often the builder refused before this call; the count starts
// again with another face.
extern "C" __declspec(dllexport) int ProbeFailOutlines(const char* face) {
    const int refused = refusals;
    if (!face || refusedFace != face) refusals = 0;
    refusedFace = face ? face : "";
    setOutlineBuilder(face ? refusingBuilder : nullptr);
    return refused;
}

// The probe's font list (made at the first call).
extern "C" __declspec(dllexport) linkedList* ProbeFontList() {
    if (!fonts) fonts = std::make_unique<linkedList>();
    return fonts.get();
}

// One step of the font cache on the probe's list: "objectFonts" and "mark"
// for an object, "clearUsed", "update", "release". 0 or the step's code.
extern "C" __declspec(dllexport) int ProbeFontStep(const char* step, itemObject* object) {
    linkedList* list = ProbeFontList();
    const std::string s = step;
    if (s == "objectFonts") return processObjectFonts(list, object);
    if (s == "mark") return markUsedFont(list, object);
    if (s == "clearUsed")
        clearUsedFlags(list);
    else if (s == "update")
        updatedUsedFonts(list);
    else if (s == "release")
        releaseAllFonts(list);
    else
        return ERR_BAD_COMMAND;
    return 0;
}
