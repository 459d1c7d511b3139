// Ridgel's result codes. Its own errors are 10000 + k, where k is the item of
// STR# 1100 that explains them; Vorn's codes pass through unchanged.
#pragma once

namespace ridgel {

enum ErrorCode : int {
    RIDGEL_ERR_BASE = 10000,
    ERR_NEEDS_FPU = RIDGEL_ERR_BASE + 1,  // kept for its place in the list
    ERR_VORN_TOO_OLD = RIDGEL_ERR_BASE + 2,
    ERR_BAD_POLARITY = RIDGEL_ERR_BASE + 3,
    ERR_BAD_BOX_WIDTH = RIDGEL_ERR_BASE + 4,
    ERR_BASE_LENGTH = RIDGEL_ERR_BASE + 5,
    ERR_OUTPUT_VAR_TYPE = RIDGEL_ERR_BASE + 6,  // kept for its place in the list
    ERR_NOT_FLOAT_WAVE = RIDGEL_ERR_BASE + 7,
    ERR_BAD_PEAK_COUNT = RIDGEL_ERR_BASE + 8,
    ERR_EDGES_TOO_SHORT = RIDGEL_ERR_BASE + 9,
    ERR_CENTRES_TOO_SHORT = RIDGEL_ERR_BASE + 10,
    ERR_AMPLITUDES_TOO_SHORT = RIDGEL_ERR_BASE + 11,
    ERR_WIDTHS_TOO_SHORT = RIDGEL_ERR_BASE + 12,
    ERR_X_LENGTH = RIDGEL_ERR_BASE + 13,
    ERR_BAD_EDGE_PERCENT = RIDGEL_ERR_BASE + 14,
    ERR_CENTRE_OUTSIDE = RIDGEL_ERR_BASE + 15,
    ERR_EXPECTED_0_OR_1 = RIDGEL_ERR_BASE + 16,  // kept for its place in the list
    ERR_TOO_FEW_POINTS = RIDGEL_ERR_BASE + 17,
    ERR_BAD_MAX_WIDTH = RIDGEL_ERR_BASE + 18,
};

// Vorn's codes that Ridgel returns itself.
enum : int {
    ERR_ABORTED = -1,     // the user pressed Ctrl-Break
    ERR_NOMEM = 1,        // no memory for a work array
    ERR_NO_WAVE = 2,      // a wave is missing
    ERR_TEXT_WAVE = 374,  // a text wave where numbers are needed
};

}  // namespace ridgel
