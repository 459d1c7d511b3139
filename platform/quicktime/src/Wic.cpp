// The Windows Imaging Component behind the layer's image formats.
#include "Wic.h"

#include <objbase.h>
#include <ocidl.h>
#include <wincodec.h>

#include <climits>
#include <cstring>

namespace qtl::wic {
namespace {

// A COM pointer released at the end of its scope.
template <class T>
class Com {
public:
    // Starts empty, so leaving a scope early, before the pointer was filled, releases nothing.
    Com() = default;
    // Copying is barred because two holders of one pointer would each release the single
    // reference.
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (p_) p_->Release();
    }
    // Hands the bare slot to a COM call that fills it. Whatever the slot already holds is not
    // released first, so each holder is filled by one successful call at most.
    T** out() { return &p_; }
    T* operator->() const { return p_; }
    T* get() const { return p_; }

private:
    T* p_ = nullptr;
};

// The imaging factory; COM is started on a thread that has none yet (and
// stays up on it: a thread's COM cannot be ended for it from here).
HRESULT factory(IWICImagingFactory** made) {
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_PPV_ARGS(made));
    // Only the missing COM start is handled here; any other failure goes straight back to the
    // caller. The flag is set before the attempt, so a thread tries to start COM once, and later
    // calls just repeat the creation and report its result.
    if (hr == CO_E_NOTINITIALIZED) {
        thread_local bool started = false;
        if (!started) {
            started = true;
            CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        }
        hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(made));
    }
    return hr;
}

// Wraps the caller's bytes in a stream and lets WIC choose the decoder from the content. The
// stream is handed back as well as the decoder, so the caller decides how long both live.
HRESULT decoderFor(IWICImagingFactory* f, const uint8_t* data, size_t size, IWICStream** stream,
                   IWICBitmapDecoder** decoder) {
    // The stream takes its length as a 32-bit DWORD, so a larger size is refused here instead of
    // being cut by the cast below.
    if (data == nullptr || size == 0 || size > UINT_MAX) return E_INVALIDARG;
    HRESULT hr = f->CreateStream(stream);
    if (FAILED(hr)) return hr;
    // The stream reads the caller's memory in place and makes no copy, so data must stay valid
    // until the stream and its decoder are released. The const is cast away only to suit the
    // signature.
    hr = (*stream)->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size));
    if (FAILED(hr)) return hr;
    return f->CreateDecoderFromStream(*stream, nullptr, WICDecodeMetadataCacheOnDemand, decoder);
}

Format formatOf(const GUID& container) {
    if (container == GUID_ContainerFormatBmp) return Format::Bmp;
    if (container == GUID_ContainerFormatGif) return Format::Gif;
    if (container == GUID_ContainerFormatJpeg) return Format::Jpeg;
    if (container == GUID_ContainerFormatPng) return Format::Png;
    if (container == GUID_ContainerFormatTiff) return Format::Tiff;
    return Format::Other;
}

// Tiff and Other both reach the default, so encoding with Format::Other writes a TIFF.
const GUID& containerOf(Format format) {
    switch (format) {
        case Format::Bmp: return GUID_ContainerFormatBmp;
        case Format::Gif: return GUID_ContainerFormatGif;
        case Format::Jpeg: return GUID_ContainerFormatJpeg;
        case Format::Png: return GUID_ContainerFormatPng;
        default: return GUID_ContainerFormatTiff;
    }
}

// 32 for pixel formats with alpha, 8 for gray ones and gray palettes, else 24.
int16_t depthOf(IWICImagingFactory* f, IWICBitmapFrameDecode* frame) {
    WICPixelFormatGUID pf{};
    // An unreadable pixel format counts as plain colour, the same 24 that Facts starts with.
    if (FAILED(frame->GetPixelFormat(&pf))) return 24;
    static const GUID* const alpha[] = {
        &GUID_WICPixelFormat32bppBGRA, &GUID_WICPixelFormat32bppPBGRA,
        &GUID_WICPixelFormat32bppRGBA, &GUID_WICPixelFormat32bppPRGBA,
        &GUID_WICPixelFormat64bppRGBA, &GUID_WICPixelFormat64bppPRGBA,
        &GUID_WICPixelFormat64bppBGRA, &GUID_WICPixelFormat128bppRGBAFloat};
    // The answer is 8 for each of these whatever the real bit count: a 1-bit black and white image
    // and a 16-bit gray one both report 8.
    static const GUID* const gray[] = {
        &GUID_WICPixelFormatBlackWhite, &GUID_WICPixelFormat2bppGray,
        &GUID_WICPixelFormat4bppGray,   &GUID_WICPixelFormat8bppGray,
        &GUID_WICPixelFormat16bppGray,  &GUID_WICPixelFormat32bppGrayFloat};
    static const GUID* const indexed[] = {
        &GUID_WICPixelFormat1bppIndexed, &GUID_WICPixelFormat2bppIndexed,
        &GUID_WICPixelFormat4bppIndexed, &GUID_WICPixelFormat8bppIndexed};
    for (const GUID* g : alpha)
        if (pf == *g) return 32;
    for (const GUID* g : gray)
        if (pf == *g) return 8;
    // An indexed format says nothing about its colours, so the palette has to be read to choose
    // between 32, 8 and 24.
    for (const GUID* g : indexed) {
        if (pf != *g) continue;
        Com<IWICPalette> palette;
        UINT count = 0;
        // Indexes here have at most 8 bits, so 256 entries hold the largest palette; count then
        // tells how many were filled.
        WICColor colors[256];
        if (FAILED(f->CreatePalette(palette.out())) || FAILED(frame->CopyPalette(palette.get())) ||
            FAILED(palette->GetColors(256, colors, &count)))
            return 24;
        // By the colours themselves: WIC reports only its fixed gray
        // palettes as gray.
        bool isGray = true, hasAlpha = false;
        for (UINT i = 0; i < count; ++i) {
            // A colour is 0xAARRGGBB. 0xFF808080 keeps isGray, as its three low bytes are equal;
            // 0xFFFF0000 clears it; 0x00FFFFFF sets hasAlpha, as its top byte is not 0xFF.
            uint32_t c = colors[i];
            hasAlpha = hasAlpha || (c >> 24) != 0xFF;
            isGray = isGray && ((c >> 16) & 0xFF) == ((c >> 8) & 0xFF) &&
                     ((c >> 8) & 0xFF) == (c & 0xFF);
        }
        // Alpha is tested before gray, so a gray palette with one transparent entry gives 32, not
        // 8.
        return hasAlpha ? 32 : isGray ? 8 : 24;
    }
    return 24;
}

const GUID& wicLayout(Layout layout) {
    switch (layout) {
        case Layout::Bgra32: return GUID_WICPixelFormat32bppBGRA;
        case Layout::Gray8: return GUID_WICPixelFormat8bppGray;
        case Layout::Indexed8: return GUID_WICPixelFormat8bppIndexed;
        default: return GUID_WICPixelFormat24bppBGR;
    }
}

// Writes the quality into the frame's option bag. It has to run before the frame's Initialize,
// which is where the encoder reads the bag.
HRESULT setQuality(IPropertyBag2* options, float quality) {
    PROPBAG2 name{};
    name.pstrName = const_cast<LPOLESTR>(L"ImageQuality");
    VARIANT value;
    VariantInit(&value);
    // The option is a 32-bit float, so the variant carries VT_R4. It owns no memory and needs no
    // clearing.
    value.vt = VT_R4;
    value.fltVal = quality;
    return options->Write(1, &name, &value);
}

}  // namespace

// A decoder over the data, and its first frame when asked for, whose size
// must fit a QuickDraw rectangle.
struct Opened {
    // Members are destroyed in reverse order, so the frame goes first, then the decoder, the
    // stream and the factory they came from.
    Com<IWICImagingFactory> factory;
    Com<IWICStream> stream;
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    // Width and height stay 0 when no frame was asked for.
    UINT width = 0;
    UINT height = 0;
};

// Each step runs only if the one before succeeded, so the first failure is the one returned.
// Whatever was filled by then is released with the caller's Opened.
HRESULT open(const uint8_t* data, size_t size, bool frame, Opened* o) {
    HRESULT hr = factory(o->factory.out());
    if (SUCCEEDED(hr))
        hr = decoderFor(o->factory.get(), data, size, o->stream.out(), o->decoder.out());
    if (SUCCEEDED(hr) && frame) hr = o->decoder->GetFrame(0, o->frame.out());
    if (SUCCEEDED(hr) && frame) hr = o->frame->GetSize(&o->width, &o->height);
    // QuickDraw coordinates are signed 16-bit, so 32767 is the largest side: an image 32768 pixels
    // wide is refused with E_OUTOFMEMORY. The same code answers a side of 0.
    if (SUCCEEDED(hr) && frame &&
        (o->width == 0 || o->height == 0 || o->width > 0x7FFF || o->height > 0x7FFF))
        hr = E_OUTOFMEMORY;
    return hr;
}

HRESULT Identify(const uint8_t* data, size_t size, Format* format) {
    Opened o;
    // No frame is requested, so a file passes once a decoder accepts it, even if its first frame
    // could not be read.
    HRESULT hr = open(data, size, false, &o);
    GUID container{};
    if (SUCCEEDED(hr)) hr = o.decoder->GetContainerFormat(&container);
    if (SUCCEEDED(hr)) *format = formatOf(container);
    return hr;
}

// All the calls that can fail the whole request come before the first write to facts, so a failure
// leaves the caller's values as they were.
HRESULT Inspect(const uint8_t* data, size_t size, Facts* facts) {
    Opened o;
    HRESULT hr = open(data, size, true, &o);
    GUID container{};
    if (SUCCEEDED(hr)) hr = o.decoder->GetContainerFormat(&container);
    UINT frames = 0;
    if (SUCCEEDED(hr)) hr = o.decoder->GetFrameCount(&frames);
    if (FAILED(hr)) return hr;
    facts->format = formatOf(container);
    facts->frames = frames;
    facts->width = static_cast<int32_t>(o.width);
    facts->height = static_cast<int32_t>(o.height);
    facts->depth = depthOf(o.factory.get(), o.frame.get());
    double dpiX = 0, dpiY = 0;
    // Resolution is optional: if it can't be read or either value is not positive, facts keeps the
    // pair it came with, 72 by 72 for a fresh one.
    if (SUCCEEDED(o.frame->GetResolution(&dpiX, &dpiY)) && dpiX > 0 && dpiY > 0) {
        facts->dpiX = dpiX;
        facts->dpiY = dpiY;
    }
    return S_OK;
}

HRESULT Decode(const uint8_t* data, size_t size, std::vector<uint8_t>* argb, int32_t* width,
               int32_t* height) {
    Opened o;
    // Declared after o, so it is released before the frame it reads from.
    Com<IWICFormatConverter> converter;
    HRESULT hr = open(data, size, true, &o);
    UINT w = o.width, h = o.height;
    // Two sides that each pass the limit in open can still be too much together: 32767 x 32767 x 4
    // is 4294705156 bytes, above INT32_MAX. The product is taken in 64 bits so that it cannot wrap
    // before the test.
    if (SUCCEEDED(hr) && uint64_t{w} * h * 4 > INT32_MAX) hr = E_OUTOFMEMORY;
    // Either pointer may be null if opening failed; they are used only while hr is a success.
    IWICImagingFactory* f = o.factory.get();
    IWICBitmapFrameDecode* frame = o.frame.get();
    if (SUCCEEDED(hr)) hr = f->CreateFormatConverter(converter.out());
    if (SUCCEEDED(hr))
        hr = converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                   nullptr, 0, WICBitmapPaletteTypeCustom);
    if (FAILED(hr)) return hr;
    std::vector<uint8_t> bgra(size_t{w} * h * 4);
    hr = converter->CopyPixels(nullptr, w * 4, static_cast<UINT>(bgra.size()), bgra.data());
    if (FAILED(hr)) return hr;
    argb->resize(bgra.size());
    // Reverses the four bytes of each pixel, from B, G, R, A to A, R, G, B: 10 20 30 FF becomes FF
    // 30 20 10.
    for (size_t i = 0; i < bgra.size(); i += 4) {
        (*argb)[i] = bgra[i + 3];
        (*argb)[i + 1] = bgra[i + 2];
        (*argb)[i + 2] = bgra[i + 1];
        (*argb)[i + 3] = bgra[i];
    }
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
    return S_OK;
}

// Builds the file in a memory stream and copies it to bytes at the end. WIC wants a fixed order:
// encoder, frame, options, frame Initialize, size, resolution, palette, pixel format, pixels, then
// the two commits. bytes is changed only when all of that succeeded.
HRESULT Encode(Format format, const Pixels& pixels, const EncodeOptions& options,
               std::vector<uint8_t>* bytes) {
    // The byte count is passed on as a UINT, so it is checked in 64 bits first: a stride of 40000
    // with 120000 rows is 4800000000 bytes and is refused.
    if (pixels.data == nullptr || pixels.width <= 0 || pixels.height <= 0 ||
        uint64_t{static_cast<uint32_t>(pixels.stride)} * static_cast<uint32_t>(pixels.height) >
            UINT_MAX)
        return E_INVALIDARG;
    Com<IWICImagingFactory> f;
    Com<IStream> stream;
    Com<IWICBitmapEncoder> encoder;
    Com<IWICBitmapFrameEncode> frame;
    Com<IPropertyBag2> frameOptions;
    Com<IWICPalette> palette;
    HRESULT hr = factory(f.out());
    // TRUE makes the stream own its memory block and free it on the last Release, so the block is
    // never freed by hand here.
    if (SUCCEEDED(hr)) hr = CreateStreamOnHGlobal(nullptr, TRUE, stream.out());
    if (SUCCEEDED(hr)) hr = f->CreateEncoder(containerOf(format), nullptr, encoder.out());
    if (SUCCEEDED(hr)) hr = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(frame.out(), frameOptions.out());
    // A quality below 0 leaves the bag untouched and the encoder uses its own default; above 1 it
    // is cut to 1.
    if (SUCCEEDED(hr) && format == Format::Jpeg && options.quality >= 0 && frameOptions.get())
        hr = setQuality(frameOptions.get(), options.quality > 1 ? 1.0f : options.quality);
    if (SUCCEEDED(hr)) hr = frame->Initialize(frameOptions.get());
    if (SUCCEEDED(hr))
        hr = frame->SetSize(static_cast<UINT>(pixels.width), static_cast<UINT>(pixels.height));
    if (SUCCEEDED(hr)) hr = frame->SetResolution(options.dpiX, options.dpiY);
    if (SUCCEEDED(hr) && pixels.layout == Layout::Indexed8) {
        std::vector<WICColor> colors(pixels.palette.begin(), pixels.palette.end());
        hr = f->CreatePalette(palette.out());
        if (SUCCEEDED(hr))
            hr = palette->InitializeCustom(colors.data(), static_cast<UINT>(colors.size()));
        if (SUCCEEDED(hr)) hr = frame->SetPalette(palette.get());
    }
    // SetPixelFormat reads and writes its argument: it takes the wanted layout and leaves the one
    // the encoder will really use. That is why a copy is passed and then compared with the wanted
    // layout.
    WICPixelFormatGUID accepted = wicLayout(pixels.layout);
    if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&accepted);
    UINT bufferSize = static_cast<UINT>(pixels.stride) * static_cast<UINT>(pixels.height);
    if (SUCCEEDED(hr)) {
        if (accepted == wicLayout(pixels.layout)) {
            hr = frame->WritePixels(static_cast<UINT>(pixels.height),
                                    static_cast<UINT>(pixels.stride), bufferSize,
                                    const_cast<BYTE*>(pixels.data));
        } else {
            // The encoder asked for another layout: convert to it.
            Com<IWICBitmap> bitmap;
            Com<IWICFormatConverter> converter;
            hr = f->CreateBitmapFromMemory(
                static_cast<UINT>(pixels.width), static_cast<UINT>(pixels.height),
                wicLayout(pixels.layout), static_cast<UINT>(pixels.stride), bufferSize,
                const_cast<BYTE*>(pixels.data), bitmap.out());
            // Without its palette the bitmap would hold bare indexes with no colours to convert.
            // For the other layouts the palette pointer is null and this is skipped.
            if (SUCCEEDED(hr) && palette.get()) hr = bitmap->SetPalette(palette.get());
            if (SUCCEEDED(hr)) hr = f->CreateFormatConverter(converter.out());
            if (SUCCEEDED(hr))
                hr = converter->Initialize(bitmap.get(), accepted, WICBitmapDitherTypeNone,
                                           palette.get(), 0, WICBitmapPaletteTypeCustom);
            if (SUCCEEDED(hr)) hr = frame->WriteSource(converter.get(), nullptr);
        }
    }
    // The frame must be committed before the encoder, which then finishes the file. Only after
    // both is the stream complete enough to measure.
    if (SUCCEEDED(hr)) hr = frame->Commit();
    if (SUCCEEDED(hr)) hr = encoder->Commit();
    HGLOBAL global = nullptr;
    if (SUCCEEDED(hr)) hr = GetHGlobalFromStream(stream.get(), &global);
    STATSTG stat{};
    // The length comes from the stream and not from the memory block, which can be larger than
    // what was written to it.
    if (SUCCEEDED(hr)) hr = stream->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr)) return hr;
    size_t size = static_cast<size_t>(stat.cbSize.QuadPart);
    const void* at = GlobalLock(global);
    if (at == nullptr && size > 0) return E_OUTOFMEMORY;
    // The copy is made while the block is locked and the stream still alive; the block goes away
    // with the stream on return.
    bytes->assign(static_cast<const uint8_t*>(at), static_cast<const uint8_t*>(at) + size);
    GlobalUnlock(global);
    return S_OK;
}

}  // namespace qtl::wic
