// How much drawing work a ModifyTrivex command makes the real module do: the
// compiles of the scene (each compile asks GL once for a block of list
// names, two for each entry; a fill that goes into a vertex buffer asks for
// one more list at a time) and the frames it puts on the screen, counted at the module's own
// imports of those GL and GDI routines. A command draws its window once; a
// save of an isosurface to a wave that nothing shows compiles nothing.
#include "../draw/tests/ImportSlot.h"
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <GL/gl.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace trivextest;

// The calls counted, and the routines they go on to.
int compiles = 0;
int frames = 0;
GLuint(WINAPI* realGenLists)(GLsizei) = nullptr;
int(WINAPI* realSetDIBitsToDevice)(HDC, int, int, DWORD, DWORD, int, int, UINT, UINT, const void*,
                                   const BITMAPINFO*, UINT) = nullptr;
BOOL(WINAPI* realSwapBuffers)(HDC) = nullptr;

GLuint WINAPI countedGenLists(GLsizei range) {
    if (range > 1) ++compiles;
    return realGenLists(range);
}

int WINAPI countedSetDIBitsToDevice(HDC dc, int x, int y, DWORD w, DWORD h, int sx, int sy,
                                    UINT start, UINT lines, const void* bits,
                                    const BITMAPINFO* info, UINT use) {
    ++frames;
    return realSetDIBitsToDevice(dc, x, y, w, h, sx, sy, start, lines, bits, info, use);
}

BOOL WINAPI countedSwapBuffers(HDC dc) {
    ++frames;
    return realSwapBuffers(dc);
}

// The bytes the module hands to vertex buffers, the buffers it deletes and
// the storage of 31 MB it asks for once a context (to prime the allocator),
// counted in the buffer functions that its wglGetProcAddress gives it.
int64_t bufferBytes = 0;
int deletedBuffers = 0;
int primes = 0;
PROC(WINAPI* realGetProcAddress)(LPCSTR) = nullptr;
void(APIENTRY* realBufferSubData)(GLenum, intptr_t, ptrdiff_t, const void*) = nullptr;
void(APIENTRY* realBufferData)(GLenum, ptrdiff_t, const void*, GLenum) = nullptr;
void(APIENTRY* realDeleteBuffers)(GLsizei, const GLuint*) = nullptr;
void APIENTRY countedBufferSubData(GLenum target, intptr_t offset, ptrdiff_t size,
                                   const void* data) {
    bufferBytes += size;
    realBufferSubData(target, offset, size, data);
}
void APIENTRY countedBufferData(GLenum target, ptrdiff_t size, const void* data, GLenum usage) {
    primes += size == (31 << 20);
    realBufferData(target, size, data, usage);
}
void APIENTRY countedDeleteBuffers(GLsizei count, const GLuint* names) {
    deletedBuffers += count;
    realDeleteBuffers(count, names);
}
PROC WINAPI lookUpCounted(LPCSTR name) {
    PROC found = realGetProcAddress(name);
    if (!found) return found;
    auto wrap = [found](auto& real, auto counted) {
        real = reinterpret_cast<std::remove_reference_t<decltype(real)>>(
            reinterpret_cast<void*>(found));
        return reinterpret_cast<PROC>(reinterpret_cast<void*>(counted));
    };
    if (std::strcmp(name, "glBufferSubData") == 0)
        return wrap(realBufferSubData, &countedBufferSubData);
    if (std::strcmp(name, "glBufferData") == 0) return wrap(realBufferData, &countedBufferData);
    if (std::strcmp(name, "glDeleteBuffers") == 0)
        return wrap(realDeleteBuffers, &countedDeleteBuffers);
    return found;
}

// While it lives, the module's buffer functions are counted.
class bufferCounter {
public:
    bufferCounter()
        : lookUp_(importSlot(GetModuleHandleA("trivex.zul"), "opengl32.dll", "wglGetProcAddress"),
                  reinterpret_cast<void*>(&lookUpCounted)) {
        realGetProcAddress = reinterpret_cast<decltype(realGetProcAddress)>(lookUp_.original());
    }
    bool counting() const { return lookUp_.active(); }

private:
    importSwap lookUp_;
};

// While it lives, the module's compiles and frames are counted.
class workCounter {
public:
    explicit workCounter(HMODULE module)
        : genLists_(importSlot(module, "opengl32.dll", "glGenLists"),
                    reinterpret_cast<void*>(&countedGenLists)),
          setBits_(importSlot(module, "gdi32.dll", "SetDIBitsToDevice"),
                   reinterpret_cast<void*>(&countedSetDIBitsToDevice)),
          swap_(importSlot(module, "gdi32.dll", "SwapBuffers"),
                reinterpret_cast<void*>(&countedSwapBuffers)) {
        realGenLists = reinterpret_cast<decltype(realGenLists)>(genLists_.original());
        realSetDIBitsToDevice =
            reinterpret_cast<decltype(realSetDIBitsToDevice)>(setBits_.original());
        realSwapBuffers = reinterpret_cast<decltype(realSwapBuffers)>(swap_.original());
        reset();
    }
    // The module calls each routine through its import table.
    bool counting() const { return genLists_.active() && setBits_.active() && swap_.active(); }
    void reset() { compiles = frames = 0; }

private:
    importSwap genLists_;
    importSwap setBits_;
    importSwap swap_;
};

class DrawWorkTest : public TrivexTest {
protected:
    // A window with an isosurface of a distance field, and a scatter of
    // the points of the wave "cloud".
    void buildScene() {
        runOk("NewTrivex/N=Work/W=(20,20,260,220)");
        runOk("Make/O/N=(12,12,12) vol = sqrt((p-5.5)^2 + (q-5.5)^2 + (r-5.5)^2)");
        runOk("AppendToTrivex/D isoSurface=vol,name=iso");
        runOk("ModifyTrivex ModifyObject=iso property={isoValue,4}");
        runOk("Make/O/N=(20,3) cloud = p + q");
        runOk("AppendToTrivex/D scatter=cloud,name=dots");
        runOk("ModifyTrivex update=0");
    }
};

TEST_F(DrawWorkTest, ACommandCompilesWhatChangedAndDrawsOnce) {
    buildScene();
    workCounter counter(GetModuleHandleA("trivex.zul"));
    ASSERT_TRUE(counter.counting());
    const struct {
        const char* label;
        const char* command;
        int compiles;
        int frames;
    } cases[] = {
        {"a property that changes the surface",
         "ModifyTrivex ModifyObject=iso property={isoValue,3.5}", 1, 1},
        {"a save to a wave that nothing shows",
         "ModifyTrivex ModifyObject=iso property={saveToWave,\"tris\"}", 0, 1},
        {"the same save again, to a free name beside that wave",
         "ModifyTrivex ModifyObject=iso property={saveToWave,\"tris\"}", 0, 1},
        {"a save named as the wave the scatter shows, to a free name",
         "ModifyTrivex ModifyObject=iso property={saveToWave,\"cloud\"}", 0, 1},
        {"a recompile", "ModifyTrivex test=1", 1, 1},
        {"a zoom, then a recompile", "ModifyTrivex zoomLevel=1.5, test=1", 1, 1},
        // The zoom after the recompile's draw is drawn too.
        {"a recompile, then a zoom", "ModifyTrivex test=1, zoomLevel=2", 1, 2},
        {"two recompiles", "ModifyTrivex test=2", 2, 2},
        {"nothing to compile", "ModifyTrivex zoomLevel=1", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        counter.reset();
        runOk(c.command);
        EXPECT_EQ(compiles, c.compiles);
        EXPECT_EQ(frames, c.frames);
    }
    // The saves wrote their waves; a wave of the name given is never
    // overwritten: the save takes a free name.
    for (const char* saved : {"tris", "tris0", "cloud0"}) {
        ASSERT_TRUE(findWave(saved)) << saved;
        EXPECT_EQ(waveGrid(findWave(saved)).sizes[1], 3) << saved;
        EXPECT_EQ(waveGrid(findWave(saved)).sizes[0], waveGrid(findWave("tris")).sizes[0]);
    }
    EXPECT_EQ(waveGrid(findWave("cloud")).sizes[0], 20);
}

// A fill of many vertices goes into a vertex buffer while its object's list
// compiles, and the window shows exactly the pixels it shows when the scene
// is drawn without lists, where every vertex goes to GL one by one: the
// fills of each colouring and layout, lines drawn over a fill, and an
// isosurface of data with missing values.
TEST_F(DrawWorkTest, FillsInVertexBuffersDrawAsWithoutLists) {
    const bufferCounter counter;
    ASSERT_TRUE(counter.counting());
    runOk("Make/O/N=(40,30) land = sin(p / 6) * cos(q / 5)");
    runOk("Make/O/N=(40,30,4) landColors = (p + 5 * r) / 60 + q / 100");
    runOk("Make/O/N=(16,16,16) vol = sqrt((p-7.5)^2 + (q-7)^2 + (r-8)^2)");
    runOk("Make/O/N=(16,16,16) holed = sqrt((p-7.5)^2 + (q-7)^2 + (r-8)^2)");
    runOk("holed[12][7][8] = NaN");
    runOk("holed[3][7][8] = NaN");
    const struct {
        const char* label;
        std::vector<std::string> setup;
    } cases[] = {
        {"a surface lit and coloured by a table",
         {"AppendToTrivex/D surface=land,name=f",
          "ModifyTrivex ModifyObject=f property={surfaceColorType,2}",
          "ModifyTrivex ModifyObject=f property={calcNormals,1}"}},
        {"a surface's grid lines over its fill",
         {"AppendToTrivex/D surface=land,name=f",
          "ModifyTrivex ModifyObject=f property={surfaceColorType,2}",
          "ModifyTrivex ModifyObject=f property={fillMode,3}"}},
        {"a surface coloured by a colour wave",
         {"AppendToTrivex/D surface=land,name=f",
          "ModifyTrivex ModifyObject=f property={surfaceColorType,3}",
          "ModifyTrivex ModifyObject=f property={surfaceColorWave,landColors}"}},
        {"an isosurface by tetrahedra",
         {"AppendToTrivex/D isoSurface=vol,name=f",
          "ModifyTrivex ModifyObject=f property={isoValue,5}"}},
        {"an isosurface by cubes with its lines",
         {"AppendToTrivex/D isoSurface=vol,name=f",
          "ModifyTrivex ModifyObject=f property={isoValue,5}",
          "ModifyTrivex ModifyObject=f property={useCube,1}",
          "ModifyTrivex ModifyObject=f property={fillMode,3}"}},
        // Missing values next to the surface.
        {"an isosurface by cubes with holes of NaN",
         {"AppendToTrivex/D isoSurface=holed,name=f",
          "ModifyTrivex ModifyObject=f property={isoValue,5}",
          "ModifyTrivex ModifyObject=f property={useCube,1}",
          "ModifyTrivex ModifyObject=f property={calcNormals,1}"}},
    };
    int window = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string name = "Buffers" + std::to_string(++window);
        runOk("NewTrivex/N=" + name + "/W=(20,20,260,220)");
        for (const std::string& line : c.setup) runOk(line);
        runOk("ModifyTrivex home={-30,20,10}");
        runOk("ModifyTrivex goHome");
        bufferBytes = 0;
        runOk("ModifyTrivex test=1");
        EXPECT_GT(bufferBytes, 0);
        int width = 0, height = 0;
        const std::vector<unsigned char> buffered = windowFrame(width, height);
        runOk("ModifyTrivex listMode=0");
        int w = 0, h = 0;
        const std::vector<unsigned char> direct = windowFrame(w, h);
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        // The picture holds the object: many pixels that are not the
        // background's (the first pixel's) colour.
        size_t object = 0;
        for (size_t i = 0; i + 2 < direct.size(); i += 3)
            object +=
                direct[i] != direct[0] || direct[i + 1] != direct[1] || direct[i + 2] != direct[2];
        EXPECT_GT(object, 2000u);
        size_t differing = 0;
        for (size_t i = 0; i < direct.size(); ++i) differing += direct[i] != buffered[i];
        EXPECT_EQ(differing, 0u);
        runOk("DoWindow/K " + name);
    }
}

// ModifyTrivex listMode=0 deletes the window's lists in its own context,
// their vertex buffers with them; and a window whose fill is empty (an
// isosurface of a value the data never reach) keeps what its context
// looked up: its compiles ask for no new storage to prime the allocator.
TEST_F(DrawWorkTest, BuffersGoWithTheListsAndAContextPrimesOnce) {
    const bufferCounter counter;
    ASSERT_TRUE(counter.counting());
    runOk("Make/O/N=(60,50) land = sin(p / 6) * cos(q / 5)");
    runOk("NewTrivex/N=Lists/W=(20,20,260,220)");
    runOk("AppendToTrivex/D surface=land,name=f");
    bufferBytes = 0;
    runOk("ModifyTrivex test=1");
    ASSERT_GT(bufferBytes, 0);
    deletedBuffers = 0;
    runOk("ModifyTrivex listMode=0");
    EXPECT_GT(deletedBuffers, 0);
    runOk("DoWindow/K Lists");

    runOk("Make/O/N=(12,12,12) vol = sqrt((p-5.5)^2 + (q-5.5)^2 + (r-5.5)^2)");
    runOk("NewTrivex/N=Empty/W=(20,20,260,220)");
    runOk("AppendToTrivex/D isoSurface=vol,name=iso");
    runOk("ModifyTrivex ModifyObject=iso property={isoValue,100}");
    runOk("ModifyTrivex test=1");
    primes = 0;
    runOk("ModifyTrivex test=3");
    EXPECT_EQ(primes, 0);
    EXPECT_EQ(vorn::history().find("openGL reports error"), std::string::npos) << vorn::history();
}

}  // namespace
