// The Image Compression Manager's codecs: 'raw ' (32-bit ARGB rows of
// width * 4 bytes) and 'jpeg' (Photo-JPEG through WIC's JPEG encoder). Any
// other codec type asked for is compressed as 'raw ', and the image
// description says so. Both codecs are still-image codecs: a sequence
// stores every frame whole, so every frame is a key frame (similarity 0).
#include "Internal.h"
#include "Wic.h"

#include <cstring>
#include <map>
#include <mutex>

namespace {

constexpr CodecType kRaw = FOUR_CHAR_CODE("raw ");
constexpr CodecType kJpeg = FOUR_CHAR_CODE("jpeg");
constexpr size_t kDescriptionSize = sizeof(ImageDescription);

// GetMaxCompressionSize, CompressImage and CompressSequenceBegin all map the requested type
// through here, so the size bound, the data and the description agree on one codec.
CodecType codecFor(CodecType asked) {
    return asked == kJpeg ? kJpeg : kRaw;
}

// Widened to 32 bits, so edges of -32768 and 32767 give 65535 rather than wrapping. An empty or
// reversed rectangle gives zero or less, which the callers refuse.
int32_t widthOf(const Rect& r) {
    return static_cast<int32_t>(r.right) - r.left;
}
int32_t heightOf(const Rect& r) {
    return static_cast<int32_t>(r.bottom) - r.top;
}

// The most bytes one image of that size can take, or -1 when that does
// not fit in 32 bits. A JPEG image larger than its bound is refused
// rather than written past the caller's buffer.
int64_t maxSize(CodecType codec, int32_t width, int32_t height) {
    // 64-bit arithmetic, since 65535 by 65535 pixels at 4 bytes each is far beyond 32 bits and the
    // test below needs the true product.
    int64_t pixels = int64_t{width} * height;
    // For 100 by 100 pixels the bound is 40000 bytes as 'raw ' and 64096 as 'jpeg'.
    int64_t size = codec == kJpeg ? pixels * 6 + 4096 : pixels * 4;
    return size > INT32_MAX ? -1 : size;
}

// The codec quality 0x000..0x400 as the JPEG encoder's 0..1.
float jpegQuality(CodecQ quality) {
    // Half quality, 0x200, gives 0.5; lossless quality and anything above it are held at 1.
    return quality >= codecLosslessQuality ? 1.0f
                                           : static_cast<float>(quality) / codecLosslessQuality;
}

// Reads the area as ARGB rows, then either hands those bytes over as the 'raw ' image or repacks
// them as BGR for the JPEG encoder. The width and height it returns are the ones ReadPixMap
// reports, and the callers put those in the description.
OSErr compress(PixMapHandle source, const Rect& area, CodecQ quality, CodecType codec,
               std::vector<uint8_t>* data, int32_t* width, int32_t* height) {
    std::vector<uint8_t> argb;
    if (!qtl::ReadPixMap(source, area, &argb, width, height) || *width <= 0 || *height <= 0)
        return paramErr;
    // Tested before the JPEG work starts. It also keeps the byte count of a raw image within the
    // 32-bit size that the callers store.
    if (maxSize(codec, *width, *height) < 0) return memFullErr;
    if (codec == kRaw) {
        *data = std::move(argb);
        return noErr;
    }
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16, while a
    // width of 4 needs 12 and stays at 12.
    int32_t stride = (*width * 3 + 3) & ~3;
    std::vector<uint8_t> bgr(static_cast<size_t>(stride) * *height);
    for (int32_t y = 0; y < *height; ++y) {
        const uint8_t* from = argb.data() + static_cast<size_t>(y) * *width * 4;
        uint8_t* to = bgr.data() + static_cast<size_t>(y) * stride;
        for (int32_t x = 0; x < *width; ++x, from += 4, to += 3) {
            // The source bytes run A, R, G, B and the target's B, G, R, so the order is reversed
            // and the alpha in from[0] is dropped.
            to[0] = from[3];
            to[1] = from[2];
            to[2] = from[1];
        }
    }
    qtl::wic::Pixels pixels;
    pixels.layout = qtl::wic::Layout::Bgr24;
    pixels.width = *width;
    pixels.height = *height;
    pixels.stride = stride;
    // Only a pointer is set here, so bgr has to outlive the Encode call.
    pixels.data = bgr.data();
    qtl::wic::EncodeOptions options;
    options.quality = jpegQuality(quality);
    HRESULT hr = qtl::wic::Encode(qtl::wic::Format::Jpeg, pixels, options, data);
    if (hr == E_OUTOFMEMORY) return memFullErr;
    if (FAILED(hr)) return codecErr;
    // The same bound that GetMaxCompressionSize reports for these dimensions, so a buffer sized by
    // that call is large enough for whatever passes.
    if (static_cast<int64_t>(data->size()) > maxSize(codec, *width, *height)) return codecErr;
    return noErr;
}

// Fills the caller's description handle (resized to 86 bytes).
OSErr describe(ImageDescriptionHandle handle, CodecType codec, CodecQ spatial, CodecQ temporal,
               int32_t width, int32_t height, int32_t dataSize) {
    Handle h = reinterpret_cast<Handle>(handle);
    if (!qtl::IsHandle(h)) return paramErr;
    // The resize may move the block, so the handle is dereferenced only afterwards, in the final
    // copy. When it fails, no description is written.
    SetHandleSize(h, static_cast<int32_t>(kDescriptionSize));
    if (OSErr err = MemError(); err != noErr) return err;
    // Zeroes every field, so those not assigned below are stored as 0.
    ImageDescription d{};
    d.idSize = static_cast<int32_t>(kDescriptionSize);
    d.cType = codec;
    d.temporalQuality = temporal;
    d.spatialQuality = spatial;
    d.width = static_cast<int16_t>(width);
    d.height = static_cast<int16_t>(height);
    d.hRes = d.vRes = 0x00480000;  // 72 dots per inch
    d.dataSize = dataSize;
    d.frameCount = 1;
    const char* name = codec == kJpeg ? "Photo - JPEG" : "None";
    // A length byte followed by the characters, without a terminating zero: "None" is stored as 4,
    // N, o, n, e.
    d.name[0] = static_cast<uint8_t>(std::strlen(name));
    std::memcpy(d.name + 1, name, d.name[0]);
    // Decompress picks its raw layout by this depth; 32 stands for the four-byte pixels that
    // compress stores.
    d.depth = codec == kJpeg ? 24 : 32;
    d.clutID = -1;
    std::memcpy(*h, &d, kDescriptionSize);
    return noErr;
}

// What CompressSequenceBegin was given, kept so that a frame may leave out its source or
// rectangle. The two handles are stored as they are, not copied: the description is rewritten with
// each frame, so it must stay valid until the last one, and so must the source when frames rely on
// it.
struct Sequence {
    PixMapHandle source;
    Rect area;
    CodecType codec;
    CodecQ spatial;
    CodecQ temporal;
    ImageDescriptionHandle description;
};

// The lock guards both the map and the counter. Numbering starts at 1, which leaves 0 for
// CompressSequenceBegin to report when no sequence was opened.
struct Sequences {
    std::mutex lock;
    std::map<ImageSequence, Sequence> open;
    ImageSequence next = 1;
};

Sequences& sequences() {
    static Sequences* s = new Sequences;  // lives until the process ends
    return *s;
}

}  // namespace

namespace qtl {

// The reverse of compress: turns raw data of depth 32 or 24, or a JPEG image, into ARGB bytes. The
// description decides the format and the dimensions, and the data must be at least as long as they
// require.
OSErr Decompress(const ImageDescription& description, const uint8_t* data, size_t size,
                 std::vector<uint8_t>* argb) {
    if (argb == nullptr) return paramErr;
    int32_t width = description.width, height = description.height;
    if (width <= 0 || height <= 0) return badImageDescription;
    if (data == nullptr) return codecErr;
    return Guarded<OSErr>(memFullErr, [&]() -> OSErr {
        // Both dimensions are positive 16-bit values, so even 32767 by 32767 pixels at 4 bytes,
        // 4294705156, stays below 2 to the 32nd.
        size_t pixels = static_cast<size_t>(width) * height;
        if (description.cType == kRaw) {
            if (description.depth == 32) {
                // Data that is too short is refused before it is read; bytes beyond the image are
                // ignored.
                if (size < pixels * 4) return codecErr;
                argb->assign(data, data + pixels * 4);
                return noErr;
            }
            if (description.depth == 24) {
                if (size < pixels * 3) return codecErr;
                argb->resize(pixels * 4);
                for (size_t i = 0; i < pixels; ++i) {
                    (*argb)[i * 4] = 0xFF;
                    // Three-byte pixels follow each other without row padding. The bytes 10 20 30
                    // become FF 10 20 30, with the opaque alpha in front.
                    std::memcpy(argb->data() + i * 4 + 1, data + i * 3, 3);
                }
                return noErr;
            }
            return noCodecErr;
        }
        if (description.cType != kJpeg) return noCodecErr;
        int32_t decodedWidth = 0, decodedHeight = 0;
        HRESULT hr = wic::Decode(data, size, argb, &decodedWidth, &decodedHeight);
        if (hr == E_OUTOFMEMORY) return memFullErr;
        // The encoded picture carries its own size, so success also means that it agrees with the
        // description.
        if (FAILED(hr) || decodedWidth != width || decodedHeight != height) return codecErr;
        return noErr;
    });
}

}  // namespace qtl

extern "C" {

// The depth, quality and compressor arguments are ignored: the bound depends on the rectangle and
// codec alone and so holds for every quality. For 640 by 480 it is 1228800 bytes as 'raw ' and
// 1847296 as 'jpeg'.
OSErr GetMaxCompressionSize(PixMapHandle source, const Rect* sourceRect, int16_t, CodecQ,
                            CodecType cType, CompressorComponent, int32_t* size) {
    if (source == nullptr || sourceRect == nullptr || size == nullptr) return paramErr;
    int32_t width = widthOf(*sourceRect), height = heightOf(*sourceRect);
    if (width <= 0 || height <= 0) return paramErr;
    int64_t bound = maxSize(codecFor(cType), width, height);
    if (bound < 0) return memFullErr;
    *size = static_cast<int32_t>(bound);
    return noErr;
}

// There is no argument for the size of data, so the buffer must already be large enough for the
// bound from GetMaxCompressionSize.
OSErr CompressImage(PixMapHandle source, const Rect* sourceRect, CodecQ quality, CodecType cType,
                    ImageDescriptionHandle description, Ptr data) {
    if (source == nullptr || sourceRect == nullptr || description == nullptr || data == nullptr)
        return paramErr;
    return qtl::Guarded<OSErr>(memFullErr, [&]() -> OSErr {
        CodecType codec = codecFor(cType);
        std::vector<uint8_t> bytes;
        int32_t width = 0, height = 0;
        OSErr err = compress(source, *sourceRect, quality, codec, &bytes, &width, &height);
        if (err != noErr) return err;
        err = describe(description, codec, quality, 0, width, height,
                       static_cast<int32_t>(bytes.size()));
        if (err != noErr) return err;
        // Copied last, after every step that can fail, so an error leaves the caller's buffer
        // untouched.
        std::memcpy(data, bytes.data(), bytes.size());
        return err;
    });
}

OSErr CompressSequenceBegin(ImageSequence* sequence, PixMapHandle source, PixMapHandle,
                            const Rect* sourceRect, const Rect*, int16_t, CodecType cType,
                            CompressorComponent, CodecQ spatialQuality, CodecQ temporalQuality,
                            int32_t, CTabHandle, CodecFlags, ImageDescriptionHandle description) {
    if (sequence == nullptr || source == nullptr || sourceRect == nullptr || description == nullptr)
        return paramErr;
    *sequence = 0;
    int32_t width = widthOf(*sourceRect), height = heightOf(*sourceRect);
    if (width <= 0 || height <= 0) return paramErr;
    return qtl::Guarded<OSErr>(memFullErr, [&]() -> OSErr {
        CodecType codec = codecFor(cType);
        // The description is filled in before the first frame exists, hence a data size of 0;
        // CompressSequenceFrame writes the real size each time.
        OSErr err = describe(description, codec, spatialQuality, temporalQuality, width, height, 0);
        if (err != noErr) return err;
        Sequences& s = sequences();
        std::lock_guard guard(s.lock);
        // Identifiers only count up and are not handed out again after CDSequenceEnd, so an ended
        // sequence's number does not come to mean a newer one.
        ImageSequence id = s.next++;
        s.open.emplace(
            id, Sequence{source, *sourceRect, codec, spatialQuality, temporalQuality, description});
        *sequence = id;
        return err;
    });
}

// On entry a positive *dataSize is the size of the buffer, while zero or less sets no limit. On
// success it becomes the length of the frame, so it needs setting again before the next call.
OSErr CompressSequenceFrame(ImageSequence sequence, PixMapHandle source, const Rect* sourceRect,
                            CodecFlags, Ptr data, int32_t* dataSize, uint8_t* similarity, void*) {
    if (data == nullptr) return paramErr;
    Sequence seq;
    {
        Sequences& s = sequences();
        std::lock_guard guard(s.lock);
        auto found = s.open.find(sequence);
        if (found == s.open.end()) return paramErr;
        // The entry is copied out so that the compression below runs without the lock, and other
        // sequences can be used or ended meanwhile.
        seq = found->second;
    }
    return qtl::Guarded<OSErr>(memFullErr, [&]() -> OSErr {
        std::vector<uint8_t> bytes;
        int32_t width = 0, height = 0;
        OSErr err = compress(source ? source : seq.source, sourceRect ? *sourceRect : seq.area,
                             seq.spatial, seq.codec, &bytes, &width, &height);
        if (err != noErr) return err;
        // A caller that says how large its buffer is gets no more.
        if (dataSize && *dataSize > 0 && bytes.size() > static_cast<size_t>(*dataSize))
            return codecErr;
        // Rewritten for each frame, because the compressed length varies and a frame may bring its
        // own rectangle.
        err = describe(seq.description, seq.codec, seq.spatial, seq.temporal, width, height,
                       static_cast<int32_t>(bytes.size()));
        if (err != noErr) return err;
        std::memcpy(data, bytes.data(), bytes.size());
        if (dataSize) *dataSize = static_cast<int32_t>(bytes.size());
        if (similarity) *similarity = 0;
        return err;
    });
}

// Forgets the sequence but leaves the source and the description handle to the caller. Ending the
// same sequence twice gives paramErr, since erase then removes nothing.
OSErr CDSequenceEnd(ImageSequence sequence) {
    Sequences& s = sequences();
    std::lock_guard guard(s.lock);
    return s.open.erase(sequence) ? noErr : paramErr;
}

}  // extern "C"
