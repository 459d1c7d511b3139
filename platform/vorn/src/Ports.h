// The current drawing port, shared by the routines that read or draw on it.
#pragma once

namespace vorn {

// The current port as GetPort answers it: the port a module set, else the
// default window.
void* currentDrawingPort();
// Makes the default port current again when the given port is current
// (the port is going away).
void forgetDrawingPort(void* port);
// The window that a port stands for: a window handle itself, or the window
// of a window pointer (GetWindowPtrFromHWND); null for any other port.
void* windowOfPort(void* port);

}  // namespace vorn
