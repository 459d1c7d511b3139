// Cartulon's door to GCTP: unit factors, and forward and inverse transforms
// of UTM and state plane. GCTP keeps the state of an initialised transform
// in globals of its own, one set for the forward and one for the inverse
// direction; this layer remembers which set-up each direction holds and
// initialises again only when a conversion asks for a different one.
#pragma once

#include <cstdint>
#include <string>

namespace cartulon {

// Unit codes shared with GCTP.
enum UnitCode : std::int32_t {
    kUnitRadians = 0,
    kUnitFeet = 1,
    kUnitMeters = 2,
    kUnitArcSeconds = 3,
    kUnitDegrees = 4,
    kUnitInternationalFeet = 5,
    kUnitStateZoneTable = 6,
};

// Projection (system) codes shared with GCTP.
enum SystemCode : std::int32_t {
    kSystemGeographic = 0,
    kSystemUTM = 1,
    kSystemStatePlane = 2,
};

constexpr int kGctpParameterCount = 15;

// One transform set-up: system, zone, parameters and spheroid.
struct GctpSetup {
    std::int32_t system = 0;
    std::int32_t zone = 0;
    double parameters[kGctpParameterCount] = {};
    std::int32_t spheroid = 0;

    bool operator==(const GctpSetup& other) const;
};

// The factor that converts a value from one unit code to another; false
// when GCTP knows no such conversion (the factor is then 1).
bool UnitFactor(std::int32_t fromUnit, std::int32_t toUnit, double& factor);

// x, y in meters to longitude, latitude in radians, and back. False when
// the set-up cannot be initialised or the transform reports an error.
bool GctpInverse(const GctpSetup& setup, double x, double y, double& longitude, double& latitude);
bool GctpForward(const GctpSetup& setup, double longitude, double latitude, double& x, double& y);
// Whether GCTP can set the transforms of the set-up up: false for a state
// plane zone that its tables for the spheroid do not hold.
bool GctpInitialises(const GctpSetup& setup);

// The folder that holds the state-plane zone tables nad27sp and nad83sp.
// By default the folder "gctp" beside the module (or beside the program,
// or in its "plugins" folder) that holds this code.
void SetZoneTableFolder(const std::string& folder);
std::string ZoneTableFolder();

}  // namespace cartulon
