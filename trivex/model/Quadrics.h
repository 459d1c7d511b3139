// The quadric kinds: the sphere, the cylinder and the disk, with their
// sizes and subdivisions. The drawing (QuadricsDraw.cpp) makes a quadric
// for the object when something asks for it and deletes it after the next
// draw, so quadric attributes reach only the object they are applied to.
#pragma once

#include "Item.h"

#include <cstdint>

namespace trivex {

class quadricShape;

// The most slices, and the most stacks (rings), that a quadric is drawn
// with; an object keeps any count it is given, and more than this are
// drawn as this many. GLU draws slices x stacks facets into the object's
// display list: 1000 of each are a million facets, about a second to
// compile, and each facet of a sphere that fills a 4096-pixel window is
// still 13 pixels wide. Ten times as many would take minutes and
// gigabytes to draw facets that no window shows.
constexpr int32_t kMaxQuadricSubdivisions = 1000;
// The fewest slices and stacks an object keeps through its properties; 0
// draws nothing. (Its dialog takes a count typed there only from 1 on, and
// keeps a 0 it was given.)
constexpr int32_t kMinQuadricSubdivisions = 0;

class quadricObject : public itemObject {
public:
    quadricObject(int32_t slices, int32_t stacks) : slices(slices), stacks(stacks) {}
    // The duplicate starts without a quadric and makes its own.
    quadricObject(const quadricObject& source);
    ~quadricObject() override;

    // The quadric the drawing makes (QuadricsDraw.h); null until then.
    quadricShape* quadric = nullptr;
    int32_t slices;
    // For the disk, the number of rings.
    int32_t stacks;
    // 1: the sphere applies its material; 0 is written to the recreation text.
    int32_t colorType = 1;

    // Takes the subdivisions of a creation list by the rule of the SLICES
    // and STACKS properties: a count of 0 or more is kept (truncated), a
    // negative one or NaN leaves the count as it was.
    void setSubdivisions(double newSlices, double newStacks);
};

class sphere : public quadricObject {
public:
    sphere() : quadricObject(25, 25) {}
    sphere(const sphere& source) = default;
    const propertySet& properties() const override;
    void getBounds(boxLimits& limits) override;
    int32_t objectSize() const override { return static_cast<int32_t>(sizeof(sphere)); }

    double radius = 1;
};

class cylinder : public quadricObject {
public:
    cylinder() : quadricObject(25, 25) {}
    cylinder(const cylinder& source) = default;
    const propertySet& properties() const override;
    void getBounds(boxLimits& limits) override;
    int32_t objectSize() const override { return static_cast<int32_t>(sizeof(cylinder)); }

    double baseRadius = 1, topRadius = 1, height = 1;
};

class disk : public quadricObject {
public:
    disk() : quadricObject(10, 10) {}
    disk(const disk& source) = default;
    const propertySet& properties() const override;
    void getBounds(boxLimits& limits) override;
    int32_t objectSize() const override { return static_cast<int32_t>(sizeof(disk)); }

    double innerRadius = 0, outerRadius = 1;
    // Degrees.
    double startAngle = 0, sweepAngle = 360;
};

}  // namespace trivex
