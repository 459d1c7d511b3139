// The drawing state that gl2ps cannot read from OpenGL's feedback buffer:
// the feedback holds only vertices and their colours, so while the EPS or
// PDF export records a scene, the line width, point size and blending that
// the scene draws with go to gl2ps as pass-through tokens beside them.
// Outside an export the setters are plain GL calls.
#pragma once

#include <windows.h>

#include <GL/gl.h>

namespace trivex {

// Opens and closes the recording around one gl2ps page: begin right after
// gl2ps has begun its page (its state then holds width 1, size 1 and GL's
// current blending), end before the page ends.
void beginVectorRecord();
void endVectorRecord();

// glLineWidth and glPointSize, told to gl2ps while a page is recorded
// (outside glBegin and glEnd, as GL asks of them too).
void setLineWidth(GLfloat width);
void setPointSize(GLfloat size);

// Tells gl2ps the line width, point size and blending that GL holds now,
// where they differ from what it was last told: after a step that may have
// changed them without the setters above (an attribute pop, a display-list
// attribute or enable entry).
void recordDrawState();

// glPopAttrib of the attributes pushed before, and gl2ps told the line
// width, point size and blending it restored.
void popAttributes();

}  // namespace trivex
