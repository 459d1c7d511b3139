// Glimsey's start and end of QuickTime, and what its parts share.
#include "Glimsey.h"

#include "QuickTimeGlue.h"

namespace glimsey {

ModuleHandles& Modules() {
    static ModuleHandles handles;
    return handles;
}

FrameBitmap::FrameBitmap(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    bitmap_ = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &pixels_, nullptr, 0);
    dc_ = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (dc_ && bitmap_) previous_ = SelectObject(dc_, bitmap_);
    rowBytes_ = width * 4;
}

FrameBitmap::~FrameBitmap() {
    if (dc_) {
        if (previous_) SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
}

namespace {

void BeforeQuickTimeStops() {
    AbandonMovieWriting();
    ClosePlayerWindows();
}

}  // namespace
}  // namespace glimsey

using namespace glimsey;

// Starts QuickTime: 0, 1 when the layer cannot be found or bound or
// InitializeQTML fails, 3 when EnterMovies fails.
GLIMSEY_EXPORT QT_InitMovieStuff(HINSTANCE classInstance, HMODULE iconModule) {
    Modules() = {classInstance, iconModule};
    try {
        return glue::StartQuickTime();
    } catch (...) {
        return GLM_QTML_FAILED;
    }
}

// Ends QuickTime: the movie being written is abandoned and the player
// windows closed first. Its result carries no meaning.
GLIMSEY_EXPORT QT_QuitMovieStuff() {
    return Shielded(
        [] { return glue::StopQuickTime(BeforeQuickTimeStops) ? GLM_OK : GLM_NOT_STARTED; });
}
