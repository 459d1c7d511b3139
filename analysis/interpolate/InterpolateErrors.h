// Result codes of Interpolate: its own errors (10000 + k, text k of its
// STR# 1100 list) and the codes of Vorn that it returns itself.
#pragma once

namespace interp {

enum InterpolateError : int {
    ERR_TOO_FEW_DEST_POINTS = 10001,  // Number of points must be >= 2.
    ERR_BAD_DERIVATIVE_MODE = 10002,  // Expected 1 ... or 2 ...
    ERR_X_LENGTH = 10008,             // The X wave must have same length as the Y wave.
    ERR_BAD_TYPE = 10009,             // 1 = linear, 2 = cubic spline, 3 = smoothing spline.
    ERR_SOURCES_NOT_DISTINCT = 10010,
    ERR_DESTS_NOT_DISTINCT = 10011,
    ERR_SOURCE_IS_DEST = 10012,
    ERR_TOO_FEW_INPUT_POINTS = 10013,
    ERR_VORN_TOO_OLD = 10014,
    ERR_X_DEST_NAME_TOO_LONG = 10015,
    ERR_Y_DEST_NAME_TOO_LONG = 10016,
    ERR_LINEAR_AVERAGING_NODES = 10017,
    ERR_SPLINE_AVERAGING_NODES = 10018,
    ERR_TOO_FEW_AFTER_CLEANING = 10019,
    ERR_TOO_FEW_AFTER_AVERAGING = 10020,
    ERR_COMPLEX_WAVE = 10021,
    ERR_BAD_NUMBER_TYPE = 10022,
    ERR_TOO_MANY_END_NODES = 10023,
    ERR_BAD_END_NODES_MODE = 10024,
    ERR_BAD_DEST_X_MODE = 10025,
    ERR_LOG_NEEDS_X_DEST = 10026,
    ERR_EVEN_PLUS_NEEDS_X_DEST = 10027,
    ERR_NO_X_DEST = 10028,
    ERR_X_DEST_LENGTH = 10029,
    ERR_X_DEST_TYPE = 10030,
    ERR_TOO_FEW_POSITIVE_X = 10031,
    ERR_BAD_SMOOTHING_FACTOR = 10032,
    ERR_NO_STD_DEV_WAVE = 10034,
    ERR_STD_DEV_LENGTH = 10035,
    ERR_NO_STD_DEV_CONSTANT = 10036,
    ERR_STD_DEV_IS_DEST = 10037,
    ERR_BAD_STD_DEV_FLAG = 10038,
    ERR_NOT_COMPUTABLE = 10039,       // the numbers are beyond what the computation can hold
    ERR_POINTS_OUT_OF_RANGE = 10040,  // /N is no number a wave's length can be
    ERR_BAD_END_NODE = 10041,         // an explicit end node that is not finite
};

// Codes of Vorn that the module returns itself.
enum VornCode : int {
    VORN_NO_MEMORY = 1,
    VORN_NO_WAVE = 2,
    VORN_BAD_FLAG = 9,
    VORN_EXPECTED_EQUALS = 11,
    VORN_DEST_POINTS_BELOW_1 = 18,
    VORN_EXPECTED_OPEN_PAREN = 98,
    VORN_EXPECTED_COMMA = 159,
    VORN_TEXT_WAVE = 374,
};

}  // namespace interp
