// Cartulon's own result codes: 10000 + k is text k of STR# 1100.
#pragma once

#include "hostsupport/ZULTypes.h"

namespace cartulon {

enum CartulonError : int {
    ERR_VORN_TOO_OLD = 10001,
    ERR_DLG_WAVE_TYPE = 10002,
    ERR_WRONG_FILE_TYPE = 10003,
    ERR_DLG_OPTIONAL_ONLY = 10004,
    ERR_LOADER_FAILED = 10005,
    ERR_DIALOG_CANCELLED = 10006,
    ERR_NOT_CATD_DDF = 10007,
    ERR_USER_ABORT = 10008,
    ERR_NO_FOLDER_NAME = 10009,
    ERR_DEM_COMPLEX = 10010,
    ERR_DEM_BYTE = 10011,
    ERR_DEM_UNSIGNED = 10012,
    ERR_NOT_SDTS_CATALOG = 10013,
    ERR_NOT_DEM_EXTENSION = 10014,
    ERR_BAD_PROJECTION_CODE = 10015,
    ERR_DEM_BAD_NUMBER = 10016,
    ERR_DEM_PROFILE_OUTSIDE = 10017,
    // Refusals of flag numbers, each before anything is read or made; the
    // history names the number (unless /Q).
    ERR_NOT_A_NUMBER_TYPE = 10018,
    ERR_PROJECTION_NUMBER = 10019,
    ERR_UNKNOWN_DATUM = 10020,  // no longer returned: an unknown datum fails the load (10005)
    ERR_NOT_A_UTM_ZONE = 10021,
    ERR_NOT_A_STATE_PLANE_ZONE = 10022,
    ERR_PROJECTION_UNITS = 10023,  // no longer returned: such units fail the load (10005)
    ERR_FILL_VALUE = 10024,
};

// A grid too large to be held in memory ends a load with Vorn's own code for
// a failure of memory (VORN_ERR_NOMEM), which Vorn shows with its own text.

}  // namespace cartulon
