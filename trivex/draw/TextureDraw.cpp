#include "TextureDraw.h"

#include "DrawContext.h"
#include "SmallRoutines.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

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

// The sides GL makes a texture of for the data's `width` x `height`
// (height 1 for a one-dimensional texture): each at most GL's largest side,
// the larger halved while GL's proxy of the texture refuses the whole.
void sidesGLTakes(const texture& item, bool twoDimensional, int32_t& width, int32_t& height) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    largest = std::max<GLint>(largest, 1);
    width = std::min(item.width, largest);
    height = twoDimensional ? std::min(item.height, largest) : 1;
    const auto format = static_cast<GLenum>(item.dataFormat);
    const auto type = static_cast<GLenum>(item.dataType);
    for (;;) {
        // A proxy is tried at once, also while a list compiles.
        if (twoDimensional)
            glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA, width, height, 0, format, type, nullptr);
        else
            glTexImage1D(GL_PROXY_TEXTURE_1D, 0, GL_RGBA, width, 0, format, type, nullptr);
        GLint made = 0;
        glGetTexLevelParameteriv(twoDimensional ? GL_PROXY_TEXTURE_2D : GL_PROXY_TEXTURE_1D, 0,
                                 GL_TEXTURE_WIDTH, &made);
        if (made != 0 || (width == 1 && height == 1)) return;
        if (width >= height)
            width = std::max(width / 2, 1);
        else
            height = std::max(height / 2, 1);
    }
}

// Uploads the source wave's pixels, `item.width` in a row, into the bound
// texture. A picture larger than GL takes is sampled down to the sides it
// takes: each pixel of the texture takes the data's pixel at its centre, so
// each row of the texture holds the pixels of one row of the data. Without
// the memory for the sampled copy no texture is drawn, and the history says
// so.
void uploadPixels(texture& item, bool twoDimensional) {
    int32_t width = 0, height = 0;
    sidesGLTakes(item, twoDimensional, width, height);
    const auto format = static_cast<GLenum>(item.dataFormat);
    const auto type = static_cast<GLenum>(item.dataType);
    const auto* data = static_cast<const unsigned char*>(GetWaveDataPtr(item.sourceWave));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int32_t dataHeight = twoDimensional ? item.height : 1;
    // The sampled copy, when one is made, lives until GL has taken it.
    std::vector<unsigned char> sampled;
    if (width < item.width || height < dataHeight) {
        const auto pixelBytes = static_cast<size_t>(texture::componentCount(item.dataFormat) *
                                                    texture::bytesPerValue(item.dataType));
        // More than the address space holds is as little memory.
        const uint64_t bytes = static_cast<uint64_t>(pixelBytes) * static_cast<uint64_t>(width) *
                               static_cast<uint64_t>(height);
        try {
            if (bytes > SIZE_MAX) throw std::bad_alloc();
            sampled.resize(static_cast<size_t>(bytes));
        } catch (const std::bad_alloc&) {
            char line[200];
            std::snprintf(line, sizeof line,
                          "Texture %s: no memory to sample its %d x %d pixels down to the %d x %d "
                          "that GL takes; it is not drawn.\r",
                          item.name, static_cast<int>(item.width), static_cast<int>(dataHeight),
                          static_cast<int>(width), static_cast<int>(height));
            ZULHistoryNotice(line);
            return;
        }
        // The data's pixel at the centre of each of the texture's, in
        // sides of up to 2^31: the products stay in 64 bits.
        auto centre = [](int64_t at, int64_t from, int64_t to) {
            return static_cast<size_t>((2 * at + 1) * from / (2 * to));
        };
        const size_t rowBytes = pixelBytes * static_cast<size_t>(item.width);
        unsigned char* out = sampled.data();
        for (int32_t y = 0; y < height; ++y) {
            const unsigned char* row = data + centre(y, dataHeight, height) * rowBytes;
            for (int32_t x = 0; x < width; ++x, out += pixelBytes)
                std::memcpy(out, row + centre(x, item.width, width) * pixelBytes, pixelBytes);
        }
        data = sampled.data();
    }
    if (twoDimensional)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, format, type, data);
    else
        glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, width, 0, format, type, data);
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
            uploadPixels(item, true);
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
        uploadPixels(item, false);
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
