// The dialog of a voxelgram: its volume wave, points or cubes, point size,
// tolerance, and up to five levels, each with its value, colour and alpha.
#pragma once

namespace trivex {

class voxelgram;
class objectNameSpace;

// 0 when the user accepted (everything stored at once), 42 when cancelled
// (nothing stored), ERR_NOMEM, or -1 when the dialog could not be shown.
// Without a name list the name stays.
int runVoxelDialog(voxelgram& object, objectNameSpace* names);

}  // namespace trivex
