// Image files as Vorn uses them: data saved through QTsaveImageFile and
// read back through getImageFileInfoWork and QT_readImage, JPEG data in
// memory, pictures rendered by GLMDLL_GetFlattendPictureBits and the list
// of exporters.
#include "GlimseyFixture.h"

#include <cstring>
#include <limits>

namespace {

using namespace glimseytest;

constexpr int32_t kFloat32 = 2, kFloat64 = 4, kInt8 = 8, kInt16 = 16, kInt32 = 32, kUInt8 = 72,
                  kUInt16 = 80, kUInt32 = 96;

// Values stored as a number type of Vorn's.
std::string Stored(const std::vector<double>& values, int32_t type) {
    std::string bytes;
    auto put = [&](auto v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); };
    for (double v : values) {
        switch (type) {
            case kFloat32: put(static_cast<float>(v)); break;
            case kFloat64: put(v); break;
            case kInt8: put(static_cast<int8_t>(v)); break;
            case kInt16: put(static_cast<int16_t>(v)); break;
            case kInt32: put(static_cast<int32_t>(v)); break;
            case kUInt8: put(static_cast<uint8_t>(v)); break;
            case kUInt16: put(static_cast<uint16_t>(v)); break;
            case kUInt32: put(static_cast<uint32_t>(v)); break;
            default: put(v); break;
        }
    }
    return bytes;
}

// What QT_readImage gave: the code, the size and the three planes.
struct ReadBack {
    int32_t code = -1;
    int32_t width = 0, height = 0;
    std::vector<uint8_t> red, green, blue;
};

class ImageFilesTest : public GlimseyTest {
protected:
    int32_t Save(const std::string& bytes, ImageDims dims, double min, double max, int32_t type,
                 const std::string& path, const char* fileType, double quality = 0.9,
                 ImageMemoryDesc* memory = nullptr) {
        return glm.QTsaveImageFile(bytes.data(), &dims, min, max, type, path.c_str(), nullptr, 0,
                                   fileType, quality, memory);
    }

    ReadBack Read(const std::string& path, ImageMemoryDesc* memory = nullptr) {
        std::string buffer = path;
        buffer.resize(path.size() + 2, '\0');
        ImageReadResult result{-1, -1, nullptr};
        ReadBack out;
        out.code = glm.QT_readImage(buffer.data(), nullptr, nullptr, memory, &result);
        out.width = result.width;
        out.height = result.height;
        if (result.pixels && result.width > 0 && result.height > 0) {
            const size_t plane = size_t(result.width) * size_t(result.height);
            out.red.assign(result.pixels, result.pixels + plane);
            out.green.assign(result.pixels + plane, result.pixels + 2 * plane);
            out.blue.assign(result.pixels + 2 * plane, result.pixels + 3 * plane);
        }
        glm.releaseMem(result.pixels);
        return out;
    }
};

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    return std::vector<uint8_t>(values.begin(), values.end());
}

// A gray image of a type wider than 8 bits is scaled from min..max to
// 0..255, and a value outside min..max is held to 0 or 255 where its scaled
// byte would wrap: with 0..1000, 1004 gives 255 (not 0) and -4 gives 0 (not
// 255).
TEST_F(ImageFilesTest, GrayIsScaledAndClipped) {
    const std::vector<double> values = {1000, 500, 1004, -4};
    for (int32_t type : {kInt16, kInt32, kFloat32, kFloat64}) {
        SCOPED_TRACE(type);
        const std::string path = OutFolder() + "gray" + std::to_string(type) + ".png";
        ASSERT_EQ(Save(Stored(values, type), {4, 1, 0}, 0, 1000, type, path, "PNGf"), GLM_OK);
        const ReadBack got = Read(path);
        ASSERT_EQ(got.code, GLM_OK);
        EXPECT_EQ(got.width, 4);
        EXPECT_EQ(got.height, 1);
        EXPECT_EQ(got.red, Bytes({255, 127, 255, 0}));
        EXPECT_EQ(got.green, got.red);
        EXPECT_EQ(got.blue, got.red);
    }
    for (int32_t type : {kUInt16, kUInt32}) {
        SCOPED_TRACE(type);
        const std::string path = OutFolder() + "ugray" + std::to_string(type) + ".png";
        ASSERT_EQ(Save(Stored({200, 0, 100, 65535}, type), {2, 2, 0}, 100, 200, type, path, "PNGf"),
                  GLM_OK);
        EXPECT_EQ(Read(path).red, Bytes({255, 0, 0, 255}));
    }
    // Floats with no place in 0..255: NaN gives 0, the infinities the
    // nearer end.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (int32_t type : {kFloat32, kFloat64}) {
        SCOPED_TRACE(type);
        const std::string path = OutFolder() + "fgray" + std::to_string(type) + ".png";
        ASSERT_EQ(
            Save(Stored({nan, inf, -inf, 1e300}, type), {4, 1, 0}, 0, 1000, type, path, "PNGf"),
            GLM_OK);
        EXPECT_EQ(Read(path).red, Bytes({0, 255, 0, 255}));
    }
}

// 8-bit gray data are indices of the gray colour table, unscaled.
TEST_F(ImageFilesTest, EightBitGrayGoesThroughTheGrayTable) {
    const struct {
        int32_t type;
        std::vector<double> values;
        std::vector<uint8_t> gray;
    } cases[] = {{kInt8, {0, 100, -1, -128}, Bytes({0, 100, 255, 128})},
                 {kUInt8, {0, 255, 7, 128}, Bytes({0, 255, 7, 128})}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string path = OutFolder() + "index" + std::to_string(c.type) + ".png";
        ASSERT_EQ(Save(Stored(c.values, c.type), {2, 2, 0}, 50, 60, c.type, path, "PNGf"), GLM_OK);
        const ReadBack got = Read(path);
        EXPECT_EQ(got.red, c.gray);
        EXPECT_EQ(got.blue, c.gray);
    }
}

// Bits 8-15 of a whole number: the colour component of a value in
// 0..65535 (0x8000 gives 0x80).
constexpr int Bits8To15(int64_t whole) {
    return static_cast<int>((whole >> 8) & 0xFF);
}

// Colour planes take no min and max: 8-bit values are the component
// itself, 16-bit values give their high byte, 32-bit integers and floats
// (cut toward zero) give bits 8-15 of a value in 0..65535, and a value
// outside 0..65535 gives 0 or 255 where its bits would wrap (NaN gives 0).
// Each type's values go into the red plane, the green one rotated by one
// pixel and the blue one by two; every image is written with three min
// and max pairs, which must not change a pixel.
TEST_F(ImageFilesTest, ColourPlanes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Value {
        double value;
        int component;
    };
    // Floats of either width: the value cut toward zero, then as a 32-bit
    // integer.
    const std::vector<Value> floats = {
        {65535, Bits8To15(65535)},
        {255, Bits8To15(255)},
        {32768, Bits8To15(32768)},
        {511.9, Bits8To15(511)},
        {256, Bits8To15(256)},
        {65535.5, Bits8To15(65535)},
        {-0.5, 0},     // cut to 0
        {70000, 255},  // held: its bits 8-15 give 17
        {65536, 255},
        {-5, 0},  // held: its bits give 255
        {-70000, 0},
        {1e30, 255},
        {nan, 0},
        {inf, 255},
        {-inf, 0},
    };
    const struct {
        const char* what;
        int32_t type;
        std::vector<Value> values;
    } cases[] = {
        {"bytes", kUInt8, {{10, 10}, {250, 250}, {0, 0}, {255, 255}}},
        {"signed bytes: their bits", kInt8, {{-1, 255}, {1, 1}, {-128, 128}, {127, 127}}},
        {"16-bit high bytes",
         kUInt16,
         {{0x1234, 0x12}, {0xFF00, 0xFF}, {0x00FF, 0}, {0x8000, 0x80}, {65535, 255}}},
        {"signed 16-bit high bytes: their bits",
         kInt16,
         {{0x1234, 0x12}, {-1, 0xFF}, {-32768, 0x80}, {32767, 0x7F}, {255, 0}}},
        {"32-bit integers",
         kInt32,
         {{65535, Bits8To15(65535)},
          {255, Bits8To15(255)},
          {32768, Bits8To15(32768)},
          {0x1234, Bits8To15(0x1234)},
          {0, 0},
          {70000, 255},  // held: its bits 8-15 give 17
          {65536, 255},  // held: its bits give 0
          {-5, 0},       // held: its bits give 255
          {std::numeric_limits<int32_t>::max(), 255},
          {std::numeric_limits<int32_t>::min(), 0}}},
        {"unsigned 32-bit integers",
         kUInt32,
         {{65535, Bits8To15(65535)},
          {255, Bits8To15(255)},
          {32768, Bits8To15(32768)},
          {70000, 255},
          {4294967295.0, 255}}},
        {"32-bit floats", kFloat32, floats},
        {"64-bit floats", kFloat64, floats},
    };
    const double minMax[][2] = {{0, 65535}, {0, 255}, {7, 7}};
    int n = 0;
    for (const auto& run : cases) {
        SCOPED_TRACE(run.what);
        const std::vector<Value>& values = run.values;
        const size_t count = values.size();
        std::vector<double> planes(3 * count);
        std::vector<uint8_t> red(count), green(count), blue(count);
        for (size_t i = 0; i < count; ++i) {
            // Pixel i shows value i in red, i + 1 in green, i + 2 in blue.
            const Value& r = values[i];
            const Value& g = values[(i + 1) % count];
            const Value& b = values[(i + 2) % count];
            planes[i] = r.value;
            planes[count + i] = g.value;
            planes[2 * count + i] = b.value;
            red[i] = static_cast<uint8_t>(r.component);
            green[i] = static_cast<uint8_t>(g.component);
            blue[i] = static_cast<uint8_t>(b.component);
        }
        for (const auto& [min, max] : minMax) {
            SCOPED_TRACE(::testing::Message() << "min " << min << ", max " << max);
            const std::string path = OutFolder() + "colour" + std::to_string(n++) + ".png";
            ASSERT_EQ(Save(Stored(planes, run.type), {int32_t(count), 1, 3}, min, max, run.type,
                           path, "PNGf"),
                      GLM_OK);
            const ReadBack got = Read(path);
            ASSERT_EQ(got.code, GLM_OK);
            ASSERT_EQ(got.red.size(), count);
            for (size_t i = 0; i < count; ++i) {
                SCOPED_TRACE(::testing::Message() << "value " << values[i].value);
                EXPECT_EQ(got.red[i], red[i]);
            }
            EXPECT_EQ(got.green, green);
            EXPECT_EQ(got.blue, blue);
        }
    }
}

TEST_F(ImageFilesTest, FileTypes) {
    const struct {
        const char* fileType;
        std::string magic;
    } cases[] = {
        {"", "BM"}, {nullptr, "BM"}, {"PNGf", "\x89PNG"}, {"JPEG", "\xFF\xD8"}, {"TIFF", "II*"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileType ? c.fileType : "(null)");
        const std::string path = OutFolder() + "typed" + std::to_string(n++);
        ASSERT_EQ(Save(Stored({1, 2, 3, 4}, kInt16), {2, 2, 0}, 0, 4, kInt16, path, c.fileType),
                  GLM_OK);
        EXPECT_EQ(ReadFileBytes(path).substr(0, c.magic.size()), c.magic);
    }
}

// The exporter's depth: 1 to 40 as given, any other value 32. A PNG shows
// it in its colour type: 6 (colour with alpha) for 32, 2 (colour) for the
// other colour depths, 3 (indexed) for 1 to 8, 0 (gray) for 33 to 40.
TEST_F(ImageFilesTest, ExportDepths) {
    const struct {
        int32_t depth;
        int colourType;
    } cases[] = {{0, 6}, {41, 6}, {-3, 6}, {32, 6}, {24, 2}, {16, 2}, {8, 3}, {40, 0}};
    const std::string data = Stored({0, 50, 100, 150, 200, 250}, kInt16);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        const std::string path = OutFolder() + "depth" + std::to_string(c.depth) + ".png";
        const ImageDims dims{3, 2, 0};
        ASSERT_EQ(glm.QTsaveImageFile(data.data(), &dims, 0, 250, kInt16, path.c_str(), nullptr,
                                      c.depth, "PNGf", 0.5, nullptr),
                  GLM_OK);
        const std::string png = ReadFileBytes(path);
        ASSERT_GE(png.size(), 26u);
        ASSERT_EQ(png.substr(12, 4), "IHDR");
        EXPECT_EQ(static_cast<uint8_t>(png[25]), c.colourType);
    }
}

TEST_F(ImageFilesTest, RefusedWithoutWritingAnything) {
    const std::string data = Stored({1, 2, 3, 4, 5, 6}, kFloat64);
    const struct {
        const char* what;
        ImageDims dims;
        int32_t type;
        int32_t code;
    } cases[] = {
        {"text data", {2, 1, 0}, 0, paramErr},
        {"complex floats", {2, 1, 0}, 3, paramErr},
        {"complex doubles", {2, 1, 0}, 5, paramErr},
        {"64-bit integers", {2, 1, 0}, 128, paramErr},
        {"two planes", {2, 1, 2}, kFloat64, GLM_BAD_PLANE_COUNT},
        {"too wide", {32768, 1, 0}, kFloat64, GLM_IMAGE_TOO_LARGE},
        {"negative height", {2, -1, 0}, kFloat64, GLM_IMAGE_TOO_LARGE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = OutFolder() + "refused.png";
        EXPECT_EQ(Save(data, c.dims, 0, 10, c.type, path, "PNGf"), c.code);
        EXPECT_FALSE(FileExists(path));
    }
}

// Paths up to 255 characters are named exactly; longer ones are refused,
// never cut by the length byte to name another file.
TEST_F(ImageFilesTest, PathLengths) {
    const std::string data = Stored({1, 2, 3, 4}, kUInt8);
    for (size_t length : {254, 255, 256, 259, 260}) {
        SCOPED_TRACE(length);
        const std::string path = PathOfLength(OutFolder(), length, ".png");
        const int32_t saved = Save(data, {2, 2, 0}, 0, 1, kUInt8, path, "PNGf");
        std::string buffer = path + std::string(2, '\0');
        ImageFileInfo info{};
        const int32_t infoCode = glm.getImageFileInfoWork(buffer.data(), nullptr, &info);
        const ReadBack read = Read(path);
        if (length <= 255) {
            EXPECT_EQ(saved, GLM_OK);
            EXPECT_EQ(infoCode, GLM_OK);
            EXPECT_EQ(info.width, 2);
            EXPECT_EQ(read.code, GLM_OK);
            EXPECT_EQ(read.red, Bytes({1, 2, 3, 4}));
        } else {
            EXPECT_EQ(saved, GLM_IMAGE_TOO_LARGE);
            EXPECT_EQ(infoCode, paramErr);
            EXPECT_EQ(std::string(buffer.c_str()), path) << "the buffer is left as it was";
            EXPECT_EQ(read.code, paramErr);
        }
        EXPECT_EQ(FilesIn(OutFolder()).size(), length <= 255 ? 1u : 0u);
        for (const std::string& name : FilesIn(OutFolder()))
            DeleteFileA((OutFolder() + name).c_str());
    }
}

TEST_F(ImageFilesTest, ImageFileInfo) {
    const std::string path = OutFolder() + "info.png";
    ASSERT_EQ(Save(Stored(std::vector<double>(15, 9), kFloat64), {5, 3, 0}, 0, 10, kFloat64, path,
                   "PNGf"),
              GLM_OK);
    std::string buffer = path + std::string(2, '\0');
    ImageFileInfo info;
    std::memset(&info, 0x5A, sizeof info);
    ASSERT_EQ(glm.getImageFileInfoWork(buffer.data(), nullptr, &info), GLM_OK);
    EXPECT_EQ(info.width, 5);
    EXPECT_EQ(info.height, 3);
    EXPECT_GT(info.depth, 0);
    EXPECT_EQ(info.frameCount, 1);
    EXPECT_EQ(info.imageCount, 1);
    EXPECT_EQ(info.unused8, 0x5A5A5A5A) << "Vorn's word is not written";
    EXPECT_EQ(static_cast<uint8_t>(buffer[0]), path.size()) << "left as a length-prefixed name";
    EXPECT_EQ(buffer.substr(1, path.size()), path);
}

// JPEG data made in memory read back from memory.
TEST_F(ImageFilesTest, JpegInMemoryRoundTrip) {
    std::vector<double> colour;
    for (double c : {200.0, 100.0, 50.0}) colour.insert(colour.end(), 64, c);
    ImageMemoryDesc memory{};
    memory.inMemory = 1;
    memory.dataSize = -1;
    ASSERT_EQ(Save(Stored(colour, kUInt8), {8, 8, 3}, 0, 255, kUInt8, "", "PNGf", 0.9, &memory),
              GLM_OK);
    ASSERT_TRUE(memory.dataHandle);
    ASSERT_EQ(memory.dataSize, layer.GetHandleSize(memory.dataHandle));
    ASSERT_GT(memory.dataSize, 2);
    EXPECT_EQ(std::string(*memory.dataHandle, 2), "\xFF\xD8") << "JPEG, whatever the file type";

    const ReadBack got = Read("", &memory);
    layer.DisposeHandle(memory.dataHandle);
    ASSERT_EQ(got.code, GLM_OK);
    EXPECT_EQ(got.width, 8);
    EXPECT_EQ(got.height, 8);
    for (size_t i = 0; i < 64; ++i) {
        EXPECT_NEAR(got.red[i], 200, 6) << i;
        EXPECT_NEAR(got.green[i], 100, 6) << i;
        EXPECT_NEAR(got.blue[i], 50, 6) << i;
    }
}

// The exporters in the Component Manager's order, the PICT exporter left
// out; both outputs get the subtype.
TEST_F(ImageFilesTest, ExporterList) {
    std::vector<std::string> found;
    for (int32_t n = 0; n < 20; ++n) {
        char a[8] = "-", b[8] = "-";
        if (!glm.GLMDLL_FindNthQTGraphicsExporterComponent(n, a, b)) {
            EXPECT_EQ(std::string(a), "-") << "nothing written past the last exporter";
            break;
        }
        EXPECT_EQ(std::string(a), std::string(b));
        found.push_back(a);
    }
    for (const char* subtype : {"BMPf", "JPEG", "PNGf", "TIFF", "GIFf"})
        EXPECT_NE(std::find(found.begin(), found.end(), subtype), found.end()) << subtype;
    EXPECT_EQ(std::find(found.begin(), found.end(), "PICT"), found.end());
    EXPECT_EQ(glm.GLMDLL_FindNthQTGraphicsExporterComponent(-1, nullptr, nullptr), 0);
    EXPECT_EQ(
        glm.GLMDLL_FindNthQTGraphicsExporterComponent(int32_t(found.size()) + 3, nullptr, nullptr),
        0);
}

TEST_F(ImageFilesTest, ExportStuff) {
    const struct {
        const char* type;
        const char* extension;
    } cases[] = {{"TIFF", "tif"}, {"JPEG", "jpg"}, {"PNGf", "png"}, {"BMPf", "bmp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        uint32_t type = 0, fileType = 0, creator = 0;
        char extension[8] = "-------";
        ASSERT_EQ(glm.GLMDLL_GetQTExportStuff(c.type, &type, &fileType, &creator, extension),
                  GLM_OK);
        EXPECT_EQ(type, FOUR_CHAR_CODE(*reinterpret_cast<const char(*)[5]>(c.type)));
        EXPECT_EQ(std::string(extension), c.extension);
        EXPECT_EQ(extension[4], '-') << "four bytes written";
        EXPECT_NE(fileType, 0u);
    }
    uint32_t type = 0;
    EXPECT_LT(glm.GLMDLL_GetQTExportStuff("QQQQ", &type, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(type, FOUR_CHAR_CODE("QQQQ")) << "the code is written first";
}

// A picture painted by Vorn's routine, rendered by an exporter and handed
// over as bytes.
struct PictureBytes {
    std::string bytes;
    int32_t answer = 0;
    int32_t scaleSeen = -1;
};

int32_t __cdecl PaintHalves(HDC dc, void* drawArg, int32_t scale) {
    static_cast<PictureBytes*>(drawArg)->scaleSeen = scale;
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
    const RECT left{0, 0, 20, 20}, right{20, 0, 40, 20};
    FillRect(dc, &left, red);
    FillRect(dc, &right, blue);
    DeleteObject(red);
    DeleteObject(blue);
    return 0;
}

int32_t __cdecl TakeBytes(const void* bytes, int32_t size, void* userArg1, void*) {
    auto* out = static_cast<PictureBytes*>(userArg1);
    out->bytes.assign(static_cast<const char*>(bytes), size_t(size));
    return out->answer;
}

TEST_F(ImageFilesTest, FlattenedPictureBits) {
    for (int32_t answer : {0, 77}) {
        SCOPED_TRACE(answer);
        PictureBytes picture;
        picture.answer = answer;
        EXPECT_EQ(
            glm.GLMDLL_GetFlattendPictureBits(PaintHalves, TakeBytes, 40, 20, &picture, 1,
                                              FOUR_CHAR_CODE("PNGf"), 0, 0, &picture, nullptr),
            answer)
            << "the bytes routine's answer";
        EXPECT_EQ(picture.scaleSeen, 1);
        ASSERT_EQ(picture.bytes.substr(0, 4), "\x89PNG");
        const std::string path = OutFolder() + "picture.png";
        WriteFileBytes(path, picture.bytes);
        const ReadBack got = Read(path);
        ASSERT_EQ(got.code, GLM_OK);
        ASSERT_EQ(got.width, 40);
        ASSERT_EQ(got.height, 20);
        const size_t leftPixel = 10 * 40 + 5, rightPixel = 10 * 40 + 35;
        EXPECT_EQ(got.red[leftPixel], 255);
        EXPECT_EQ(got.blue[leftPixel], 0);
        EXPECT_EQ(got.red[rightPixel], 0);
        EXPECT_EQ(got.blue[rightPixel], 255);
    }
    PictureBytes unused;
    EXPECT_LT(glm.GLMDLL_GetFlattendPictureBits(PaintHalves, TakeBytes, 40, 20, &unused, 1,
                                                FOUR_CHAR_CODE("QQQQ"), 0, 0, &unused, nullptr),
              0);
    EXPECT_EQ(unused.scaleSeen, -1) << "no exporter, no painting";

    // A size no bitmap of 16-bit bounds can have gives 1, unpainted; it is
    // never cut to another size.
    const struct { int32_t width, height; } sizes[] = {{0, 20}, {40, -1}, {32768, 20}, {40, 65556}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height);
        PictureBytes none;
        EXPECT_EQ(glm.GLMDLL_GetFlattendPictureBits(PaintHalves, TakeBytes, size.width, size.height,
                                                    &none, 1, FOUR_CHAR_CODE("PNGf"), 0, 0, &none,
                                                    nullptr),
                  GLM_NO_FRAME_BITMAP);
        EXPECT_EQ(none.scaleSeen, -1);
        EXPECT_TRUE(none.bytes.empty());
    }
}

}  // namespace

namespace {

// A BMP of 32767 x 32767 pixels whose pixels are run-length encoded to
// nothing: three planes of it would take more than 2^31 bytes.
std::string HugeBmp() {
    std::string header(14 + 40 + 8, '\0');
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&header[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&header[at], &v, 2); };
    const std::string rle = std::string("\x00\x01", 2);  // end of the bitmap
    header[0] = 'B';
    header[1] = 'M';
    put32(2, uint32_t(header.size() + rle.size()));
    put32(10, uint32_t(header.size()));
    put32(14, 40);
    put32(18, 32767);
    put32(22, 32767);
    put16(26, 1);
    put16(28, 8);
    put32(30, 1);  // BI_RLE8
    put32(34, uint32_t(rle.size()));
    put32(46, 2);  // colours in the table
    put32(58, 0x00FFFFFF);
    return header + rle;
}

class ImageReadTest : public GlimseyTest {};

// An image whose planes cannot be had answers memFullErr, with no array.
TEST_F(ImageReadTest, NoPixelArrayIsAnError) {
    const std::string path = OutFolder() + "huge.bmp";
    WriteFileBytes(path, HugeBmp());
    std::string buffer = path + std::string(2, '\0');
    ImageFileInfo info{};
    ASSERT_EQ(glm.getImageFileInfoWork(buffer.data(), nullptr, &info), GLM_OK);
    ASSERT_EQ(info.width, 32767);
    buffer = path + std::string(2, '\0');
    ImageReadResult result{0, 0, reinterpret_cast<uint8_t*>(&info)};
    EXPECT_EQ(glm.QT_readImage(buffer.data(), nullptr, nullptr, nullptr, &result), memFullErr);
    EXPECT_EQ(result.pixels, nullptr);
    EXPECT_EQ(result.width, 32767);
}

}  // namespace
