// The depths of GL's matrix and attribute stacks, and the routine that
// brings them back to depths taken earlier: each drawing pass (window,
// capture, page, pick) and each play of a display list leaves the stacks
// as it found them, whatever its entries or a failure part way pushed.
#pragma once

#include <windows.h>

#include <GL/gl.h>

namespace trivex {

// The stacks, in the order of glStackDepths::depth.
enum glStack : int {
    STACK_MODELVIEW,
    STACK_PROJECTION,
    STACK_TEXTURE,
    STACK_ATTRIBUTES,
    STACK_CLIENT_ATTRIBUTES,
    GL_STACK_COUNT
};

struct glStackDepths {
    GLint depth[GL_STACK_COUNT] = {};

    // The current context's depths.
    static glStackDepths now();
    // The most levels each stack of the current context holds.
    static glStackDepths limits();
    // Pops every stack that stands deeper than here down to its depth
    // here. The matrix mode stays as it is unless attribute levels are
    // popped: the last of them brings back the mode of its push.
    void restore() const;
};

// The matrix stack that glPushMatrix and glPopMatrix work on now: the
// current matrix mode's.
glStack currentMatrixStack();
// The current depth of one stack.
GLint glStackDepth(glStack stack);

}  // namespace trivex
