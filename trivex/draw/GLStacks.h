// The depths of GL's matrix and attribute stacks, and the floor that brings
// them back to the depths it found: each drawing pass (window, capture,
// page, pick), each play of a display list and each group's play of its
// scene stands on one, and so leaves the stacks and the matrix mode as it
// found them, whatever its entries or a failure part way pushed.
#pragma once

#include <windows.h>

#include <GL/gl.h>

namespace trivex {

// The values of one face's material: four colours of four, a shininess.
constexpr int kMaterialValues = 17;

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
};

// The stacks' depths and the matrix mode of the current context when it is
// made; when it goes, however its scope ends, every stack that stands
// deeper is popped down to its depth then, and the matrix mode is the one
// it found (an entry that switched the mode, played inside a group, would
// otherwise leave the group's pop to the wrong stack). Made and ended with
// one context current.
class glStackFloor {
public:
    glStackFloor();
    ~glStackFloor();
    glStackFloor(const glStackFloor&) = delete;
    glStackFloor& operator=(const glStackFloor&) = delete;

    // The depths it keeps.
    const glStackDepths& depths() const { return floor; }

private:
    glStackDepths floor;
    GLint mode = GL_MODELVIEW;
};

// The materials of the front and back faces (ambient, diffuse, specular and
// emission colours, then the shininess), as GL holds them.
using faceMaterials = float[2][kMaterialValues];
void readMaterials(faceMaterials& materials);
// Makes them GL's current materials again. Mesa's glPopAttrib of the
// lighting state does not bring back a material that a compiled list,
// called since the push, changed: the list's last material stays, where
// the same objects drawn directly leave the material of the push.
void issueMaterials(const faceMaterials& materials);

// The matrix stack that glPushMatrix and glPopMatrix work on now: the
// current matrix mode's.
glStack currentMatrixStack();
// The current depth of one stack.
GLint glStackDepth(glStack stack);

}  // namespace trivex
