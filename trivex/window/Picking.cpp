// What the mouse points at in a plot window: the object under a point (an
// OpenGL selection pass over the display list), the context menu of a right
// click, the double click's edit of an object, the lights mode and the
// background colour chosen from Vorn's colour menu.
#include "DisplayList.h"
#include "GLStacks.h"
#include "InfoWindow.h"
#include "NameRules.h"
#include "ObjectList.h"
#include "PlotWindow.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

namespace trivex {
namespace {

constexpr GLsizei kPickBufferWords = 512;
// Depths in a hit record run over the unsigned 32-bit range.
constexpr double kDepthScale = 1.0 / 2147483648.0;

// Reports of pick passes that hit nothing, over the whole process.
int32_t noHitReports = 0;

// The context menu's items (the window procedure carries out the commands).
enum : UINT {
    ITEM_LIGHTS_MODE = 100,
    ITEM_RECOMPILE = 101,
    ITEM_COPY = 102,
    ITEM_PRINT = 103,
    ITEM_REMOVE_OBJECT = 104,
    ITEM_EDIT_OBJECT = 105,
    ITEM_BACKGROUND = 106,
    ITEM_SHOW_INFO = 107,
    ITEM_STOP_ROTATION = 110,
    ITEM_SET_HOME = 111,
    ITEM_GO_HOME = 112,
    ITEM_AXIS_CUE = 113,
    ITEM_KILL_THREAD = 114,
};

// The history lines of a pass with several hits: each record's name count,
// depths and names, reading no further than the words the pass filled.
void reportHits(const GLuint* buffer, GLint hits) {
    GLint at = 0;
    for (GLint h = 0; h < hits; ++h) {
        if (at + 3 > kPickBufferWords) return;
        const GLuint names = buffer[at];
        char line[128];
        std::snprintf(line, sizeof line, "%u names for the hit\tz1=%g, z2=%g\t", names,
                      buffer[at + 1] * kDepthScale, buffer[at + 2] * kDepthScale);
        std::string text = line;
        at += 3;
        for (GLuint n = 0; n < names && at < kPickBufferWords; ++n, ++at) {
            std::snprintf(line, sizeof line, "hit=%d\r", static_cast<int>(buffer[at]) - 1);
            text += line;
        }
        ZULHistoryNotice(text.c_str());
    }
}

}  // namespace

itemObject* plotWindow::pickObject(int32_t x, int32_t y) {
    if (!display || display->count() == 0 || !nativeWindow || !objects) return nullptr;
    std::unique_ptr<GLuint[]> buffer(new (std::nothrow) GLuint[kPickBufferWords]());
    if (!buffer) return nullptr;

    makeCurrent();
    GLint hits = 0;
    {
        // The objects' drawing in the pick pass changes GL's state as a frame
        // does (colour material, lighting, the matrix mode): the next frame
        // starts from the state the last one left, not the pick's.
        const glStackFloor floor;
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glSelectBuffer(kPickBufferWords, buffer.get());
        glRenderMode(GL_SELECT);
        glInitNames();
        glPushName(0);

        // The objects are picked through the viewport, projection and
        // model-view they are drawn through, the pick region's matrix in
        // front of every projection (a main transform entry's too).
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        pickArea.active = true;
        pickArea.x = x;
        pickArea.y = clientHeight() - y;
        const int32_t viewport[4] = {0, 0, clientWidth(), clientHeight()};
        std::copy(viewport, viewport + 4, pickArea.viewport);
        applyDrawingTransform();

        display->play(1, nullptr);
        pickArea.active = false;

        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glFlush();
        hits = glRenderMode(GL_RENDER);
        glPopAttrib();
    }
    releaseCurrent();

    if (hits == 1 && buffer[0] >= 1) {
        const int32_t position = static_cast<int32_t>(buffer[3]) - 1;
        displayListData* entry = nullptr;
        if (position >= 0 && display->getEntry(position, &entry) == 0 && entry)
            return objects->findByName(entry->name);
        return nullptr;
    }
    if (debug == 1) {
        if (hits <= 0) {
            char line[40];
            std::snprintf(line, sizeof line, "No hits %d\r", static_cast<int>(noHitReports++));
            ZULHistoryNotice(line);
        } else {
            reportHits(buffer.get(), hits);
        }
    }
    return nullptr;
}

int plotWindow::showContextMenu(HWND window, int32_t x, int32_t y) {
    itemObject* hit = skipHitTest == 0 ? pickObject(x, y) : nullptr;
    picked.object = hit;
    copyName(picked.name, hit ? hit->name : "");
    HMENU menu = CreatePopupMenu();
    if (!menu) return 1;
    if (picked.object) {
        AppendMenuA(menu, MF_STRING, ITEM_REMOVE_OBJECT, "Remove Object");
        AppendMenuA(menu, MF_STRING, ITEM_EDIT_OBJECT, "Edit Object Properties...");
    } else {
        AppendMenuA(menu, MF_STRING, ITEM_BACKGROUND, "Edit Background Color");
    }
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, ITEM_LIGHTS_MODE,
                lightsMode ? "Objects Mode" : "Show Lights Mode");
    AppendMenuA(menu, MF_STRING, ITEM_RECOMPILE, "Recompile");
    const bool spinning = nativeWindow && nativeWindow->trackball.spinning;
    AppendMenuA(menu, spinning ? MF_STRING : MF_STRING | MF_GRAYED, ITEM_STOP_ROTATION,
                "Stop Rotation");
    AppendMenuA(menu, MF_STRING, ITEM_SET_HOME, "Set Home Orientation");
    AppendMenuA(menu, MF_STRING, ITEM_GO_HOME, "Go to Home Orientation");
    AppendMenuA(menu, MF_STRING, ITEM_COPY, "Copy Image to Clipboard");
    AppendMenuA(menu, MF_STRING, ITEM_PRINT, "Print Image");
    AppendMenuA(menu, MF_STRING, ITEM_AXIS_CUE, showAxisCue ? "Hide Axis Cue" : "Show Axis Cue");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, ITEM_SHOW_INFO, "Show Info Window");
    if (threading && threadBusy) {
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(menu, MF_STRING, ITEM_KILL_THREAD, "Kill Drawing Thread");
    }
    POINT p{x, y};
    ClientToScreen(window, &p);
    TrackPopupMenu(menu, TPM_LEFTBUTTON, p.x, p.y, 0, window, nullptr);
    DestroyMenu(menu);
    return 0;
}

void plotWindow::editObjectAt(int32_t x, int32_t y) {
    if (itemObject* object = pickObject(x, y)) itemEdited(editObject(object, nullptr));
}

int plotWindow::toggleLightsMode() {
    lightsMode = lightsMode == 0 ? 1 : 0;
    recompile();
    return 0;
}

void plotWindow::editBackgroundColor() {
    // 0 when the dialog was confirmed (or a new entry cancelled: nothing
    // was added then).
    if (display->editClearColor() == 0) modified = 1;
    redraw();
    if (info) {
        info->markForUpdate(PANE_DISPLAY);
        info->updateMarkedPanes();
    }
}

}  // namespace trivex
