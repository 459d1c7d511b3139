// A fill gathered into a vertex buffer while its object's list compiles
// draws what the same calls draw straight into GL: also the runs that the
// batch cannot take whole and sends to the list call by call.
#include "HiddenGLWindow.h"
#include "RetainedVertices.h"
#include "VertexRun.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <GL/gl.h>

#include <cstring>
#include <functional>
#include <vector>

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
    // the play.
    void drawBothWays(const std::function<void()>& fill, std::vector<unsigned char>& direct,
                      std::vector<unsigned char>& played, GLenum& error) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1, 1, 1, 1);
        fill();
        direct = frame();

        // The scene's objects are only told apart by their address.
        static const char object = 0;
        const auto* item = reinterpret_cast<const itemObject*>(&object);
        const GLuint list = glGenLists(1);
        glNewList(list, GL_COMPILE);
        {
            const listRecording recording(list, item);
            glColor4f(1, 1, 1, 1);
            const retainedRuns runs(item);
            fill();
        }
        glEndList();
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
        for (size_t p = 0; p < direct.size(); p += 4) {
            if (direct[p] || direct[p + 1] || direct[p + 2]) ++lit;
            if (std::memcmp(&direct[p], &played[p], 4) != 0) ++differing;
        }
        EXPECT_GT(lit, 300u);
        EXPECT_EQ(differing, 0u);
    }
}

}  // namespace
