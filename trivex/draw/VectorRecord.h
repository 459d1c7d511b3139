// The EPS or PDF export's recording of a scene: GL's feedback of the
// scene, read into gl2ps's primitives. The feedback holds only vertices and
// their colours, so the line width, point size, blending, depth test,
// polygon offset and fog that the scene draws with (and the projection,
// which fog follows) pass through it as markers beside them, and the texts
// that GL draws as bitmaps are kept beside it. Outside an export the
// setters are plain GL calls.
#pragma once

#include <windows.h>

#include <GL/gl.h>

namespace trivex {

// Opens the recording of one gl2ps page, right after gl2ps has begun it:
// GL's feedback goes into a buffer of size floats of the recording's own
// (false when it cannot be had: nothing is recorded). gl2ps's own buffer
// need only hold two floats per text of the page.
bool beginVectorRecord(GLint size);
// Closes it before the page ends: the feedback becomes gl2ps's primitives
// and the texts its texts. The lines and points are tried against the
// depths the window's faces leave at its pixels: what the window hides is
// left out, and what it shows is drawn in front of the faces. False when
// the feedback overflowed the buffer or the depths' memory cannot be had
// (the page then holds nothing).
bool endVectorRecord();

// Gives the recording up when the pass fails before closing it: GL leaves
// the recording's feedback buffer, whose memory goes back, and takes
// gl2ps's own again, empty, so that gl2ps can end its page. Nothing when
// no recording is open.
void abandonVectorRecord();

// glLineWidth and glPointSize, told to gl2ps while a page is recorded
// (outside glBegin and glEnd, as GL asks of them too).
void setLineWidth(GLfloat width);
void setPointSize(GLfloat size);

// Tells the recording the draw state that GL holds now, where it differs
// from what it was last told: after a step that may have changed it
// without the setters above (an attribute pop, a display-list entry, an
// object's polygon offset before a gathered run is drawn).
void recordDrawState();

// While a page is recorded: the text at GL's current raster position, its
// lower left corner there, in gl2ps's font of that name and size (in
// points, a window pixel each) and in the colour given. GL draws text
// from bitmaps (glBitmap) without feedback: without this the page would
// lack it.
void recordText(const char* text, const char* font, GLshort size, const GLfloat colour[4]);

// glPopAttrib of the attributes pushed before, and gl2ps told the draw
// state it restored.
void popAttributes();

}  // namespace trivex
