/*
 * Turns a kind or operation code into a call of the matching dialog launcher, so that the scene
 * needs to know none of the dialogs. Each routine is one switch in which related codes share a
 * launcher, and a code without a case answers kDialogCancelled, which the caller cannot tell from
 * a user who cancelled. The attribute and operation routines first build a nameList for the
 * launchers that take one. installPropertyDialogs hands the routines to the scene and must run
 * before the scene can open dialogs through them.
 */
#include "DialogTables.h"

#include "AttributeDialogs.h"
#include "AxesDialog.h"
#include "ColorScaleDialog.h"
#include "LightDialogs.h"
#include "ObjectDialogs.h"
#include "OperationDialogs.h"
#include "PathDialog.h"
#include "ScatterDialogs.h"
#include "SurfaceDialog.h"
#include "VoxelDialog.h"

#include "AttributeList.h"
#include "Axes.h"
#include "ColorScale.h"
#include "DisplayList.h"
#include "Item.h"
#include "LightFog.h"
#include "IsoSurface.h"
#include "Matrix4x4.h"
#include "Path.h"
#include "Primitives.h"
#include "Quadrics.h"
#include "Scatter.h"
#include "StringItem.h"
#include "Surface.h"
#include "Texture.h"
#include "Voxelgram.h"
#include "ObjectKinds.h"
#include "SceneDialogs.h"

namespace trivex {

// The kind must be the object's true kind: the static_casts are not checked, and a code that does
// not fit the object's class gives undefined behaviour. A new kind needs its case here, or its
// dialog never opens.
int objectPropertyDialog(itemObject* object, int32_t kind, objectNameSpace* names) {
    if (!object) return kDialogCancelled;
    switch (kind) {
        case KIND_LINE:
        case KIND_TRIANGLE:
        case KIND_QUAD: return runCornerDialog(static_cast<cornerObject&>(*object), names);
        case KIND_BOX: return runBoxDialog(static_cast<box&>(*object), names);
        case KIND_SPHERE:
        case KIND_CYLINDER:
        // The three quadrics share one class and one launcher, so the kind goes along to tell them
        // apart.
        case KIND_DISK: return runQuadricDialog(static_cast<quadricObject&>(*object), kind, names);
        case KIND_FOG: return runFogDialog(static_cast<fog&>(*object), names);
        case KIND_FREE_AXES_CUE:
            return runFreeAxesCueDialog(static_cast<freeAxesCue&>(*object), names);
        case KIND_MATRIX: return runMatrixDialog(static_cast<matrix4x4&>(*object), names);
        case KIND_TEXTURE: return runTextureDialog(static_cast<texture&>(*object), names);
        case KIND_STRING: return runStringDialog(static_cast<stringItem&>(*object), names);
        case KIND_TETRAHEDRON:
            return runTetrahedronDialog(static_cast<tetrahedron&>(*object), names);
        case KIND_PIE_WEDGE: return runPieWedgeDialog(static_cast<pieWedge&>(*object), names);
        // The light's dialogs edit the name through a separate buffer, so the object's own name
        // array is passed beside the light. Which of the two light dialogs opens first depends on
        // the light's type, not on the kind.
        case KIND_LIGHT: return runLightDialog(object->name, static_cast<light*>(object), names);
        case KIND_COLOR_SCALE: return runColorScaleDialog(static_cast<colorScale*>(object), names);
        case KIND_AXES: return runTabbedAxesDialog(static_cast<axes&>(*object), names);
        case KIND_SURFACE:
            // The surface and isosurface kinds use the same launcher; the SURFACE_DIALOG_ constant
            // says which form is meant.
            return runSurfaceDialog(static_cast<surface&>(*object), SURFACE_DIALOG_SURFACE, names);
        case KIND_ISOSURFACE:
            return runSurfaceDialog(static_cast<isoSurface&>(*object), SURFACE_DIALOG_ISO, names);
        case KIND_PATH:
        case KIND_RIBBON: return runPathDialog(static_cast<path&>(*object), names);
        case KIND_SCATTER: return runScatterDialog(static_cast<scatter&>(*object), names);
        case KIND_VOXELGRAM: return runVoxelDialog(static_cast<voxelgram&>(*object), names);
        default: return kDialogCancelled;
    }
}

namespace {

// What the attribute's command refuses, then what GL refuses.
int32_t attributeDialogRefused(int32_t kind, const double* values) {
    // A result of 0 or more marks a refused value and a negative one means no objection, so GL's
    // rules are asked only after the command's own have passed. If the first check gives 2, the
    // answer is 2; if it gives -1, the second check decides.
    const int32_t refused = attributeValueRefused(kind, values);
    return refused >= 0 ? refused : attributeRefusedValue(kind, values);
}

}  // namespace

int attributePropertyDialog(int32_t kind, char* name, double* values, attributeList* names) {
    const nameList list = attributeNames(names);
    // Binds the kind to the check, so that a launcher shared by several kinds, such as the
    // material one, applies the rules of the attribute being edited.
    const valuesCheck check{attributeDialogRefused, kind};
    switch (kind) {
        case ATTR_COLOR:
            // The four components go as separate pointers into values, so the dialog writes
            // straight into the caller's array, which must hold at least four numbers.
            return runColorDialog(name, values, values + 1, values + 2, values + 3, list, check);
        case ATTR_AMBIENT:
        case ATTR_DIFFUSE:
        case ATTR_SPECULAR:
        case ATTR_EMISSION: return runMaterialDialog(name, values, list, check);
        case ATTR_SHININESS: return runShininessDialog(name, values, list, check);
        // Point size and line width share a dialog that differs only in the label and in the kind
        // bound to the check.
        case ATTR_POINT_SIZE: return runLinewidthDialog(name, values, list, "Point Size:", check);
        case ATTR_LINE_WIDTH: return runLinewidthDialog(name, values, list, "Line Width:", check);
        case ATTR_BLEND_FUNC: return runBlendDialog(name, values, list);
        case ATTR_ALPHA_TEST_FUNC: return runAlphaTestDialog(name, values, list, check);
        case ATTR_QUADRIC_DRAW_STYLE: return runQdsDialog(name, values, list, "Draw Style:");
        case ATTR_QUADRIC_ORIENTATION: return runQdsDialog(name, values, list, "Orientation:");
        case ATTR_QUADRIC_NORMALS: return runQdsDialog(name, values, list, "Normals:");
        default: return kDialogCancelled;
    }
}

// Works on the operation's name and its params array in place; the layout of params depends on
// opCode, so the two must belong together.
int operationPropertyDialog(int32_t opCode, char* name, double* params, itemObject** matrix,
                            displayList* names) {
    const nameList list = operationNames(names);
    switch (opCode) {
        case OP_TRANSLATE:
        case OP_DATA_TRANSLATE: return runTranslateDialog(name, params);
        case OP_ROTATE: return runRotationDialog(name, params);
        case OP_SCALE: return runScaleDialog(name, params);
        case OP_MATRIX_MODE: return runMatrixModeDialog(name, params);
        case OP_LOOK_AT: return runLookAtDialog(name, params, list);
        case OP_LOAD_MATRIX:
        case OP_MULTIPLY_MATRIX:
            // The matrix operations refer to a matrix object instead of using params. The pointer
            // to the caller's pointer lets the dialog exchange that object; without it there is
            // nothing to edit, and the answer is as for a cancel.
            return matrix ? runMatrixOpDialog(name, matrix, names) : kDialogCancelled;
        case OP_FRUSTUM:
        // Both projections use the same parameters and dialog, so the code is passed on to say
        // which one is edited.
        case OP_ORTHO: return runOrthoDialog(opCode, name, params, list);
        case OP_PERSPECTIVE: return runPerspectiveDialog(name, params, list);
        case OP_VIEWPORT: return runViewPortDialog(name, params, list);
        case OP_PUSH_ATTRIBUTE: return runPushAttributeDialog(name, params);
        case OP_ENABLE:
        case OP_DISABLE: return runEnableDialog(name, params);
        case OP_CLEAR: return runClearDialog(name, params);
        case OP_CLEAR_COLOR:
            return runColorDialog(name, params, params + 1, params + 2, params + 3, list);
        case OP_COLOR_MATERIAL: return runColorMaterialDialog(name, params);
        case OP_FRONT_FACE: return runFrontFaceDialog(name, params);
        case OP_HINT: return runHintDialog(name, params);
        case OP_LIGHT_MODEL: return runLightModelDialog(name, params);
        case OP_SHADING_MODEL: return runShadingModelDialog(name, params);
        case OP_CLIP_PLANE: return runClipPlaneDialog(name, params);
        default: return kDialogCancelled;
    }
}

void installPropertyDialogs() {
    // Both tables are filled by position, so the order in the braces must follow the members: the
    // rename dialog comes last in each.
    setItemDialogs({objectPropertyDialog, runRenameDialog});
    setSceneDialogs({attributePropertyDialog, operationPropertyDialog, runRenameDialog});
}

}  // namespace trivex
