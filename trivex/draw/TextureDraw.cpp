#include "TextureDraw.h"

#include "DrawContext.h"
#include "SmallRoutines.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>

#include <cstdio>

namespace trivex {

void deleteTextureName(texture& item) {
    // The name belongs to the context it was made in; without a current
    // context it went with that context.
    if (item.textureName && wglGetCurrentContext()) glDeleteTextures(1, &item.textureName);
}

void releaseTexture(texture& item) {
    item.uploaded = 0;
}

namespace {

// Halves the sides that an upload reads (both of a two-dimensional
// texture, the width of the others), none below 1: a side of 0 makes no
// texture, and the recreation line would write a size that its keyword
// does not take back. False when nothing was halved: every such side is 1
// already, or the format or type is one whose size is unknown, which no
// halving mends. The texture then stays empty, and the objects after it are
// drawn untextured, as when it has no source wave, until its data change.
bool halveSides(texture& item, bool twoDimensional) {
    if (item.bytesNeeded() <= 0) return false;
    bool halved = false;
    auto halve = [&halved](int32_t& side) {
        if (side <= 1) return;
        side /= 2;
        halved = true;
    };
    halve(item.width);
    if (twoDimensional) halve(item.height);
    return halved;
}

}  // namespace

void drawTexture(texture& item, drawContext* context) {
    (void)context;
    if (item.dataChanged()) item.uploaded = 0;
    if (!item.uploaded && item.textureName) {
        glDeleteTextures(1, &item.textureName);
        item.textureName = 0;
    }
    if (!item.textureName) {
        glGenTextures(1, &item.textureName);
        if (!item.textureName) return;
    }
    glBindTexture(static_cast<GLenum>(item.textureTarget), item.textureName);

    auto setParameters = [&item](GLenum target) {
        glTexParameteri(target, GL_TEXTURE_WRAP_S, item.wrapS);
        glTexParameteri(target, GL_TEXTURE_WRAP_T, item.wrapT);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, item.magFilter);
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, item.minFilter);
    };
    auto generate = [](GLenum enableBit, GLenum coordinate, int32_t mode) {
        glEnable(enableBit);
        glTexGeni(coordinate, GL_TEXTURE_GEN_MODE, mode);
    };

    // Too little data, or a format or type whose size is unknown, uploads
    // nothing: GL would read past the wave.
    auto enoughData = [&item] {
        const int64_t needed = item.bytesNeeded();
        return item.sourceWave && needed > 0 &&
               static_cast<int64_t>(waveByteSize(item.sourceWave)) >= needed;
    };
    // Too little data halves the sides, with a history line for each
    // halving, down to the size the data hold (or sides of 1) in this one
    // draw: the picture and the sizes the macro writes are the same at
    // every later draw.
    auto fitToData = [&item, &enoughData](bool twoDimensional) {
        char line[128];
        while (!enoughData() && halveSides(item, twoDimensional)) {
            if (twoDimensional)
                std::snprintf(line, sizeof line,
                              "Bad 2D texture specification %s; adjusting height and width\r",
                              item.name);
            else
                std::snprintf(line, sizeof line,
                              "Bad 1D texture specification %s; adjusting width\r", item.name);
            ZULHistoryNotice(line);
        }
        return enoughData();
    };
    auto uploadDone = [&item] {
        item.uploaded = 1;
        item.savedDataStamp = GetWaveChangeStamp(item.sourceWave);
    };

    if (item.textureTarget == GL_TEXTURE_2D) {
        glEnable(GL_TEXTURE_2D);
        setParameters(GL_TEXTURE_2D);
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(item.envMode));
        if (item.sGenMode > 0) generate(GL_TEXTURE_GEN_S, GL_S, item.sGenMode);
        if (item.sPlaneSet) glTexGenfv(GL_S, GL_OBJECT_PLANE, item.sPlane);
        if (item.tGenMode > 0) generate(GL_TEXTURE_GEN_T, GL_T, item.tGenMode);
        if (item.tPlaneSet) glTexGenfv(GL_T, GL_OBJECT_PLANE, item.tPlane);
        // A texture without its source wave waits for one: its sizes are
        // the user's, and shrinking them would find no data either.
        if (item.uploaded || !item.sourceWave) return;
        if (fitToData(true)) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, item.width, item.height, 0,
                         static_cast<GLenum>(item.dataFormat), static_cast<GLenum>(item.dataType),
                         GetWaveDataPtr(item.sourceWave));
            uploadDone();
        }
        return;
    }
    if (item.textureTarget == GL_TEXTURE_1D) {
        glEnable(GL_TEXTURE_1D);
        setParameters(GL_TEXTURE_1D);
        // A mode of 0 generates no coordinate, as for two dimensions.
        if (item.genCoordinate == GL_S && item.sGenMode > 0)
            generate(GL_TEXTURE_GEN_S, GL_S, item.sGenMode);
        if (item.genCoordinate == GL_T && item.tGenMode > 0)
            generate(GL_TEXTURE_GEN_T, GL_T, item.tGenMode);
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(item.envMode));
    }
    if (item.uploaded || !item.sourceWave) return;
    if (fitToData(false)) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, item.width, 0, static_cast<GLenum>(item.dataFormat),
                     static_cast<GLenum>(item.dataType), GetWaveDataPtr(item.sourceWave));
        uploadDone();
    }
}

void uploadTextureBeforeList(texture& item) {
    // Any other target is bound only, and uploads as the draw does.
    if (item.textureTarget != GL_TEXTURE_2D && item.textureTarget != GL_TEXTURE_1D) return;
    if (!item.sourceWave || (item.uploaded && !item.dataChanged())) return;
    // The draw enables the target and the coordinate generation, which
    // belong to the objects after the texture in the play, not to those
    // played before it.
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT);
    drawTexture(item, nullptr);
    glPopAttrib();
}

}  // namespace trivex
