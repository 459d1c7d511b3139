// The launchers of the object dialogs and of the rename dialog. Each runs
// its dialog on the object and answers 0 when the user accepted (the
// object then holds the new values), 42 when the user cancelled (the object
// is unchanged), -1 when the dialog could not be shown and ERR_NOMEM when
// it could not be made. With a name list the dialog may rename the object
// to a name the list does not hold.
#pragma once

#include <cstdint>

namespace trivex {

class box;
class cornerObject;
class fog;
class freeAxesCue;
class matrix4x4;
class objectNameSpace;
class pieWedge;
class quadricObject;
class stringItem;
class tetrahedron;
class texture;

// Line, triangle and quad (by the object's corner count).
int runCornerDialog(cornerObject& object, objectNameSpace* names);
int runBoxDialog(box& object, objectNameSpace* names);
// Sphere, cylinder or disk by the kind code.
int runQuadricDialog(quadricObject& object, int32_t kind, objectNameSpace* names);
int runFogDialog(fog& object, objectNameSpace* names);
int runFreeAxesCueDialog(freeAxesCue& object, objectNameSpace* names);
int runMatrixDialog(matrix4x4& object, objectNameSpace* names);
int runTextureDialog(texture& object, objectNameSpace* names);
int runStringDialog(stringItem& object, objectNameSpace* names);
int runTetrahedronDialog(tetrahedron& object, objectNameSpace* names);
int runPieWedgeDialog(pieWedge& object, objectNameSpace* names);

// The name in buffer (256 bytes), edited; a legal name is stored back at
// OK, which answers 0 as every dialog does.
int runRenameDialog(char* buffer);

}  // namespace trivex
