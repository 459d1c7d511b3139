// The dialog of a path or a ribbon: its name, data wave, line width (paths)
// or normals (ribbons), and its colouring: none, a constant colour, a colour
// table with its scaling, or a colour wave.
#pragma once

namespace trivex {

class objectNameSpace;
class path;

// 0 when the user accepted (everything stored), 42 when cancelled (the
// object untouched), -1 when the dialog could not be shown, ERR_NOMEM when
// it could not be made. A refused value keeps the dialog open and stores
// nothing. With a name list the object may be renamed to a name the list
// does not hold; without one it keeps its name.
int runPathDialog(path& object, objectNameSpace* names);

}  // namespace trivex
