// AppendToTrivex on a scene: items of the form kind=value, each made with
// its values, its name (given and checked, or made unique) and its kind's
// defaults; data kinds hold a reference to their wave.
#include "TrivexBase.h"

#include "ArgReaders.h"
#include "Axes.h"
#include "ColorScale.h"
#include "GroupScene.h"
#include "IsoSurface.h"
#include "LightFog.h"
#include "Matrix4x4.h"
#include "NameRules.h"
#include "ObjectKinds.h"
#include "Path.h"
#include "Primitives.h"
#include "PropertyTable.h"
#include "Quadrics.h"
#include "Scatter.h"
#include "SceneCommands.h"
#include "StringItem.h"
#include "Surface.h"
#include "Texture.h"
#include "TrivexErrors.h"
#include "Voxelgram.h"
#include "WaveRef.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace trivex {
namespace {

enum appendKeyword : int32_t {
    APP_LINE,
    APP_TRIANGLE,
    APP_QUAD,
    APP_SPHERE,
    APP_CYLINDER,
    APP_DISK,
    APP_LIGHT,
    APP_VOXELGRAM,
    APP_COLORSCALE,
    APP_ATTRIBUTE,
    APP_PATH,
    APP_RIBBON,
    APP_NAME,
    APP_SURFACE,
    APP_SCATTER,
    APP_BOX,
    APP_AXES,
    APP_MATRIX4X4,
    APP_STRING,
    APP_STRFONT,
    APP_AXESTYPE,
    APP_ISOSURFACE,
    APP_FOG,
    APP_DEFAULTSURFACE,
    APP_DEFAULTSCATTER,
    APP_NEXTSURFACE,
    APP_NEXTSCATTER,
    APP_FREEAXESCUE,
    APP_GROUP,
    APP_NEWGROUP,
    APP_TETRAHEDRON,
    APP_PIEWEDGE,
    APP_TEXTURE,
};

const char* const kAppendKeywords[] = {
    "LINE",
    "TRIANGLE",
    "QUAD",
    "SPHERE",
    "CYLINDER",
    "DISK",
    "LIGHT",
    "VOXELGRAM",
    "COLORSCALE",
    "ATTRIBUTE",
    "PATH",
    "RIBBON",
    "NAME",
    "SURFACE",
    "SCATTER",
    "BOX",
    "AXES",
    "MATRIX4X4",
    "STRING",
    "STRFONT",
    "AXESTYPE",
    "ISOSURFACE",
    "FOG",
    "DEFAULTSURFACE",
    "DEFAULTSCATTER",
    "NEXTSURFACE",
    "NEXTSCATTER",
    "FREEAXESCUE",
    "GROUP",
    "NEWGROUP",
    "TETRAHEDRON",
    "PIEWEDGE",
    "TEXTURE",
    "",
};

// The kinds made from a braced list of values: the keyword, the kind, the
// number of values, and a bit for each value that is a whole number (a
// quadric's slices and stacks or rings); the others are sizes, angles and
// coordinates.
struct valueKind {
    int32_t keyword;
    int32_t kind;
    int32_t count;
    uint32_t wholeValues = 0;
};
constexpr valueKind kValueKinds[] = {
    {APP_LINE, KIND_LINE, 6},
    {APP_TRIANGLE, KIND_TRIANGLE, 9},
    {APP_QUAD, KIND_QUAD, 12},
    {APP_SPHERE, KIND_SPHERE, 3, 0b110},
    {APP_CYLINDER, KIND_CYLINDER, 5, 0b11000},
    {APP_DISK, KIND_DISK, 6, 0b1100},
    {APP_BOX, KIND_BOX, 3},
    {APP_FREEAXESCUE, KIND_FREE_AXES_CUE, 4},
};

// Whether each value of a creation list can be kept by the rule of the
// property that holds it (numberKept), as a property command takes it: a
// whole number that fits, a size or coordinate that is finite. A list
// with one that cannot is refused as the property command refuses it.
int checkCreationValues(const valueKind& k, const double* values) {
    for (int32_t i = 0; i < k.count; ++i) {
        const bool whole = (k.wholeValues >> i) & 1;
        if (!numberKept(whole ? valueFormat::integer : valueFormat::exactDouble, values[i]))
            return ERR_BAD_PARAMETER;
    }
    return 0;
}

// The kinds made from their wave.
struct waveKind {
    int32_t keyword;
    int32_t kind;
};
constexpr waveKind kWaveKinds[] = {
    {APP_VOXELGRAM, KIND_VOXELGRAM},    {APP_PATH, KIND_PATH},
    {APP_RIBBON, KIND_RIBBON},          {APP_SURFACE, KIND_SURFACE},
    {APP_SCATTER, KIND_SCATTER},        {APP_MATRIX4X4, KIND_MATRIX},
    {APP_ISOSURFACE, KIND_ISOSURFACE},  {APP_DEFAULTSURFACE, KIND_SURFACE},
    {APP_DEFAULTSCATTER, KIND_SCATTER}, {APP_NEXTSURFACE, KIND_SURFACE},
    {APP_NEXTSCATTER, KIND_SCATTER},
};

// The kinds made from a name alone.
struct namedKind {
    int32_t keyword;
    int32_t kind;
};
constexpr namedKind kNamedKinds[] = {
    {APP_COLORSCALE, KIND_COLOR_SCALE},  {APP_FOG, KIND_FOG},
    {APP_TETRAHEDRON, KIND_TETRAHEDRON}, {APP_PIEWEDGE, KIND_PIE_WEDGE},
    {APP_TEXTURE, KIND_TEXTURE},
};

constexpr int32_t kLastValueEnd = 17;

// Reads the optional ",NAME=name" after an item into name; any other
// keyword is consumed and leaves name empty. The end of the command is no
// failure.
int parseOptionalName(char* name) {
    name[0] = '\0';
    if (PeekCmdChar() == ',') TakeCmdChar();
    int32_t keyword = -1;
    const int err = ParseCmdKeyword(kAppendKeywords, &keyword);
    if (err == CMD_AT_END) return 0;
    if (err) return err;
    if (keyword != APP_NAME) return 0;
    skipEqualSign();
    return ParseCmdName(name);
}

// The value list of a kind, "{" first, then an optional NAME after it.
int parseBracedValues(double* values, int32_t count, char* name) {
    if (PeekCmdChar() != '{') return ERR_BRACE_EXPECTED;
    TakeCmdChar();
    for (int32_t i = 0; i < count; ++i) {
        const int err = i + 1 < count ? ParseCmdNumber(&values[i])
                                      : ParseCmdNumberOpt(&values[i], kLastValueEnd);
        if (err) return err;
    }
    if (PeekCmdChar() == '}') TakeCmdChar();
    return parseOptionalName(name);
}

}  // namespace

itemObject* newObjectOfKind(int32_t kind) {
    switch (kind) {
        case KIND_LINE: return new line;
        case KIND_TRIANGLE: return new triangle;
        case KIND_QUAD: return new quad;
        case KIND_SPHERE: return new sphere;
        case KIND_CYLINDER: return new cylinder;
        case KIND_DISK: return new disk;
        case KIND_BOX: return new box;
        case KIND_TETRAHEDRON: return new tetrahedron;
        case KIND_PIE_WEDGE: return new pieWedge;
        case KIND_GROUP: return new groupObject;
        case KIND_LIGHT: return new light;
        case KIND_FOG: return new fog;
        case KIND_STRING: return new stringItem;
        case KIND_FREE_AXES_CUE: return new freeAxesCue;
        case KIND_TEXTURE: return new texture;
        case KIND_AXES: return new axes;
        case KIND_COLOR_SCALE: return new colorScale;
        default: return nullptr;
    }
}

namespace {

// The object's own values from a creation list. A quadric's subdivisions
// follow the rule of its SLICES and STACKS properties.
void setValues(itemObject* object, const double* v) {
    switch (object->kind) {
        case KIND_LINE:
        case KIND_TRIANGLE:
        case KIND_QUAD:
        case KIND_BOX:
            if (object->vertices)
                for (int32_t i = 0; i < object->vertexCount; ++i) object->vertices[i] = v[i];
            break;
        case KIND_SPHERE: {
            auto* s = static_cast<sphere*>(object);
            s->radius = v[0];
            s->setSubdivisions(v[1], v[2]);
            break;
        }
        case KIND_CYLINDER: {
            auto* c = static_cast<cylinder*>(object);
            c->baseRadius = v[0];
            c->topRadius = v[1];
            c->height = v[2];
            c->setSubdivisions(v[3], v[4]);
            break;
        }
        case KIND_DISK: {
            auto* d = static_cast<disk*>(object);
            d->innerRadius = v[0];
            d->outerRadius = v[1];
            d->setSubdivisions(v[2], v[3]);
            d->startAngle = v[4];
            d->sweepAngle = v[5];
            break;
        }
        case KIND_FREE_AXES_CUE:
            static_cast<freeAxesCue*>(object)->place(v[0], v[1], v[2], v[3]);
            break;
        default: break;
    }
}

// The shape a wave must have for a data kind: 0, or the kind's code for
// the wrong shape.
int checkWaveShape(int32_t kind, int32_t dims, const int32_t* sizes) {
    switch (kind) {
        case KIND_PATH: return dims == 2 && sizes[1] == 3 ? 0 : ERR_NEEDS_TRIPLET;
        case KIND_RIBBON: return dims == 2 && sizes[1] >= 3 ? 0 : ERR_NEEDS_TRIPLET;
        case KIND_SURFACE: return dims == 2 || dims == 3 ? 0 : ERR_NEEDS_TRIPLET_OR_2D;
        case KIND_ISOSURFACE:
        case KIND_VOXELGRAM: return dims == 3 ? 0 : ERR_ISO_NEEDS_3D;
        case KIND_SCATTER: return dims == 2 ? 0 : ERR_NEEDS_TRIPLET_OR_2D;
        case KIND_MATRIX:
            return dims == 2 && sizes[0] == 4 && sizes[1] == 4 ? 0 : ERR_MATRIX_NEEDS_4X4;
        default: return ERR_UNKNOWN_OBJECT_TYPE;
    }
}

}  // namespace

itemObject* newDataObject(int32_t kind) {
    switch (kind) {
        case KIND_MATRIX: return new matrix4x4;
        case KIND_SURFACE: return new surface;
        case KIND_PATH: return new path;
        case KIND_RIBBON: return new ribbon;
        case KIND_SCATTER: return new scatter;
        case KIND_ISOSURFACE: return new isoSurface;
        case KIND_VOXELGRAM: return new voxelgram;
        default: return nullptr;
    }
}

namespace {

// The clone of an object by its kind: 0 and the copy with everything it
// owns, or ERR_NOMEM (nothing made); ERR_UNKNOWN_OBJECT_TYPE for a group
// object and for a kind without a copy.
template <typename Kind>
int cloneAs(const itemObject& source, std::unique_ptr<itemObject>& copy) {
    std::unique_ptr<itemObject> made(new (std::nothrow) Kind(static_cast<const Kind&>(source)));
    if (!made || made->incomplete) return ERR_NOMEM;
    copy = std::move(made);
    return 0;
}
int cloneObject(const itemObject& source, std::unique_ptr<itemObject>& copy) {
    switch (source.kind) {
        case KIND_LINE: return cloneAs<line>(source, copy);
        case KIND_TRIANGLE: return cloneAs<triangle>(source, copy);
        case KIND_QUAD: return cloneAs<quad>(source, copy);
        case KIND_SPHERE: return cloneAs<sphere>(source, copy);
        case KIND_CYLINDER: return cloneAs<cylinder>(source, copy);
        case KIND_DISK: return cloneAs<disk>(source, copy);
        case KIND_BOX: return cloneAs<box>(source, copy);
        case KIND_TETRAHEDRON: return cloneAs<tetrahedron>(source, copy);
        case KIND_PIE_WEDGE: return cloneAs<pieWedge>(source, copy);
        case KIND_LIGHT: return cloneAs<light>(source, copy);
        case KIND_FOG: return cloneAs<fog>(source, copy);
        case KIND_STRING: return cloneAs<stringItem>(source, copy);
        case KIND_FREE_AXES_CUE: return cloneAs<freeAxesCue>(source, copy);
        case KIND_TEXTURE: return cloneAs<texture>(source, copy);
        case KIND_AXES: return cloneAs<axes>(source, copy);
        case KIND_COLOR_SCALE: return cloneAs<colorScale>(source, copy);
        case KIND_MATRIX: return cloneAs<matrix4x4>(source, copy);
        case KIND_SURFACE: return cloneAs<surface>(source, copy);
        case KIND_PATH: return cloneAs<path>(source, copy);
        case KIND_RIBBON: return cloneAs<ribbon>(source, copy);
        case KIND_SCATTER: return cloneAs<scatter>(source, copy);
        case KIND_ISOSURFACE: return cloneAs<isoSurface>(source, copy);
        case KIND_VOXELGRAM: return cloneAs<voxelgram>(source, copy);
        default: return ERR_UNKNOWN_OBJECT_TYPE;
    }
}

// A new object of a kind made by one of the makers below: 0 and the
// object, ERR_NOMEM when it or what it owns cannot be had, or the answer
// for a kind the maker does not make.
int madeObject(itemObject* (*maker)(int32_t), int32_t kind, std::unique_ptr<itemObject>& object,
               int unknown) {
    try {
        object.reset(maker(kind));
    } catch (const std::bad_alloc&) {
        return ERR_NOMEM;
    }
    if (!object) return unknown;
    if (object->incomplete) {
        object.reset();
        return ERR_NOMEM;
    }
    return 0;
}

// The kind of each item of the "Append New object" menu, from id 100 on.
constexpr int32_t kFirstObjectMenuId = 100;
constexpr int32_t kMenuKinds[] = {
    KIND_LINE,    KIND_TRIANGLE,    KIND_QUAD,          KIND_SPHERE,      KIND_CYLINDER,
    KIND_DISK,    KIND_LIGHT,       KIND_PATH,          KIND_RIBBON,      KIND_SURFACE,
    KIND_SCATTER, KIND_ISOSURFACE,  KIND_AXES,          KIND_MATRIX,      KIND_STRING,
    KIND_BOX,     KIND_VOXELGRAM,   KIND_FREE_AXES_CUE, KIND_COLOR_SCALE, KIND_FOG,
    KIND_GROUP,   KIND_TETRAHEDRON, KIND_PIE_WEDGE,     KIND_TEXTURE,
};
constexpr int32_t kMenuKindCount = static_cast<int32_t>(sizeof kMenuKinds / sizeof kMenuKinds[0]);

}  // namespace

int objectList::duplicateObject(const itemObject* source) {
    if (!source) return 0;
    if (source->kind == KIND_GROUP) {
        MessageBeep(MB_OK);
        return 0;
    }
    if (source->kind == KIND_LIGHT && freeLightSlot() < 0) return ERR_TOO_MANY_LIGHTS;
    char name[32] = "";
    if (int err = makeUniqueName(source->kind, name)) return err;
    std::unique_ptr<itemObject> copy;
    if (int err = cloneObject(*source, copy)) return err;
    copyName(copy->name, name);
    if (copy->kind == KIND_COLOR_SCALE) static_cast<colorScale*>(copy.get())->scene = this;
    if (copy->kind == KIND_SCATTER) static_cast<scatter*>(copy.get())->scene = this;
    return adoptNewObject(copy);
}

int objectList::adoptNewObject(std::unique_ptr<itemObject>& object) {
    // The data of a new object count as changed at the next check.
    object->savedDataStamp = 0xFFFF;
    if (int err = append(object.get())) return err;
    itemObject* made = object.release();
    if (made->kind == KIND_LIGHT) static_cast<light*>(made)->lightIndex = takeLightSlot(made);
    return 0;
}

int objectList::createObject(int32_t kindOrMenuId) {
    const int32_t index = kindOrMenuId - kFirstObjectMenuId;
    const int32_t kind = index >= 0 && index < kMenuKindCount ? kMenuKinds[index] : kindOrMenuId;
    if (kind == KIND_LIGHT && freeLightSlot() < 0) return ERR_TOO_MANY_LIGHTS;
    char name[32] = "";
    if (int err = makeUniqueName(kind, name)) return err;
    std::unique_ptr<itemObject> object;
    if (int err = madeObject(newObjectOfKind, kind, object, 0)) return err;
    if (!object)
        if (int err = madeObject(newDataObject, kind, object, ERR_UNKNOWN_OBJECT_TYPE)) return err;
    if (int err = object->setKind(kind)) return err;
    switch (kind) {
        // New axes from the menu are box axes.
        case KIND_AXES:
            if (int err = static_cast<axes*>(object.get())->setAxesType(kAxisFamilyBox)) return err;
            break;
        case KIND_STRING: static_cast<stringItem*>(object.get())->setFontName("Arial"); break;
        case KIND_COLOR_SCALE: static_cast<colorScale*>(object.get())->scene = this; break;
        case KIND_SCATTER: static_cast<scatter*>(object.get())->scene = this; break;
        default: break;
    }
    if (kind == KIND_GROUP) {
        object->setName(name);
        static_cast<groupObject*>(object.get())->scene->setParent(ownerScene);
    } else {
        copyName(object->name, name);
    }
    // The user sets the new object up; a cancelled dialog makes nothing.
    if (int answer = object->openDialog(this)) return answer;
    return adoptNewObject(object);
}

int trivexBase::appendObject(int32_t kind, const double* values, char* name, int32_t lightType,
                             const char* font, const char* text) {
    if (!objects) return ERR_NOMEM;
    // Eight lights at most: each takes one of the scene's GL light slots.
    if (kind == KIND_LIGHT &&
        (objects->countOfKind(KIND_LIGHT) > 7 || objects->freeLightSlot() < 0))
        return ERR_TOO_MANY_LIGHTS;
    if (name[0]) {
        if (!objects->isNameFree(name)) return ERR_NAME_EXISTS;
    } else if (int err = objects->makeUniqueName(kind, name)) {
        return err;
    }
    std::unique_ptr<itemObject> object;
    if (int err = madeObject(newObjectOfKind, kind, object, ERR_UNSUPPORTED)) return err;
    if (int err = object->setKind(kind)) return err;
    if (values) setValues(object.get(), values);
    // The family of new axes comes as the first value.
    if (kind == KIND_AXES)
        if (int err = static_cast<axes*>(object.get())
                          ->setAxesType(values ? TruncateToInt32(values[0]) : 0))
            return err;
    if (kind == KIND_LIGHT && lightType) static_cast<light*>(object.get())->lightType = lightType;
    if (kind == KIND_STRING) {
        auto* item = static_cast<stringItem*>(object.get());
        item->setText(text ? text : "");
        item->setFontName(font && font[0] ? font : "Arial");
    }
    // A colour scale finds the object it follows in this scene's list.
    if (kind == KIND_COLOR_SCALE) static_cast<colorScale*>(object.get())->scene = objects;
    if (kind == KIND_GROUP) {
        object->setName(name);
        static_cast<groupObject*>(object.get())->scene->parentScene = this;
    } else {
        copyName(object->name, name);
    }
    if (int err = objects->append(object.get())) return err;
    itemObject* made = object.release();
    if (kind == KIND_LIGHT) static_cast<light*>(made)->lightIndex = objects->takeLightSlot(made);
    return 0;
}

int trivexBase::appendWaveObject(int32_t kind, char* name) {
    WaveHandle wave = ParseCmdWave();
    if (!wave) return ERR_BAD_WAVE_SPEC;
    int32_t dims = 0;
    int32_t sizes[10] = {};
    if (int err = GetWaveDimSizes(wave, &dims, sizes)) return err;
    if (int err = parseOptionalName(name)) return err;
    if (name[0]) {
        if (!objects->isNameFree(name)) return ERR_NAME_EXISTS;
    } else if (int err = objects->makeUniqueName(kind, name)) {
        return err;
    }
    if (int err = checkWaveShape(kind, dims, sizes)) return err;
    std::unique_ptr<itemObject> object;
    if (int err = madeObject(newDataObject, kind, object, ERR_UNSUPPORTED)) return err;
    copyName(object->name, name);
    if (int err = object->setKind(kind)) return err;
    // A scatter finds its marker objects in the list it joins.
    if (kind == KIND_SCATTER) static_cast<scatter*>(object.get())->scene = objects;
    auto ref = std::make_unique<waveRef>();
    if (int err = GetWaveFolder(wave, &ref->folder)) return err;
    ref->wave = wave;
    ref->dimCount = dims;
    std::memcpy(ref->dimSizes, sizes, sizeof ref->dimSizes);
    object->savedDataStamp = GetWaveChangeStamp(wave);
    ref->stamp = object->savedDataStamp;
    // The limits of the layout the object draws (a surface's source
    // layout, which starts as a matrix), as every later reload computes
    // them: the window and the one its macro rebuilds agree.
    if (int err = computeWaveLimits(ref.get(), reloadLayoutOf(object.get()))) return err;
    object->waveRef = ref.release();
    if (int err = objects->append(object.get())) return err;
    object.release();
    return 0;
}

int trivexBase::appendAttribute(char* attributeName, const double* values, int32_t count,
                                int32_t kind) {
    if (!attributes) return ERR_NOMEM;
    if (attributeName[0]) {
        if (!attributes->isNameFree(attributeName)) return ERR_NAME_EXISTS;
    } else if (int err = attributes->makeUniqueName(kind, attributeName)) {
        return err;
    }
    auto made = std::unique_ptr<attribute>(new (std::nothrow) attribute);
    if (!made) return ERR_NOMEM;
    copyName(made->name, attributeName);
    made->kind = kind;
    if (int err = made->setValues(values, count)) return err;
    if (int err = attributes->append(made.get())) return err;
    made.release();
    return 0;
}

namespace {

// The light type words of AppendToTrivex light=.
int32_t lightTypeOf(const char* word) {
    if (namesEqual(word, "Directional")) return 1;
    if (namesEqual(word, "Positional")) return 2;
    return 0;
}

// The axes type words of AppendToTrivex axes=.
int32_t axesTypeOf(const char* word) {
    if (namesEqual(word, "boxAxes")) return 0x400000;
    if (namesEqual(word, "tripletAxes")) return 0x200000;
    if (namesEqual(word, "CustomAxis")) return 0x100000;
    return 0;
}

int appendString(trivexBase& scene, char* name) {
    char text[TEXT_BUFFER_SIZE] = "";
    if (int err = ParseCmdString(text)) return err;
    char font[TEXT_BUFFER_SIZE] = "Arial";
    name[0] = '\0';
    // The font and the name, in either order, up to the end of the command.
    // A word that is no keyword, or a font or name that cannot be read,
    // refuses the string, as the same word after any other item does.
    for (;;) {
        if (PeekCmdChar() == ',') TakeCmdChar();
        int32_t keyword = -1;
        const int read = ParseCmdKeyword(kAppendKeywords, &keyword);
        if (read == CMD_AT_END) break;
        if (read) return read;
        skipEqualSign();
        if (keyword == APP_STRFONT) {
            if (int err = ParseCmdString(font)) return err;
        } else if (keyword == APP_NAME) {
            if (int err = ParseCmdName(name)) return err;
        }
    }
    return scene.appendObject(KIND_STRING, nullptr, name, 0, font, text);
}

// What the items of one AppendToTrivex made, and what showing them asks
// for: the display entries of a default or next surface or scatter, the
// default axes and the redraw of a next surface or scatter wait for the end of
// the command, so that a refused command can take back all it made and
// leaves the scene as it was.
struct appendRecord {
    struct made {
        std::string name;
        bool attribute;
    };
    std::vector<made> items;
    // The plots a default or next surface or scatter shows at the end of
    // the command; a default plot also brings the default axes.
    struct shownPlot {
        std::string name;
        bool defaultAxes;
    };
    std::vector<shownPlot> shownPlots;
    bool redraw = false;
    // The name S_NewGroupName takes.
    std::string newGroupName;
};

// One item of AppendToTrivex; lastName and entryKind follow the item made.
int appendItem(trivexBase& scene, int32_t keyword, char* lastName, int32_t* entryKind,
               appendRecord& record) {
    char name[TEXT_BUFFER_SIZE] = "";
    double values[16] = {};
    *entryKind = ENTRY_OBJECT;
    for (const valueKind& k : kValueKinds) {
        if (k.keyword != keyword) continue;
        if (int err = parseBracedValues(values, k.count, name)) return err;
        if (int err = checkCreationValues(k, values)) return err;
        const int err = scene.appendObject(k.kind, values, name);
        if (err == 0) copyName(lastName, name);
        return err;
    }
    for (const namedKind& k : kNamedKinds) {
        if (k.keyword != keyword) continue;
        if (int err = ParseCmdName(name)) return err;
        const int err = scene.appendObject(k.kind, nullptr, name);
        if (err == 0) copyName(lastName, name);
        return err;
    }
    for (const waveKind& k : kWaveKinds) {
        if (k.keyword != keyword) continue;
        if (int err = scene.appendWaveObject(k.kind, name)) return err;
        copyName(lastName, name);
        const bool defaultPlot = keyword == APP_DEFAULTSURFACE || keyword == APP_DEFAULTSCATTER;
        if (defaultPlot || keyword == APP_NEXTSURFACE || keyword == APP_NEXTSCATTER) {
            char shown[32] = "";
            scene.objectItems()->lastObjectName(shown);
            record.shownPlots.push_back({shown, defaultPlot});
            record.redraw = record.redraw || !defaultPlot;
        }
        return 0;
    }
    int err = 0;
    switch (keyword) {
        case APP_NAME: return ERR_UNKNOWN_OBJECT_TYPE;
        case APP_STRFONT:
        case APP_AXESTYPE: return ERR_BAD_STRING_KEYWORDS;
        case APP_LIGHT: {
            char word[NAME_BUFFER_SIZE] = "";
            if ((err = ParseCmdName(word))) return err;
            const int32_t type = lightTypeOf(word);
            if (type) {
                if ((err = parseOptionalName(name))) return err;
            } else {
                copyName(name, word);
            }
            err = scene.appendObject(KIND_LIGHT, nullptr, name, type);
            break;
        }
        case APP_AXES: {
            char word[NAME_BUFFER_SIZE] = "";
            if ((err = ParseCmdName(word))) return err;
            values[0] = axesTypeOf(word);
            if (values[0] != 0) {
                if ((err = parseOptionalName(name))) return err;
            } else {
                copyName(name, word);
                if (PeekCmdChar() == ',') TakeCmdChar();
                int32_t next = -1;
                if ((err = ParseCmdKeyword(kAppendKeywords, &next))) return err;
                if (next != APP_AXESTYPE) return 0;
                skipEqualSign();
                if ((err = ParseCmdNumber(&values[0]))) return err;
                if (!numberKept(valueFormat::integer, values[0])) return ERR_BAD_PARAMETER;
            }
            err = scene.appendObject(KIND_AXES, values, name);
            break;
        }
        case APP_STRING: err = appendString(scene, name); break;
        case APP_GROUP:
            if ((err = parseOptionalName(name))) return err;
            err = scene.appendObject(KIND_GROUP, nullptr, name);
            break;
        case APP_NEWGROUP:
            if ((err = scene.objectItems()->makeUniqueName(KIND_GROUP, name))) return err;
            err = scene.appendObject(KIND_GROUP, nullptr, name);
            if (err == 0) record.newGroupName = name;
            break;
        case APP_ATTRIBUTE: {
            int32_t count = 0, kind = 0;
            if (!parseAttributeKeyword(&count, &kind)) return 0;
            attributeDefaults(kind, values);
            char kindName[NAME_BUFFER_SIZE] = "";
            attributeKindName(kind, kindName);
            const std::string list = std::string("ATTRIBUTE=") + kindName + "={...}";
            if ((err = parseAttributeValues(count, values, list.c_str()))) return err;
            if ((err = parseOptionalName(name))) return err;
            if ((err = scene.appendAttribute(name, values, count, kind))) return err;
            *entryKind = ENTRY_ATTRIBUTE;
            break;
        }
        default: return ERR_UNKNOWN_OBJECT_TYPE;
    }
    if (err == 0) copyName(lastName, name);
    return err;
}

}  // namespace

int trivexBase::parseAppend(int32_t showIt) {
    char lastName[32] = "";
    int32_t entryKind = ENTRY_OBJECT;
    appendRecord record;
    int result = 0;
    for (;;) {
        if (PeekCmdChar() == ',') TakeCmdChar();
        int32_t keyword = -1;
        int err = ParseCmdKeyword(kAppendKeywords, &keyword);
        if (err == CMD_AT_END) break;
        if (err == 0) {
            skipEqualSign();
            char made[32] = "";
            int32_t madeKind = ENTRY_OBJECT;
            err = appendItem(*this, keyword, made, &madeKind, record);
            if (made[0]) {
                record.items.push_back({made, madeKind == ENTRY_ATTRIBUTE});
                copyName(lastName, made);
                entryKind = madeKind;
            }
        }
        if (err) {
            result = err;
            break;
        }
    }
    if (result != 0) {
        // A refused command makes nothing: the items it made go again, in
        // the reverse order (none is shown yet).
        for (auto item = record.items.rbegin(); item != record.items.rend(); ++item) {
            if (item->attribute)
                attributes->removeByName(item->name.c_str());
            else
                objects->removeByName(item->name.c_str());
        }
    } else {
        for (const appendRecord::shownPlot& plot : record.shownPlots)
            if (display->appendEntry(plot.name.c_str(), -1, ENTRY_OBJECT, nullptr, 0, 0) == 0 &&
                plot.defaultAxes)
                if ((result = addDefaultAxes()) != 0) break;
        if (result == 0 && !record.newGroupName.empty())
            result = SetOrCreateStrVar("S_NewGroupName", record.newGroupName.c_str(), 0);
        if (result == 0 && record.redraw) redraw();
    }
    if (result == 0 && showIt && lastName[0]) {
        result = display->appendEntry(lastName, -1, entryKind, nullptr, 0, 0);
        if (result == 0) redraw();
    } else if (result == 0 && lastName[0] && display->findByName(lastName, nullptr)) {
        // An entry that names the item already (one left by a cleared
        // list) shows it.
        redraw();
    }
    if (info) info->markForUpdate(PANE_DISPLAY | PANE_OBJECTS | PANE_ATTRIBUTES);
    return result;
}

}  // namespace trivex
