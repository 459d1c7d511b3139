// The dialog of a surface: its name, source layout and data wave, what is
// drawn, the colouring of the fill and of the grid lines and points, the
// line width and the texture settings. The isosurface uses it too, with its
// iso value in place of the plane and a source that cannot change.
#pragma once

namespace trivex {

class objectNameSpace;
class surface;

enum surfaceDialogMode : int {
    SURFACE_DIALOG_SURFACE = 0,
    SURFACE_DIALOG_ISO = 1,
};

// 0 when the user accepted (everything stored), 42 when cancelled (the
// object untouched), -1 when the dialog could not be shown, ERR_NOMEM when
// it could not be made. A refused value keeps the dialog open and stores
// nothing. With a name list the surface may be renamed to a name the list
// does not hold; without one it keeps its name.
int runSurfaceDialog(surface& object, surfaceDialogMode mode, objectNameSpace* names);

}  // namespace trivex
