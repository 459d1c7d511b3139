/*
 * Reads the depths of GL's matrix and attribute stacks and pops them back to a recorded level. A
 * glStackFloor records depths and matrix mode when made, and its destructor compares them with the
 * depths at that moment and pops the difference. The material functions save and reissue both
 * faces through one fixed array layout. All of it acts on the context that is current at the call.
 */
#include "GLStacks.h"

namespace trivex {
namespace {

// Indexed by glStack, as is the table of limits, so the entries of both must keep the order of
// that enum.
constexpr GLenum kDepthQueries[GL_STACK_COUNT] = {
    GL_MODELVIEW_STACK_DEPTH, GL_PROJECTION_STACK_DEPTH, GL_TEXTURE_STACK_DEPTH,
    GL_ATTRIB_STACK_DEPTH, GL_CLIENT_ATTRIB_STACK_DEPTH};
constexpr GLenum kLimitQueries[GL_STACK_COUNT] = {
    GL_MAX_MODELVIEW_STACK_DEPTH, GL_MAX_PROJECTION_STACK_DEPTH, GL_MAX_TEXTURE_STACK_DEPTH,
    GL_MAX_ATTRIB_STACK_DEPTH, GL_MAX_CLIENT_ATTRIB_STACK_DEPTH};
constexpr GLenum kMatrixModes[3] = {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE};

glStackDepths query(const GLenum (&names)[GL_STACK_COUNT]) {
    glStackDepths d;
    // A failed query leaves its entry at the zero it was initialised with.
    for (int i = 0; i < GL_STACK_COUNT; ++i) glGetIntegerv(names[i], &d.depth[i]);
    return d;
}

}  // namespace

glStackDepths glStackDepths::now() {
    return query(kDepthQueries);
}

glStackDepths glStackDepths::limits() {
    return query(kLimitQueries);
}

glStackFloor::glStackFloor() : floor(glStackDepths::now()) {
    glGetIntegerv(GL_MATRIX_MODE, &mode);
}

glStackFloor::~glStackFloor() {
    const glStackDepths was = glStackDepths::now();
    for (int i = STACK_MODELVIEW; i <= STACK_TEXTURE; ++i) {
        // Only deeper stacks are cut back: found at 1 and now at 3, a stack gets two pops, while
        // one now below its floor stays as it is.
        if (was.depth[i] <= floor.depth[i]) continue;
        // glPopMatrix works on the current mode's stack, so the mode must be switched before the
        // pops.
        glMatrixMode(kMatrixModes[i]);
        for (GLint k = was.depth[i]; k > floor.depth[i]; --k) glPopMatrix();
    }
    for (GLint k = was.depth[STACK_ATTRIBUTES]; k > floor.depth[STACK_ATTRIBUTES]; --k)
        glPopAttrib();
    for (GLint k = was.depth[STACK_CLIENT_ATTRIBUTES]; k > floor.depth[STACK_CLIENT_ATTRIBUTES];
         --k)
        glPopClientAttrib();
    // Set last: an attribute level popped brings back the mode of its push.
    glMatrixMode(static_cast<GLenum>(mode));
}

namespace {

constexpr GLenum kFaces[2] = {GL_FRONT, GL_BACK};
constexpr GLenum kMaterialColors[4] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION};

}  // namespace

void readMaterials(faceMaterials& materials) {
    // For each face the four colours start at 0, 4, 8 and 12, and the shininess is at 16, which
    // fills the 17 values.
    for (int f = 0; f < 2; ++f) {
        for (int c = 0; c < 4; ++c)
            glGetMaterialfv(kFaces[f], kMaterialColors[c], &materials[f][4 * c]);
        glGetMaterialfv(kFaces[f], GL_SHININESS, &materials[f][16]);
    }
}

void issueMaterials(const faceMaterials& materials) {
    for (int f = 0; f < 2; ++f) {
        for (int c = 0; c < 4; ++c)
            glMaterialfv(kFaces[f], kMaterialColors[c], &materials[f][4 * c]);
        glMaterialf(kFaces[f], GL_SHININESS, materials[f][16]);
    }
}

glStack currentMatrixStack() {
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    // A mode other than projection or texture is reported as modelview.
    return mode == GL_PROJECTION ? STACK_PROJECTION
           : mode == GL_TEXTURE  ? STACK_TEXTURE
                                 : STACK_MODELVIEW;
}

GLint glStackDepth(glStack stack) {
    GLint depth = 0;
    glGetIntegerv(kDepthQueries[stack], &depth);
    return depth;
}

}  // namespace trivex
