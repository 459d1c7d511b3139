// Starting and ending the layer: QTML and the Movie Toolbox are counted,
// so nested starts and ends pair up. COM, which the Windows Imaging
// Component needs, is started on the thread that starts QTML and ended
// there again with its last end.
#include "Internal.h"

#include <objbase.h>

#include <mutex>

namespace {

std::mutex startLock;
int32_t qtmlCount = 0;
int32_t moviesCount = 0;
int32_t comStarts = 0;  // CoInitializeEx calls to be paired

}  // namespace

namespace qtl {

bool QtmlStarted() {
    std::lock_guard guard(startLock);
    return qtmlCount > 0;
}

bool MoviesStarted() {
    std::lock_guard guard(startLock);
    return qtmlCount > 0 && moviesCount > 0;
}

}  // namespace qtl

extern "C" {

OSErr InitializeQTML(int32_t) {
    std::lock_guard guard(startLock);
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // A thread whose COM runs in the other model already has what WIC needs.
    if (SUCCEEDED(hr)) ++comStarts;
    ++qtmlCount;
    return noErr;
}

void TerminateQTML(void) {
    std::lock_guard guard(startLock);
    if (qtmlCount == 0) return;
    --qtmlCount;
    if (comStarts > qtmlCount) {
        --comStarts;
        CoUninitialize();
    }
}

OSErr EnterMovies(void) {
    std::lock_guard guard(startLock);
    if (qtmlCount == 0) return movieToolboxUninitialized;
    ++moviesCount;
    return noErr;
}

void ExitMovies(void) {
    std::lock_guard guard(startLock);
    if (moviesCount > 0) --moviesCount;
}

}  // extern "C"
