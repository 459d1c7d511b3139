// Axis entries made inside the probe module and drawn into a hidden GL
// window whose drawing is read back through GL's feedback mode: lines and
// points in scene coordinates, and the pass-through tokens that mark the
// characters of a text.
#pragma once

#include "AxisEntry.h"
#include "HiddenGLWindow.h"
#include "ItemsFixture.h"

#include <vorn/Host.h>

#include <GL/gl.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace trivex::test {

using vec3 = std::array<double, 3>;

// What the feedback buffer held: each line's two ends, each point, each
// pass-through token, in the order drawn ("kind" 'l', 'p' or 't').
struct feedbackItem {
    char kind = 0;
    vec3 a{}, b{};
    float token = 0;
};

class AxisFixture : public ItemsFixture {
protected:
    // The scene box seen through the window: -kView..kView on every axis.
    static constexpr double kView = 4;
    static constexpr int kSize = 64;

    void SetUp() override {
        ItemsFixture::SetUp();
        if (HasFatalFailure()) return;
        historyMark = vorn::history().size();
        gl.openOrtho(kSize, -kView, kView, -kView, kView, -kView, kView);
    }
    void TearDown() override {
        if (module) {
            exported<void(int)>("ProbeFailNothrowNew")(-1);
            exported<void(int32_t)>("ProbeSetVersion")(0);
            for (axisEntry* entry : made) exported<void(axisEntry*)>("ProbeAxisDelete")(entry);
        }
        made.clear();
        gl.close();
        ItemsFixture::TearDown();
    }

    // A new entry with the defaults, deleted at the end of the test.
    axisEntry& newEntry() {
        made.push_back(exported<axisEntry*()>("ProbeAxisNew")());
        return *made.back();
    }
    int axisCall(axisEntry& entry, const char* operation, WaveHandle wave = nullptr,
                 double value = 0, const axisEntry* other = nullptr) {
        return exported<int(axisEntry*, const char*, WaveHandle, double, const axisEntry*)>(
            "ProbeAxisCall")(&entry, operation, wave, value, other);
    }

    // What the history gained since the test began.
    std::string newHistory() const { return vorn::history().substr(historyMark); }

    // Runs the drawing in feedback mode; what it drew, in scene coordinates.
    std::vector<feedbackItem> feedback(const std::function<void()>& drawing) {
        std::vector<GLfloat> buffer(1 << 16);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        drawing();
        const GLint used = glRenderMode(GL_RENDER);
        EXPECT_GE(used, 0) << "feedback buffer overflow";
        std::vector<feedbackItem> items;
        auto vertex = [&](GLint at) {
            // Window coordinates back to the scene's: the viewport spans
            // -kView..kView, depth 0..1 runs from +kView to -kView.
            return vec3{buffer[at] / kSize * 2 * kView - kView,
                        buffer[at + 1] / kSize * 2 * kView - kView,
                        -(2 * buffer[at + 2] - 1) * kView};
        };
        for (GLint i = 0; i < used;) {
            const auto token = static_cast<GLint>(buffer[i]);
            feedbackItem item;
            if (token == GL_PASS_THROUGH_TOKEN) {
                item.kind = 't';
                item.token = buffer[i + 1];
                i += 2;
            } else if (token == GL_POINT_TOKEN) {
                item.kind = 'p';
                item.a = vertex(i + 1);
                i += 4;
            } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                item.kind = 'l';
                item.a = vertex(i + 1);
                item.b = vertex(i + 4);
                i += 7;
            } else {
                ADD_FAILURE() << "unexpected feedback token " << token;
                break;
            }
            items.push_back(item);
        }
        return items;
    }

    hiddenGLWindow gl;
    size_t historyMark = 0;

private:
    std::vector<axisEntry*> made;
};

inline double distance(const vec3& a, const vec3& b) {
    double sum = 0;
    for (int c = 0; c < 3; ++c) sum += (a[c] - b[c]) * (a[c] - b[c]);
    return std::sqrt(sum);
}

}  // namespace trivex::test
