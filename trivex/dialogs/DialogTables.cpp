#include "DialogTables.h"

#include "ObjectDialogs.h"

#include "AttributeList.h"
#include "DisplayList.h"
#include "Item.h"
#include "LightFog.h"
#include "Matrix4x4.h"
#include "Primitives.h"
#include "Quadrics.h"
#include "StringItem.h"
#include "Texture.h"
#include "ObjectKinds.h"
#include "SceneDialogs.h"

namespace trivex {

int objectPropertyDialog(itemObject* object, int32_t kind, objectNameSpace* names) {
    if (!object) return kDialogCancelled;
    switch (kind) {
        case KIND_LINE:
        case KIND_TRIANGLE:
        case KIND_QUAD: return runCornerDialog(static_cast<cornerObject&>(*object), names);
        case KIND_BOX: return runBoxDialog(static_cast<box&>(*object), names);
        case KIND_SPHERE:
        case KIND_CYLINDER:
        case KIND_DISK:
            return runQuadricDialog(static_cast<quadricObject&>(*object), kind, names);
        case KIND_FOG: return runFogDialog(static_cast<fog&>(*object), names);
        case KIND_FREE_AXES_CUE:
            return runFreeAxesCueDialog(static_cast<freeAxesCue&>(*object), names);
        case KIND_MATRIX: return runMatrixDialog(static_cast<matrix4x4&>(*object), names);
        case KIND_TEXTURE: return runTextureDialog(static_cast<texture&>(*object), names);
        case KIND_STRING: return runStringDialog(static_cast<stringItem&>(*object), names);
        case KIND_TETRAHEDRON:
            return runTetrahedronDialog(static_cast<tetrahedron&>(*object), names);
        case KIND_PIE_WEDGE: return runPieWedgeDialog(static_cast<pieWedge&>(*object), names);
        default: return kDialogCancelled;
    }
}

int attributePropertyDialog(int32_t kind, char* name, double* values, attributeList* names) {
    (void)name;
    (void)values;
    (void)names;
    switch (kind) {
        default: return kDialogCancelled;
    }
}

int operationPropertyDialog(int32_t opCode, char* name, double* params, itemObject** matrix,
                            displayList* names) {
    (void)name;
    (void)params;
    (void)matrix;
    (void)names;
    switch (opCode) {
        default: return kDialogCancelled;
    }
}

void installPropertyDialogs() {
    setItemDialogs({objectPropertyDialog, runRenameDialog});
    setSceneDialogs({attributePropertyDialog, operationPropertyDialog, runRenameDialog});
}

}  // namespace trivex
