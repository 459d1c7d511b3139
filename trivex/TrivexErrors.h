// Trivex's result codes. Its own errors are 10000 + k, where k is the item
// of STR# 1100 that explains them; Vorn's codes pass through unchanged.
// Codes 10006 to 10008 and 10010 to 10018 name no situation of the
// plug-in; they keep their places so that the later codes keep theirs.
#pragma once

namespace trivex {

enum ErrorCode : int {
    TRIVEX_ERR_BASE = 10000,
    ERR_VORN_TOO_OLD = TRIVEX_ERR_BASE + 1,
    ERR_BAD_COMMAND = TRIVEX_ERR_BASE + 2,
    ERR_UNSPECIFIED = TRIVEX_ERR_BASE + 3,
    ERR_NAME_TOO_LONG = TRIVEX_ERR_BASE + 4,
    ERR_UNSUPPORTED = TRIVEX_ERR_BASE + 5,
    ERR_FILE_PATH_TOO_LONG = TRIVEX_ERR_BASE + 7,
    ERR_BAD_WAVE_SPEC = TRIVEX_ERR_BASE + 9,
    ERR_BAD_RECT = TRIVEX_ERR_BASE + 12,
    ERR_GETTRIVEX_KEYWORD = TRIVEX_ERR_BASE + 19,
    ERR_UNKNOWN_OBJECT_TYPE = TRIVEX_ERR_BASE + 20,
    ERR_BAD_LINK = TRIVEX_ERR_BASE + 21,
    ERR_BAD_LINK_POSITION = TRIVEX_ERR_BASE + 22,
    ERR_NAME_EXISTS = TRIVEX_ERR_BASE + 23,
    ERR_WAVE_DIMENSIONS = TRIVEX_ERR_BASE + 24,
    ERR_DATA_FORMAT = TRIVEX_ERR_BASE + 25,
    ERR_NO_DATA_EXPECTED = TRIVEX_ERR_BASE + 26,
    ERR_OPERATION_NAME_FIRST = TRIVEX_ERR_BASE + 27,
    ERR_WAVE_EXPECTED = TRIVEX_ERR_BASE + 28,
    ERR_POINT_COUNT = TRIVEX_ERR_BASE + 29,
    ERR_NO_DISPLAY_ITEM = TRIVEX_ERR_BASE + 30,
    ERR_BAD_ITEM_TYPE = TRIVEX_ERR_BASE + 31,
    ERR_UNKNOWN_GL_CONSTANT = TRIVEX_ERR_BASE + 32,
    ERR_INDICES_OUTSIDE = TRIVEX_ERR_BASE + 33,
    ERR_UNKNOWN_OBJECT = TRIVEX_ERR_BASE + 34,
    ERR_UNKNOWN_ATTRIBUTE = TRIVEX_ERR_BASE + 35,
    ERR_BAD_ATTRIBUTE_NAME = TRIVEX_ERR_BASE + 36,
    ERR_ATTRIBUTE_NOT_UNIQUE = TRIVEX_ERR_BASE + 37,
    ERR_NEEDS_4X4_WAVE = TRIVEX_ERR_BASE + 38,
    ERR_NEEDS_TRIPLET = TRIVEX_ERR_BASE + 39,
    ERR_NEEDS_TRIPLET_OR_2D = TRIVEX_ERR_BASE + 40,
    ERR_NO_WINDOW = TRIVEX_ERR_BASE + 41,
    ERR_NAME_BEFORE_PROPERTY = TRIVEX_ERR_BASE + 42,
    ERR_UNKNOWN_PROPERTY = TRIVEX_ERR_BASE + 43,
    ERR_UNKNOWN_COLOR_TABLE = TRIVEX_ERR_BASE + 44,
    ERR_MATRIX_NEEDS_4X4 = TRIVEX_ERR_BASE + 45,
    ERR_TOO_MANY_LIGHTS = TRIVEX_ERR_BASE + 46,
    ERR_ONE_MAIN_TRANSFORM = TRIVEX_ERR_BASE + 47,
    ERR_NO_FONT_LIST = TRIVEX_ERR_BASE + 48,
    ERR_BAD_STRING_KEYWORDS = TRIVEX_ERR_BASE + 49,
    ERR_TICK_VALUES_REAL = TRIVEX_ERR_BASE + 50,
    ERR_TICK_VALUES_TEXT = TRIVEX_ERR_BASE + 51,
    ERR_TICK_LABELS_TEXT = TRIVEX_ERR_BASE + 52,
    ERR_UNKNOWN_MODIFY_AXIS = TRIVEX_ERR_BASE + 53,
    ERR_UNKNOWN_AXES_TYPE = TRIVEX_ERR_BASE + 54,
    ERR_BAD_AXIS_NUMBER = TRIVEX_ERR_BASE + 55,
    ERR_ISO_NEEDS_3D = TRIVEX_ERR_BASE + 56,
    ERR_UNKNOWN_ERROR = TRIVEX_ERR_BASE + 57,
    ERR_WAVE_TYPE = TRIVEX_ERR_BASE + 58,
    ERR_MISSING_DATA = TRIVEX_ERR_BASE + 59,
    ERR_COLOR_WAVE_SIZE = TRIVEX_ERR_BASE + 60,
    ERR_OBJECT_NOT_FOUND = TRIVEX_ERR_BASE + 61,
    ERR_EXPECTED_AS = TRIVEX_ERR_BASE + 62,
    ERR_CHILD_NOT_FOUND = TRIVEX_ERR_BASE + 63,
    ERR_PARENT_NOT_FOUND = TRIVEX_ERR_BASE + 64,
    ERR_EXPECTED_GROUP = TRIVEX_ERR_BASE + 65,
    ERR_BAD_OBJECT_NAME = TRIVEX_ERR_BASE + 66,
    ERR_BAD_PARAMETER = TRIVEX_ERR_BASE + 67,
    ERR_TOO_MANY_USER_MENUS = TRIVEX_ERR_BASE + 68,
    ERR_TOO_MANY_TICKS = TRIVEX_ERR_BASE + 69,
    ERR_TOO_MANY_GROUPS = TRIVEX_ERR_BASE + 70,
    ERR_TOO_MANY_CLIP_PLANES = TRIVEX_ERR_BASE + 71,
    ERR_DRAWING_THREAD_BUSY = TRIVEX_ERR_BASE + 72,
    ERR_BAD_OUTER_BOX = TRIVEX_ERR_BASE + 73,
    ERR_WAVE_TOO_LARGE = TRIVEX_ERR_BASE + 74,
    // An EPS or PDF export whose feedback data outgrow the memory there is.
    ERR_VECTOR_TOO_LARGE = TRIVEX_ERR_BASE + 75,
    // A capture whose size, the window's times its output resolution factor,
    // cannot be made.
    ERR_CAPTURE_NOT_MADE = TRIVEX_ERR_BASE + 76,
    // A value that must be a text (a string in quotes, or a string
    // expression) where none could be read.
    ERR_TEXT_EXPECTED = TRIVEX_ERR_BASE + 77,
    // A quadric attribute played where no sphere, cylinder or disk follows
    // it in the display list (and its object, if any, has no quadric).
    ERR_NO_QUADRIC = TRIVEX_ERR_BASE + 78,
    // An attribute of the scene named for removal from an object whose set
    // does not hold it.
    ERR_ATTRIBUTE_NOT_IN_SET = TRIVEX_ERR_BASE + 79,
    TRIVEX_ERR_LAST = ERR_ATTRIBUTE_NOT_IN_SET,
};

// Vorn's codes that Trivex returns itself.
enum : int {
    ERR_NOMEM = 1,              // no memory for a list node, a window or a text
    ERR_NO_WAVE = 2,            // a wave reference without a wave
    ERR_BAD_VALUE = 3,          // a property without its "{", or a value not allowed there
    ERR_BAD_FLAG = 9,           // a flag letter that the command does not take
    ERR_BRACE_EXPECTED = 150,   // a colour list without its "{"
    ERR_OUT_OF_RANGE = 823,     // a value outside its range (a negative radius)
    ERR_PAREN_EXPECTED = 1003,  // /W= without its "("
};

}  // namespace trivex
