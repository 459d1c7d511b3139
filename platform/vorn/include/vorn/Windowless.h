// What a command that failed for want of a window says, whatever its module
// made of the missing window (Trivex answers "Out of memory.", Vistrel
// "Browser not initialized"): a command failed so when the count of frames
// that could not be made (windowlessAttempts) grew while it ran. The batch
// run of vorn.exe and the benchmark programs report it alike.
#pragma once

#include "vorn/Host.h"

#include <string>

namespace vorn {

// "the command needs a window, which cannot be opened on the display :5
// (error 1400): no X server answers there."
inline std::string windowlessCommandText() {
    return "the command needs a window, which cannot be opened " + windowlessReason() + ".";
}

}  // namespace vorn
