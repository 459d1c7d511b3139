// Glimsey's glue to the movie and image layer (qtlayer.dll). The layer is
// found through the REG_SZ value "LibraryFolder" of the key
// "Software\QuickTime Layer" (the current user's, then the machine's) or
// else in the system folder, loaded, and every entry of
// QuickTimeEntries.h bound by name. The entries of QuickTime.h are then
// defined in Glimsey as calls through those bindings; an unbound entry
// does nothing and answers zero.
//
// Start-up and shut-down are serialised with a mutex named after the
// process, so that every copy of Glimsey in a process starts and stops
// QuickTime one at a time.
#pragma once

#include <cstdint>

namespace glimsey::glue {

// The registry key and value that name the layer's folder, and its file.
inline constexpr char kLayerKey[] = "Software\\QuickTime Layer";
inline constexpr char kLayerFolderValue[] = "LibraryFolder";
inline constexpr char kLayerFile[] = "qtlayer.dll";

// Loads and binds the layer (on the first start), then InitializeQTML(0)
// and EnterMovies. GLM_OK, GLM_QTML_FAILED when the layer cannot be found
// or bound or InitializeQTML fails, GLM_ENTER_MOVIES_FAILED when
// EnterMovies fails; a failed start leaves the layer unloaded. Starts
// nest: each successful start needs one stop.
int32_t StartQuickTime();

// Ends the last of the nested starts: beforeStop runs first (while the
// layer is still there), then ExitMovies, TerminateQTML, and the layer is
// unloaded. False when QuickTime was not started.
bool StopQuickTime(void (*beforeStop)());

// Whether QuickTime is started: the layer is loaded and bound and the
// Movie Toolbox entered.
bool Started();

}  // namespace glimsey::glue
