// Result codes of the fit functions, shared by the modules and by their
// host-free computations.
#pragma once

namespace fitshell {

enum FitError {
    FIT_OK = 0,
    // The module's own errors: 10000 + k is item k of its STR# 1100.
    FIT_ERR_VORN_TOO_OLD = 10001,
    FIT_ERR_NO_WAVE = 10002,
    FIT_ERR_NOT_FLOAT = 10003,
    // Vorn's codes, for conditions that the modules' own lists have no text
    // for: a coefficient wave with fewer points than the function reads,
    // more peaks than a function's per-peak tables hold, and a text wave
    // where numbers are needed.
    FIT_ERR_TOO_FEW_POINTS = 10,
    FIT_ERR_TOO_MANY_PEAKS = 414,
    FIT_ERR_TEXT_WAVE = 412,
    // Vorn's codes of the thread-safe build.
    FIT_ERR_VORN_163 = 163,
    FIT_ERR_NOT_MAIN_THREAD = 978,
};

}  // namespace fitshell
