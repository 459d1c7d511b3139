// Small services of the host's windows that plug-in windows use: whether
// the host is running a dialog, the host's name of a font number, and the
// host's point-in-rectangle test.
#include "vorn/Host.h"

#include "Export.h"

#include <windows.h>

#include <cstring>

namespace vorn {
namespace {

bool doingDialog = false;

// The host's default font: its number and its name.
constexpr int16_t kDefaultFontNumber = 3;
constexpr char kDefaultFontName[] = "Arial";

}  // namespace

void setHostDoingDialog(bool doing) {
    doingDialog = doing;
}

void resetHostDialogState() {
    doingDialog = false;
}

}  // namespace vorn

// The number of the host's default font, which getfontname names.
VORN_EXPORT int16_t gGenevaFontNumber;
int16_t gGenevaFontNumber = vorn::kDefaultFontNumber;

// Non-zero while the host runs a dialog of its own.
VORN_EXPORT int32_t ZUL_CDECL QVDoingDialog(void) {
    return vorn::doingDialog ? 1 : 0;
}

// The name of a font number (empty for a number the host does not know);
// the buffer holds at least 32 bytes.
VORN_EXPORT void ZUL_CDECL getfontname(int32_t fontNumber, char* name) {
    if (!name) return;
    name[0] = '\0';
    if (fontNumber == vorn::kDefaultFontNumber)
        std::memcpy(name, vorn::kDefaultFontName, sizeof vorn::kDefaultFontName);
}

// Whether the point (vertical, horizontal) lies in the rectangle (top,
// left, bottom, right); the bottom and right edges are outside.
VORN_EXPORT int32_t ZUL_CDECL ptinrect(const int16_t* point, const int16_t* rect) {
    if (!point || !rect) return 0;
    return point[0] >= rect[0] && point[0] < rect[2] && point[1] >= rect[1] && point[1] < rect[3];
}
