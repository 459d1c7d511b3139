// Small routines shared across the plug-in: wave paths for recreation
// lines, the Alt key, the abort test of long drawing, the default font, the
// top window of Vorn's frame and placement inside it, wave sizes, and the
// scene-compatibility version setting.
#pragma once

#include <hostsupport/ZULTypes.h>

#include <cstdint>

struct tagLOGFONTA;

namespace trivex {

// The wave's data folder as a path that a name can follow, then the wave's
// name (quoted when it needs quotes), into path (FOLDER_PATH_BUFFER_SIZE +
// NAME_BUFFER_SIZE bytes at least). ERR_NO_WAVE without a wave.
int getWavePath(WaveHandle wave, char* path);
// Non-zero while the Alt key is held.
int isAltKeyDown();
// The abort test of long drawing: 0 at once when the abort-check-off flag
// is given and set; otherwise spins the cursor and polls the abort keys: 1
// (with the arrow cursor back) when the user asked to stop, else 0.
int checkAbort(const int32_t* abortCheckOff);
// Arial, 12 units high, normal weight.
void initDefaultLogFont(tagLOGFONTA* font);
// The top child of Vorn's MDI client window.
void* topMDIChild();
// Moves the window back inside Vorn's MDI client with a 20-pixel margin;
// a window under 200 by 100 pixels becomes 250 by 250 at 40, 40.
void fitWindowInFrame(void* window);
// The bytes of a wave's data.
int32_t waveByteSize(WaveHandle wave);

int32_t getVersionSetting();
void setVersionSetting(int32_t version);

// Writes the text of a result code to the history: Trivex's own text for
// its codes, Vorn's for the others; nothing for a code without a text.
void reportInHistory(int code);

// Writes the history line of a value that a field passes over because GL
// takes no such value there (it names no constant or mode of the field, or
// is a width GL refuses): the field keeps what it had, every later draw
// goes on, and a saved window that holds the value still rebuilds.
void notePassedOver(const char* field, double number);

}  // namespace trivex
