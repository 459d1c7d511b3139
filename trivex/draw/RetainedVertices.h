// The many vertices of a surface's or an isosurface's fill, compiled into a
// vertex buffer of the window's GL context instead of into its display
// list.
//
// Mesa's GL (which Wine's opengl32 uses here) compiles each vertex of a
// display list at 100 to 150 ns (it looks every vertex up in a hash table to
// share equal ones) and into new memory at every compile: a surface of a
// million quads spent most of its compile there. While an object's list
// compiles (a listRecording lives), the fill hands its runs and arrays to a
// batch (a retainedRuns scope); where the batch ends the list is closed,
// the batch goes into a buffer object, and a further list takes what the
// object draws after it. The play calls the list, draws the buffer and calls
// the list after it: the same vertices, attributes and state in the same
// order as one list would give. The buffers stay with the context from one
// compile to the next, and the arrays the batches are gathered in (one set
// for the process, as one batch gathers at a time) stay while any context
// holds buffers, so a recompile of a scene writes into memory it already
// has.
//
// Everything else compiles as before: objects other than these fills, a
// drawing while no list compiles (the draw without lists, picking, an
// export), and a GL without buffer objects.
#pragma once

#include <windows.h>

#include <GL/gl.h>

#include <cstdint>

namespace trivex {

class itemObject;

// Lives while the display list compiles `object` into the list `name`,
// between its glNewList and glEndList: the batches of the object's fill
// close the list and open the next one as they go.
class listRecording {
public:
    listRecording(GLuint name, const itemObject* object);
    ~listRecording();
    listRecording(const listRecording&) = delete;
    listRecording& operator=(const listRecording&) = delete;

private:
    void* state_ = nullptr;
    void* outer_ = nullptr;
};

// Lives around a fill whose runs and arrays may go into a vertex buffer:
// they do while `object`'s own list records (not an object drawn into
// another object's list, such as a scatter's marker), no export gathers the
// runs, and the context has buffer objects. Its end draws the batch at that
// point of the play. The fill calls no GL command of its own between its
// runs inside the scope: only the run functions and retainArrays.
class retainedRuns {
public:
    explicit retainedRuns(const itemObject* object);
    ~retainedRuns();
    retainedRuns(const retainedRuns&) = delete;
    retainedRuns& operator=(const retainedRuns&) = delete;

private:
    bool active_ = false;
};

// Whether a retainedRuns scope gathers on this thread: the run functions
// then hand their calls to the functions below.
bool retaining();
void retainedBegin(GLenum mode);
void retainedEnd();
// x, y, z, w: a vertex whose w is not 1 goes to GL as given.
void retainedVertex(GLfloat x, GLfloat y, GLfloat z, GLfloat w);
void retainedNormal(GLfloat x, GLfloat y, GLfloat z);
void retainedColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void retainedTexCoord(GLfloat s, GLfloat t);

// glDrawArrays(mode, first, count) over three floats a vertex and, when
// given, a normal each: into the batch while retaining (true), else nothing
// (false) and the caller draws them.
bool retainArrays(GLenum mode, const GLfloat* vertices, const GLfloat* normals, int64_t first,
                  int64_t count);

// Plays a compiled list: the list, and the buffers and lists that follow
// it.
void callCompiledList(GLuint name);
// Deletes the lists first .. first + count - 1 of the current context, with
// the buffers and lists that follow them; their buffers are kept for the
// next compile until trimRetainedBuffers. The lists' context must be
// current: without it nothing is deleted.
void deleteCompiledLists(GLuint first, GLsizei count);
// At the end of a scene's compile, or once its lists are deleted for good:
// the current context's kept buffers that no batch took again are deleted,
// and the gathering arrays are given back when no context holds buffers.
void trimRetainedBuffers();
// Before the context is deleted: what was kept for it is dropped (its
// buffers and lists go with it).
void forgetRetainedContext(HGLRC context);
// glGetError for the window's checks: an error that was pending when a
// buffer read its own comes first.
GLenum takeGLError();

}  // namespace trivex
