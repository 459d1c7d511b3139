// Image files through the Windows Imaging Component: what a file holds,
// its first frame decoded, and pixels encoded as a file. Shared by the
// codecs, the graphics importers and the graphics exporters. Every call
// starts COM on its thread when nobody has.
#pragma once

#include "Internal.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace qtl::wic {

enum class Format { Bmp, Gif, Jpeg, Png, Tiff, Other };

// What a decoder tells of an image without decoding its pixels.
struct Facts {
    Format format = Format::Other;
    uint32_t frames = 0;
    int32_t width = 0;
    int32_t height = 0;
    int16_t depth = 24;  // 32 with alpha, 24 colour, 8 gray
    double dpiX = 72;
    double dpiY = 72;
};

// Pixels to encode: rows of stride bytes in one of these layouts.
enum class Layout { Bgr24, Bgra32, Gray8, Indexed8 };
struct Pixels {
    Layout layout = Layout::Bgr24;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    const uint8_t* data = nullptr;
    std::vector<uint32_t> palette;  // Indexed8: colours as 0xAARRGGBB
};

struct EncodeOptions {
    float quality = -1;  // 0..1 for JPEG; below 0: the encoder's own
    double dpiX = 72;
    double dpiY = 72;
};

// Failures are HRESULTs; E_OUTOFMEMORY when the image is too large to hold.
// The format of the data by its content: a failure when no decoder knows it.
HRESULT Identify(const uint8_t* data, size_t size, Format* format);
HRESULT Inspect(const uint8_t* data, size_t size, Facts* facts);
// The first frame as ARGB rows of width * 4 bytes.
HRESULT Decode(const uint8_t* data, size_t size, std::vector<uint8_t>* argb, int32_t* width,
               int32_t* height);
HRESULT Encode(Format format, const Pixels& pixels, const EncodeOptions& options,
               std::vector<uint8_t>* bytes);

}  // namespace qtl::wic
