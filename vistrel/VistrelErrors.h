// Vistrel's result codes. Its own errors are 10000 + k, where k is the item
// of STR# 1100 that explains them; Vorn's codes pass through unchanged.
#pragma once

namespace vistrel {

enum ErrorCode : int {
    VISTREL_ERR_BASE = 10000,
    ERR_BAD_SUPERIOR = VISTREL_ERR_BASE + 1,
    ERR_BAD_STRING = VISTREL_ERR_BASE + 2,
    ERR_BAD_PANE_REFERENCE = VISTREL_ERR_BASE + 3,
    ERR_NOT_INITIALIZED = VISTREL_ERR_BASE + 4,
    ERR_EVENT_ORDER = VISTREL_ERR_BASE + 5,
    ERR_VORN_TOO_OLD = VISTREL_ERR_BASE + 6,
    ERR_FOLDER_NAME = VISTREL_ERR_BASE + 7,
    ERR_NO_CURRENT_FOLDER = VISTREL_ERR_BASE + 8,
    ERR_MOVE_INTO_DESCENDANT = VISTREL_ERR_BASE + 9,
    ERR_BROWSER_NOT_ACTIVE = VISTREL_ERR_BASE + 10,
    ERR_NO_PALETTE = VISTREL_ERR_BASE + 11,
    ERR_TEMPLATE = VISTREL_ERR_BASE + 12,
    ERR_BAD_COMMAND_TEXT = VISTREL_ERR_BASE + 13,
    ERR_NO_SUCH_BUTTON = VISTREL_ERR_BASE + 14,
    ERR_BUTTON_EXISTS = VISTREL_ERR_BASE + 15,
    ERR_NO_FREE_BUTTON = VISTREL_ERR_BASE + 16,
    ERR_BUSY_WITH_COMMANDS = VISTREL_ERR_BASE + 17,
    ERR_MODAL_BROWSER_OPEN = VISTREL_ERR_BASE + 18,
};

// Codes thrown while the browser is built: an allocation, a window or a
// bitmap that could not be made (-1), and the template's window (-2).
enum BuildFailure : int {
    BUILD_FAILED = -1,
    BUILD_TEMPLATE_WINDOW = -2,
};

}  // namespace vistrel
