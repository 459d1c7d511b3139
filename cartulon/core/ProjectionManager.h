// The projection manager: one module-wide current projection (a private
// copy), conversions of points and rectangles between any projection and
// the current one through geographic coordinates, great-circle distances,
// and world/device mapping through a module-wide view transform. Not
// thread-safe: everything runs on the caller's thread.
#pragma once

#include <cstdint>

#include "Geometry.h"
#include "Projection.h"

namespace cartulon {

// Called after the current projection changed, with the cookie and the
// previous projection (or null), which is deleted right after the call.
using ProjectionChangedCallback = void (*)(std::int32_t cookie, const Projection* previous);

// Installs the change callback and its cookie (null: none).
void SetProjectionChangedCallback(ProjectionChangedCallback callback, std::int32_t cookie);
// Installs the view transform used by the mapping routines (null: none);
// the caller keeps it alive while it is installed.
void SetCurrentMapping(CoordinateMapping2D* mapping);

// Replaces the current projection by a copy of p (null: none).
void SetCurrentProjection(const Projection* p);
const Projection* CurrentProjection();

// (x, y) of the current projection to latitude and longitude in degrees;
// nothing is written without a current projection.
void CurrentToGeographicDegrees(double x, double y, double& latitude, double& longitude);

// World to device through the installed mapping, kept in -32618..32617.
void MapToDeviceClamped(double& x, double& y);
double DeviceLengthToWorldCurrent(double length);
void MapToWorld(double& x, double& y);

// Meters between two points given in degrees (latitude, longitude).
double GreatCircleDistance(double lat1, double lon1, double lat2, double lon2);

bool ReprojectPoint(double& x, double& y, Projection& source, Projection& destination);
void ReprojectRectangle(Rectangle2D& r, Projection& source, Projection& destination);

bool ReprojectPointToCurrent(double& x, double& y, Projection& source);
bool ReprojectPointFromCurrent(double& x, double& y, Projection& destination);
void ReprojectRectangleToCurrent(Rectangle2D& r, Projection& source);
void ReprojectRectangleFromCurrent(Rectangle2D& r, Projection& destination);

}  // namespace cartulon
