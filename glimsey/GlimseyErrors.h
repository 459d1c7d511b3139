// Glimsey's own result codes. Every export answers 0, one of these, or a
// code of the movie and image layer (negative), sign-extended to 32 bits.
#pragma once

#include "quicktime/QuickTime.h"

#include <cstdint>

namespace glimsey {

enum GlimseyCode : int32_t {
    GLM_OK = 0,

    // An export that needs QuickTime to do its work (starting a movie,
    // reading, writing or exporting an image) while QuickTime is not
    // started (or the layer could not be found): nothing is touched. The
    // others answer as they do with nothing to act on: no movie being
    // written, no player window, no exporter found; a player window
    // cannot be opened.
    GLM_NOT_STARTED = movieToolboxUninitialized,

    // Start-up of QuickTime (QT_InitMovieStuff).
    GLM_QTML_FAILED = 1,          // the layer could not be found, bound or started
    GLM_ENTER_MOVIES_FAILED = 3,  // the Movie Toolbox did not start

    // Movie writing.
    GLM_NO_FRAME_BITMAP = 1,    // the frame's bitmap or device context
    GLM_NO_MEMORY = 2,          // the state block, offscreen picture or frame buffer
    GLM_PATH_TOO_LONG = 7,      // the movie's path (or its flattened name) is too long
    GLM_MOVIE_OPEN = 8,         // a movie is being written already
    GLM_NO_MOVIE = 9,           // no movie is being written
    GLM_DIALOG_CANCELLED = -1,  // QT_GetMovieFile: no file chosen

    // Player windows.
    GLM_NO_WINDOW_CLASS = 4,     // the player window class could not be registered
    GLM_CANNOT_OPEN_MOVIE = 5,   // window, movie file, movie or controller
    GLM_NO_PLAYER_WINDOW = 49,   // no player window to act on
    GLM_INCOMPLETE_WINDOW = -1,  // the window lacks data, movie or controller
    GLM_GRAB_NO_PICTURE = 2,     // the grab's offscreen picture
    GLM_GRAB_NO_PIXELS = 1,      // the grab picture's pixels

    // Image files and picture export.
    GLM_NO_HANDLE = 1,          // a handle or a picture's pixel map
    GLM_IMAGE_TOO_LARGE = 1,    // path, width or height beyond what can be named or made
    GLM_BAD_PLANE_COUNT = 574,  // planes other than 0 (gray) and 3 (colour)
    GLM_NO_EXPORTED_BYTES = 2,  // the exporter wrote nothing
};

}  // namespace glimsey
