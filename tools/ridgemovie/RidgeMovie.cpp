// Writes the demo's movie: the ridge of the demo's DEM turning once about
// its vertical axis, painted frame by frame into the bitmap that Glimsey
// hands out, as Vorn's movie commands do.
//   ridgemovie.exe MOVIE.mov [FRAMES]
// Glimsey (glimsey.dll beside the program) is loaded and bound by export
// name as Vorn loads it; the movie and image layer beside it is registered
// as the library folder first. The movie is flattened into one
// self-contained file, whose path is printed.
#include "DemoRidge.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFramesPerSecond = 12;
constexpr double kPi = 3.14159265358979323846;

using FrameDrawProc = int32_t(__cdecl*)(HDC dc, void* userArg, int32_t flag);

struct Glimsey {
    int32_t(__cdecl* initMovieStuff)(HINSTANCE classInstance, HMODULE iconModule);
    int32_t(__cdecl* quitMovieStuff)();
    int32_t(__cdecl* newMovieCreate)(char* path, int32_t replaceExisting, int32_t width,
                                     int32_t height, uint32_t soundRate, int32_t framesPerSecond,
                                     int32_t flatten, int32_t askCompression);
    int32_t(__cdecl* addMovieFrame)(void* userArg, FrameDrawProc drawProc);
    int32_t(__cdecl* closeMovie)();
};

std::string programFolder() {
    char path[MAX_PATH] = "";
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, n);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// Glimsey finds the movie and image layer through this key, which Vorn's
// installer writes.
bool registerLayerFolder(const std::string& folder) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\QuickTime Layer", 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const LSTATUS set = RegSetValueExA(key, "LibraryFolder", 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(folder.c_str()),
                                       static_cast<DWORD>(folder.size() + 1));
    RegCloseKey(key);
    return set == ERROR_SUCCESS;
}

template <typename Proc>
bool bind(HMODULE lib, const char* name, Proc& slot) {
    slot = reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
    if (!slot) std::fprintf(stderr, "ridgemovie: glimsey.dll does not export %s\n", name);
    return slot != nullptr;
}

// ---- the picture ------------------------------------------------------------------

struct Vec {
    double x, y, z;
};

Vec minus(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Low ground green, the slopes ochre and brown, the crest pale.
COLORREF terrainColour(double t, double shade) {
    struct Stop {
        double at, r, g, b;
    };
    static const Stop stops[] = {{0.0, 46, 110, 60},
                                 {0.3, 120, 160, 70},
                                 {0.55, 200, 170, 90},
                                 {0.8, 150, 100, 60},
                                 {1.0, 235, 230, 220}};
    t = std::clamp(t, 0.0, 1.0);
    size_t k = 1;
    while (k + 1 < std::size(stops) && stops[k].at < t) ++k;
    const Stop& a = stops[k - 1];
    const Stop& b = stops[k];
    const double f = (t - a.at) / (b.at - a.at);
    auto channel = [&](double ca, double cb) {
        return static_cast<BYTE>(std::clamp((ca + f * (cb - ca)) * shade, 0.0, 255.0));
    };
    return RGB(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b));
}

// One frame: the ridge turned by angle (radians) about the vertical, seen
// from 35 degrees above the horizon, lit from the viewer's upper left;
// quads drawn from the farthest to the nearest.
struct Frame {
    double angle;
};

constexpr double kTilt = 35.0 * kPi / 180.0;

Vec worldPoint(int i, int j, double angle) {
    const double x = (i - 30.0) / 30.0;
    const double y = (j - 30.0) / 30.0;
    const double z = (demoridge::elevation(i, j) - demoridge::kLowest) /
                         double(demoridge::kHighest - demoridge::kLowest) * 0.7 -
                     0.35;
    const double c = std::cos(angle), s = std::sin(angle);
    return {x * c - y * s, x * s + y * c, z};
}

// The rows of the caption at the top, and the white margin kept around the
// terrain.
constexpr int kCaptionRows = 24;
constexpr int kMargin = 4;

POINT screenPoint(Vec p) {
    // A turning corner of the grid comes as far as sqrt(2) from the centre,
    // towards or away from the viewer, and the surface stands 0.35 above and
    // below it: the terrain is scaled so that this reach, up and down, fits
    // below the caption in every frame, and it turns about the middle of
    // that space.
    const double reach = std::sqrt(2.0) * std::sin(kTilt) + 0.35 * std::cos(kTilt);
    const double scale = (kHeight - kCaptionRows - 2 * kMargin) / (2 * reach);
    const double middle = kCaptionRows + kMargin + scale * reach;
    const double up = p.z * std::cos(kTilt) + p.y * std::sin(kTilt);
    return {static_cast<LONG>(std::lround(kWidth / 2.0 + scale * p.x)),
            static_cast<LONG>(std::lround(middle - scale * up))};
}

double depth(Vec p) {
    return p.y * std::cos(kTilt) - p.z * std::sin(kTilt);
}

// GDI leaves the fourth byte of each 32-bit pixel at 0; the movie keeps it
// as alpha, and a player would show a transparent frame. The bitmap that
// Glimsey selected into the device context is made opaque.
void makeOpaque(HDC dc) {
    GdiFlush();
    DIBSECTION section{};
    HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    if (!bitmap || GetObjectA(bitmap, sizeof section, &section) != sizeof section ||
        section.dsBm.bmBitsPixel != 32 || !section.dsBm.bmBits)
        return;
    auto* pixels = static_cast<uint8_t*>(section.dsBm.bmBits);
    const size_t rows = static_cast<size_t>(std::abs(section.dsBm.bmHeight));
    for (size_t y = 0; y < rows; ++y) {
        uint8_t* row = pixels + y * static_cast<size_t>(section.dsBm.bmWidthBytes);
        for (int x = 0; x < section.dsBm.bmWidth; ++x) row[4 * x + 3] = 255;
    }
}

int32_t __cdecl drawFrame(HDC dc, void* userArg, int32_t) {
    const Frame& frame = *static_cast<const Frame*>(userArg);
    const RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

    struct Quad {
        POINT corners[4];
        double depth;
        COLORREF colour;
    };
    std::vector<Quad> quads;
    Vec light{-0.45, -0.55, 0.7};
    const double norm = std::sqrt(dot(light, light));
    light = {light.x / norm, light.y / norm, light.z / norm};
    for (int i = 0; i + 1 < demoridge::kColumns; ++i) {
        for (int j = 0; j + 1 < demoridge::kRows; ++j) {
            const Vec a = worldPoint(i, j, frame.angle);
            const Vec b = worldPoint(i + 1, j, frame.angle);
            const Vec c = worldPoint(i + 1, j + 1, frame.angle);
            const Vec d = worldPoint(i, j + 1, frame.angle);
            Vec n = cross(minus(c, a), minus(d, b));
            const double length = std::sqrt(dot(n, n));
            const double lit = length > 0 ? std::max(0.0, dot(n, light) / length) : 0.0;
            const double mean =
                (demoridge::elevation(i, j) + demoridge::elevation(i + 1, j) +
                 demoridge::elevation(i + 1, j + 1) + demoridge::elevation(i, j + 1)) /
                4.0;
            const double t =
                (mean - demoridge::kLowest) / double(demoridge::kHighest - demoridge::kLowest);
            quads.push_back({{screenPoint(a), screenPoint(b), screenPoint(c), screenPoint(d)},
                             (depth(a) + depth(b) + depth(c) + depth(d)) / 4.0,
                             terrainColour(t, 0.45 + 0.65 * lit)});
        }
    }
    std::sort(quads.begin(), quads.end(),
              [](const Quad& p, const Quad& q) { return p.depth > q.depth; });

    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
    for (const Quad& q : quads) {
        SetDCBrushColor(dc, q.colour);
        SetDCPenColor(dc, q.colour);
        Polygon(dc, q.corners, 4);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);

    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    int lowest = demoridge::kHighest, highest = demoridge::kLowest;
    for (int i = 0; i < demoridge::kColumns; ++i) {
        for (int j = 0; j < demoridge::kRows; ++j) {
            lowest = std::min(lowest, demoridge::elevation(i, j));
            highest = std::max(highest, demoridge::elevation(i, j));
        }
    }
    char caption[96];
    const int length = std::snprintf(caption, sizeof caption,
                                     "DEMO RIDGE QUAD: 1.8 x 1.8 km, %d to %d m", lowest, highest);
    TextOutA(dc, 8, 6, caption, length);
    makeOpaque(dc);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ridgemovie MOVIE.mov [FRAMES]\n");
        return 2;
    }
    const int frames = argc > 2 ? std::atoi(argv[2]) : 36;
    if (frames < 1 || std::strlen(argv[1]) > 254) {
        std::fprintf(stderr,
                     "ridgemovie: a movie path of at most 254 characters and at least "
                     "one frame\n");
        return 2;
    }
    const std::string folder = programFolder();
    if (!registerLayerFolder(folder)) {
        std::fprintf(stderr, "ridgemovie: cannot register the movie layer's folder\n");
        return 1;
    }
    HMODULE lib = LoadLibraryA((folder + "glimsey.dll").c_str());
    if (!lib) {
        std::fprintf(stderr, "ridgemovie: no glimsey.dll in %s\n", folder.c_str());
        return 1;
    }
    Glimsey glm{};
    const bool bound = bind(lib, "QT_InitMovieStuff", glm.initMovieStuff) &&
                       bind(lib, "QT_QuitMovieStuff", glm.quitMovieStuff) &&
                       bind(lib, "QT_DoNewMovieCreate", glm.newMovieCreate) &&
                       bind(lib, "QT_AddMovieFrame", glm.addMovieFrame) &&
                       bind(lib, "QT_MyCloseMovie", glm.closeMovie);
    int32_t code = -1;
    HMODULE self = GetModuleHandleA(nullptr);
    if (bound && (code = glm.initMovieStuff(self, self)) != 0)
        std::fprintf(stderr, "ridgemovie: QT_InitMovieStuff answered %d\n", code);
    if (bound && code == 0) {
        // Glimsey drops the ".mov" of the path while it writes the movie,
        // and flattening adds it again.
        char path[256] = "";
        std::strcpy(path, argv[1]);
        code = glm.newMovieCreate(path, 1, kWidth, kHeight, 0, kFramesPerSecond, 1, 0);
        for (int k = 0; code == 0 && k < frames; ++k) {
            Frame frame{2.0 * kPi * k / frames};
            code = glm.addMovieFrame(&frame, drawFrame);
        }
        if (code == 0) code = glm.closeMovie();
        if (code == 0)
            std::printf("%s.mov: %d frames of %d x %d at %d per second\n", path, frames, kWidth,
                        kHeight, kFramesPerSecond);
        else
            std::fprintf(stderr, "ridgemovie: Glimsey answered %d writing %s\n", code, argv[1]);
        glm.quitMovieStuff();
    }
    FreeLibrary(lib);
    return code == 0 ? 0 : 1;
}
