// A texture: the pixel data of a wave with the settings of a one- or
// two-dimensional texture (target, wrapping, filters, environment mode,
// coordinate generation and its planes), which the objects drawn after it
// take. The drawing (TextureDraw.cpp) makes the texture and uploads the
// data.
#pragma once

#include "Item.h"

#include <hostsupport/ZULTypes.h>

#include <cstdint>

namespace trivex {

class texture : public itemObject {
public:
    texture();
    // Copies every setting, the source wave too; the copy makes and
    // uploads its own GL texture at its first draw.
    texture(const texture& source);
    ~texture() override;

    // The wave whose data are uploaded (not owned; null for none).
    void setSourceWave(WaveHandle wave);

    int dataChanged() const override;
    void getBounds(boxLimits& limits) override { (void)limits; }
    int32_t objectSize() const override { return static_cast<int32_t>(sizeof(texture)); }
    const propertySet& properties() const override;
    // The creation line.
    int writeRecreation(recreationText& text) override;

    // Components per pixel of a format and bytes per value of a type; 0
    // for a format or type the texture cannot upload.
    static int32_t componentCount(int32_t format);
    static int32_t bytesPerValue(int32_t type);
    // The bytes an upload of the current settings reads; 0 when the format
    // or type is unknown or a size is not positive, INT64_MAX when more
    // than that.
    int64_t bytesNeeded() const;

    // The largest width and height a texture's data may have: any whole
    // number a size field holds (a larger one is refused). The sizes
    // are the data's (each row of the picture is `width` pixels of the
    // wave): a side beyond what GL takes (16384 in Mesa and most drivers)
    // is drawn from the data sampled down to one it takes.
    static constexpr int32_t kMaxSize = INT32_MAX;

    int32_t textureTarget = 3553;  // GL_TEXTURE_2D
    int32_t genCoordinate = 8192;  // GL_S
    float priority = 1;
    uint32_t textureName = 0;
    int32_t wrapS = 10497, wrapT = 10497;        // GL_REPEAT
    int32_t magFilter = 9729, minFilter = 9729;  // GL_LINEAR
    int32_t envMode = 8448;                      // GL_MODULATE
    int32_t sGenMode = 9217, tGenMode = 9217;    // GL_OBJECT_LINEAR
    int32_t uploaded = 0;
    int32_t width = 64, height = 64;
    int32_t dataType = 5121;    // GL_UNSIGNED_BYTE
    int32_t dataFormat = 6407;  // GL_RGB
    int32_t sPlaneSet = 0, tPlaneSet = 0, rPlaneSet = 0;
    float sPlane[4] = {0.5f, 0, 0, 0.5f};
    float tPlane[4] = {0, 0.5f, 0, 0.5f};
    float rPlane[4] = {0, 0, 0.5f, 0.5f};
    WaveHandle sourceWave = nullptr;
};

}  // namespace trivex
