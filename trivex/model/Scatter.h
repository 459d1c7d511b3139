// The scatter plot: one marker at each row of a wave of x, y, z triplets
// (or of compositions mapped onto a tetrahedron). A marker is one of
// sixteen built-in shapes, extruded text from a text wave, or another
// object of the scene; each marker can take its own shape, colour, size
// and rotation from auxiliary waves, and drop lines join it to the planes,
// axes or points of the plot box.
#pragma once

#include "Item.h"
#include "OutlineText.h"
#include "WaveRef.h"

#include <hostsupport/ZULTypes.h>

#include <cstdint>
#include <memory>

namespace trivex {

class box;
struct sampleGrid;

// Marker shape codes.
enum : int32_t {
    MARKER_POINT = 1,
    MARKER_SPHERE = 2,
    MARKER_CYLINDER = 3,
    MARKER_DISK = 4,
    MARKER_BOX = 5,
    MARKER_AXES = 6,
    MARKER_OBJECT = 7,
    MARKER_TEXT = 8,
    MARKER_CONE = 9,
    MARKER_DOUBLE_CONE = 10,
    MARKER_CONE_AND_DISK = 11,
    MARKER_RING = 12,
    MARKER_DOUBLE_RINGS = 13,
    MARKER_SPHERE_SHELL = 14,
    MARKER_CYLINDER_SHELL = 15,
    MARKER_CONE_SHELL = 16,
    // The marker object is known by name only, until a draw finds it.
    MARKER_PENDING_OBJECT = 17,
};

// How the markers take their colour (scatterColorType).
enum : int32_t {
    SCATTER_COLOR_FIXED = 0,
    SCATTER_COLOR_WAVE = 1,
    SCATTER_COLOR_NONE = 2,
    SCATTER_COLOR_TABLE = 3,
};

// Drop-line bits: to the faces of the plot box, to the axes through the
// centre, to the centre and to the data origin.
enum : int32_t {
    DROP_MIN_X = 0x1,
    DROP_MAX_X = 0x2,
    DROP_MIN_Y = 0x4,
    DROP_MAX_Y = 0x8,
    DROP_MIN_Z = 0x10,
    DROP_MAX_Z = 0x20,
    DROP_X_AXIS = 0x40,
    DROP_Y_AXIS = 0x80,
    DROP_Z_AXIS = 0x100,
    DROP_CENTER = 0x200,
    DROP_ORIGIN = 0x400,
};

class scatter : public itemObject, public outlineTextUser {
public:
    scatter();
    // Every setting of the source, with wave references, a pending marker
    // name and a loaded colour table of its own; the marker object is
    // shared; incomplete when they cannot be had.
    scatter(const scatter& source);
    ~scatter() override;

    void getBounds(boxLimits& limits) override;
    int32_t objectSize() const override { return static_cast<int32_t>(sizeof(scatter)); }
    int nameEquals(const char* text) const override;
    // The rows through which commands set the scatter's properties and its
    // recreation lines write them (the creation line is the scene's).
    const propertySet& properties() const override;
    void getFontName(char* buffer, int32_t element) override;
    void getColorTableScaling(ctabScaling* scaling) const override;
    void getColorTableName(char* buffer) const override;
    int32_t otherWavesChanged() const override;

    // ---- the font cache's view: one text element while markers are text ----
    int32_t fontElementCount() const override { return usesTextMarkers() ? 1 : 0; }
    float fontExtrusion() const override { return textDepth; }
    void setFontListBase(int32_t element, int32_t type, uint32_t base) override;

    bool usesTextMarkers() const { return shape == MARKER_TEXT; }

    // The marker object is gone from the scene: the reference is cleared
    // and the markers fall back from the type wave (markerType 2).
    void forgetMarker(const itemObject* object);
    // 1 when drawing the candidate as this scatter's marker would come back
    // to this scatter (the candidate is the scatter itself, or a chain of
    // scatters whose marker objects ends here), else 0.
    int markerLeadsBack(const itemObject* candidate) const;
    // The object of that name in the scene becomes the marker (shape
    // MARKER_OBJECT); without one the name is kept pending (shape
    // MARKER_PENDING_OBJECT) until a draw finds it. ERR_BAD_PARAMETER for an
    // object whose drawing would come back here, ERR_NOMEM.
    int setMarkerByName(const char* objectName);
    // The pending marker name; null unless shape is MARKER_PENDING_OBJECT.
    const char* pendingMarkerName() const { return pendingName.get(); }

    // Where OBJECTNAME and a pending name look objects up: the object list
    // of the scene that the scatter was added to.
    objectNameSpace* scene = nullptr;

    // ---- fields, in order ----
    itemObject* markerObject = nullptr;
    int32_t markerType = 0;
    int32_t scatterColorType = SCATTER_COLOR_FIXED;
    int32_t sizeType = 0;
    int32_t rotationType = 0;
    int32_t dropLines = 0;
    int32_t markerColorCount = 0;
    int32_t dropLineColorType = 0;
    int32_t rotateFirst = 0;
    ctabScaling markerScaling;
    int32_t quaternary = 0;
    uint32_t textFontList = 0;
    char fontName[32] = "Arial";
    float textDepth = 0.1f;
    int32_t shape = MARKER_SPHERE;
    double size = 1;
    double color[4] = {0, 0, 0, 1};
    double dropLineRGBA[4] = {0, 0, 0, 1};
    double dropLineWidth = 1;
    std::unique_ptr<struct waveRef> typeWave;
    std::unique_ptr<struct waveRef> colorWave;
    std::unique_ptr<struct waveRef> sizeWave;
    std::unique_ptr<struct waveRef> rotationWave;
    std::unique_ptr<struct waveRef> textWave;
    char markerCTab[32] = "";
    // n + 2 RGB triples of markerCTab, loaded on first use.
    std::unique_ptr<float[]> colorTable;
    // The name of a marker object not yet in the scene (see
    // pendingMarkerName); the drawing resolves it.
    std::unique_ptr<char[]> pendingName;
    // Set while the scatter draws, so that a marker that leads back here
    // is not drawn inside itself.
    int32_t drawing = 0;
    // The GL list of one marker of `shape`, compiled by the display list
    // just before it compiles the scatter; that compile calls it at every
    // marker and lets it go (-1), so that a stale name is never called.
    int32_t markerList = -1;
};

}  // namespace trivex
