// Drawing read back through OpenGL's feedback mode: the primitives drawn,
// with their vertices in the coordinates of the box that an orthographic
// projection shows on a square viewport (hiddenGLWindow::openOrtho of a
// cube of half-size `half` on `size` pixels).
#pragma once

#include "DrawContext.h"
#include "HiddenGLWindow.h"
#include "Item.h"
#include "ItemsFixture.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace trivex::test {

struct feedbackVertex {
    double x, y, z;
    // Read with GL_3D_COLOR and GL_3D_COLOR_TEXTURE, else 0.
    float color[4];
    // Read with GL_3D_COLOR_TEXTURE, else 0.
    float s, t;

    double operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
};

struct feedbackPrimitive {
    GLenum token;  // GL_POINT_TOKEN, GL_LINE_TOKEN (resets too) or GL_POLYGON_TOKEN
    std::vector<feedbackVertex> vertices;
};

// Runs draw in feedback mode of type GL_3D, GL_3D_COLOR or
// GL_3D_COLOR_TEXTURE with a buffer of bufferFloats values; what it drew.
// An overflow or a token of another kind fails the test.
inline std::vector<feedbackPrimitive> drawnPrimitives(const std::function<void()>& draw,
                                                      GLenum type, int size, double half,
                                                      size_t bufferFloats = 200000) {
    std::vector<GLfloat> buffer(bufferFloats);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), type, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "feedback buffer overflow";
    const bool colour = type == GL_3D_COLOR || type == GL_3D_COLOR_TEXTURE;
    const bool texture = type == GL_3D_COLOR_TEXTURE;
    const GLfloat* at = buffer.data();
    const GLfloat* const end = at + std::max(used, 0);
    auto vertex = [&] {
        // Window coordinates back into the box's: x and y over the
        // viewport, depth 0..1 over z from half to -half.
        feedbackVertex v{};
        v.x = (at[0] / size * 2 - 1) * half;
        v.y = (at[1] / size * 2 - 1) * half;
        v.z = -(at[2] * 2 - 1) * half;
        at += 3;
        if (colour) {
            std::copy(at, at + 4, v.color);
            at += 4;
        }
        if (texture) {
            v.s = at[0];
            v.t = at[1];
            at += 4;
        }
        return v;
    };
    std::vector<feedbackPrimitive> out;
    while (at < end) {
        const auto token = static_cast<GLenum>(*at++);
        feedbackPrimitive p{token, {}};
        int count = 0;
        if (token == GL_POINT_TOKEN) {
            count = 1;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            count = 2;
            p.token = GL_LINE_TOKEN;
        } else if (token == GL_POLYGON_TOKEN) {
            count = static_cast<int>(*at++);
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            ++at;
            continue;
        } else {
            ADD_FAILURE() << "token " << token;
            break;
        }
        for (int n = 0; n < count; ++n) p.vertices.push_back(vertex());
        out.push_back(p);
    }
    return out;
}

// Kinds drawn into a hidden window that shows the cube of half-size half
// on size pixels, and read back in the cube's coordinates.
class itemsDrawFixture : public ItemsFixture {
protected:
    itemsDrawFixture(int size, double half) : size_(size), half_(half) {}

    void SetUp() override {
        ItemsFixture::SetUp();
        gl.openOrtho(size_, -half_, half_, -half_, half_, -half_, half_);
    }
    void TearDown() override {
        gl.close();
        ItemsFixture::TearDown();
    }

    // What drawing the object emits, read as the feedback type says.
    std::vector<feedbackPrimitive> feedback(itemObject* item, GLenum type,
                                            size_t bufferFloats = 200000) const {
        return drawnPrimitives(
            [this, item] {
                drawContext context;
                const_cast<itemsDrawFixture*>(this)->drawItem(item, &context);
            },
            type, size_, half_, bufferFloats);
    }

    hiddenGLWindow gl;

private:
    const int size_;
    const double half_;
};

}  // namespace trivex::test
