// The vertices that the drawings emit between a begin and an end, as GL's
// glBegin, glVertex, glNormal, glColor, glTexCoord and glEnd take them.
//
// Each call is GL's own, but while an EPS or PDF export records its scene
// (a vertexRunGathering lives): then each run is gathered into arrays of the
// program's own and drawn at its end with one glDrawArrays. Mesa's GL
// (22.x, which Wine's opengl32 uses here), drawing vertices given one by one
// while it is in feedback mode, keeps a reference to each vertex buffer
// they fill and never frees it: every export kept about 40 bytes for each
// vertex it drew, and no context's deletion gives them back. Vertices drawn
// from the program's arrays are read where they lie and nothing is kept.
//
// A GL_QUADS run goes to GL as GL_TRIANGLES, each quad as the same two
// triangles on every road (Mesa draws a quad compiled into a display list
// otherwise than one drawn directly), both ending at the quad's fourth
// corner, whose colour GL gives a flat-shaded quad. Such a run sets what
// varies over a quad (normal, colour, texture coordinate) from the quad's
// first corner on.
//
// While the display list compiles a surface's or an isosurface's fill (a
// retainedRuns scope, RetainedVertices.h), its runs go into a vertex buffer
// instead.
//
// Outside a run the attribute setters set GL's current value, as GL's do;
// after a gathered run GL's current normal, colour and texture coordinate
// are the last the run set, as after an immediate one.
#pragma once

#include <windows.h>

#include <GL/gl.h>

namespace trivex {

// While one lives, on any thread, the runs are gathered and drawn from
// arrays; its end gives the arrays' memory back, and drops undrawn a run
// that a failed drawing left open on its thread. For the export's feedback
// pass, around the whole scene.
class vertexRunGathering {
public:
    vertexRunGathering();
    ~vertexRunGathering();
    vertexRunGathering(const vertexRunGathering&) = delete;
    vertexRunGathering& operator=(const vertexRunGathering&) = delete;
};

// Whether a vertexRunGathering lives: the drawings that give GL vertices
// other than through the runs (GLU's shapes) then give them through runs.
bool runsGathered();

void runBegin(GLenum mode);
void runEnd();

void runVertex3f(GLfloat x, GLfloat y, GLfloat z);
void runVertex3fv(const GLfloat* v);
void runVertex3d(GLdouble x, GLdouble y, GLdouble z);
void runVertex3dv(const GLdouble* v);
void runVertex4fv(const GLfloat* v);

void runNormal3f(GLfloat x, GLfloat y, GLfloat z);
void runNormal3fv(const GLfloat* n);
void runNormal3d(GLdouble x, GLdouble y, GLdouble z);
void runNormal3dv(const GLdouble* n);

void runColor3f(GLfloat r, GLfloat g, GLfloat b);
void runColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void runColor4fv(const GLfloat* c);
void runColor3dv(const GLdouble* c);
void runColor4d(GLdouble r, GLdouble g, GLdouble b, GLdouble a);
void runColor4dv(const GLdouble* c);

void runTexCoord2f(GLfloat s, GLfloat t);
void runTexCoord2fv(const GLfloat* st);

}  // namespace trivex
