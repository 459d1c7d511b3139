// The window's picture handed out: rendered anew into a memory bitmap at
// the output resolution factor (clipboard, printer, BMP file), read from
// the front buffer into an image wave, or drawn into gl2ps's feedback
// buffer for EPS and PDF files; and ExportTrivex, which starts them.
#include "GLStacks.h"
#include "OutlineFonts.h"
#include "PageArena.h"
#include "PrintLayout.h"
#include "RetainedVertices.h"
#include "PlotWindow.h"
#include "TrivexErrors.h"
#include "VectorRecord.h"
#include "VertexRun.h"

#include <hostsupport/ZULHost.h>

#include <GL/gl.h>
#include <gl2ps.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace trivex {
namespace {

constexpr DWORD kOffscreenFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL | PFD_STEREO_DONTCARE;
// The export's feedback buffer, in floats, is as large as the memory that
// an export may take allows, in one pass: GL writes the scene's feedback into
// it from the start, so that only the part written takes memory, and a
// scene whose feedback does not fit in it cannot be exported (a pass that
// overflows has drawn the whole scene for nothing). The bytes a pass takes
// per float of feedback: the buffer itself, gl2ps's primitives parsed from
// it (about twice the bytes of their feedback), the copies of them that a
// PDF page writes from, and the lists that order them (an 800 x 800 surface
// as PDF takes 18 at its peak).
constexpr uint64_t kPassBytesPerFloat = 20;
// The least buffer worth a pass (a few thousand primitives).
constexpr uint64_t kLeastFeedbackSize = 0x10000;
// gl2ps's own feedback buffer takes only the texts of the page (two floats
// each), which the recording hands it at the end.
constexpr GLint kPageTextFloats = 4096;
// The file's buffer, in bytes.
constexpr size_t kStreamBuffer = 1 << 20;
// The environment variable that caps, in MB, the memory an export may
// take: on a shared machine it leaves the rest to others.
constexpr char kExportMemoryVariable[] = "TRIVEX_EXPORT_MEMORY_MB";
// gl2ps orders the faces back to front by their mean depth (n log n); the
// recording hides the lines and points that the window hides by the
// window's own depths (VectorRecord.h). gl2ps's BSP tree would split the
// faces along each other's planes instead: on a curved surface that
// multiplies them (a 50 x 50 surface in box axes: 4,800 primitives in,
// 126,000 out) and its time grows nearly as their number squared (a
// turned surface in box axes as a PDF: 3.9 s at 50 x 50, 45 s at
// 100 x 100, where this sort takes half a second at 200 x 200).
constexpr GLint kDepthSort = GL2PS_SIMPLE_SORT;
// The title of every EPS and PDF page, whatever the file is called.
constexpr char kPageTitle[] = "EPS";
constexpr int32_t kFlagAskForFile = 4;
constexpr int32_t kFlagPath = 0x10;
constexpr int32_t kFlagNoError = 0x40;

enum ExportKeyword : int32_t { KW_AS, KW_WAVE, KW_PRINT, KW_CLIP, KW_EPS, KW_PDF };
const char* const kExportKeywords[] = {"AS", "WAVE", "PRINT", "CLIP", "EPS", "PDF", ""};

// A Windows failure as Vorn's code; never 0, even when Windows left no
// error behind.
int windowsFailure() {
    const DWORD error = GetLastError();
    const int32_t code = error ? WindowsErrorToVornError(static_cast<int32_t>(error)) : 0;
    return code ? code : ERR_UNKNOWN_ERROR;
}

int32_t rowBytes(int32_t width) {
    return static_cast<int32_t>(((24 * int64_t{width} + 31) / 32) * 4);
}

// GL renders into a 32-bit bitmap: a software GL (Wine's, for one) writes
// 24-bit bitmaps with the wrong pixel and row steps, which stripes and
// shears the picture. The capture then keeps its 24-bit rows, each padded
// to 4 bytes.
constexpr WORD kCanvasBits = 32;

void canvasToRows(const uint8_t* canvas, int32_t width, int32_t height, uint8_t* rows) {
    const int32_t stride = rowBytes(width);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = canvas + static_cast<size_t>(y) * width * 4;
        uint8_t* out = rows + static_cast<size_t>(y) * stride;
        for (int32_t x = 0; x < width; ++x, in += 4, out += 3) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
        std::memset(out, 0, static_cast<size_t>(stride - width * 3));
    }
}

int screenDensity(int index) {
    HDC screen = GetDC(nullptr);
    const int density = screen ? GetDeviceCaps(screen, index) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return density;
}

// The off-screen pixel format on a memory device context: the chosen one,
// else format 1 when it can be described. Non-zero on success. The colour
// bits are those of the bitmap rendered into (blue, green, red from the
// lowest byte up).
int setupOffscreenPixelFormat(DWORD flags, HDC dc, BYTE colorBits) {
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = flags;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = colorBits;
    pfd.cRedBits = 8;
    pfd.cRedShift = 16;
    pfd.cGreenBits = 8;
    pfd.cGreenShift = 8;
    pfd.cBlueBits = 8;
    pfd.cAccumBits = 64;
    pfd.cAccumRedBits = 16;
    pfd.cAccumGreenBits = 16;
    pfd.cAccumBlueBits = 16;
    pfd.cDepthBits = 32;
    pfd.cStencilBits = 8;
    pfd.iLayerType = PFD_MAIN_PLANE;
    int format = ChoosePixelFormat(dc, &pfd);
    if (format == 0) {
        if (!DescribePixelFormat(dc, 1, sizeof pfd, &pfd)) return 0;
        format = 1;
    }
    return SetPixelFormat(dc, format, &pfd);
}

// The default printer's device name (the part of the profile's device
// entry before its first comma) as a new host pointer block: 0, 1 (no
// memory) or ERR_UNKNOWN_ERROR.
int getDefaultPrinterName(char** name) {
    *name = nullptr;
    char device[1024] = "";
    GetProfileStringA("windows", "device", "", device, sizeof device);
    const char* comma = std::strchr(device, ',');
    if (!device[0] || !comma) return ERR_UNKNOWN_ERROR;
    const auto length = static_cast<int32_t>(comma - device);
    auto* copy = static_cast<char*>(NewPtr(length + 1));
    if (!copy) return ERR_NOMEM;
    std::memcpy(copy, device, length);
    copy[length] = '\0';
    *name = copy;
    return 0;
}

HDC createPrinterDC() {
    char* device = nullptr;
    if (getDefaultPrinterName(&device)) {
        ZULHistoryNotice("Unexpected error in createPrinterDC. Check print driver and printer.");
        return nullptr;
    }
    HDC dc = CreateDCA("WINSPOOL", device, nullptr, nullptr);
    if (!dc) {
        HANDLE printer = nullptr;
        if (!OpenPrinterA(device, &printer, nullptr)) {
            ZULHistoryNotice("Failed to open default printer\r");
        } else {
            // The driver information is as large as the driver says.
            DWORD needed = 0;
            GetPrinterDriverA(printer, nullptr, 1, nullptr, 0, &needed);
            std::vector<BYTE> info(needed ? needed : sizeof(DRIVER_INFO_1A));
            if (needed && GetPrinterDriverA(printer, nullptr, 1, info.data(), needed, &needed)) {
                const auto* driver = reinterpret_cast<const DRIVER_INFO_1A*>(info.data());
                dc = CreateDCA(driver->pName, device, nullptr, nullptr);
            }
            ClosePrinter(printer);
        }
    }
    DisposePtr(device);
    if (!dc)
        ZULHistoryNotice("Unexpected error in createPrinterDC. Check print driver and printer.");
    return dc;
}

HDC printDialogDC() {
    PRINTDLGA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.Flags = PD_RETURNDC;
    return PrintDlgA(&dialog) ? dialog.hDC : nullptr;
}

BOOL CALLBACK printAbortProc(HDC, int) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return TRUE;
}

// The memory an export may take and where its limit comes from.
struct exportBudget {
    uint64_t bytes = 0;
    // The limit is the one that kExportMemoryVariable sets.
    bool fromVariable = false;
};

// Of the machine's physical memory, the share that one export may take by
// default: the rest stays for the session and the programs beside it.
constexpr uint64_t kDefaultShareDivisor = 2;

// The memory an export may take, in bytes: the free physical memory, no
// more than kDefaultShareDivisor's share of all physical memory, in a
// 32-bit process no more than its free address space; or the cap that
// kExportMemoryVariable sets, when that is lower.
exportBudget exportMemoryBudget() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return {};
    exportBudget budget;
    budget.bytes = std::min(
        {status.ullAvailPhys, status.ullTotalPhys / kDefaultShareDivisor, status.ullAvailVirtual});
    char cap[32] = "";
    const DWORD length = GetEnvironmentVariableA(kExportMemoryVariable, cap, sizeof cap);
    if (length > 0 && length < sizeof cap) {
        char* end = nullptr;
        const unsigned long long megabytes = std::strtoull(cap, &end, 10);
        if (end != cap && *end == '\0' && megabytes < (uint64_t{1} << 44) &&
            (megabytes << 20) <= budget.bytes) {
            budget.bytes = megabytes << 20;
            budget.fromVariable = true;
        }
    }
    return budget;
}

// A size in MB for a history line, with as many decimals as keep it
// meaningful: "0.45 MB", "1.25 MB", "12.5 MB", "812 MB".
std::string megabytes(double bytes) {
    const double mb = bytes / (1 << 20);
    char text[40];
    std::snprintf(text, sizeof text, mb >= 100 ? "%.0f" : mb >= 10 ? "%.1f" : "%.2f", mb);
    std::string shown = text;
    if (shown.find('.') != std::string::npos) {
        while (shown.back() == '0') shown.pop_back();
        if (shown.back() == '.') shown.pop_back();
    }
    return shown + " MB";
}

// Says why a vector export was refused: the feedback did not fit in the
// buffer of size floats (0: no buffer could be had at all).
void reportVectorRefused(GLint size, const exportBudget& budget) {
    const std::string allowed = megabytes(static_cast<double>(budget.bytes));
    const char* source = budget.fromVariable ? " (TRIVEX_EXPORT_MEMORY_MB sets that limit)" : "";
    char line[320];
    if (size > 0)
        std::snprintf(line, sizeof line,
                      "The picture's feedback data for a vector file exceed %s, the most that "
                      "the %s of memory an export may take allows%s.\r",
                      megabytes(size * 4.0).c_str(), allowed.c_str(), source);
    else
        std::snprintf(
            line, sizeof line,
            "A vector file needs %s of memory to begin with; an export may take "
            "%s%s.\r",
            megabytes(static_cast<double>(kLeastFeedbackSize * kPassBytesPerFloat)).c_str(),
            allowed.c_str(), source);
    ZULHistoryNotice(line);
}

// A file written beside the one it replaces: a new file of a unique name
// in the same folder takes the bytes, and only when they are all written
// does it take the file's name. An older file of that name stays as it was
// when the picture is refused or fails part way.
class fileBeside {
public:
    fileBeside() = default;
    fileBeside(const fileBeside&) = delete;
    fileBeside& operator=(const fileBeside&) = delete;
    ~fileBeside() { discard(); }

    // Makes the new file beside path and opens it for writing: 0 or the
    // error.
    int open(const char* path) {
        target = path;
        const size_t slash = target.find_last_of("\\/:");
        std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
        char made[MAX_PATH] = "";
        SetLastError(0);
        if (folder.size() > MAX_PATH - 14 || !GetTempFileNameA(folder.c_str(), "vtx", 0, made))
            return windowsFailure();
        temporary = made;
        return OpenFileStream(made, 1, &file);
    }
    FILE* stream() const { return file; }
    // Closes the new file and gives it the file's name: 0 or the error (the
    // new file is then removed). A write that failed on the way (gl2ps
    // checks none of its own) fails it too.
    int commit() {
        const bool failed = std::ferror(file) != 0;
        const int closed = CloseFileStream(file);
        file = nullptr;
        if (failed) return VORN_ERR_FILE_WRITE;
        if (closed) return closed;
        SetLastError(0);
        if (!MoveFileExA(temporary.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
            return windowsFailure();
        temporary.clear();
        return 0;
    }
    // Closes and removes the new file; the older one is untouched.
    void discard() {
        if (file) CloseFileStream(file);
        file = nullptr;
        if (!temporary.empty()) DeleteFileA(temporary.c_str());
        temporary.clear();
    }

private:
    std::string target;
    std::string temporary;
    FILE* file = nullptr;
};

// The feedback buffer of the export's pass, in floats: as many as the
// budget allows a pass, no more than GL takes, and a block that the heap
// can give (a 32-bit process's free address space may lie in pieces); 0
// when not even kLeastFeedbackSize floats can be had.
GLint feedbackBufferSize(uint64_t budget) {
    uint64_t size = std::min<uint64_t>(budget / kPassBytesPerFloat,
                                       static_cast<uint64_t>(std::numeric_limits<GLint>::max()));
    for (; size >= kLeastFeedbackSize; size /= 2) {
        // The recording allocates the buffer right after: a block freed
        // here is one it can have.
        if (void* block = std::malloc(static_cast<size_t>(size) * sizeof(GLfloat))) {
            std::free(block);
            return static_cast<GLint>(size);
        }
    }
    return 0;
}

// The full path of the file, or the save dialog's choice when there is
// none or the caller always asks: 0, or the dialog's code (-1 cancelled).
int resolveFile(const char* pathName, const char* fileName, bool alwaysAsk, const char* prompt,
                const char* filter, const char* extension, char* fullPath) {
    if (!alwaysAsk && fileName[0] && BuildFullFilePath(pathName, fileName, fullPath) == 0) return 0;
    char leaf[FILE_PATH_BUFFER_SIZE] = "";
    if (fileName[0] && ExtractFileLeaf(fileName, leaf) != 0) leaf[0] = '\0';
    std::strcpy(fullPath, leaf);
    return ZULSaveFileDialog(prompt, filter, nullptr, nullptr, extension, fullPath);
}

}  // namespace

void reportCaptureNotMade(int32_t width, int32_t height, double factor) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "Trivex cannot make a picture of %.0f x %.0f pixels: the window's %d x %d "
                  "pixels times the output resolution factor %g.\r",
                  std::floor(width * factor), std::floor(height * factor), width, height, factor);
    ZULHistoryNotice(line);
}

bool captureFits(int32_t width, int32_t height, double factor) {
    const double w = std::floor(width * factor);
    const double h = std::floor(height * factor);
    return w >= 1 && h >= 1 && w * h * (kCanvasBits / 8) <= INT32_MAX;
}

int plotWindow::captureOffscreen(HBITMAP* bitmap, BITMAPINFOHEADER* header, void** bits) {
    *bitmap = nullptr;
    if (threadBusy) return ERR_DRAWING_THREAD_BUSY;
    followChangedData();
    const int32_t windowWidth = clientWidth();
    const int32_t windowHeight = clientHeight();
    if (!captureFits(windowWidth, windowHeight, outputResFactor)) {
        reportCaptureNotMade(windowWidth, windowHeight, outputResFactor);
        refusedResFactor = outputResFactor;
        return ERR_CAPTURE_NOT_MADE;
    }

    const int density = screenDensity(LOGPIXELSX);
    renderScale = outputResFactor;
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = clientWidth();
    h.biHeight = clientHeight();
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(rowBytes(h.biWidth) * h.biHeight);
    h.biXPelsPerMeter = h.biYPelsPerMeter = static_cast<LONG>(density * 39 * renderScale);

    void* const windowContext = renderingContext;
    void* const windowDC = deviceContext;
    HGLRC captureContext = nullptr;
    HBITMAP made = nullptr;
    HBITMAP canvas = nullptr;
    void* pixels = nullptr;
    void* canvasPixels = nullptr;
    BITMAPINFOHEADER canvasHeader = h;
    canvasHeader.biBitCount = kCanvasBits;
    canvasHeader.biSizeImage = 0;
    // A failure of the capture itself (result), or of the scene's drawing
    // into it (drawn: the play stopped at an entry), which has its own code
    // and is no fault of the picture's size.
    int result = 0;
    int drawn = 0;
    SetLastError(0);
    HDC memory = CreateCompatibleDC(nullptr);
    if (!memory) {
        result = windowsFailure();
    } else if (!(made = CreateDIBSection(memory, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS,
                                         &pixels, nullptr, 0)) ||
               !(canvas = CreateDIBSection(memory, reinterpret_cast<BITMAPINFO*>(&canvasHeader),
                                           DIB_RGB_COLORS, &canvasPixels, nullptr, 0))) {
        result = windowsFailure();
    } else {
        SelectObject(memory, canvas);
        const RECT all = {0, 0, h.biWidth, h.biHeight};
        FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        if (!setupOffscreenPixelFormat(kOffscreenFlags, memory, kCanvasBits))
            result = windowsFailure();
    }
    if (result == 0) {
        // The window's compiled lists belong to its own context.
        makeCurrent();
        display->releaseObjectResources();
        display->eraseCompiledLists();
        releaseCurrent();
        captureContext = wglCreateContext(memory);
        if (!captureContext || !wglMakeCurrent(memory, captureContext)) {
            result = windowsFailure();
        } else {
            // A picture beyond what this GL renders would come out in part,
            // or blank.
            GLint largest[2] = {};
            glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
            releaseCurrent();
            if (h.biWidth > largest[0] || h.biHeight > largest[1]) result = ERR_CAPTURE_NOT_MADE;
        }
        if (result == 0) {
            renderingContext = captureContext;
            deviceContext = memory;
            compileNeeded = 1;
            drawn = redraw();
            // The lists compiled for the bitmap go with its context.
            makeCurrent();
            glFinish();
            display->releaseObjectResources();
            display->eraseCompiledLists();
            releaseCurrent();
            GdiFlush();
            canvasToRows(static_cast<const uint8_t*>(canvasPixels), h.biWidth, h.biHeight,
                         static_cast<uint8_t*>(pixels));
        }
    }

    // The window's own contexts and lists back, as before the capture.
    renderScale = 1;
    deviceContext = windowDC;
    renderingContext = windowContext;
    if (captureContext) {
        forgetRetainedContext(captureContext);
        wglDeleteContext(captureContext);
    }
    if (memory) DeleteDC(memory);
    if (canvas) DeleteObject(canvas);
    SetPixelFormat(static_cast<HDC>(deviceContext), pixelFormatIndex, &pixelFormat);
    makeCurrent();
    display->releaseObjectResources();
    display->eraseCompiledLists();
    releaseCurrent();
    // The capture leaves the window's pixels as they were; only its lists
    // are gone, and its next draw compiles them again. Drawn here, a large
    // scene was compiled and rendered a second time for every capture.
    compileNeeded = 1;

    if (result != 0) {
        if (made) DeleteObject(made);
        reportCaptureNotMade(windowWidth, windowHeight, outputResFactor);
        refusedResFactor = outputResFactor;
        return result;
    }
    if (drawn != 0) {
        DeleteObject(made);
        return drawn;
    }
    madeResFactor = outputResFactor;
    *bitmap = made;
    if (header) *header = h;
    if (bits) *bits = pixels;
    return 0;
}

int plotWindow::copyImageToClipboard() {
    if (threadBusy) return 0;
    HBITMAP bitmap = nullptr;
    BITMAPINFOHEADER header{};
    void* bits = nullptr;
    if (int err = captureOffscreen(&bitmap, &header, &bits)) return err;
    HGLOBAL memory = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, sizeof header + header.biSizeImage);
    void* locked = memory ? GlobalLock(memory) : nullptr;
    if (!locked) {
        if (memory) GlobalFree(memory);
        DeleteObject(bitmap);
        return ERR_NOMEM;
    }
    std::memcpy(locked, &header, sizeof header);
    std::memcpy(static_cast<char*>(locked) + sizeof header, bits, header.biSizeImage);
    GlobalUnlock(memory);
    DeleteObject(bitmap);

    // Another program may hold the clipboard for a moment: it is tried
    // again for a while, as Vorn's own copy does, and a clipboard that
    // stays held, or does not take the picture, is the clipboard's error.
    if (int err = OpenClipboardPatiently(nativeWindow->hwnd)) {
        GlobalFree(memory);
        return err;
    }
    int result = 0;
    EmptyClipboard();
    if (!SetClipboardData(CF_DIB, memory)) {
        result = VORN_ERR_CLIPBOARD;
        GlobalFree(memory);
    }
    CloseClipboard();
    return result;
}

int plotWindow::printImage(int32_t useDefaultPrinter) {
    HBITMAP bitmap = nullptr;
    BITMAPINFOHEADER header{};
    void* bits = nullptr;
    if (int err = captureOffscreen(&bitmap, &header, &bits)) return err;
    releaseCurrent();
    HDC printer = useDefaultPrinter ? createPrinterDC() : printDialogDC();
    if (!printer) {
        ZULHistoryNotice("Error creating printer DC");
        DeleteObject(bitmap);
        return ERR_UNKNOWN_ERROR;
    }
    if (SetAbortProc(printer, printAbortProc) == SP_ERROR) {
        ZULHistoryNotice("Error setting up printer AbortProc\r");
        DeleteObject(bitmap);
        DeleteDC(printer);
        return ERR_UNKNOWN_ERROR;
    }
    DOCINFOA document{};
    document.cbSize = sizeof document;
    document.lpszDocName = "TrivexPrint";
    StartDocA(printer, &document);
    StartPage(printer);
    const pagePlacement place = placeOnPage(
        header.biWidth, header.biHeight, screenDensity(LOGPIXELSX), screenDensity(LOGPIXELSY),
        GetDeviceCaps(printer, LOGPIXELSX), GetDeviceCaps(printer, LOGPIXELSY),
        GetDeviceCaps(printer, HORZRES), GetDeviceCaps(printer, VERTRES));
    if (HDC memory = CreateCompatibleDC(printer)) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        StretchDIBits(printer, place.left, place.top, place.width, place.height, 0, 0,
                      header.biWidth, header.biHeight, bits, reinterpret_cast<BITMAPINFO*>(&header),
                      DIB_RGB_COLORS, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    DeleteObject(bitmap);
    EndPage(printer);
    EndDoc(printer);
    DeleteDC(printer);
    return 0;
}

int plotWindow::savePicture(int32_t mode) {
    switch (mode) {
        case 0: return copyImageToClipboard();
        case 1: printImage(0); return 0;
        default: return 0;
    }
}

// Any failure that brings no code of its own gives the file up with a line
// in the history.
int plotWindow::saveBitmapFile(int32_t flags, const char* pathName, const char* fileName) try {
    HBITMAP bitmap = nullptr;
    BITMAPINFOHEADER header{};
    void* bits = nullptr;
    if (int err = captureOffscreen(&bitmap, &header, &bits)) return err;
    const uint32_t imageBytes = header.biSizeImage;
    header.biSizeImage = 0;

    uint8_t fileHeader[14] = {'B', 'M'};
    auto put32 = [&fileHeader](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) fileHeader[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    const uint32_t offBits = sizeof fileHeader + sizeof header;
    put32(2, offBits + imageBytes);
    put32(10, offBits);

    char fullPath[FILE_PATH_BUFFER_SIZE] = "";
    int result =
        resolveFile(pathName, fileName, (flags & kFlagAskForFile) != 0,
                    "Save Trivex Graphics:", "Bitmap Files (*.bmp)\0*.bmp\0\0", "bmp", fullPath);
    fileBeside file;
    if (result == 0) result = file.open(fullPath);
    if (result == 0)
        result = WriteFileStream(file.stream(), sizeof fileHeader, fileHeader, nullptr);
    if (result == 0) result = WriteFileStream(file.stream(), sizeof header, &header, nullptr);
    if (result == 0) result = WriteFileStream(file.stream(), imageBytes, bits, nullptr);
    DeleteObject(bitmap);
    if (result == 0) result = file.commit();
    return result;
} catch (...) {
    ZULHistoryNotice("Unknown error while saving a file.\r");
    return 1;
}

int plotWindow::captureToWave(const char* name) {
    // The window's own pixels: drawn first from the data as they are now.
    followChangedData();
    const int32_t w = clientWidth();
    const int32_t h = clientHeight();
    char quoted[2 * NAME_BUFFER_SIZE + 4] = "";
    std::snprintf(quoted, sizeof quoted, "%s", name);
    if (int err = QuoteNameIfNeeded(quoted)) return err;
    WaveHandle wave = nullptr;
    const int32_t sizes[4] = {w, h, 3, 0};
    if (int err = CreateWaveDims(&wave, name, nullptr, sizes, NT_U8, 1)) return err;
    int32_t offset = 0;
    if (int err = GetWaveDataOffset(wave, 0, &offset)) return err;

    const int32_t stride = rowBytes(w);
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * (h > 0 ? h : 0));
    if (deviceContext && renderingContext && !rows.empty()) {
        makeCurrent();
        // Under Wine the surface's colour buffer holds what the window shows.
        glReadBuffer(surface ? hiddenSurface::frameBuffer() : GL_FRONT);
        checkGLError("glReadBuffer");
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
        checkGLError("glReadPixels");
        releaseCurrent();
    }
    // Plane by plane; the window's top row (the buffer's last) is column 0.
    auto* out = static_cast<uint8_t*>(GetWaveDataPtr(wave));
    for (int plane = 0; plane < 3; ++plane)
        for (int32_t y = h - 1; y >= 0; --y)
            for (int32_t x = 0; x < w; ++x) *out++ = rows[y * stride + x * 3 + plane];
    NoteWaveModified(wave);
    return 0;
}

namespace {

// Runs its undo when the scope ends, however it ends: each step of the
// vector export's drawing pass that changes a state beyond the pass (GL's
// render mode, gl2ps's page, the display list's mode) is undone by one, and
// GL's stacks by their floor, so that a failure part way leaves the window
// and gl2ps as they were.
template <class Undo>
class undoOnExit {
public:
    explicit undoOnExit(Undo undo) : undo(std::move(undo)) {}
    ~undoOnExit() {
        if (armed) undo();
    }
    undoOnExit(const undoOnExit&) = delete;
    undoOnExit& operator=(const undoOnExit&) = delete;
    void release() { armed = false; }

private:
    Undo undo;
    bool armed = true;
};

// A failure injected into the vector export's drawing pass, for the tests
// of its unwinding: this variable names the stage where the pass fails as
// when an allocation there fails (std::bad_alloc).
constexpr char kExportFailVariable[] = "TRIVEX_EXPORT_FAIL_AT";

bool failureInjectedAt(const char* stage) {
    char wanted[32] = "";
    const DWORD length = GetEnvironmentVariableA(kExportFailVariable, wanted, sizeof wanted);
    return length > 0 && length < sizeof wanted && std::strcmp(wanted, stage) == 0;
}

void failIfInjectedAt(const char* stage) {
    if (failureInjectedAt(stage)) throw std::bad_alloc();
}

}  // namespace

// The page's drawing pass, in the window's context: gl2ps's page begun,
// the scene recorded through GL's feedback and the page ended. gl2ps's
// state of the page, or GL2PS_OVERFLOW when the recording did not hold the
// whole scene. A failure (std::bad_alloc) leaves the pass through its
// guards: the window and gl2ps are then as before it.
int32_t plotWindow::drawVectorPage(int32_t format, FILE* stream, int32_t size, int* drawn) {
    *drawn = 0;
    makeCurrent();
    const undoOnExit current([this] { releaseCurrent(); });
    // Every text's glyph lists made now, outside the feedback pass (in
    // it the texts are drawn from the blocks' triangles).
    clearUsedFlags(fontList->list);
    display->processFonts(fontList->list);
    updatedUsedFonts(fontList->list);
    // The page is the window's client area, the viewport the drawing pass
    // begins with, whatever viewport an entry left from the last draw.
    GLint viewport[4] = {0, 0, clientWidth(), clientHeight()};
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    // gl2ps's blocks of this page, all released when the page is done.
    const pageArena arena;
    GLint state = gl2psBeginPage(kPageTitle, "QV Trivex", viewport, format, kDepthSort,
                                 GL2PS_USE_CURRENT_VIEWPORT, GL_RGBA, 0, nullptr, 0, 0, 0,
                                 kPageTextFloats, stream, "out.eps");
    if (state != GL2PS_SUCCESS) return state;
    // gl2ps keeps one page: one left begun would refuse every later one.
    undoOnExit page([] { gl2psEndPage(); });
    failIfInjectedAt("page");
    const bool recording = beginVectorRecord(size);
    // GL out of feedback mode, the recording's buffer given back.
    const undoOnExit record([] { abandonVectorRecord(); });
    failIfInjectedAt("record");
    {
        const glStackFloor floor;
        // The feedback pass draws every object directly, not through its
        // compiled list: Mesa's software GL, playing a compiled list in
        // feedback mode, can leave its lock on the lists held, so that the
        // next list call (a text's glyphs) or the context's deletion waits
        // for ever.
        const int32_t listMode = display->suspendCompiledLists();
        const undoOnExit lists([this, listMode] { display->resumeCompiledLists(listMode); });
        failIfInjectedAt("lists");
        // The scene's vertices go to GL from arrays of the module's own,
        // which GL's feedback reads where they lie.
        const vertexRunGathering gathered;
        if (failureInjectedAt("run")) {
            // As a drawing fails inside a run: its attributes and matrix
            // pushed, its run open.
            glPushAttrib(GL_ALL_ATTRIB_BITS);
            glPushMatrix();
            runBegin(GL_TRIANGLES);
            runVertex3f(0, 0, 0);
            throw std::bad_alloc();
        }
        *drawn = drawSceneForExport();
    }
    const bool whole = recording && endVectorRecord();
    page.release();
    state = gl2psEndPage();
    return whole ? state : GL2PS_OVERFLOW;
}

int plotWindow::exportVector(int32_t format, int32_t flags, const char* pathName,
                             const char* fileName) {
    const bool eps = format == GL2PS_EPS;
    char fullPath[FILE_PATH_BUFFER_SIZE] = "";
    if (int err =
            resolveFile((flags & kFlagPath) ? pathName : "", fileName, false, "Select output file",
                        eps ? "EPS Files (*.eps)\0*.eps\0\0" : "PDF Files (*.pdf)\0*.pdf\0\0",
                        nullptr, fullPath))
        return err;
    // gl2ps writes to the stream unchecked: a file that cannot be made ends
    // the export here.
    fileBeside file;
    if (int err = file.open(fullPath)) return err;
    FILE* const stream = file.stream();
    // The page reaches the file in large writes (a PDF of a large surface
    // holds tens of MB).
    std::setvbuf(stream, nullptr, _IOFBF, kStreamBuffer);
    const exportBudget budget = exportMemoryBudget();
    const GLint size = feedbackBufferSize(budget.bytes);
    GLint state = GL2PS_OVERFLOW;
    int result = 0;
    // The drawing's own code (the play stopped at an entry): the page is
    // given up, as a bitmap capture of that drawing is.
    int drawn = 0;
    if (size > 0) {
        followChangedData();
        // Lists compiled inside the feedback pass would put their line
        // widths and point sizes into the record as well, at the wrong
        // places: a window whose lists a capture let go draws them anew
        // first.
        if (compileNeeded) redraw();
        try {
            state = drawVectorPage(format, stream, size, &drawn);
        } catch (const std::bad_alloc&) {
            // The pass has undone its steps; the file is given up.
            result = ERR_NOMEM;
        }
    }
    if (result == 0 && drawn != 0) {
        result = drawn;
    } else if (result == 0 && state == GL2PS_OVERFLOW) {
        // The feedback does not fit in the most memory the export may take:
        // the file is given up.
        reportVectorRefused(size, budget);
        result = ERR_VECTOR_TOO_LARGE;
    } else if (result == 0 && state != GL2PS_SUCCESS && state != GL2PS_NO_FEEDBACK) {
        result = ERR_UNKNOWN_ERROR;
    }
    // Only a whole picture takes the file's name.
    if (result == 0) result = file.commit();
    return result;
}

namespace {

// One keyword of ExportTrivex as read, with the name that follows AS.
struct exportStep {
    int32_t keyword = -1;
    std::string name;
    // AS: the name of an image wave (after WAVE), not of a file.
    bool toWave = false;
    // AS: the file of an EPS or PDF keyword, written by that keyword only.
    bool namesVectorFile = false;
    // EPS, PDF: the step of the AS that names the file, or -1.
    int fileStep = -1;
};

// Reads the command's keywords, up to its end, into steps; 0, or the code
// of the first that cannot be read (then nothing of the command is done).
int readExportSteps(std::vector<exportStep>& steps) {
    bool toWave = false;
    for (;;) {
        if (PeekCmdChar() == ',') TakeCmdChar();
        int32_t keyword = -1;
        const int read = ParseCmdKeyword(kExportKeywords, &keyword);
        if (read == CMD_AT_END) return 0;
        if (read) return read;
        if (keyword < KW_AS || keyword > KW_PDF) return ERR_BAD_COMMAND;
        exportStep step;
        step.keyword = keyword;
        if (keyword == KW_WAVE) {
            toWave = true;
            continue;
        }
        if (keyword == KW_AS) {
            if (PeekCmdChar() == '=') TakeCmdChar();
            char name[TEXT_BUFFER_SIZE] = "";
            if (int err = ParseCmdString(name)) return err;
            step.name = name;
            step.toWave = toWave;
            toWave = false;
        }
        steps.push_back(std::move(step));
    }
}

// Each EPS or PDF takes the file of the last AS before it in the command,
// or, when none came before, of the first AS after it: the order of the
// keywords does not decide whether the file is named. That AS then names
// the vector file only; no bitmap is written under its name.
void pairVectorFiles(std::vector<exportStep>& steps) {
    const int count = static_cast<int>(steps.size());
    auto isFileName = [&steps](int i) { return steps[i].keyword == KW_AS && !steps[i].toWave; };
    for (int k = 0; k < count; ++k) {
        if (steps[k].keyword != KW_EPS && steps[k].keyword != KW_PDF) continue;
        int file = -1;
        for (int i = k - 1; i >= 0 && file < 0; --i)
            if (isFileName(i)) file = i;
        for (int i = k + 1; i < count && file < 0; ++i)
            if (isFileName(i)) file = i;
        steps[k].fileStep = file;
        if (file >= 0) steps[file].namesVectorFile = true;
    }
}

}  // namespace

int plotWindow::exportScene(int32_t flags, const char* pathName) {
    std::vector<exportStep> steps;
    int result = readExportSteps(steps);
    if (result == 0) pairVectorFiles(steps);
    bool noKeywordYet = true;
    for (size_t i = 0; result == 0 && i < steps.size(); ++i) {
        const exportStep& step = steps[i];
        noKeywordYet = false;
        switch (step.keyword) {
            case KW_AS:
                if (step.toWave)
                    result = captureToWave(step.name.c_str());
                else if (!step.namesVectorFile)
                    result = saveBitmapFile(flags, pathName, step.name.c_str());
                break;
            case KW_PRINT: printImage(1); break;
            case KW_CLIP: result = copyImageToClipboard(); break;
            case KW_EPS:
            case KW_PDF: {
                const char* file = step.fileStep >= 0 ? steps[step.fileStep].name.c_str() : "";
                result = exportVector(step.keyword == KW_EPS ? GL2PS_EPS : GL2PS_PDF, flags,
                                      pathName, file);
                break;
            }
            default: result = ERR_BAD_COMMAND; break;
        }
    }
    if (result == 0 && noKeywordYet) result = ERR_EXPECTED_AS;
    return (flags & kFlagNoError) ? 0 : result;
}

}  // namespace trivex
