// A fill gathered into a vertex buffer while its object's list compiles
// draws what the same calls draw straight into GL: also the runs that the
// batch cannot take whole and sends to the list call by call, runs that end
// part way through a primitive, and fills compiled where GL has no buffer
// objects, GL refuses a buffer's storage or an allocation fails.
#include "HiddenGLWindow.h"
#include "ImportSlot.h"
#include "RetainedVertices.h"
#include "VertexRun.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

// The program's allocations. While armed they are counted, and the one
// numbered `failAt` (from 1) fails, with every one after it when
// `persistent`.
namespace {
struct allocationFaults {
    bool armed = false;
    long count = 0;
    long failAt = 0;
    bool persistent = false;
} faults;
}  // namespace

void* operator new(std::size_t size) {
    if (faults.armed) {
        ++faults.count;
        if (faults.failAt > 0 &&
            (faults.count == faults.failAt || (faults.persistent && faults.count > faults.failAt)))
            throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace trivex;

constexpr int kSize = 128;

class RetainedVerticesTest : public ::testing::Test {
protected:
    void SetUp() override { gl.openOrtho(kSize, 0, 8, 0, 8, -1, 1); }
    void TearDown() override {
        forgetRetainedContext(wglGetCurrentContext());
        gl.close();
    }

    static std::vector<unsigned char> frame() {
        std::vector<unsigned char> pixels(4 * kSize * kSize);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // The fill drawn straight into GL, then compiled as an object's list
    // with its runs gathered, played: both frames, and the GL error after
    // the play. aroundCompile(true) runs just before the compile,
    // aroundCompile(false) just after it.
    void drawBothWays(const std::function<void()>& fill, std::vector<unsigned char>& direct,
                      std::vector<unsigned char>& played, GLenum& error,
                      const std::function<void(bool)>& aroundCompile = {}) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1, 1, 1, 1);
        fill();
        direct = frame();

        // The scene's objects are only told apart by their address.
        static const char object = 0;
        const auto* item = reinterpret_cast<const itemObject*>(&object);
        const GLuint list = glGenLists(1);
        if (aroundCompile) aroundCompile(true);
        glNewList(list, GL_COMPILE);
        {
            const listRecording recording(list, item);
            glColor4f(1, 1, 1, 1);
            const retainedRuns runs(item);
            fill();
        }
        glEndList();
        if (aroundCompile) aroundCompile(false);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(0.5f, 0.5f, 0.5f, 1);
        callCompiledList(list);
        error = glGetError();
        played = frame();
        deleteCompiledLists(list, 1);
        trimRetainedBuffers();
    }

    trivex::test::hiddenGLWindow gl;
};

void quad(float x, float y) {
    runVertex3f(x, y, 0);
    runVertex3f(x + 1, y, 0);
    runVertex3f(x + 1, y + 1, 0);
    runVertex3f(x, y + 1, 0);
}

// A run of one unit square at (x, y), in `colour` when one is given.
void quadRun(float x, float y, const GLfloat* colour = nullptr) {
    runBegin(GL_QUADS);
    if (colour) runColor4fv(colour);
    quad(x, y);
    runEnd();
}

constexpr GLfloat kRed[4] = {1, 0, 0, 1}, kYellow[4] = {1, 1, 0, 1}, kMagenta[4] = {1, 0, 1, 1},
                  kSea[4] = {0.25f, 0.75f, 0.5f, 1};

// Pixels that are not black, and pixels that differ between two frames.
void countPixels(const std::vector<unsigned char>& direct, const std::vector<unsigned char>& played,
                 size_t& lit, size_t& differing) {
    lit = differing = 0;
    for (size_t p = 0; p < direct.size(); p += 4) {
        if (direct[p] || direct[p + 1] || direct[p + 2]) ++lit;
        if (std::memcmp(&direct[p], &played[p], 4) != 0) ++differing;
    }
}

TEST_F(RetainedVerticesTest, RunsTheBatchCannotTakeWholeDrawAsGiven) {
    struct fillCase {
        const char* what;
        std::function<void()> fill;
    };
    const fillCase cases[] = {
        {"a run whose colour is first set after its first vertex, between gathered runs",
         [] {
             quadRun(0, 0, kRed);
             runBegin(GL_QUADS);
             runVertex3f(2, 0, 0);
             runColor4f(0, 1, 0, 1);
             runVertex3f(3, 0, 0);
             runColor4f(0, 0, 1, 1);
             runVertex3f(3, 1, 0);
             runVertex3f(2, 1, 0);
             runEnd();
             quadRun(4, 0, kYellow);
         }},
        {"a vertex with its own w in a coloured run",
         [] {
             runBegin(GL_TRIANGLES);
             runColor4f(0, 1, 1, 1);
             runVertex3f(0, 2, 0);
             runVertex3f(3, 2, 0);
             const GLfloat withW[4] = {1.5f, 2.5f, 0, 0.5f};
             runVertex4fv(withW);
             runEnd();
             quadRun(5, 5, kMagenta);
         }},
        {"runs without a colour after runs with colours",
         [] {
             quadRun(0, 6);
             quadRun(2, 6, kSea);
             runBegin(GL_TRIANGLES);
             runVertex3f(4, 6, 0);
             runColor4f(1, 0.5f, 0, 1);
             runVertex3f(5, 6, 0);
             runVertex3f(5, 7, 0);
             runEnd();
             quadRun(6, 6);
         }},
    };
    for (const fillCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> direct, played;
        GLenum error = GL_NO_ERROR;
        drawBothWays(c.fill, direct, played, error);
        EXPECT_EQ(error, static_cast<GLenum>(GL_NO_ERROR));
        size_t lit = 0, differing = 0;
        countPixels(direct, played, lit, differing);
        EXPECT_GT(lit, 300u);
        EXPECT_EQ(differing, 0u);
    }
}

// GL drops a run's last primitive when it lacks vertices; a run after it
// of the same mode starts a primitive of its own, also gathered.
TEST_F(RetainedVerticesTest, RunsEndingPartWayThroughAPrimitiveStayApart) {
    const struct {
        const char* what;
        GLenum mode;
        int vertices;  // of the first run: a whole primitive and one vertex more
    } cases[] = {
        {"triangles", GL_TRIANGLES, 4},
        {"quads", GL_QUADS, 5},
        {"lines", GL_LINES, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fill = [&c] {
            const GLfloat corners[5][2] = {
                {0.5f, 0.5f}, {3.5f, 0.5f}, {3.5f, 3.5f}, {0.5f, 3.5f}, {7.5f, 7.5f}};
            runBegin(c.mode);
            for (int v = 0; v < c.vertices; ++v) runVertex3f(corners[v][0], corners[v][1], 0);
            runEnd();
            const GLfloat later[4][2] = {{4.5f, 0.5f}, {7.5f, 0.5f}, {7.5f, 3.5f}, {4.5f, 3.5f}};
            runBegin(c.mode);
            for (int v = 0; v < c.vertices - 1; ++v) runVertex3f(later[v][0], later[v][1], 0);
            runEnd();
        };
        std::vector<unsigned char> direct, played;
        GLenum error = GL_NO_ERROR;
        drawBothWays(fill, direct, played, error);
        EXPECT_EQ(error, static_cast<GLenum>(GL_NO_ERROR));
        size_t lit = 0, differing = 0;
        countPixels(direct, played, lit, differing);
        EXPECT_GT(lit, 60u);
        EXPECT_EQ(differing, 0u);
    }
}

// What the record looks up in GL, as each case of the fallbacks wants it.
enum class bufferGL { whole, noBuffers, noStorage, noPrimeStorage };
bufferGL glMode = bufferGL::whole;
PROC(WINAPI* realGetProcAddress)(LPCSTR) = nullptr;
void(APIENTRY* realBufferData)(GLenum, ptrdiff_t, const void*, GLenum) = nullptr;
// Storage GL refuses (an error of its own): more than any machine has.
void APIENTRY refusedBufferData(GLenum target, ptrdiff_t size, const void* data, GLenum usage) {
    const bool refuse = glMode == bufferGL::noStorage || size == (31 << 20);
    realBufferData(target, refuse ? PTRDIFF_MAX / 2 : size, refuse ? nullptr : data, usage);
}
PROC WINAPI lookUpAsTheCaseWants(LPCSTR name) {
    if (glMode == bufferGL::noBuffers && std::strcmp(name, "glGenBuffers") == 0) return nullptr;
    PROC found = realGetProcAddress(name);
    if (!found || glMode == bufferGL::whole || std::strcmp(name, "glBufferData") != 0) return found;
    realBufferData = reinterpret_cast<decltype(realBufferData)>(reinterpret_cast<void*>(found));
    return reinterpret_cast<PROC>(reinterpret_cast<void*>(&refusedBufferData));
}

// Runs of many colours, a run whose colour changes part way, triangles
// from arrays (drawn by the caller where the batch does not take them).
void mixedFill() {
    quadRun(0, 0, kRed);
    quadRun(1, 0, kYellow);
    runBegin(GL_TRIANGLES);
    runColor4f(0, 1, 0, 1);
    runVertex3f(3, 0, 0);
    runVertex3f(5, 0, 0);
    runColor4f(0, 0, 1, 1);
    runVertex3f(5, 2, 0);
    runEnd();
    static const GLfloat triangles[] = {0, 3, 0, 2, 3, 0, 0, 5, 0, 2, 3, 0, 2, 5, 0, 0, 5, 0};
    if (!retainArrays(GL_TRIANGLES, triangles, nullptr, 0, 6)) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, triangles);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    quadRun(5, 5, kSea);
    quadRun(6, 6, kMagenta);
}

// Where the buffers cannot be had, the fill draws as given all the same:
// GL without buffer objects, GL refusing a buffer's storage (with an error
// of another's pending before it, which the window's check still gets),
// GL refusing the storage that primes the allocator, and no memory at each
// allocation the compile makes, once or from there on. No error of the
// fallback's own is left for the window's check.
TEST_F(RetainedVerticesTest, FillsWithoutBuffersOrMemoryDrawAsGiven) {
    const trivextest::importSwap lookUp(
        trivextest::importSlot(GetModuleHandleA(nullptr), "opengl32.dll", "wglGetProcAddress"),
        reinterpret_cast<void*>(&lookUpAsTheCaseWants));
    ASSERT_TRUE(lookUp.active());
    realGetProcAddress = reinterpret_cast<decltype(realGetProcAddress)>(lookUp.original());
    struct fallbackCase {
        std::string what;
        bufferGL gl;
        std::function<void()> fill;
        GLenum pending;  // an error raised before the compile, or none
        long failAt;     // the allocation that fails, or none (0)
        bool persistent;
    };
    std::vector<fallbackCase> cases = {
        {"no buffer objects", bufferGL::noBuffers, mixedFill, GL_NO_ERROR, 0, false},
        {"no storage", bufferGL::noStorage, mixedFill, GL_NO_ERROR, 0, false},
        {"no storage, another's error pending", bufferGL::noStorage, mixedFill, GL_INVALID_ENUM, 0,
         false},
        {"no storage to prime, an empty fill", bufferGL::noPrimeStorage, [] {}, GL_NO_ERROR, 0,
         false},
        {"no storage to prime", bufferGL::noPrimeStorage, mixedFill, GL_NO_ERROR, 0, false},
    };
    // The allocations a compile of the fill makes, counted in one.
    std::vector<unsigned char> direct, played;
    GLenum error = GL_NO_ERROR;
    forgetRetainedContext(wglGetCurrentContext());
    drawBothWays(mixedFill, direct, played, error, [](bool starts) {
        if (starts)
            faults = {true, 0, 0, false};
        else
            faults.armed = false;
    });
    const long allocations = faults.count;
    EXPECT_GT(allocations, 5);
    for (long at = 1; at <= allocations; ++at)
        for (bool persistent : {false, true})
            cases.push_back(
                {"no memory at allocation " + std::to_string(at) + (persistent ? " and after" : ""),
                 bufferGL::whole, mixedFill, GL_NO_ERROR, at, persistent});
    for (const fallbackCase& c : cases) {
        SCOPED_TRACE(c.what);
        glMode = c.gl;
        // The record of the context looks its functions up again.
        forgetRetainedContext(wglGetCurrentContext());
        GLenum checked = GL_NO_ERROR;
        drawBothWays(c.fill, direct, played, error, [&c, &checked](bool starts) {
            if (starts) {
                // An invalid query: GL_INVALID_ENUM, raised at once.
                GLint ignored = 0;
                if (c.pending == GL_INVALID_ENUM) glGetIntegerv(0, &ignored);
                faults = {true, 0, c.failAt, c.persistent};
                return;
            }
            faults.armed = false;
            checked = takeGLError();
        });
        EXPECT_EQ(checked, c.pending);
        EXPECT_EQ(error, static_cast<GLenum>(GL_NO_ERROR));
        size_t lit = 0, differing = 0;
        countPixels(direct, played, lit, differing);
        if (c.what.find("empty") == std::string::npos) EXPECT_GT(lit, 300u);
        EXPECT_EQ(differing, 0u);
        EXPECT_EQ(takeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    glMode = bufferGL::whole;
}

}  // namespace
