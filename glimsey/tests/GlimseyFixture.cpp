/*
 * Drives glimsey.dll through its exports for the tests. SetUp points the registry at the layer,
 * loads the DLL, starts QuickTime and binds a few layer calls, each step relying on the one
 * before; TearDown undoes this. WriteMovie draws frames in colours computed from their index, and
 * the grab callbacks record what comes back in a shared list, which ExpectFramesFromTheBeginning
 * checks against the same colours.
 */
#include "GlimseyFixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace glimseytest {
namespace {

// Has to match the key the glue reads. The tests write it under the current user, which the glue
// tries before the machine's key.
constexpr char kLayerKey[] = "Software\\QuickTime Layer";

}  // namespace

void SetLayerFolder(const std::string& folder) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kLayerKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    // The length given for a REG_SZ value includes the terminating zero, hence the + 1.
    RegSetValueExA(key, "LibraryFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>(folder.size() + 1));
    RegCloseKey(key);
}

void RemoveLayerFolder() {
    RegDeleteKeyA(HKEY_CURRENT_USER, kLayerKey);
}

// Also true for a folder, since only the presence of attributes is tested.
bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The folder must end in a backslash, because the wildcard is appended directly. Subfolders are
// left out, and the names are sorted since the search promises no order. A folder that cannot be
// searched gives an empty list.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileA(h, &found));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

// Pads with x so that the whole path has n characters: a folder of 10, the ending ".mov" and n =
// 20 give 6 of them. When n is no larger than the fixed parts there is no padding, which also
// keeps the unsigned subtraction from wrapping.
std::string PathOfLength(const std::string& folder, size_t n, const std::string& ending) {
    const size_t fixed = folder.size() + ending.size();
    return folder + std::string(n > fixed ? n - fixed : 0, 'x') + ending;
}

// userArg must point to a Colour. The rectangle is far larger than a test frame and GDI clips it,
// so the frame's size need not be known.
int32_t __cdecl FillFrame(HDC dc, void* userArg, int32_t) {
    const Colour c = *static_cast<const Colour*>(userArg);
    HBRUSH brush = CreateSolidBrush(RGB(c.r, c.g, c.b));
    const RECT all{0, 0, 32767, 32767};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    return 0;
}

// Frame 0 is (10, 200, 0) and frame 3 is (70, 155, 35), as 291 % 256 is 35. Red passes 255 from
// frame 13 on and wraps in the cast.
Colour FrameColour(int i) {
    return {static_cast<uint8_t>(20 * i + 10), static_cast<uint8_t>(200 - 15 * i),
            static_cast<uint8_t>((i * 97) % 256)};
}

// Each frame is a pair, the second channel the negative of the first, so swapped or merged
// channels would show. Frame 1 is 131, -131; at frame 153 the value 20043 wraps to 43. Staying
// below 20000 keeps both signs within 16 bits.
std::vector<int16_t> StereoSamples(int frames) {
    std::vector<int16_t> samples;
    for (int k = 0; k < frames; ++k) {
        const auto v = static_cast<int16_t>((k * 131) % 20000);
        samples.push_back(v);
        samples.push_back(static_cast<int16_t>(-v));
    }
    return samples;
}

// Share mode 0 makes the open fail while anyone else holds a handle to the file. A missing or
// read-only file gives false too.
bool OpenedByNobody(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

namespace {

// Kept at file scope because the grab callbacks receive no user argument; SetUp clears the list
// and the answer for each test.
std::vector<GrabCall> gGrabs;
int32_t gAnnouncementAnswer = 0;

// A grabbed frame: 32-bit pixels, alpha, red, green, blue in memory.
GrabCall Grabbed(const void* pixels, int32_t width, int32_t height, int32_t rowBytes,
                 int32_t index) {
    GrabCall call{pixels == nullptr, width, height, rowBytes, index, {}, false};
    // Without pixels only the numbers are recorded; colour keeps its default and uniform stays
    // false.
    if (!pixels || width <= 0 || height <= 0) return call;
    const auto* base = static_cast<const uint8_t*>(pixels);
    auto at = [&](int32_t x, int32_t y) {
        // Rows are rowBytes apart, which may be more than 4 * width. With rowBytes 64, pixel (3,
        // 2) starts at byte 2 * 64 + 4 * 3 = 140, and its first byte, alpha, is skipped.
        const uint8_t* p = base + size_t(y) * size_t(rowBytes) + 4 * size_t(x);
        return Colour{p[1], p[2], p[3]};
    };
    // The middle pixel is the reference; uniform stays true only if every pixel equals it.
    call.colour = at(width / 2, height / 2);
    call.uniform = true;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) call.uniform = call.uniform && at(x, y) == call.colour;
    return call;
}

}  // namespace

std::vector<GrabCall>& Grabs() {
    return gGrabs;
}

void AnswerGrabAnnouncement(int32_t answer) {
    gAnnouncementAnswer = answer;
}

int32_t __cdecl RecordGrabOne(void* pixels, int32_t width, int32_t height, int32_t rowBytes) {
    gGrabs.push_back(Grabbed(pixels, width, height, rowBytes, 0));
    return 0;
}

int32_t __cdecl RecordGrabMany(void* pixels, int32_t width, int32_t height, int32_t rowBytes,
                               int32_t index) {
    gGrabs.push_back(Grabbed(pixels, width, height, rowBytes, index));
    // Null pixels mark the announcement before the frames, and only that call gets the answer set
    // by the test.
    return pixels ? 0 : gAnnouncementAnswer;
}

void GlimseyTest::SetUp() {
    Grabs().clear();
    AnswerGrabAnnouncement(0);
    vorn::test::resetHost();
    vorn::answerDialogsFromScript();
    SetLayerFolder(vorn::executableFolder());
    // A fatal failure here makes GoogleTest skip the test body but still run TearDown, so
    // UnloadGlimsey must cope with a half-finished set-up.
    ASSERT_TRUE(LoadGlimsey());
    ASSERT_EQ(StartQuickTime(), GLM_OK);
    ASSERT_TRUE(BindLayerCalls());
}

void GlimseyTest::TearDown() {
    vorn::clearDialogScript();
    vorn::stopAnsweringDialogsOnThisThread();
    UnloadGlimsey();
    // Puts the folder back for tests that changed or removed it.
    SetLayerFolder(vorn::executableFolder());
    vorn::test::resetHost();
}

bool GlimseyTest::LoadGlimsey() {
    glimseyModule = LoadLibraryA((vorn::executableFolder() + "glimsey.dll").c_str());
    EXPECT_TRUE(glimseyModule) << "glimsey.dll beside the test program";
    if (!glimseyModule) return false;
    bool all = true;
    // Carries on after a missing export, so one run reports all of them.
    auto bind = [&](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(
            reinterpret_cast<void*>(GetProcAddress(glimseyModule, name)));
        EXPECT_TRUE(slot) << name << " is exported";
        all = all && slot;
    };
    bind(glm.QT_InitMovieStuff, "QT_InitMovieStuff");
    bind(glm.QT_QuitMovieStuff, "QT_QuitMovieStuff");
    bind(glm.QT_ZapAllMovies, "QT_ZapAllMovies");
    bind(glm.QT_GetMovieFile, "QT_GetMovieFile");
    bind(glm.QT_DoNewMovieCreate, "QT_DoNewMovieCreate");
    bind(glm.QT_AddMovieFrame, "QT_AddMovieFrame");
    bind(glm.QT_AddMovieAudio, "QT_AddMovieAudio");
    bind(glm.QT_MyCloseMovie, "QT_MyCloseMovie");
    bind(glm.QT_PlayMovieFile, "QT_PlayMovieFile");
    bind(glm.QT_MyDoMyPlayMovieAction, "QT_MyDoMyPlayMovieAction");
    bind(glm.GLMDLL_GetFlattendPictureBits, "GLMDLL_GetFlattendPictureBits");
    bind(glm.GLMDLL_GetQTExportStuff, "GLMDLL_GetQTExportStuff");
    bind(glm.GLMDLL_FindNthQTGraphicsExporterComponent,
         "GLMDLL_FindNthQTGraphicsExporterComponent");
    bind(glm.getImageFileInfoWork, "getImageFileInfoWork");
    bind(glm.QT_readImage, "QT_readImage");
    bind(glm.QTsaveImageFile, "QTsaveImageFile");
    bind(glm.releaseMem, "releaseMem");
    return all;
}

void GlimseyTest::UnloadGlimsey() {
    if (!glimseyModule) return;
    // The quit call is made only to match a start that succeeded, and both calls must come before
    // FreeLibrary, while the exports are still mapped.
    if (started) {
        glm.QT_ZapAllMovies(static_cast<HWND>(vorn::clientWindow()));
        glm.QT_QuitMovieStuff();
    }
    started = false;
    FreeLibrary(glimseyModule);
    glimseyModule = nullptr;
    // Clears the pointers into both DLLs so that none outlives its module.
    glm = {};
    layer = {};
}

int32_t GlimseyTest::StartQuickTime() {
    HMODULE self = GetModuleHandleA(nullptr);
    const int32_t code = glm.QT_InitMovieStuff(self, self);
    started = code == GLM_OK;
    return code;
}

bool GlimseyTest::BindLayerCalls() {
    // GetModuleHandleA finds only a module that is already loaded and adds no reference, so
    // QuickTime must be started first and these pointers do not keep the layer loaded.
    HMODULE lib = GetModuleHandleA("qtlayer.dll");
    EXPECT_TRUE(lib) << "QuickTime started loads the layer";
    if (!lib) return false;
    layer.NewHandle = reinterpret_cast<decltype(layer.NewHandle)>(
        reinterpret_cast<void*>(GetProcAddress(lib, "NewHandle")));
    layer.DisposeHandle = reinterpret_cast<decltype(layer.DisposeHandle)>(
        reinterpret_cast<void*>(GetProcAddress(lib, "DisposeHandle")));
    layer.GetHandleSize = reinterpret_cast<decltype(layer.GetHandleSize)>(
        reinterpret_cast<void*>(GetProcAddress(lib, "GetHandleSize")));
    return layer.NewHandle && layer.DisposeHandle && layer.GetHandleSize;
}

// Made on first use and then remembered, one folder per test, named after suite and test. Files
// left by an earlier run are deleted, so FilesIn shows only what this test wrote.
const std::string& GlimseyTest::OutFolder() {
    if (!outFolder_.empty()) return outFolder_;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string root = vorn::executableFolder() + "glimsey-out\\";
    CreateDirectoryA(root.c_str(), nullptr);
    outFolder_ = root + info->test_suite_name() + "." + info->name() + "\\";
    CreateDirectoryA(outFolder_.c_str(), nullptr);
    for (const std::string& name : FilesIn(outFolder_)) DeleteFileA((outFolder_ + name).c_str());
    return outFolder_;
}

std::string GlimseyTest::WriteMovie(const std::string& path, const MovieSpec& spec) {
    std::string buffer = path;
    // The export takes a writable buffer, so it gets 256 zero-filled bytes. The return value is
    // read back from it up to the first zero and reflects any change made there.
    buffer.resize(256, '\0');
    const uint32_t soundRate =
        spec.audioFrames > 0 && spec.soundRate == 0 ? 22050u << 16 : spec.soundRate;
    EXPECT_EQ(glm.QT_DoNewMovieCreate(buffer.data(), spec.replace, spec.width, spec.height,
                                      soundRate, spec.fps, spec.flatten, 0),
              GLM_OK)
        << path;
    for (int i = 0; i < spec.frames; ++i) {
        Colour c = FrameColour(i);
        EXPECT_EQ(glm.QT_AddMovieFrame(&c, FillFrame), GLM_OK) << "frame " << i;
    }
    if (spec.audioFrames > 0) {
        const std::vector<int16_t> samples = StereoSamples(spec.audioFrames);
        // The count is in sample frames, not values: 100 frames come from a vector of 200.
        EXPECT_EQ(glm.QT_AddMovieAudio(samples.data(), spec.audioFrames, 2, 0), GLM_OK);
    }
    EXPECT_EQ(glm.QT_MyCloseMovie(), GLM_OK) << path;
    return buffer.c_str();
}

int32_t GlimseyTest::Play(const std::string& path) {
    return glm.QT_PlayMovieFile(static_cast<HWND>(vorn::clientWindow()), path.c_str(), 0, 0, 0);
}

int32_t GlimseyTest::Act(MovieActionBlock& block, GrabOneProc one, GrabManyProc many) {
    return glm.QT_MyDoMyPlayMovieAction(&block, one, many);
}

double GlimseyTest::PositionAtFrame(int32_t frame) {
    MovieActionBlock block{};
    block.doGoToFrame = 1;
    block.frameNumber = frame;
    block.doGetPosition = 1;
    // A preset of -1 lets the caller see when no position was written.
    block.position = -1;
    EXPECT_EQ(Act(block), GLM_OK);
    return block.position;
}

// Needs a playing movie whose frames were drawn with FrameColour, as WriteMovie does. For a count
// of 3 the callback is expected four times, with indexes -3, 0, 1 and 2, the first being the
// announcement without pixels.
void GlimseyTest::ExpectFramesFromTheBeginning(int count, int32_t width, int32_t height) {
    Grabs().clear();
    MovieActionBlock grab{};
    grab.doRewind = 1;
    grab.doGrab = 1;
    grab.grabCount = count;
    EXPECT_EQ(Act(grab, nullptr, RecordGrabMany), GLM_OK);
    // Fatal, because the indexing below relies on this size.
    ASSERT_EQ(Grabs().size(), size_t(count) + 1);
    const GrabCall& announced = Grabs()[0];
    EXPECT_TRUE(announced.nullPixels);
    EXPECT_EQ(announced.width, width);
    EXPECT_EQ(announced.height, height);
    EXPECT_EQ(announced.rowBytes, 0);
    EXPECT_EQ(announced.index, -count);
    for (int i = 0; i < count; ++i) {
        const GrabCall& frame = Grabs()[size_t(i) + 1];
        SCOPED_TRACE(::testing::Message() << "frame " << i);
        EXPECT_FALSE(frame.nullPixels);
        EXPECT_EQ(frame.index, i);
        EXPECT_EQ(frame.width, width);
        EXPECT_EQ(frame.height, height);
        EXPECT_GE(frame.rowBytes, 4 * width);
        EXPECT_EQ(frame.colour, FrameColour(i)) << "the colour it was drawn with";
        EXPECT_TRUE(frame.uniform);
    }
}

// Walks the direct children of the client window from the top of the z-order down.
std::vector<HWND> GlimseyTest::PlayerWindows() {
    std::vector<HWND> found;
    HWND client = static_cast<HWND>(vorn::clientWindow());
    for (HWND c = GetTopWindow(client); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char name[64] = "";
        GetClassNameA(c, name, sizeof name);
        if (std::string(name) == "VornMovieChild") found.push_back(c);
    }
    return found;
}

}  // namespace glimseytest
