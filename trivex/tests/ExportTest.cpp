// ExportTrivex as Vorn users run it: a BMP file rendered at the output
// resolution factor, an image wave of the window's pixels, EPS and PDF
// files made through gl2ps (Ghostscript reads them in the ctest check
// trivex_vector_files), and the errors of the command.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace trivextest;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t le32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
    return v;
}

class ExportTest : public TrivexTest {
protected:
    // A 300 x 200 window with a surface, its box axes and their labels.
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("NewTrivex/N=Plot/W=(20,20,320,220)");
        runOk("Make/O/N=(12,10) m = sin(p / 2) * cos(q / 3)");
        runOk("AppendToTrivex DEFAULTSURFACE=m");
        RECT r{};
        GetClientRect(windowNamed("Plot"), &r);
        width = r.right;
        height = r.bottom;
    }

    // Exports into a file beside the test program, removed first.
    std::string exportTo(const std::string& name, const std::string& keywords, int expected = 0) {
        const std::string path = vorn::executableFolder() + name;
        std::remove(path.c_str());
        EXPECT_EQ(run("ExportTrivex AS=" + quoted(path) + keywords), expected) << vorn::history();
        return path;
    }

    int width = 0;
    int height = 0;
};

TEST_F(ExportTest, BitmapFileIsRenderedAtTheOutputFactor) {
    ASSERT_EQ(width, 300);
    ASSERT_EQ(height, 200);
    runOk("ModifyTrivex outputResFactor=2");
    const std::string bmp = readFile(exportTo("trivex-export.bmp", ""));
    const uint32_t row = ((24 * 600 + 31) / 32) * 4;
    ASSERT_EQ(bmp.size(), 54u + row * 400) << "file size";
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(le32(bmp, 2), bmp.size());
    EXPECT_EQ(le32(bmp, 10), 54u);
    EXPECT_EQ(le32(bmp, 14), 40u);
    EXPECT_EQ(le32(bmp, 18), 600u);
    EXPECT_EQ(le32(bmp, 22), 400u);
    HDC screen = GetDC(nullptr);
    const uint32_t density = static_cast<uint32_t>(GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(le32(bmp, 38), density * 39 * 2);
    // A white corner, and the scene drawn: some pixel is not white.
    EXPECT_EQ(static_cast<uint8_t>(bmp[54]), 255);
    size_t dark = 0;
    for (size_t i = 54; i < bmp.size(); ++i) dark += static_cast<uint8_t>(bmp[i]) < 200;
    EXPECT_GT(dark, 1000u);
}

// A flat orange sphere in a window whose width is not a multiple of 4: the
// file holds only white and exactly that orange (red first in the file's
// blue-green-red order), and each row's orange run is centred, so the rows
// are neither striped, sheared nor swapped.
TEST_F(ExportTest, BitmapFileRowsAreExactAtAnyWidth) {
    runOk("NewTrivex/N=Flat/W=(40,40,290,290)");
    runOk("AppendToTrivex/D attribute=color={1,0.5,0,1}");
    runOk("AppendToTrivex/D sphere={0.5,40,40}");
    RECT r{};
    GetClientRect(windowNamed("Flat"), &r);
    const int w = r.right;
    const int h = r.bottom;
    ASSERT_NE(w % 4, 0) << "the width must need row padding";
    const std::string bmp = readFile(exportTo("trivex-flat.bmp", ""));
    const size_t stride = ((24 * w + 31) / 32) * 4;
    ASSERT_EQ(bmp.size(), 54 + stride * h);
    ASSERT_EQ(le32(bmp, 18), uint32_t(w));
    int orangeRows = 0;
    for (int y = 0; y < h; ++y) {
        int first = -1, last = -1, others = 0;
        for (int x = 0; x < w; ++x) {
            const size_t at = 54 + y * stride + x * 3;
            const int b = static_cast<uint8_t>(bmp[at]);
            const int g = static_cast<uint8_t>(bmp[at + 1]);
            const int red = static_cast<uint8_t>(bmp[at + 2]);
            if (b == 255 && g == 255 && red == 255) continue;
            if (b == 0 && g == 128 && red == 255) {
                if (first < 0) first = x;
                last = x;
            } else {
                ++others;
            }
        }
        EXPECT_EQ(others, 0) << "row " << y << " holds other colours";
        if (first < 0) continue;
        ++orangeRows;
        EXPECT_LE(std::abs((first + last) - (w - 1)), 2)
            << "row " << y << ": " << first << ".." << last;
    }
    // The sphere (radius 0.5 of the box -2..2) is an eighth of the height.
    EXPECT_NEAR(orangeRows, h / 4, 3);
}

// A texture whose rows are longer than GL's largest side (16384 here) is
// drawn from its data sampled down: each drawn row shows one row's colour,
// red or green, none the end of the row before it, and the macro keeps the
// data's width.
TEST_F(ExportTest, ATextureWiderThanGLTakesKeepsItsRows) {
    runOk("NewTrivex/N=Wide/W=(40,40,240,240)");
    // RGBA bytes, 20000 pixels a row: row 0 red, row 1 green; at the
    // quad's edges each row's own colour (no wrap to the other row).
    runOk("Make/B/U/O/N=(4,20000,2) wide = 255 * ((p == 3) + (p == r))");
    runOk("AppendToTrivex/D texture=skin");
    for (const char* setting : {"DATAFORMAT,GL_RGBA", "WIDTH,20000", "HEIGHT,2",
                                "MAGMODE,GL_NEAREST", "MINMODE,GL_NEAREST", "WRAPSMODE,GL_CLAMP",
                                "WRAPTMODE,GL_CLAMP", "ENVMODE,GL_REPLACE", "SRCWAVE,wide"})
        runOk(std::string("ModifyTrivex ModifyObject=skin property={") + setting + "}");
    runOk("AppendToTrivex/D quad={-1,-1,0,1,-1,0,1,1,0,-1,1,0},name=qd");
    EXPECT_NE(macroOf(windowNamed("Wide")).find(" WIDTH,20000}"), std::string::npos);
    int w = 0, h = 0;
    const std::vector<unsigned char> rgb =
        bitmapFilePixels(exportTo("trivex-wide-texture.bmp", ""), w, h);
    ASSERT_GT(w * h, 0);
    // The rows of the quad, each of one colour: a band of each, no row
    // of the one among the other's.
    int redRows = 0, greenRows = 0, bands = 0;
    bool lastRed = false;
    for (int y = 0; y < h; ++y) {
        int red = 0, green = 0, white = 0;
        for (int x = 0; x < w; ++x) {
            const unsigned char* px = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            red += px[0] == 255 && px[1] == 0 && px[2] == 0;
            green += px[0] == 0 && px[1] == 255 && px[2] == 0;
            white += px[0] == 255 && px[1] == 255 && px[2] == 255;
        }
        if (red + green == 0) continue;
        EXPECT_EQ(red * green, 0) << "row " << y << ": " << red << " red, " << green << " green";
        EXPECT_EQ(red + green + white, w) << "row " << y;
        const bool isRed = red > green;
        if (redRows + greenRows == 0 || isRed != lastRed) ++bands;
        lastRed = isRed;
        ++(isRed ? redRows : greenRows);
    }
    EXPECT_GT(redRows, h / 16);
    EXPECT_GT(greenRows, h / 16);
    EXPECT_EQ(bands, 2);
    EXPECT_EQ(vorn::history().find("openGL reports error"), std::string::npos) << vorn::history();
}

// The wave holds the window's own pixels, also right after a capture at
// another factor: the window draws at its size again.
TEST_F(ExportTest, WaveHoldsTheWindowPixelsAsRGBPlanes) {
    runOk("ModifyTrivex outputResFactor=2");
    exportTo("trivex-before-wave.bmp", "");
    runOk("ExportTrivex WAVE, AS=\"shot\"");
    EXPECT_EQ(waveType("shot"), 72);
    const Grid g = waveGrid(findWave("shot"));
    ASSERT_EQ(g.sizes, (std::array<int32_t, 4>{width, height, 3, 0}));
    const size_t plane = static_cast<size_t>(width) * height;
    for (int c = 0; c < 3; ++c) EXPECT_EQ(g.values[c * plane], 255) << "plane " << c;
    size_t dark = 0;
    for (double v : g.values) dark += v < 200;
    EXPECT_GT(dark, 300u);
}

// A capture draws the data as they are when it runs. A wave changed on the
// command line of the export, before the window's timer has taken the
// change in, gives the picture that the timer would have drawn: the new
// data in their own box and colour range. Without that the surface of new
// values 10 to 90 is drawn in the box and colours of -1 to 1.
TEST_F(ExportTest, ACaptureDrawsAWaveChangedJustBefore) {
    const std::string change = "m = 50 + 40 * cos(p / 4) * sin(q / 5); ";
    const std::string bmp = vorn::executableFolder() + "trivex-changed.bmp";
    const struct {
        const char* label;
        std::string command;
        std::function<std::vector<unsigned char>()> pixels;
    } cases[] = {
        {"bitmap file", "ExportTrivex AS=" + quoted(bmp),
         [&] {
             int w = 0, h = 0;
             return bitmapFilePixels(bmp, w, h);
         }},
        {"image wave", "ExportTrivex WAVE, AS=\"shot\"",
         [&] {
             const Grid g = waveGrid(findWave("shot"));
             return std::vector<unsigned char>(g.values.begin(), g.values.end());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        runOk("m = sin(p / 2) * cos(q / 3)");
        pump(600);
        runOk(c.command);
        const std::vector<unsigned char> before = c.pixels();
        runOk(change + c.command);
        const std::vector<unsigned char> atOnce = c.pixels();
        // The timer takes the change in; the same capture again.
        pump(600);
        runOk(c.command);
        const std::vector<unsigned char> settled = c.pixels();
        ASSERT_EQ(settled.size(), static_cast<size_t>(width) * height * 3);
        ASSERT_EQ(atOnce.size(), settled.size());
        EXPECT_EQ(differingBytes(atOnce, settled), 0u);
        EXPECT_GT(differingBytes(before, settled), 1000u);
    }
}

// A surface with its axes, as EPS and as PDF; each file's name
// comes from the AS before it.
class VectorExportTest : public ExportTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(VectorExportTest, SurfaceWithAxesAndText) {
    runOk("RemoveFromTrivex object=*, displayItemNumber=-1");
    runOk("AppendToTrivex/D surface=m, name=s");
    runOk("AppendToTrivex/D axes=boxAxes, name=ax");
    // Numbers at every tick: their glyph lists are played in the feedback
    // pass.
    runOk("ModifyTrivex ModifyObject=ax,property={-1,TICKS,3}");
    const bool eps = std::string(GetParam()) == "EPS";
    const std::string file = readFile(
        exportTo(eps ? "trivex-export.eps" : "trivex-export.pdf", std::string(", ") + GetParam()));
    EXPECT_EQ(file.rfind(eps ? "%!PS-Adobe" : "%PDF-", 0), 0u);
    EXPECT_NE(file.find("%%EOF"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Formats, VectorExportTest, ::testing::Values("EPS", "PDF"));

// A dense surface (57,122 colour triangles, 23 floats of feedback each) is
// exported whole: every triangle reaches the file.
TEST_F(ExportTest, ADenseSceneIsExportedWhole) {
    runOk("RemoveFromTrivex object=*, displayItemNumber=-1");
    // A flat surface: its triangles share one plane, which keeps the depth
    // sort of so many primitives quick.
    runOk("Make/O/N=(170,170) dense = 0");
    runOk("AppendToTrivex/D surface=dense, name=s");
    const int triangles = 2 * 169 * 169;
    const std::string eps = readFile(exportTo("trivex-dense.eps", ", EPS"));
    size_t drawn = 0;
    for (size_t at = 0; (at = eps.find(" T\n", at)) != std::string::npos; ++at) ++drawn;
    for (size_t at = 0; (at = eps.find(" ST\n", at)) != std::string::npos; ++at) ++drawn;
    EXPECT_GE(drawn, static_cast<size_t>(triangles));
    EXPECT_NE(eps.find("%%EOF"), std::string::npos);
}

// An export whose feedback cannot fit in the memory it may take ends with
// its error before that memory runs out: the history gives the sizes, no
// file is left, and the data and the window are as before (the window
// exports again once the memory is there).
TEST_F(ExportTest, APictureTooLargeForItsMemoryIsRefused) {
    runOk("RemoveFromTrivex object=*, displayItemNumber=-1");
    runOk("Make/O/N=(300,300) big = sin(p / 20) * q");
    runOk("AppendToTrivex/D surface=big, name=s");
    const std::vector<double> values = waveValues("big");
    // 8 MB hold fewer feedback floats (4 bytes each) than the surface's
    // triangles need.
    ASSERT_GT(2 * 299 * 299 * 23, (8 << 20) / 4);
    ASSERT_TRUE(SetEnvironmentVariableA("TRIVEX_EXPORT_MEMORY_MB", "8"));
    const std::string refused = exportTo("trivex-too-large.pdf", ", PDF", 10075);
    SetEnvironmentVariableA("TRIVEX_EXPORT_MEMORY_MB", nullptr);
    EXPECT_NE(vorn::history().find("the 8 MB of memory an export may take"), std::string::npos)
        << vorn::history();
    EXPECT_EQ(GetFileAttributesA(refused.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(waveValues("big"), values);
    ASSERT_NE(windowNamed("Plot"), nullptr);
    EXPECT_EQ(readFile(exportTo("trivex-too-large.pdf", ", PDF")).substr(0, 4), "%PDF");
    std::remove(refused.c_str());
}

// An EPS or PDF export gives back the memory it takes, whether the picture
// is written or refused as too large: over twenty exports of a turned
// surface in box axes, of a scatter of points, or of GLU's shapes, one
// after another, the process grows from the second to the last by less
// than it grew in the first (which also makes what every later export
// reuses), or than 1 MB when the first took nothing new. Each export used
// to keep GL's copy of every vertex the scene drew for good, about 2 MB
// here.
TEST_F(ExportTest, RepeatedVectorExportsKeepNoMemory) {
    const std::vector<std::string> surface = {
        "Make/O/N=(200,200) ridge = sin(p / 25) * cos(q / 25)",
        "AppendToTrivex/D surface=ridge, name=s", "AppendToTrivex/D axes=boxAxes",
        "ModifyTrivex EULER={-60,20,-30}"};
    const std::vector<std::string> points = {
        "Make/O/N=(50000,3) xyz = mod(p * 0.6180339 * (q + 1.37), 1)",
        "AppendToTrivex/D scatter=xyz, name=sc", "ModifyTrivex ModifyObject=sc property={Shape,1}"};
    // GLU's shapes: a fine sphere, a wire cone drawn inside out, a partial
    // disk, the axis cue's cones and a scatter's sphere markers.
    const std::vector<std::string> quadrics = {
        "AppendToTrivex/D sphere={0.5,100,100}, name=ball",
        "AppendToTrivex/D cylinder={0.5,0,1,60,30}, name=cone",
        "AppendToTrivex attribute quadricDrawStyle=100011, name=wire",
        "AppendToTrivex attribute quadricOrientation=100021, name=inside",
        "ModifyTrivex applyAttribute=wire, object=cone",
        "ModifyTrivex applyAttribute=inside, object=cone",
        "AppendToTrivex/D disk={0.2,1,40,10,15,270}, name=plate",
        "ModifyTrivex showAxisCue=1",
        "Make/O/N=(300,3) spots = mod(p * 0.6180339 * (q + 1.37), 1)",
        "AppendToTrivex/D scatter=spots, name=sp",
        "ModifyTrivex ModifyObject=sp property={Shape,2}"};
    // The scene, the memory cap (none, or one that the surface's 80,000
    // triangles' feedback of 23 floats each exceeds) and the command's
    // result.
    const struct {
        const char* what;
        const std::vector<std::string>& scene;
        const char* capMB;
        int result;
    } cases[] = {{"surface written", surface, nullptr, 0},
                 {"surface refused", surface, "4", 10075},
                 {"points written", points, nullptr, 0},
                 {"quadrics written", quadrics, nullptr, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runOk("RemoveFromTrivex object=*, displayItemNumber=-1");
        runOk("ModifyTrivex showAxisCue=0");
        for (const std::string& line : c.scene) runOk(line);
        ASSERT_TRUE(SetEnvironmentVariableA("TRIVEX_EXPORT_MEMORY_MB", c.capMB));
        const double before = privateMB();
        ASSERT_GT(before, 0) << "no memory figure";
        std::vector<double> after;
        std::string path;
        for (int k = 0; k < 20; ++k) {
            path = exportTo("trivex-repeat.pdf", ", PDF", c.result);
            after.push_back(privateMB());
        }
        SetEnvironmentVariableA("TRIVEX_EXPORT_MEMORY_MB", nullptr);
        std::string figures;
        for (double mb : after) figures += " " + std::to_string(mb);
        const double first = after[0] - before;
        const double later = after.back() - after[1];
        EXPECT_LT(later, std::max(first, 1.0))
            << "MB before " << before << ", after each export:" << figures;
        EXPECT_EQ(readFile(path).substr(0, 4), c.result ? "" : "%PDF");
        std::remove(path.c_str());
    }
}

// The files of the folder beside the test program whose names begin with
// prefix.
std::vector<std::string> filesStartingWith(const std::string& prefix) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((vorn::executableFolder() + prefix + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.push_back(found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

// A refused export leaves an older file of its name as it was, with /O or
// without, as EPS or PDF; no file is left beside it, and a picture that
// fits then replaces it.
TEST_F(ExportTest, ARefusedExportKeepsTheOlderFile) {
    runOk("RemoveFromTrivex object=*, displayItemNumber=-1");
    runOk("Make/O/N=(300,300) big = sin(p / 20) * q");
    runOk("AppendToTrivex/D surface=big, name=s");
    const std::string older = "the user's older picture";
    const std::vector<std::string> before = filesStartingWith("vtx");
    for (const char* command :
         {"ExportTrivex AS=%s, PDF", "ExportTrivex/O AS=%s, PDF", "ExportTrivex AS=%s, EPS"}) {
        const std::string path = vorn::executableFolder() + "trivex-older.pdf";
        writeFile(path, older);
        char line[600];
        std::snprintf(line, sizeof line, command, quoted(path).c_str());
        ASSERT_TRUE(SetEnvironmentVariableA("TRIVEX_EXPORT_MEMORY_MB", "8"));
        EXPECT_EQ(run(line), 10075) << line;
        SetEnvironmentVariableA("TRIVEX_EXPORT_MEMORY_MB", nullptr);
        EXPECT_EQ(readFile(path), older) << line;
        EXPECT_EQ(filesStartingWith("vtx"), before) << line;
        runOk(line);
        EXPECT_EQ(readFile(path).substr(0, 2),
                  std::string(command).find("EPS") != std::string::npos ? "%!" : "%P")
            << line;
        std::remove(path.c_str());
    }
}

// A BMP file that another program holds open (sharing it for reading and
// deletion) cannot take the new picture: the export fails and the file
// keeps its bytes once the other program lets it go.
TEST_F(ExportTest, ABitmapThatCannotBeReplacedKeepsTheOlderFile) {
    const std::string path = vorn::executableFolder() + "trivex-held.bmp";
    const std::string older = "the user's older bitmap";
    writeFile(path, older);
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_NE(run("ExportTrivex AS=" + quoted(path)), 0);
    CloseHandle(held);
    EXPECT_EQ(readFile(path), older);
    runOk("ExportTrivex AS=" + quoted(path));
    EXPECT_EQ(readFile(path).substr(0, 2), "BM");
    std::remove(path.c_str());
}

// A refusal gives its sizes as they are (a fraction of a MB too) and says
// when the limit comes from TRIVEX_EXPORT_MEMORY_MB.
TEST_F(ExportTest, RefusalsGiveSizesAndTheLimitsSource) {
    runOk("RemoveFromTrivex object=*, displayItemNumber=-1");
    runOk("Make/O/N=(300,300) big = sin(p / 20) * q");
    runOk("AppendToTrivex/D surface=big, name=s");
    const struct {
        const char* cap;
        const char* line;
    } cases[] = {
        // 2 MB at 20 bytes a float: a buffer of 104,857 floats.
        {"2",
         "The picture's feedback data for a vector file exceed 0.4 MB, the most that the 2 MB "
         "of memory an export may take allows (TRIVEX_EXPORT_MEMORY_MB sets that limit)."},
        // The least buffer, 65,536 floats, takes 1.25 MB.
        {"1",
         "A vector file needs 1.25 MB of memory to begin with; an export may take 1 MB "
         "(TRIVEX_EXPORT_MEMORY_MB sets that limit)."},
    };
    for (const auto& c : cases) {
        vorn::clearHistory();
        ASSERT_TRUE(SetEnvironmentVariableA("TRIVEX_EXPORT_MEMORY_MB", c.cap));
        exportTo("trivex-refused.pdf", ", PDF", 10075);
        SetEnvironmentVariableA("TRIVEX_EXPORT_MEMORY_MB", nullptr);
        EXPECT_NE(vorn::history().find(c.line), std::string::npos) << vorn::history();
    }
}

// The axis cue's letters, which GL draws as bitmaps, are on the page as
// text in their colours; without the cue there are none.
TEST_P(VectorExportTest, AxisCueLettersAreText) {
    const bool eps = std::string(GetParam()) == "EPS";
    const std::string name = eps ? "trivex-cue.eps" : "trivex-cue.pdf";
    const std::string plain = readFile(exportTo(name, std::string(", ") + GetParam()));
    runOk("ModifyTrivex showAxisCue=1");
    const std::string cue = readFile(exportTo(name, std::string(", ") + GetParam()));
    for (const char* letter : {"(X)", "(Y)", "(Z)"}) {
        EXPECT_EQ(plain.find(letter), std::string::npos) << letter;
        EXPECT_NE(cue.find(letter), std::string::npos) << letter;
    }
    // Each in its colour: X red, Y green, Z blue, as the window draws them.
    const char* const colours[][2] = {{"(X)", "1 0 0"}, {"(Y)", "0 1 0"}, {"(Z)", "0 0 1"}};
    for (const auto& c : colours) {
        const size_t at = cue.find(c[0]);
        ASSERT_NE(at, std::string::npos);
        const size_t colour = cue.rfind(c[1], at);
        ASSERT_NE(colour, std::string::npos) << c[0];
        EXPECT_LT(at - colour, 120u) << c[0] << ": " << cue.substr(colour, at - colour + 4);
    }
}

TEST_F(ExportTest, CommandErrors) {
    const std::string missing = vorn::executableFolder() + "no-such-folder\\x.bmp";
    const struct {
        std::string command;
        int code;
    } cases[] = {
        {"ExportTrivex", 10062},
        {"ExportTrivex WAVE", 10062},
        {"ExportTrivex AS=" + quoted(missing), -1},
        {"ExportTrivex/Z AS=" + quoted(missing), 0},
        {"ExportTrivex NOSUCH", 83},
    };
    for (const auto& c : cases) {
        const int result = run(c.command);
        if (c.code < 0) {
            EXPECT_NE(result, 0) << c.command;
        } else {
            EXPECT_EQ(result, c.code) << c.command;
        }
    }
}

// The title a page's file gives itself: the text of the EPS comment
// "%%Title:" or of the PDF entry "/Title (...)"; "<none>" when the file
// has none.
std::string pageTitle(const std::string& file) {
    const bool pdf = file.compare(0, 4, "%PDF") == 0;
    const std::string head = pdf ? "/Title (" : "%%Title: ";
    const size_t at = file.find(head);
    if (at == std::string::npos) return "<none>";
    const size_t from = at + head.size();
    const size_t end = pdf ? file.find(')', from) : file.find_first_of("\r\n", from);
    return file.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// EPS and PDF take the file that AS names wherever AS stands in the
// command; the file holds the vector picture (never a bitmap under the
// vector file's name). Every page, EPS or PDF, is titled "EPS", whatever
// the file is called.
TEST_F(ExportTest, VectorFileIsNamedByAsBeforeOrAfterIt) {
    const struct {
        const char* name;
        const char* keyword;
        bool asFirst;
        const char* start;
    } cases[] = {
        {"trivex-order-1.pdf", "PDF", true, "%PDF"},   {"trivex-order-2.pdf", "PDF", false, "%PDF"},
        {"trivex-order-3.eps", "EPS", false, "%!PS"},  {"trivex-order-4.eps", "EPS", true, "%!PS"},
        {"trivex (order) 5.pdf", "PDF", true, "%PDF"},
    };
    vorn::clearDialogScript();
    for (const auto& c : cases) {
        const std::string path = vorn::executableFolder() + c.name;
        std::remove(path.c_str());
        const std::string as = "AS=" + quoted(path);
        const std::string command = c.asFirst
                                        ? "ExportTrivex " + as + ", " + c.keyword
                                        : std::string("ExportTrivex ") + c.keyword + ", " + as;
        EXPECT_EQ(run(command), 0) << command << "\n" << vorn::history();
        const std::string file = readFile(path);
        EXPECT_EQ(file.substr(0, 4), c.start) << command;
        EXPECT_EQ(pageTitle(file), "EPS") << command;
    }
    // No save dialog was needed for any of them.
    EXPECT_TRUE(vorn::seenDialogs().empty());
}

// An AS that names a vector file still leaves the other AS of the command
// their bitmaps, and a keyword that cannot be read does nothing at all.
TEST_F(ExportTest, OtherNamesOfTheCommandStayBitmaps) {
    const std::string bmp = vorn::executableFolder() + "trivex-beside.bmp";
    const std::string pdf = vorn::executableFolder() + "trivex-beside.pdf";
    std::remove(bmp.c_str());
    std::remove(pdf.c_str());
    runOk("ExportTrivex PDF, AS=" + quoted(pdf) + ", AS=" + quoted(bmp));
    EXPECT_EQ(readFile(bmp).substr(0, 2), "BM");
    EXPECT_EQ(readFile(pdf).substr(0, 4), "%PDF");
    std::remove(bmp.c_str());
    EXPECT_EQ(run("ExportTrivex AS=" + quoted(bmp) + ", NOSUCH"), 83);
    EXPECT_TRUE(readFile(bmp).empty()) << "a command that cannot be read wrote its file";
}

// The bitmap header of the DIB on the clipboard, and whether the block
// holds the header and all its pixels.
struct clipboardDib {
    BITMAPINFOHEADER header{};
    bool whole = false;
};

clipboardDib readClipboardDib() {
    clipboardDib dib;
    if (!OpenClipboard(nullptr)) return dib;
    if (HANDLE data = GetClipboardData(CF_DIB)) {
        if (const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(data))) {
            dib.header = *h;
            dib.whole = GlobalSize(data) >= sizeof(BITMAPINFOHEADER) + h->biSizeImage;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return dib;
}

// The clipboard holds the capture as a device-independent bitmap at the
// output factor.
TEST_F(ExportTest, ClipboardHoldsTheCaptureAsADib) {
    runOk("ModifyTrivex outputResFactor=2");
    runOk("ExportTrivex CLIP");
    const clipboardDib dib = readClipboardDib();
    EXPECT_EQ(dib.header.biWidth, 2 * width);
    EXPECT_EQ(dib.header.biHeight, 2 * height);
    EXPECT_EQ(dib.header.biBitCount, 24);
    EXPECT_EQ(dib.header.biSizeImage, uint32_t(((24 * 2 * width + 31) / 32) * 4 * 2 * height));
    EXPECT_TRUE(dib.whole);
}

// EPS without AS asks for its file, with the EPS filter; a cancelled
// dialog ends the export with its answer, and nothing is written.
TEST_F(ExportTest, VectorExportWithoutAFileNameAsksForIt) {
    vorn::clearDialogScript();
    vorn::DialogAnswer cancel;
    cancel.button = IDCANCEL;
    vorn::scriptDialogAnswer(cancel);
    EXPECT_EQ(run("ExportTrivex EPS"), -1);
    const auto seen = vorn::seenDialogs();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().title, "Select output file");
    EXPECT_TRUE(seen.front().scripted);
}

// A clipboard that another thread holds open cannot take the picture: the
// copy reports the failure.
TEST_F(ExportTest, ABusyClipboardIsAnError) {
    HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    bool held = false;
    std::thread holder([&] {
        held = OpenClipboard(nullptr) != 0;
        SetEvent(opened);
        WaitForSingleObject(done, 10000);
        if (held) CloseClipboard();
    });
    WaitForSingleObject(opened, 10000);
    EXPECT_NE(run("ExportTrivex CLIP"), 0);
    SetEvent(done);
    holder.join();
    EXPECT_TRUE(held) << "the other thread could not open the clipboard";
    CloseHandle(opened);
    CloseHandle(done);
    runOk("ExportTrivex CLIP");
}

// Copies with the clipboard held by another thread of the host, as another
// program holds it.
class ExportClipboardTest : public ExportTest {
protected:
    void TearDown() override {
        vorn::releaseSystemClipboard();
        ExportTest::TearDown();
    }
};

// A clipboard that another program holds for a moment, again and again
// (25 ms of every 75), takes every copy: the copy waits for it.
TEST_F(ExportClipboardTest, ACopyWaitsForAClipboardHeldForAMoment) {
    ASSERT_TRUE(vorn::holdSystemClipboard(25, 75));
    int failed = 0;
    for (int i = 0; i < 32; ++i)
        if (run("ExportTrivex CLIP") != 0) ++failed;
    vorn::releaseSystemClipboard();
    EXPECT_EQ(failed, 0) << "of 32 copies";
    EXPECT_TRUE(readClipboardDib().whole);
}

// A clipboard that stays held: every road that copies the picture fails
// with the clipboard's error; a command answers it, and what the user
// chose in a menu says so in an alert and the history.
TEST_F(ExportClipboardTest, ACopyThatTheClipboardRefusesIsTold) {
    HWND w = windowNamed("Plot");
    constexpr int kNoAnswer = -1;  // a menu choice or a message answers nothing
    const struct {
        const char* road;
        bool command;  // answers its error rather than showing it
        std::function<int()> copy;
    } roads[] = {
        {"ExportTrivex CLIP", true, [] { return run("ExportTrivex CLIP"); }},
        {"savePict=0", true, [] { return run("ModifyTrivex savePict=0"); }},
        {"WM_COPY", false,
         [w] {
             SendMessageA(w, WM_COPY, 0, 0);
             return kNoAnswer;
         }},
        {"Copy Image to Clipboard", false,
         [w] {
             SendMessageA(w, WM_COMMAND, 102, 0);
             return kNoAnswer;
         }},
        {"Edit > Copy", false,
         [this] {
             module->sendMessage(MSG_COPY);
             return kNoAnswer;
         }},
    };
    ASSERT_TRUE(vorn::holdSystemClipboard(0, 0));
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        vorn::clearHistory();
        vorn::clearDialogScript();
        const int answer = r.copy();
        if (answer != kNoAnswer) EXPECT_EQ(answer, vorn::ERR_CLIPBOARD);
        if (r.command)
            EXPECT_TRUE(vorn::seenDialogs().empty());
        else
            expectRefusedCopyTold("Trivex");
    }
}

// The output factor is a preference: set in one window, the next window's
// captures use it; the host's copy message and savePict=0 copy as well.
TEST_F(ExportTest, AnOutputFactorCarriesOverToTheNextWindowsCaptures) {
    runOk("ModifyTrivex outputResFactor=3");
    closeWindow(windowNamed("Plot"), 1);
    runOk("NewTrivex/N=Next/W=(20,20,120,100)");
    runOk("AppendToTrivex DEFAULTSURFACE=m");
    RECT r{};
    GetClientRect(windowNamed("Next"), &r);
    ASSERT_GT(r.right, 0);
    runOk("ModifyTrivex savePict=0");
    clipboardDib dib = readClipboardDib();
    EXPECT_EQ(dib.header.biWidth, 3 * r.right);
    EXPECT_EQ(dib.header.biHeight, 3 * r.bottom);
    EXPECT_TRUE(dib.whole);
    runOk("ModifyTrivex outputResFactor=1");
    SendMessageA(windowNamed("Next"), WM_COPY, 0, 0);
    dib = readClipboardDib();
    EXPECT_EQ(dib.header.biWidth, r.right);
    EXPECT_EQ(dib.header.biHeight, r.bottom);
}

// Without a printer, printing says so in the history and prints nothing.
TEST_F(ExportTest, PrintingWithoutAPrinterIsReported) {
    EXPECT_EQ(run("ExportTrivex PRINT"), 0);
    EXPECT_NE(vorn::history().find("Error creating printer DC"), std::string::npos)
        << vorn::history();
}

// A vector file's bytes without its creation date, which differs from one
// export to the next.
std::string withoutDates(const std::string& file) {
    std::string out;
    size_t start = 0;
    while (start < file.size()) {
        size_t end = file.find('\n', start);
        end = end == std::string::npos ? file.size() : end + 1;
        const std::string line = file.substr(start, end - start);
        if (line.find("CreationDate") == std::string::npos) out += line;
        start = end;
    }
    return out;
}

// A failure inside the EPS or PDF drawing pass, injected at each of its
// steps (gl2ps's page begun, GL in feedback mode, the compiled lists
// suspended, a drawing inside a vertex run with its attributes and matrix
// pushed), ends the export as a failed allocation, without a file; the
// window then draws as before, and later EPS and PDF exports of it are
// the files made before the failure.
TEST_F(ExportTest, AFailedVectorPassLeavesNothingBehind) {
    runOk("RemoveFromTrivex object=*, displayItemNumber=-1");
    runOk("AppendToTrivex/D surface=m, name=s");
    runOk("AppendToTrivex/D axes=boxAxes, name=ax");
    runOk("ModifyTrivex ModifyObject=ax,property={-1,TICKS,3}");
    runOk("ModifyTrivex EULER={-60,20,-30}");
    int w = 0, h = 0;
    const std::vector<unsigned char> window = windowFrame(w, h);
    ASSERT_FALSE(window.empty());
    const std::string eps = withoutDates(readFile(exportTo("trivex-unwind.eps", ", EPS")));
    const std::string pdf = withoutDates(readFile(exportTo("trivex-unwind.pdf", ", PDF")));
    ASSERT_EQ(eps.rfind("%!PS-Adobe", 0), 0u);
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    constexpr int kFailedAllocation = 1;
    for (const char* stage : {"page", "record", "lists", "run"})
        for (const char* format : {"EPS", "PDF"}) {
            SCOPED_TRACE(std::string(stage) + " " + format);
            ASSERT_TRUE(SetEnvironmentVariableA("TRIVEX_EXPORT_FAIL_AT", stage));
            const std::string failed =
                exportTo("trivex-unwind-failed.eps", std::string(", ") + format, kFailedAllocation);
            SetEnvironmentVariableA("TRIVEX_EXPORT_FAIL_AT", nullptr);
            EXPECT_EQ(GetFileAttributesA(failed.c_str()), INVALID_FILE_ATTRIBUTES);
            runOk("ModifyTrivex update=0");
            EXPECT_EQ(windowFrame(w, h), window);
            EXPECT_EQ(withoutDates(readFile(exportTo("trivex-unwind.eps", ", EPS"))), eps);
            EXPECT_EQ(withoutDates(readFile(exportTo("trivex-unwind.pdf", ", PDF"))), pdf);
        }
}

}  // namespace
