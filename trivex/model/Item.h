// The base of every drawable object of a scene: its name and kind, the
// names of the attributes applied to it alone, its vertex block, its hold
// on a data wave, its scene scaling, its material settings, and the
// virtual operations through which the scene lists, the display list, the
// command language and the window reach every kind.
//
// Items live below the scene: what they need of the lists that hold them
// (applying an attribute by name, asking whether a name is free) comes
// through the two small interfaces declared here, which the scene's lists
// implement; the property and rename dialogs come through routines that
// the plug-in installs.
#pragma once

#include "FieldRows.h"
#include "GLValues.h"
#include "LinkedList.h"
#include "PropertyTable.h"
#include "SceneScaling.h"
#include "TrivexErrors.h"

#include <hostsupport/NumConvert.h>
#include <hostsupport/ZULTypes.h>

#include <cstdint>

struct tagLOGFONTA;

namespace trivex {

struct boxLimits;
class recreationText;
struct waveRef;

// The scaling flags of a colour-table scaling: which coordinate of a vertex
// is its value (none of 1, 2, 8, 16: its scene z), and which user limits
// are in force.
enum : uint32_t {
    CTAB_X_RANGE = 1,
    CTAB_Y_RANGE = 2,
    CTAB_OBJECT_Z_RANGE = 4,
    CTAB_XY_RADIUS = 8,
    CTAB_XYZ_RADIUS = 16,
    CTAB_USER_MIN = 32,
    CTAB_USER_MAX = 64,
    CTAB_VOLUME_DATA = 128,
};

// How an object's vertices take their colours from a loaded colour table
// (n colours at 1..n of an array of n + 2 RGB triples): the value range,
// the value's coordinate, the alpha of table colours, and the colours below
// and above the range. A plain record, copied whole. The operations are in
// CtabScaling.h.
struct ctabScaling {
    double rangeMin = 0;
    double rangeMax = 0;
    // (n - 1) / (rangeMax - rangeMin); 0 for a range without extent.
    double indexScale = 0;
    // 1 when the record belongs to an object that colours by a table.
    int32_t present = 0;
    uint32_t scalingFlags = 0;
    int32_t colorCount = 0;
    int32_t colorLimit = 0;
    int32_t inverse = 0;
    double userMin = 0;
    double userMax = 0;
    float ctabAlpha = 1;
    float belowColor[4] = {0, 0, 0, 1};
    float aboveColor[4] = {0, 0, 0, 1};
};

class itemObject;

// The list an object is compiled through: applies one attribute of the
// scene by name to the object (or, without an object, to what follows),
// from the given display position on. 0 or the failure code.
class attributeApplier {
public:
    virtual int applyAttribute(const char* attributeName, itemObject* object, int32_t position) = 0;

protected:
    ~attributeApplier() = default;
};

// The object list an object lives in, as far as the object asks it: whether
// a name is free there, and the object of a name (both without regard to
// case; null when there is none).
class objectNameSpace {
public:
    virtual int isNameFree(const char* name) const = 0;
    virtual itemObject* findByName(const char* name) const = 0;

protected:
    ~objectNameSpace() = default;
};

// The dialogs an object opens. Each answers 0 when the user accepts and 42
// when the user cancels. The plug-in installs them; without them every
// dialog answers 42 and changes nothing.
struct itemDialogs {
    // The property dialog of an object of the given kind code, with the
    // object list whose names it may check.
    int (*propertyDialog)(itemObject* object, int32_t kind, objectNameSpace* names);
    // The rename dialog on a 256-byte buffer that holds the name.
    int (*renameDialog)(char* buffer);
};
void setItemDialogs(const itemDialogs& dialogs);
const itemDialogs& currentItemDialogs();

// What the drawing made in GL for an object and gives back when the object
// goes (a sphere's quadric, a texture's name, a voxelgram's cube list). The
// drawing installs the routine before it makes the first such resource, so
// that an object that holds one always finds it; the kinds that can hold one
// call releaseDrawResources from their destructors. Without an installed
// routine no object holds any, and the call does nothing.
using drawResourceRelease = void (*)(itemObject& object);
void setDrawResourceRelease(drawResourceRelease release);
void releaseDrawResources(itemObject& object);

// One name of an object's own attribute set.
struct attributeNameNode {
    char name[32] = "";
    attributeNameNode* next = nullptr;
};

class itemObject : public genericObject {
public:
    itemObject();
    // The duplicate: the source's name, kind, settings, a new copy of its
    // wave reference, vertex block and attribute set; incomplete when one
    // of them cannot be had.
    itemObject(const itemObject& source);
    itemObject& operator=(const itemObject&) = delete;

    // ---- the virtual operations, in slot order ----
    ~itemObject() override;
    virtual int32_t dataStamp() const;
    virtual int dataChanged() const;
    virtual int openDialog(objectNameSpace* names);
    virtual int promptRename(objectNameSpace* names);
    virtual void getBounds(boxLimits& limits);
    virtual int32_t objectSize() const { return static_cast<int32_t>(sizeof(itemObject)); }
    virtual int nameEquals(const char* text) const;
    virtual int writeRecreation(recreationText& text) {
        (void)text;
        return 0;
    }
    // 1 when the object refers to the wave: its data wave, or the wave of
    // any of its wave-valued property rows; else 0.
    virtual int usesWave(WaveHandle wave) const;
    virtual void getFontName(char* buffer, int32_t element) {
        (void)buffer;
        (void)element;
    }
    virtual void setFontName(const char* fontName) { (void)fontName; }
    virtual int getLogFont(tagLOGFONTA* font, int32_t element) {
        (void)font;
        (void)element;
        return 0;
    }
    virtual void setLogFont(const tagLOGFONTA* font) { (void)font; }
    virtual void setFontMetrics(const int32_t metrics[6], int32_t element) {
        (void)metrics;
        (void)element;
    }
    virtual void setName(const char* text);
    virtual void getColorScaleRange(char* nameBuffer, double* first, double* step,
                                    int32_t colorCount);
    virtual void getColorTableScaling(ctabScaling* scaling) const { scaling->present = 0; }
    virtual void getColorTableName(char* buffer) const { buffer[0] = 0; }
    virtual int32_t otherWavesChanged() const { return 0; }
    virtual void spareHook() {}
    virtual void drawingThreadKilledHook() {}
    virtual void callSpareHook() { spareHook(); }
    virtual void drawingThreadKilled() { drawingThreadKilledHook(); }
    // The rows through which commands set the kind's properties and its
    // recreation lines write them; the base's are the four keywords that
    // every kind without rows of its own takes.
    virtual const propertySet& properties() const;

    // ---- kind and attribute set ----
    // 0; ERR_UNKNOWN_OBJECT_TYPE above 0x800000 (compared unsigned).
    int setKind(int32_t code);
    // Appends the name to the set; 0 or ERR_NOMEM. Duplicates are kept.
    int addObjectAttribute(const char* attributeName);
    // Every entry equal to the old name (without regard to case).
    void renameObjectAttribute(const char* oldName, const char* newName);
    int32_t objectAttributeCount() const;
    // 0 and the name; -1 and an empty buffer for a negative index or one
    // past the set.
    int objectAttributeName(int32_t index, char* buffer) const;
    // The first entry equal to the name (without regard to case);
    // ERR_UNKNOWN_ATTRIBUTE when there is none.
    int removeObjectAttribute(const char* attributeName);
    void clearObjectAttributes();
    // Appends every name of the source's set, in order; the first failure.
    int copyObjectAttributes(const itemObject& source);

    // The steps every property parser starts with: an optional "=", then
    // "{" (3 when it is missing) and one keyword of the table (upper-case
    // words ended by an empty one). 0 with the keyword's index, or the
    // keyword reader's code.
    // The list's end is judged with its values (judgeList).
    static int beginProperty(const char* const* keywords, int32_t* index);

    // Set by a constructor whose allocation failed (the object then holds
    // none of what it could not have); such an object is deleted at once by
    // whoever made it, which answers ERR_NOMEM.
    bool incomplete = false;

    // ---- fields, in order ----
    int32_t savedDataStamp = 0;
    int32_t textureCoordStamp = 0;
    attributeNameNode* attributeNames = nullptr;
    double* vertices = nullptr;
    struct waveRef* waveRef = nullptr;
    struct sceneScaling sceneScaling;
    int32_t scalingMode = 1;
    int32_t kind = 0;
    char name[32] = "";
    int32_t listState = 0;
    int32_t calcNormals = 0;
    int32_t vertexCount = 0;
    attributeApplier* compilingList = nullptr;
    int32_t textureType = 0;
    WaveHandle textureCoordWave = nullptr;
    int32_t clipped = 1;
    int32_t colorMaterialFront = 0;
    int32_t colorMaterialBack = 0;
    int32_t shininess = 0;

protected:
    // A vertex block of count doubles, all 0; ERR_NOMEM when it cannot be
    // had (the old block stays).
    int allocateVertices(int32_t count);
};

// ---- the properties every kind has ----
//
// One row each, declared once here. Their recreation lines are written for
// every object after the kind's own lines, by one call through
// baseProperties(). A kind whose keywords include some of them takes those
// rows into its own table with inheritedRow<Kind, baseRow::...>()
// (PropertyTable.h): the setter stays this one, and the line stays the
// base's.
namespace baseRow {

// The lines of the settings that every kind may have begin with this
// command, the texture lines with kModifyObjectCommand.
inline constexpr char kCommonCommand[] = "modifyObject=";

// 0 none, 1 generated coordinates, 2 from the coordinate wave.
inline constexpr propertyRow<itemObject> textureType{
    "TEXTURETYPE",
    valueShape::listNumbers,
    1,
    [](itemObject& item, const propertyValue& value) -> int {
        const double type = value.numbers[0];
        if (!(type >= 0 && type <= 2)) return ERR_BAD_PARAMETER;
        item.textureType = TruncateToInt32(type);
        return 0;
    },
    getNumber<&itemObject::textureType>,
    " property={ textureType,",
    valueFormat::integer,
    differs<&itemObject::textureType, 0>};
// The wave of texture coordinate pairs (single precision). A name that is
// no wave lets go of the wave the object had.
inline constexpr propertyRow<itemObject> textureCoordWave{
    "TEXTURECWAVE",
    valueShape::wave,
    0,
    [](itemObject& item, const propertyValue& value) -> int {
        item.textureCoordWave = value.wave;
        return value.wave ? 0 : ERR_NO_WAVE;
    },
    [](const itemObject& item, propertyValue& value) { value.wave = item.textureCoordWave; },
    " property={ textureCWave,",
    valueFormat::wavePath,
    [](const itemObject& item) { return item.textureType == 2 && item.textureCoordWave; }};
// A number above 0 sets the flag, any other clears it; written as 1.
inline constexpr propertyRow<itemObject> calcNormals{
    "CALCNORMALS",
    valueShape::listNumbers,
    1,
    setPositiveFlag<&itemObject::calcNormals>,
    [](const itemObject& item, propertyValue& value) {
        value = oneNumber(item.calcNormals ? 1 : 0);
    },
    " property={calcNormals,",
    valueFormat::integer,
    differs<&itemObject::calcNormals, 0>,
    kCommonCommand};
// The GL material parameters that follow the current colour (front and
// back faces); 0 for GL's own. A number that names no such parameter is
// passed over.
inline constexpr char kColorMaterialFrontName[] = "colorMaterialFront";
inline constexpr char kColorMaterialBackName[] = "colorMaterialBack";
inline constexpr propertyRow<itemObject> colorMaterialFront{
    "COLORMATERIALFRONT",
    valueShape::listNumbers,
    1,
    setTakenNumber<&itemObject::colorMaterialFront, isColorMaterialMode, kColorMaterialFrontName>,
    getNumber<&itemObject::colorMaterialFront>,
    " property={colorMaterialFront,",
    valueFormat::integer,
    differs<&itemObject::colorMaterialFront, 0>,
    kCommonCommand};
inline constexpr propertyRow<itemObject> colorMaterialBack{
    "COLORMATERIALBACK",
    valueShape::listNumbers,
    1,
    setTakenNumber<&itemObject::colorMaterialBack, isColorMaterialMode, kColorMaterialBackName>,
    getNumber<&itemObject::colorMaterialBack>,
    " property={colorMaterialBack,",
    valueFormat::integer,
    differs<&itemObject::colorMaterialBack, 0>,
    kCommonCommand};
inline constexpr propertyRow<itemObject> shininess{
    "SHININESS",
    valueShape::listNumbers,
    1,
    setNumberAtLeast<&itemObject::shininess, 0>,
    getNumber<&itemObject::shininess>,
    " property={shininess,",
    valueFormat::integer,
    [](const itemObject& item) { return item.shininess > 0; },
    kCommonCommand};
// 0: the object is drawn outside the clipping planes too.
inline constexpr propertyRow<itemObject> clipped{
    "CLIPPED",
    valueShape::listNumbers,
    1,
    setPositiveFlag<&itemObject::clipped>,
    getNumber<&itemObject::clipped>,
    " property={Clipped,",
    valueFormat::integer,
    [](const itemObject& item) { return item.clipped == 0; },
    kCommonCommand};

}  // namespace baseRow

// The rows above in the order of their lines: what every object writes
// after its kind's lines.
const propertySet& baseProperties();

// Converts a run of doubles to single precision, in order.
void copyDoublesToFloats(const double* doubles, float* floats, int32_t count);

// Lowers each data minimum of the record to the axis' low value and raises
// each maximum to its high value where that widens the range (x, y, z in
// turn). Plain comparisons: a limit that holds NaN stays as it is.
void widenDataLimits(boxLimits& limits, const double low[3], const double high[3]);
// The same with one range for all three axes.
void widenDataLimits(boxLimits& limits, double low, double high);

}  // namespace trivex
