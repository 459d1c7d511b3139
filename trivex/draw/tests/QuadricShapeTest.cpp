// The quadric shapes as the vector export draws them (through gathered
// vertex runs) against GLU's own, in a real OpenGL context: for every shape,
// draw style, orientation and normals mode, both give the same primitives
// with the same vertices, colours and normals in feedback mode.
#include "HiddenGLWindow.h"
#include "QuadricShape.h"
#include "VertexRun.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#ifndef GL_NORMAL_MAP
#define GL_NORMAL_MAP 0x8511
#endif

namespace {

using namespace trivex;

constexpr int kSize = 256;
// Window coordinates, depth, colour and texture coordinates: GLU computes
// in single precision, the shapes here in double.
constexpr double kTolerance = 2e-3;

// One primitive of a GL_3D_COLOR_TEXTURE feedback buffer: its token, and
// its vertices' x, y, depth, colour and texture coordinates (11 each).
struct primitive {
    GLfloat token;
    std::vector<GLfloat> values;
};

std::vector<primitive> feedback(const std::function<void()>& draw) {
    std::vector<GLfloat> buffer(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "feedback buffer overflow";
    std::vector<primitive> out;
    for (GLint at = 0; at < used;) {
        primitive p{buffer[at++], {}};
        int vertices = 0;
        if (p.token == GL_POINT_TOKEN)
            vertices = 1;
        else if (p.token == GL_LINE_TOKEN || p.token == GL_LINE_RESET_TOKEN)
            vertices = 2;
        else if (p.token == GL_POLYGON_TOKEN)
            vertices = static_cast<int>(buffer[at++]);
        else {
            ADD_FAILURE() << "token " << p.token;
            break;
        }
        p.values.assign(buffer.begin() + at, buffer.begin() + at + 11 * vertices);
        at += 11 * vertices;
        out.push_back(p);
    }
    return out;
}

std::string describe(const primitive& p) {
    std::ostringstream text;
    text << "token " << p.token << ":";
    for (size_t k = 0; k < p.values.size(); ++k) text << (k % 11 ? " " : " | ") << p.values[k];
    return text.str();
}

// Empty when both drew the same, else where they part.
std::string difference(const std::vector<primitive>& glu, const std::vector<primitive>& own) {
    for (size_t k = 0; k < glu.size() && k < own.size(); ++k) {
        bool same = glu[k].token == own[k].token && glu[k].values.size() == own[k].values.size();
        for (size_t v = 0; same && v < glu[k].values.size(); ++v)
            same = std::fabs(glu[k].values[v] - own[k].values[v]) <= kTolerance;
        if (!same)
            return "primitive " + std::to_string(k) + "\n GLU  " + describe(glu[k]) + "\n here " +
                   describe(own[k]);
    }
    if (glu.size() != own.size())
        return std::to_string(glu.size()) + " primitives from GLU, " + std::to_string(own.size()) +
               " here";
    return "";
}

class QuadricShapeTest : public ::testing::Test {
protected:
    // A turned view of the box -1.5..1.5, lit from one side on both faces,
    // with each vertex's normal in eye space as its texture coordinates.
    void SetUp() override {
        gl.openOrtho(kSize, -1.5, 1.5, -1.5, 1.5, -1.5, 1.5);
        if (HasFatalFailure()) return;
        glRotatef(35, 1, 0, 0);
        glRotatef(-20, 0, 1, 0);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const GLfloat light[4] = {0.6f, 0.3f, 1, 0};
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        for (GLenum coord : {GL_S, GL_T, GL_R})
            glTexGeni(coord, GL_TEXTURE_GEN_MODE, GL_NORMAL_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glEnable(GL_TEXTURE_GEN_R);
        // GL computes texture coordinates only for a unit that textures.
        glBindTexture(GL_TEXTURE_2D, texture);
        const GLubyte white[4] = {255, 255, 255, 255};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glEnable(GL_TEXTURE_2D);
    }
    void TearDown() override { gl.close(); }
    GLuint texture = 1;

    // What drawing gives with GLU, and through gathered runs; each starts
    // from the same current normal, which a vertex before the shape's
    // first normal keeps.
    void expectSame(const std::function<void()>& draw, const std::string& what) {
        const std::vector<primitive> glu = feedback([&] {
            glNormal3f(0.3f, -0.4f, 0.5f);
            draw();
        });
        const std::vector<primitive> own = feedback([&] {
            vertexRunGathering gathering;
            glNormal3f(0.3f, -0.4f, 0.5f);
            draw();
        });
        EXPECT_EQ(difference(glu, own), "") << what;
    }

    test::hiddenGLWindow gl;
};

struct shapeCase {
    const char* what;
    std::function<void(const quadricShape&)> draw;
};

const shapeCase kShapes[] = {
    {"sphere", [](const quadricShape& q) { q.sphere(0.8, 7, 5); }},
    {"sphere of two stacks", [](const quadricShape& q) { q.sphere(0.8, 4, 2); }},
    {"sphere of one stack", [](const quadricShape& q) { q.sphere(0.8, 3, 1); }},
    {"sphere of 300 slices", [](const quadricShape& q) { q.sphere(0.8, 300, 3); }},
    {"sphere of 300 stacks", [](const quadricShape& q) { q.sphere(0.8, 3, 300); }},
    {"cylinder", [](const quadricShape& q) { q.cylinder(0.6, 0.3, 1.2, 7, 3); }},
    {"cone", [](const quadricShape& q) { q.cylinder(0.5, 0, 1, 6, 2); }},
    {"widening cone", [](const quadricShape& q) { q.cylinder(0, 0.5, 1, 5, 2); }},
    {"flat ring of a cylinder", [](const quadricShape& q) { q.cylinder(0.5, 0.2, 0, 5, 2); }},
    {"cylinder of 300 stacks", [](const quadricShape& q) { q.cylinder(0.5, 0.5, 1, 4, 300); }},
    {"cylinder of 300 slices", [](const quadricShape& q) { q.cylinder(0.5, 0.2, 1, 300, 2); }},
    {"disk", [](const quadricShape& q) { q.disk(0, 0.8, 7, 3); }},
    {"disk of one loop", [](const quadricShape& q) { q.disk(0, 0.8, 5, 1); }},
    {"ring", [](const quadricShape& q) { q.disk(0.3, 0.8, 7, 3); }},
    {"disk of 300 slices", [](const quadricShape& q) { q.disk(0, 0.8, 300, 2); }},
    {"disk of 300 loops", [](const quadricShape& q) { q.disk(0, 0.8, 3, 300); }},
    {"circle", [](const quadricShape& q) { q.disk(0.5, 0.5, 6, 2); }},
    {"partial ring", [](const quadricShape& q) { q.partialDisk(0.3, 0.8, 7, 3, 30, 120); }},
    {"partial disk swept back",
     [](const quadricShape& q) { q.partialDisk(0, 0.8, 5, 2, 200, -90); }},
    {"partial disk over a turn",
     [](const quadricShape& q) { q.partialDisk(0.2, 0.8, 5, 2, 10, 400); }},
    {"partial circle", [](const quadricShape& q) { q.partialDisk(0.5, 0.5, 5, 2, 10, 90); }},
    {"nothing: one slice", [](const quadricShape& q) { q.sphere(0.8, 1, 4); }},
    {"nothing: no stack", [](const quadricShape& q) { q.cylinder(0.8, 0.8, 1, 4, 0); }},
    {"nothing: negative radius", [](const quadricShape& q) { q.cylinder(-0.8, 0.8, 1, 4, 2); }},
    {"nothing: no length", [](const quadricShape& q) { q.cylinder(0.5, 0.5, 0, 4, 2); }},
    {"nothing: inner beyond outer", [](const quadricShape& q) { q.disk(0.9, 0.8, 4, 2); }},
};

TEST_F(QuadricShapeTest, ShapesDrawAsGLUDrawsThem) {
    const GLenum styles[] = {GLU_FILL, GLU_LINE, GLU_SILHOUETTE, GLU_POINT};
    const GLenum orientations[] = {GLU_OUTSIDE, GLU_INSIDE};
    const GLenum normals[] = {GLU_SMOOTH, GLU_FLAT, GLU_NONE};
    for (const shapeCase& shape : kShapes) {
        for (GLenum style : styles) {
            for (GLenum orientation : orientations) {
                for (GLenum normal : normals) {
                    const std::unique_ptr<quadricShape> q = quadricShape::make();
                    ASSERT_TRUE(q);
                    q->setDrawStyle(style);
                    q->setOrientation(orientation);
                    q->setNormals(normal);
                    expectSame([&] { shape.draw(*q); },
                               std::string(shape.what) + ", style " + std::to_string(style) + ", " +
                                   std::to_string(orientation) + ", " + std::to_string(normal));
                }
            }
        }
    }
}

// A quadric starts filled, outside and smooth, and a value GLU does not
// know leaves a setting as it was.
TEST_F(QuadricShapeTest, SettingsStartAndStayAsGLUKeepsThem) {
    const std::unique_ptr<quadricShape> q = quadricShape::make();
    ASSERT_TRUE(q);
    expectSame([&] { q->sphere(0.8, 6, 4); }, "new quadric");
    q->setDrawStyle(GLU_LINE);
    q->setOrientation(GLU_INSIDE);
    q->setNormals(GLU_FLAT);
    q->setDrawStyle(GLU_SMOOTH);
    q->setOrientation(GLU_FILL);
    q->setNormals(GLU_OUTSIDE);
    expectSame([&] { q->cylinder(0.5, 0.2, 1, 6, 2); }, "unknown values");
}

}  // namespace
