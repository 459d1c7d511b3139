#include "OutlineFonts.h"

#include "GLConstants.h"
#include "NameRules.h"
#include "ObjectKinds.h"
#include "RecreationText.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace trivex {
namespace {

constexpr int32_t kGlyphCount = 128;
// The height a block records when it was built from the default record.
constexpr int32_t kDefaultHeight = 12;

int systemOutlines(void* dc, uint32_t first, uint32_t count, uint32_t listBase, float deviation,
                   float extrusion, int format, void* glyphMetrics) {
    return wglUseFontOutlinesA(static_cast<HDC>(dc), first, count, listBase, deviation, extrusion,
                               format, static_cast<LPGLYPHMETRICSFLOAT>(glyphMetrics));
}

outlineBuilder buildOutlines = systemOutlines;

fontListData* entryOf(const listNode* node) {
    return dynamic_cast<fontListData*>(node->payload);
}

template <typename Visit>
void forEachEntry(linkedList* fonts, Visit visit) {
    if (!fonts) return;
    for (listNode* node = fonts->head()->next; node; node = node->next)
        if (fontListData* entry = entryOf(node)) visit(entry);
}

fontListData* findEntry(linkedList* fonts, const char* face, bool matchHeight, int32_t height,
                        bool matchExtrusion, float extrusion) {
    fontListData* found = nullptr;
    forEachEntry(fonts, [&](fontListData* entry) {
        if (found || std::strcmp(entry->faceName, face) != 0) return;
        if (matchHeight && entry->height != height) return;
        if (matchExtrusion && entry->extrusion != extrusion) return;
        found = entry;
    });
    return found;
}

// The record a font is built from when its object has none.
void defaultOutlineRecord(LOGFONTA& font, const char* face) {
    std::memset(&font, 0, sizeof font);
    font.lfHeight = -kDefaultHeight;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = 0;
    font.lfOutPrecision = OUT_STROKE_PRECIS;
    font.lfClipPrecision = 66;
    font.lfQuality = ANTIALIASED_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
    copyName(font.lfFaceName, face, sizeof font.lfFaceName - 1);
}

// Hands a block (or none) and its metrics to an element of the object.
void giveBlock(itemObject* object, outlineTextUser* user, int32_t element, int32_t type,
               const fontListData& entry) {
    user->setFontListBase(element, type, entry.firstList);
    int32_t packed[6];
    packFontMetrics(entry.metrics, packed);
    object->setFontMetrics(packed, element);
}

int appendEntry(linkedList* fonts, fontListData* entry) {
    auto* node = new (std::nothrow) listNode;
    if (!node) {
        delete entry;
        return ERR_NOMEM;
    }
    node->set(entry, NODE_DISPLAY_OR_FONT);
    fonts->append(node);
    return 0;
}

void deleteBlock(const fontListData& entry) {
    if (entry.failed()) return;
    glDeleteLists(entry.firstList, entry.listCount);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        char line[64];
        std::snprintf(line, sizeof line, "glDeleteLists error=%d\r", static_cast<int>(error));
        ZULHistoryNotice(line);
    }
}

}  // namespace

void setOutlineBuilder(outlineBuilder builder) {
    buildOutlines = builder ? builder : systemOutlines;
}

void dropFontReferences(itemObject* object) {
    outlineTextUser* user = outlineTextOf(object);
    if (!user) return;
    const bool axes = object->kind == KIND_AXES;
    for (int32_t element = 0; element < user->fontElementCount(); ++element) {
        user->setFontListBase(element, axes ? 1 : 0, 0);
        if (axes) user->setFontListBase(element, 2, 0);
    }
}

int processFont(linkedList* fonts, itemObject* object, int32_t element, int32_t type,
                float extrusion) {
    outlineTextUser* user = outlineTextOf(object);
    if (!fonts || !user) return ERR_NOMEM;
    HDC dc = wglGetCurrentDC();
    if (!dc) {
        ZULHistoryNotice("BUG: processFont missing hdc\r");
        return ERR_NOMEM;
    }
    LOGFONTA font;
    char face[32] = "";
    if (type >= 2) {
        user->labelFontName(element, face);
        defaultOutlineRecord(font, face);
    } else {
        object->getFontName(face, element);
        if (!object->getLogFont(&font, element)) {
            defaultOutlineRecord(font, face);
            object->setLogFont(&font);
        }
    }
    const int32_t height = -font.lfHeight;

    auto* entry = new (std::nothrow) fontListData;
    if (!entry) return ERR_NOMEM;
    entry->used = 1;
    entry->height = height;
    copyName(entry->faceName, face, sizeof entry->faceName - 1);
    entry->extrusion = extrusion;

    HFONT made = CreateFontIndirectA(&font);
    HGDIOBJ selected = made ? made : GetStockObject(DEFAULT_GUI_FONT);
    HGDIOBJ previous = SelectObject(dc, selected);

    int result = 0;
    const GLuint first = glGenLists(kGlyphCount);
    GLYPHMETRICSFLOAT glyphs[kGlyphCount] = {};
    if (first == 0) {
        result = ERR_NO_FONT_LIST;
    } else if (!buildOutlines(dc, 0, kGlyphCount, first, 0, extrusion, WGL_FONT_POLYGONS, glyphs)) {
        // The names go back at once: nothing else would ever free them.
        glDeleteLists(first, kGlyphCount);
        result = ERR_NO_FONT_LIST;
    }

    SelectObject(dc, previous);
    if (made && !DeleteObject(made)) ZULHistoryNotice("Failed to delte a font\r");

    if (result != 0) {
        // Kept as a failed entry, so that the failure is reported once and
        // the next redraws neither build nor report it again.
        entry->listCount = 0;
        entry->firstList = 0;
        user->setFontListBase(element, type, 0);
        char line[128];
        std::snprintf(line, sizeof line,
                      "The outlines of font %s (height %d, extrusion %s) could not be built.\r",
                      face, height, exactFloat(extrusion).text);
        ZULHistoryNotice(line);
        if (int err = appendEntry(fonts, entry)) return err;
        return result;
    }

    entry->firstList = first;
    entry->listCount = kGlyphCount;
    const GLYPHMETRICSFLOAT& t = glyphs['T'];
    entry->metrics[0] = t.gmfBlackBoxX;
    entry->metrics[1] = t.gmfBlackBoxY;
    entry->metrics[2] = t.gmfptGlyphOrigin.x;
    entry->metrics[3] = t.gmfptGlyphOrigin.y;
    entry->metrics[4] = glyphs['m'].gmfCellIncX;
    entry->metrics[5] = t.gmfCellIncY;
    giveBlock(object, user, element, type, *entry);
    return appendEntry(fonts, entry);
}

int processObjectFonts(linkedList* fonts, itemObject* object) {
    outlineTextUser* user = outlineTextOf(object);
    if (!user) return 0;
    const float extrusion = user->fontExtrusion();
    const bool axes = object->kind == KIND_AXES;
    const int32_t count = user->fontElementCount();
    for (int32_t element = 0; element < count; ++element) {
        if (axes) {
            const int32_t needs = user->fontNeeds(element);
            if (needs == 0) continue;
            if (needs & 2) {
                char label[32] = "";
                user->labelFontName(element, label);
                if (fontListData* entry = findEntry(fonts, label, false, 0, false, 0)) {
                    entry->used = 1;
                    if (entry->failed()) return ERR_NO_FONT_LIST;
                    user->setFontListBase(element, 2, entry->firstList);
                } else if (int err = processFont(fonts, object, element, needs, extrusion)) {
                    return err;
                }
            }
            if (!(needs & 1)) continue;
        }
        char face[32] = "";
        object->getFontName(face, element);
        if (!face[0]) continue;
        LOGFONTA font;
        const bool hasRecord = object->getLogFont(&font, element) != 0;
        const int32_t type = axes ? 1 : 0;
        if (fontListData* entry = findEntry(fonts, face, hasRecord, hasRecord ? -font.lfHeight : 0,
                                            true, extrusion)) {
            entry->used = 1;
            if (entry->failed()) {
                user->setFontListBase(element, type, 0);
                return ERR_NO_FONT_LIST;
            }
            giveBlock(object, user, element, type, *entry);
            continue;
        }
        if (int err = processFont(fonts, object, element, type, extrusion)) return err;
    }
    return 0;
}

int markUsedFont(linkedList* fonts, itemObject* object) {
    char face[32] = "";
    object->getFontName(face, 0);
    if (fontListData* entry = findEntry(fonts, face, false, 0, false, 0)) {
        entry->used = 1;
        return 0;
    }
    ZULHistoryNotice("BUG: markUsedFont\r");
    return ERR_NO_FONT_LIST;
}

void clearUsedFlags(linkedList* fonts) {
    forEachEntry(fonts, [](fontListData* entry) { entry->used = 0; });
}

void updatedUsedFonts(linkedList* fonts) {
    if (!fonts) return;
    const GLenum pending = glGetError();
    if (pending != GL_NO_ERROR) {
        char name[64];
        if (!glConstantName(pending, name)) std::snprintf(name, sizeof name, "%u", pending);
        char line[128];
        std::snprintf(line, sizeof line, "At %s openGL reports error=%s\r", "updatedUsedFonts",
                      name);
        ZULHistoryNotice(line);
    }
    listNode* node = fonts->head()->next;
    while (node) {
        listNode* next = node->next;
        fontListData* entry = entryOf(node);
        if (entry && !entry->used) {
            deleteBlock(*entry);
            fonts->remove(node);
        }
        node = next;
    }
}

void releaseAllFonts(linkedList* fonts) {
    clearUsedFlags(fonts);
    updatedUsedFonts(fonts);
}

}  // namespace trivex
