#include "VectorRecord.h"

#include <gl2ps.h>

namespace trivex {
namespace {

// What gl2ps was last told; one page is recorded at a time (gl2ps keeps a
// single page).
struct recordedState {
    bool open = false;
    GLfloat lineWidth = 1;
    GLfloat pointSize = 1;
    bool blending = false;
    GLint blendSource = GL_ONE;
    GLint blendDestination = GL_ZERO;
};
recordedState recorded;

// gl2ps writes two blendings: the usual one by the source's alpha, and
// none (GL_ONE, GL_ZERO). Any other function that takes the source by its
// alpha is written as the first; one that takes the source whole as the
// second.
void recordBlendFunction(GLint source, GLint destination) {
    if (source == recorded.blendSource && destination == recorded.blendDestination) return;
    recorded.blendSource = source;
    recorded.blendDestination = destination;
    if (source == GL_ONE)
        gl2psBlendFunc(GL_ONE, GL_ZERO);
    else
        gl2psBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void recordLineWidth(GLfloat width) {
    if (!recorded.open || width == recorded.lineWidth) return;
    recorded.lineWidth = width;
    gl2psLineWidth(width);
}

void recordPointSize(GLfloat size) {
    if (!recorded.open || size == recorded.pointSize) return;
    recorded.pointSize = size;
    gl2psPointSize(size);
}

}  // namespace

void beginVectorRecord() {
    recorded = recordedState();
    recorded.open = true;
    // gl2ps took GL's blending as it stood when its page began.
    recorded.blending = glIsEnabled(GL_BLEND) == GL_TRUE;
    glGetIntegerv(GL_BLEND_SRC, &recorded.blendSource);
    glGetIntegerv(GL_BLEND_DST, &recorded.blendDestination);
    recordDrawState();
}

void endVectorRecord() {
    recorded.open = false;
}

void setLineWidth(GLfloat width) {
    glLineWidth(width);
    recordLineWidth(width);
}

void setPointSize(GLfloat size) {
    glPointSize(size);
    recordPointSize(size);
}

void recordDrawState() {
    if (!recorded.open) return;
    GLfloat width = 1, size = 1;
    glGetFloatv(GL_LINE_WIDTH, &width);
    glGetFloatv(GL_POINT_SIZE, &size);
    recordLineWidth(width);
    recordPointSize(size);
    GLint source = GL_ONE, destination = GL_ZERO;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    recordBlendFunction(source, destination);
    const bool blending = glIsEnabled(GL_BLEND) == GL_TRUE;
    if (blending != recorded.blending) {
        recorded.blending = blending;
        if (blending)
            gl2psEnable(GL2PS_BLEND);
        else
            gl2psDisable(GL2PS_BLEND);
    }
}

void popAttributes() {
    glPopAttrib();
    recordDrawState();
}

}  // namespace trivex
