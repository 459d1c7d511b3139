// The property dialogs of the display list's operations (transformations,
// projections, viewport, matrix operations, enable and disable, clear, push
// attribute and the other state settings) and the launchers that run them.
// Each edits the entry's name (32 bytes) and parameters in place and
// answers 0 when the user accepted them, 42 when they cancelled (nothing is
// changed then), -1 when the dialog could not be shown and ERR_NOMEM when it
// could not be made; the enable dialog answers 1 when its pop-up named no
// known constant.
#pragma once

#include "PropertyDialog.h"

#include <cstdint>

namespace trivex {

class displayList;
class itemObject;

// The display list's name-free test; none without a list.
nameList operationNames(displayList* list);

int runTranslateDialog(char* name, double* values);
int runRotationDialog(char* name, double* values);
int runScaleDialog(char* name, double* values);
int runMatrixModeDialog(char* name, double* value);
int runLookAtDialog(char* name, double* values, const nameList& names);
// The matrix objects offered are those of the scene the display list
// belongs to; *matrix is the entry's object (may be null) and takes the one
// chosen.
int runMatrixOpDialog(char* name, itemObject** matrix, displayList* list);
// operation: OP_ORTHO or OP_FRUSTUM, which also titles the dialog
// ("Ortho" or "Frustum").
int runOrthoDialog(int32_t operation, char* name, double* values, const nameList& names);
int runPerspectiveDialog(char* name, double* values, const nameList& names);
int runViewPortDialog(char* name, double* values, const nameList& names);
int runPushAttributeDialog(char* name, double* value);
int runEnableDialog(char* name, double* value);
int runClearDialog(char* name, double* value);
int runColorMaterialDialog(char* name, double* values);
int runFrontFaceDialog(char* name, double* value);
int runHintDialog(char* name, double* values);
int runLightModelDialog(char* name, double* values);
int runShadingModelDialog(char* name, double* value);
// values: the plane index, then a, b, c and d.
int runClipPlaneDialog(char* name, double* values);

}  // namespace trivex
