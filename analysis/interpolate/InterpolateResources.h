// Resource and control IDs of the Interpolate module, shared by its .rc
// file and its code.
#pragma once

#define IDD_INTERPOLATE 1258
#define IDD_END_NODES 1259

// Interpolate dialog (1258).
#define IDC_DO_IT 1
// In a Windows dialog 2 is also IDCANCEL, the id that Esc sends.
#define IDC_CANCEL 2
#define IDC_TO_CMD_LINE 3
#define IDC_TO_CLIP 4
#define IDC_COMMAND 5
#define IDC_HELP_BUTTON 6
#define IDC_TYPE_LABEL 7
#define IDC_TYPE 8
#define IDC_Y_DATA_LABEL 9
#define IDC_Y_DATA 10
#define IDC_X_DATA_LABEL 11
#define IDC_X_DATA 12
#define IDC_FROM_TARGET 13
#define IDC_Y_DEST_LABEL 14
#define IDC_Y_DEST 15
#define IDC_X_DEST_LABEL 16
#define IDC_X_DEST 17
// The preferences record stores 18 or 19 itself as the checked radio; after a renumbering, stored
// values matching neither id load as IDC_NATURAL.
#define IDC_NATURAL 18
#define IDC_MATCH_FIRST 19
#define IDC_END_POINTS_GROUP 20
#define IDC_DEST_POINTS_LABEL 21
#define IDC_DEST_POINTS 22
#define IDC_DEST_X_LABEL 23
#define IDC_DEST_X 24
#define IDC_PREAVERAGE_LABEL 25
#define IDC_PREAVERAGE 26
#define IDC_NODES_LABEL 27
#define IDC_NODES 28
#define IDC_NODES_UNITS 29
#define IDC_END_NODES_LABEL 30
#define IDC_END_NODES 31
#define IDC_SET_END_NODES 32
#define IDC_SMOOTHING_LABEL 33
#define IDC_SMOOTHING 34
#define IDC_STD_DEV_LABEL 35
#define IDC_STD_DEV 36
#define IDC_STD_DEV_CONSTANT 37

// End-node dialog (1259).
#define IDC_START_X_LABEL 3
// Numbers are reused between the dialogs: 4 is IDC_START_X here but IDC_TO_CLIP in the Interpolate
// dialog, so an id has meaning only together with its dialog.
#define IDC_START_X 4
#define IDC_START_Y_LABEL 5
#define IDC_START_Y 6
#define IDC_END_X_LABEL 7
#define IDC_END_X 8
#define IDC_END_Y_LABEL 9
#define IDC_END_Y 10
#define IDC_LOAD_FROM_DATA 11
