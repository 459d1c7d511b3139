// The kinds built from explicit geometry: the line, the triangle and the
// quad (two, three or four corners, each with a colour), the box centred on
// the origin, the tetrahedron and the pie wedge.
#pragma once

#include "Item.h"

#include <cstdint>

namespace trivex {

// Line, triangle and quad: the corners in the vertex block (x, y, z each)
// and one RGBA colour per corner.
class cornerObject : public itemObject {
public:
    explicit cornerObject(int32_t corners);
    // Incomplete as the base's copy is.
    cornerObject(const cornerObject& source) = default;

    const propertySet& properties() const override;

    // Two, three or four.
    const int32_t cornerCount;
    // 0 the current colour, 1 colour 0 for the whole object, 2 a colour per
    // corner.
    int32_t colorType = 0;
    float colors[4][4] = {};
};

class line : public cornerObject {
public:
    line() : cornerObject(2) {}
    line(const line& source) = default;
    // A line widens no limits.
    void getBounds(boxLimits& limits) override { (void)limits; }
    int32_t objectSize() const override { return static_cast<int32_t>(sizeof(line)); }
};

class triangle : public cornerObject {
public:
    triangle() : cornerObject(3) {}
    triangle(const triangle& source) = default;
    void getBounds(boxLimits& limits) override;
    int32_t objectSize() const override { return static_cast<int32_t>(sizeof(triangle)); }
};

class quad : public cornerObject {
public:
    quad() : cornerObject(4) {}
    quad(const quad& source) = default;
    void getBounds(boxLimits& limits) override;
    int32_t objectSize() const override { return static_cast<int32_t>(sizeof(quad)); }
};

// The full sizes along x, y and z are the vertex block.
class box : public itemObject {
public:
    box();
    box(const box& source) = default;
    const propertySet& properties() const override;
    void getBounds(boxLimits& limits) override;
    int32_t objectSize() const override { return static_cast<int32_t>(sizeof(box)); }
};

// Style bits of the tetrahedron.
enum : int32_t {
    TETRA_EDGES = 1,  // the edges in the vertex colours
    TETRA_FACES = 2,
    TETRA_SPHERES = 4,  // a sphere at each vertex
    TETRA_WIRE = 8,     // the edges in the wire colour
};

// Four vertices (the vertex block, x, y, z each) drawn as edges, faces and
// vertex spheres.
class tetrahedron : public itemObject {
public:
    tetrahedron();
    tetrahedron(const tetrahedron& source) = default;
    const propertySet& properties() const override;
    // The creation line.
    int writeRecreation(recreationText& text) override;
    // The display list never asks a tetrahedron for bounds.
    void getBounds(boxLimits& limits) override { (void)limits; }
    int32_t objectSize() const override { return static_cast<int32_t>(sizeof(tetrahedron)); }

    int32_t style = TETRA_EDGES;
    float radii[4] = {0.2f, 0.2f, 0.2f, 0.2f};
    float vertexColors[4][4] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    float wireColor[4] = {0, 0, 0, 1};
};

// A sector of an annulus between two radii and two angles (degrees,
// counter-clockwise from x), extruded from zMin to zMax and moved by the
// translation. It has no vertex block.
// The most angular steps a pie wedge is drawn with (it keeps any count it
// is given; a larger one is drawn as this many). Each step draws four facets
// (the top, the bottom and the two curved sides), so 10000 steps draw in a few
// milliseconds; a wedge that fills a 4096-pixel window is 12900 pixels
// round its full circle, so more steps than this would not be seen.
constexpr int32_t kMaxWedgeSlices = 10000;

class pieWedge : public itemObject {
public:
    pieWedge() = default;
    pieWedge(const pieWedge& source) = default;
    const propertySet& properties() const override;
    // The creation line.
    int writeRecreation(recreationText& text) override;
    // The display list never asks a pie wedge for bounds.
    void getBounds(boxLimits& limits) override { (void)limits; }
    int32_t objectSize() const override { return static_cast<int32_t>(sizeof(pieWedge)); }

    float rMin = 0, rMax = 1;
    float zMin = 0, zMax = 1;
    float translation[3] = {0, 0, 0};
    float startAngle = 0, endAngle = 90;
    int32_t slices = 20;
    // 0 the current colour, 1 the top colour everywhere, 2 the top colour
    // on the bottom and top and the sides colour on the sides.
    int32_t colorMode = 0;
    float topColor[4] = {0, 0, 0, 1};
    float sidesColor[4] = {0, 0, 0, 1};
};

}  // namespace trivex
