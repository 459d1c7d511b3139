// Glimsey's rules that need neither QuickTime nor Windows: movie paths and
// file records (FSSpec), frame rates and time scales, the packing of Vorn's
// gray and colour data into 32-bit pixels and back, the gray colour table,
// four-character codes and export settings. The DLL and the tests share
// them.
#pragma once

#include "quicktime/QuickTime.h"

#include <hostsupport/NumberTypes.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace glimsey {

// ---- paths and file records (FSSpec) ------------------------------------------

// The longest movie path a movie can be started with, and the longest
// name an FSSpec can hold.
constexpr size_t kMaxMoviePath = 254;
constexpr size_t kMaxSpecPath = 255;
constexpr std::string_view kMovieExtension = ".mov";

// Whether a path ends in exactly ".mov" (lower case) after at least one
// character.
bool EndsInMov(std::string_view path);

// The path a movie is written to. With flatten the movie is first written
// to the path without ".mov" and flattened into that path with ".mov"
// appended; without, ".mov" is appended when it is missing and fits. 0, or
// GLM_PATH_TOO_LONG when the path, or with flatten the flattened file's
// name, has more than kMaxMoviePath characters.
int32_t WorkingMoviePath(std::string_view path, bool flatten, std::string* working);

// An FSSpec of a path: volume 0, folder 0, the path as a
// length-prefixed name followed by a zero byte where there is room. False
// (and spec untouched) for a path of more than kMaxSpecPath characters.
bool MakeFileSpec(std::string_view path, FSSpec* spec);

// A player window's title: the part of the path after its last backslash
// or slash; empty when the path has neither.
std::string TitleOfPath(std::string_view path);

// ---- frame rates ----------------------------------------------------------------

// framesPerSecond of a new movie, kept to 1..60.
int32_t ClampFramesPerSecond(int32_t framesPerSecond);

// A 16.16 frame rate as whole frames per second (shifted left by 16).
constexpr Fixed FixedOfFrames(int32_t framesPerSecond) {
    return static_cast<Fixed>(static_cast<uint32_t>(framesPerSecond) << 16);
}

// The video media's time scale and the duration of one frame in its units:
// a whole rate r gives (r, 1); a fractional rate (from the compression
// dialog) gives (round(rate * 1000), 1000), so that 29.97 frames per second
// stay 29.97. A rate below one thousandth of a frame per second gives the
// smallest scale, 1.
struct VideoTiming {
    TimeScale timeScale;
    TimeValue frameDuration;
};
VideoTiming TimingOfRate(Fixed frameRate);

// ---- Vorn's number types (hostsupport/NumberTypes.h) ----------------------------

// Whether QTsaveImageFile can write data of that type.
bool IsImageNumberType(int32_t numberType);
// Signed and unsigned 8-bit data: gray images of them go through the
// gray colour table unscaled.
bool IsByteType(int32_t numberType);

// ---- pixels ---------------------------------------------------------------------

// A value scaled from min..max to 0..255 ((value - min) * 255 / (max -
// min)), truncated toward zero and kept to 0..255: a value outside
// min..max gives the nearer end, NaN gives 0. max differs from min.
uint8_t ScaledByte(double value, double min, double max);

// A gray image in an 8-bit picture (rows of rowBytes): each row of width
// bytes copied unchanged, as indices of the gray colour table.
void CopyGrayBytes(const void* data, int32_t width, int32_t height, uint8_t* base,
                   int32_t rowBytes);

// A gray image of a type other than 8-bit into a 32-bit ARGB picture:
// alpha 255 and red = green = blue = ScaledByte(value, min, max); when max
// equals min every byte of the picture is 100.
void PackGrayPixels(const void* data, int32_t numberType, int32_t width, int32_t height, double min,
                    double max, uint8_t* base, int32_t rowBytes);

// Three planes (red, green, blue, each width x height values row by row)
// into a 32-bit ARGB picture, alpha 255. Colour takes no min and max: 8-bit
// values are the component itself, 16-bit values give their high byte,
// 32-bit integers and floats (cut toward zero) give bits 8-15 of a value in
// 0..65535, and a value outside 0..65535 gives the nearer end, 0 or 255
// (NaN gives 0). Another number type leaves the picture as it is.
void PackRGBPixels(const void* data, int32_t numberType, int32_t width, int32_t height,
                   uint8_t* base, int32_t rowBytes);

// The red, green and blue planes (width x height bytes each) of a 32-bit
// ARGB picture (rows of rowBytes).
void UnpackARGBPlanes(const uint8_t* base, int32_t rowBytes, int32_t width, int32_t height,
                      uint8_t* planes);

// The gray colour table: 256 entries, entry i of value i and red = green =
// blue = i * 256, in a block of the table's header and its first entry
// followed by room for 256 more.
constexpr int32_t kGrayTableEntries = 256;
constexpr int32_t kGrayColorTableBytes =
    static_cast<int32_t>(sizeof(ColorTable) + kGrayTableEntries * sizeof(ColorSpec));
static_assert(kGrayColorTableBytes == 2064);
void FillGrayColorTable(ColorTable* table, int32_t seed);

// ---- export settings ------------------------------------------------------------

// The four-character code of the first four characters of a text (a
// shorter text is padded with spaces); 0 for a null or empty text.
OSType CodeOfText(const char* text);
// A code as its four characters and a terminating zero.
void TextOfCode(OSType code, char out[5]);

// An exporter's quality code: the integer part of quality * 1024, as a
// 32-bit number (NaN gives 0, a product beyond 32 bits the nearest end).
CodecQ QualityCode(double quality);

// An exporter's depth: 1 to 40 stay, any other value gives 32.
int32_t ExportDepth(int32_t depth);

}  // namespace glimsey
