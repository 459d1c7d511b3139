// The settings of one interpolation, as the two command forms fill them and
// the driver uses them, with the checks that keep sources and destinations
// apart.
#pragma once

#include "RunRules.h"

#include "hostsupport/ZULHost.h"

#include <cstdint>

namespace interp {

// Bits of InterpolationRun::flags.
enum RunFlag : uint32_t {
    RUN_NATURAL_ENDS = 0x004,           // zero second derivative at both ends (/E=2)
    RUN_NO_X_DEST = 0x010,              // no X destination: the Y destination gets X scaling
    RUN_END_NODES_EXTRAPOLATE = 0x020,  // end nodes by polynomial extrapolation (/J=1)
    RUN_END_NODES_FROM_DATA = 0x040,    // the first and last input points as end nodes (/J=2)
    RUN_DEBUG = 0x100,                  // report the nodes and store them in two waves (/B)
};

enum {
    MAX_EXPLICIT_END_NODES = 32,
    MAX_EXTRA_NODES = MAX_EXPLICIT_END_NODES + 2,
};

struct InterpolationRun {
    uint32_t flags;
    int32_t numOutputPoints;  // 0: the driver chooses
    FolderHandle xDestFolder;
    char xDestName[NAME_BUFFER_SIZE];
    int32_t xDestRef;
    FolderHandle yDestFolder;
    char yDestName[NAME_BUFFER_SIZE];
    int32_t yDestRef;
    FolderHandle stdDevFolder;
    char stdDevName[NAME_BUFFER_SIZE];
    int32_t interpolationType;
    int32_t destXMode;
    int32_t numAveragingNodes;
    int32_t extraNodeCount;
    double extraNodeX[MAX_EXTRA_NODES];
    double extraNodeY[MAX_EXTRA_NODES];
    double smoothingFactor;
    double standardDeviation;  // NaN: none given
    FolderHandle xSourceFolder;
    char xSourceName[NAME_BUFFER_SIZE];
    FolderHandle ySourceFolder;
    char ySourceName[NAME_BUFFER_SIZE];
    bool endNodesModeGiven;  // a /J flag was read
};

// Defaults: everything zero, smoothing factor 1, cubic spline, evenly
// spaced destination x, no standard deviation.
void InitInterpolationRun(InterpolationRun* run);
// Sets the end nodes from the data when nodes are pre-averaged, no /J was
// given and the type is not the smoothing spline.
void ApplyDefaultEndNodeRule(InterpolationRun* run);

// Two folder-and-name references name the same object: both names given
// and equal without regard to ASCII case, in the same folder (null: the
// current one).
bool SameDataObject(FolderHandle folderA, const char* nameA, FolderHandle folderB,
                    const char* nameB);
// The checks of names as the old-style command parses them: 10011 when the
// X and Y destinations are the same; 10037 when the standard-deviation wave
// is one of them.
int CheckDestNamesDistinct(const InterpolationRun& run);
// The checks on waves: sources the same (10010), destinations the same
// (10011), a source that is a destination (10012). Null handles never match.
int CheckWavesDistinct(WaveHandle xSource, WaveHandle ySource, WaveHandle xDest, WaveHandle yDest);

// The interpolation itself (the driver): checks the sources, prepares the
// nodes, makes the destination waves and fills them. xSource and stdDevWave
// may be null. The run is changed.
int RunInterpolation(InterpolationRun* run, WaveHandle xSource, WaveHandle ySource,
                     WaveHandle stdDevWave);

}  // namespace interp
