// Image compression: 'raw ' and Photo-JPEG single images, the image
// description the compressor fills, the size bound, and sequences.
#include "Pictures.h"

#include <random>

namespace {

constexpr CodecType kRaw = FOUR_CHAR_CODE("raw ");
constexpr CodecType kJpeg = FOUR_CHAR_CODE("jpeg");

// What one compression gave. The data and description are filled only when err is noErr; otherwise
// they stay empty and zeroed.
struct Compressed {
    OSErr err;
    std::vector<uint8_t> data;
    ImageDescription description;
};

// Runs one compression the way a caller does: ask for the bound, allocate, compress. It also
// checks the bound on every successful run, so each test using it tests the bound too.
Compressed compress(GWorldPtr world, const Rect& area, CodecQ quality, CodecType codec) {
    PixMapHandle pm = GetGWorldPixMap(world);
    int32_t bound = 0;
    EXPECT_EQ(GetMaxCompressionSize(pm, &area, 0, quality, codec, nullptr, &bound), noErr);
    // 64 guard bytes follow the bound, and the whole buffer starts as 0xEE. A guard byte with
    // another value afterwards shows a write past the bound.
    std::vector<uint8_t> buffer(static_cast<size_t>(bound) + 64, 0xEE);
    Handle description = NewHandle(4);  // as a caller makes it: the compressor sizes it
    Compressed c{};
    c.err = CompressImage(pm, &area, quality, codec,
                          reinterpret_cast<ImageDescriptionHandle>(description),
                          reinterpret_cast<Ptr>(buffer.data()));
    if (c.err == noErr) {
        // The handle began with 4 bytes, so 86 proves that the compressor resized it before
        // filling in the description.
        EXPECT_EQ(GetHandleSize(description), 86);
        std::memcpy(&c.description, *description, sizeof c.description);
        EXPECT_LE(c.description.dataSize, bound) << "the bound holds";
        for (size_t i = static_cast<size_t>(bound); i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], 0xEE) << "written past the bound";
        // Keeps just the bytes the description claims, without the unused rest of the buffer.
        c.data.assign(buffer.begin(), buffer.begin() + c.description.dataSize);
    }
    DisposeHandle(description);
    return c;
}

// The name is a Pascal string, its length in the first byte: 4, N, o, n, e gives "None".
std::string nameOf(const ImageDescription& d) {
    return std::string(reinterpret_cast<const char*>(d.name + 1), d.name[0]);
}

// Compares the codec asked for with the one recorded in the description. The 'rpza' case asks for
// one that is answered with 'raw ', and the description must say so.
TEST(Codecs, DescriptionSaysWhichCodecWasUsed) {
    struct Case {
        CodecType asked;
        CodecType used;
        int16_t depth;
        const char* name;
    };
    GWorldPtr world = qtest::patternPicture(7, 5);
    // A Rect is top, left, bottom, right, so 7 wide by 5 high is written with the 5 before the 7.
    Rect all{0, 0, 5, 7};
    for (Case c : {Case{kRaw, kRaw, 32, "None"}, Case{FOUR_CHAR_CODE("rpza"), kRaw, 32, "None"},
                   Case{kJpeg, kJpeg, 24, "Photo - JPEG"}}) {
        Compressed out = compress(world, all, codecHighQuality, c.asked);
        ASSERT_EQ(out.err, noErr);
        const ImageDescription& d = out.description;
        EXPECT_EQ(d.idSize, 86);
        EXPECT_EQ(d.cType, c.used);
        EXPECT_EQ(d.width, 7);
        EXPECT_EQ(d.height, 5);
        // Resolution is 16.16 fixed point: 0x0048 in the upper half is 72 dots per inch, with no
        // fraction.
        EXPECT_EQ(d.hRes, 0x00480000);
        EXPECT_EQ(d.vRes, 0x00480000);
        EXPECT_EQ(d.frameCount, 1);
        EXPECT_EQ(d.depth, c.depth);
        EXPECT_EQ(d.clutID, -1);
        // The quality asked for is recorded even by 'raw ', whose pixels do not depend on it.
        EXPECT_EQ(d.spatialQuality, codecHighQuality);
        EXPECT_EQ(nameOf(d), c.name);
        EXPECT_GT(d.dataSize, 0);
    }
    DisposeGWorld(world);
}

TEST(Codecs, RawIsTheArgbRowsOfTheArea) {
    GWorldPtr world = qtest::patternPicture(9, 6);
    std::vector<uint8_t> all = qtest::argbOf(world);
    Rect area{1, 2, 5, 8};  // rows 1-4, columns 2-7
    Compressed out = compress(world, area, codecNormalQuality, kRaw);
    ASSERT_EQ(out.err, noErr);
    // 6 columns by 4 rows at 4 bytes a pixel is 96 bytes, so the rows are packed with no padding.
    ASSERT_EQ(out.data.size(), 6u * 4 * 4);
    // Row y of the output is compared with row y + 1 of the picture from column 2. For y = 0 the
    // picture offset is (1 * 9 + 2) * 4 = 44 bytes.
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(0, std::memcmp(&out.data[y * 6 * 4], &all[((y + 1) * 9 + 2) * 4], 6 * 4)) << y;
    Rect outside{0, 0, 7, 9};  // one row beyond the picture
    // The picture has 6 rows and the area ends at 7: it is refused with paramErr, not clipped.
    EXPECT_EQ(compress(world, outside, codecNormalQuality, kRaw).err, paramErr);
    DisposeGWorld(world);
}

// Compresses the picture and reads the bytes back through a graphics importer, which shows that
// the compressed data is a complete JPEG file by itself.
TEST(Codecs, JpegRoundTrip) {
    GWorldPtr world = qtest::patternPicture(64, 48);
    std::vector<uint8_t> original = qtest::argbOf(world);
    Rect all{0, 0, 48, 64};
    struct Case {
        CodecQ quality;
        int tolerance;
    };
    // The pixels stay near at every quality. (Wine's JPEG encoder keeps one
    // quality whatever it is asked for, so the sizes are not compared.)
    for (Case c : {Case{codecLosslessQuality, 8}, Case{codecNormalQuality, 24}, Case{0, 80}}) {
        // The allowed difference grows as the quality falls: 8 at lossless, 24 at normal, 80 at
        // quality 0.
        Compressed out = compress(world, all, c.quality, kJpeg);
        ASSERT_EQ(out.err, noErr);
        ComponentInstance importer = qtest::importerOfBytes(out.data.data(), out.data.size());
        int w = 0, h = 0;
        std::vector<uint8_t> decoded = qtest::importedArgb(importer, &w, &h);
        CloseComponent(importer);
        EXPECT_EQ(w, 64);
        EXPECT_EQ(h, 48);
        EXPECT_LE(qtest::largestColourDifference(decoded, original), c.tolerance) << c.quality;
    }
    DisposeGWorld(world);
}

TEST(Codecs, BoundHoldsForNoise) {
    // Noise is the worst case for JPEG; the bound must hold at the best quality.
    GWorldPtr world = qtest::patternPicture(40, 30);
    PixMapHandle pm = GetGWorldPixMap(world);
    uint8_t* base = reinterpret_cast<uint8_t*>(GetPixBaseAddr(pm));
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // Fills 4800 bytes in one run, which counts on rows of exactly 160 bytes. The alpha bytes
    // become noise as well.
    for (int i = 0; i < 40 * 30 * 4; ++i) base[i] = static_cast<uint8_t>(random());
    Rect all{0, 0, 30, 40};
    for (CodecType codec : {kRaw, kJpeg}) {
        Compressed out = compress(world, all, codecLosslessQuality, codec);
        // Only success is checked here; the size and the guard bytes are checked inside compress.
        EXPECT_EQ(out.err, noErr);
    }
    DisposeGWorld(world);
}

TEST(Codecs, SequenceStoresEveryFrameWhole) {
    GWorldPtr world = qtest::patternPicture(16, 12);
    PixMapHandle pm = GetGWorldPixMap(world);
    Rect all{0, 0, 12, 16};
    // One handle serves both codecs, so the second sequence starts with the description left by
    // the first and must overwrite it.
    Handle description = NewHandle(4);
    auto descriptionHandle = reinterpret_cast<ImageDescriptionHandle>(description);
    for (CodecType codec : {kRaw, kJpeg}) {
        int32_t bound = 0;
        ASSERT_EQ(GetMaxCompressionSize(pm, &all, 0, codecHighQuality, codec, nullptr, &bound),
                  noErr);
        ImageSequence sequence = 0;
        // A key frame rate of 5 and previous-frame updates are requested, yet the loop below
        // expects similarity 0, a key frame, each time.
        ASSERT_EQ(CompressSequenceBegin(&sequence, pm, nullptr, &all, nullptr, 0, codec, nullptr,
                                        codecHighQuality, codecHighQuality, 5, nullptr,
                                        codecFlagUpdatePrevious, descriptionHandle),
                  noErr);
        // Exactly the bound, with no spare room: a frame must fit in what GetMaxCompressionSize
        // promised.
        std::vector<char> buffer(static_cast<size_t>(bound));
        for (int frame = 0; frame < 3; ++frame) {
            // Covers the left 4, then 8, then 12 of the 16 columns.
            Rect stripe{0, 0, 12, static_cast<int16_t>(4 * (frame + 1))};
            CGrafPtr saved = nullptr;
            // EraseRect draws in the current port, so the world is made current for it and the
            // earlier port is put back afterwards.
            GetGWorld(&saved, nullptr);
            SetGWorld(world, nullptr);
            EraseRect(&stripe);  // each frame differs
            SetGWorld(saved, nullptr);
            // Holds the buffer's capacity on the way in and the compressed size on the way out, so
            // it is set again for each frame.
            int32_t size = bound;
            // 99 is a value the call must replace, so the 0 expected later cannot be a leftover.
            uint8_t similarity = 99;
            ASSERT_EQ(CompressSequenceFrame(sequence, pm, &all, codecFlagUpdatePrevious,
                                            buffer.data(), &size, &similarity, nullptr),
                      noErr);
            EXPECT_EQ(similarity, 0) << "every frame is a key frame";
            EXPECT_GT(size, 0);
            EXPECT_LE(size, bound);
            EXPECT_EQ((*descriptionHandle)->dataSize, size);
            EXPECT_EQ((*descriptionHandle)->cType, codec);
        }
        // A buffer said to be too small is not written past.
        int32_t tiny = 16;
        uint8_t similarity = 0;
        // 16 bytes is far below the 16 * 12 * 4 = 768 of a raw frame; the answer is codecErr. The
        // sequence survives the failure, as ending it next still succeeds.
        EXPECT_EQ(CompressSequenceFrame(sequence, pm, &all, 0, buffer.data(), &tiny, &similarity,
                                        nullptr),
                  codecErr);
        EXPECT_EQ(CDSequenceEnd(sequence), noErr);
        // An ended sequence is no longer known, so ending it again is refused.
        EXPECT_EQ(CDSequenceEnd(sequence), paramErr);
        // Full capacity is given here, so the paramErr can only come from the ended sequence and
        // not from the buffer.
        int32_t size = bound;
        EXPECT_EQ(CompressSequenceFrame(sequence, pm, &all, 0, buffer.data(), &size, &similarity,
                                        nullptr),
                  paramErr);
    }
    DisposeHandle(description);
    DisposeGWorld(world);
}

}  // namespace
