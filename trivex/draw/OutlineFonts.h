// The outline-font cache of a plot window: blocks of 128 GL display lists
// (characters 0 to 127) of extruded glyph outlines, one per face name,
// height and extrusion, shared by every text object of the window's
// scenes. A redraw marks every block unused, lets each shown text object
// find (or build) its blocks, and then deletes the blocks nobody used.
#pragma once

#include "Item.h"
#include "LinkedList.h"
#include "OutlineText.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace trivex {

// One glyph of a block as plain triangles, in the units of its display list
// (the font's em is 1, the baseline origin at 0): the face at z = 0 facing
// +z and, with an extrusion, the side walls along every contour and the
// back face at z = -extrusion. Each vertex is six floats, its position and
// its normal; three vertices make a triangle. advance is the move the
// glyph's list makes after the glyph.
struct glyphOutline {
    std::vector<float> vertices;
    float advance[2] = {};
};

// Every glyph of a block, characters 0 to 127.
struct glyphOutlineSet {
    glyphOutline glyphs[128];
};

// One cached block.
class fontListData : public genericObject {
public:
    fontListData();
    ~fontListData() override;
    fontListData(const fontListData&) = delete;
    fontListData& operator=(const fontListData&) = delete;

    int32_t used = 0;
    // The font height in logical units (the negated LOGFONT height).
    int32_t height = 12;
    uint32_t firstList = 0;
    int32_t listCount = 128;
    char faceName[32] = "";
    float extrusion = 0;
    // Black-box width and height, glyph origin x and y of "T", the
    // horizontal advance of "m", the vertical advance of "T".
    float metrics[6] = {};
    // The font record (a LOGFONTA) the block was built from.
    unsigned char fontRecord[60] = {};
    // The rendering context whose lists the block holds.
    void* glContext = nullptr;
    // The glyphs as triangles, made from the record when first asked for.
    std::unique_ptr<glyphOutlineSet> outlines;

    // An entry that records a block that could not be built.
    bool failed() const { return listCount == 0; }
};

// The glyphs of a font as wglUseFontOutlines makes its display lists (with
// a deviation of 0: one unit of the outline, the font's design unit on
// Windows, 1/1024 em under Wine): each contour of the GGO_NATIVE outline,
// its splines halved until they lie within that deviation of their chords,
// tessellated by GLU with its odd winding rule, as the lists are; with an
// extrusion, the side walls and the back face. The record's height is
// replaced by that em, so that the outlines come in its units. 0, or
// ERR_NO_FONT_LIST when the font has no outlines.
int makeGlyphOutlines(void* dc, const tagLOGFONTA& font, float extrusion,
                      glyphOutlineSet& outlines);

// Draws the text's glyphs with the block whose lists start at listBase, as
// glCallLists with that list base would, the model-view matrix advanced
// past each glyph. In GL's feedback mode (the EPS and PDF export) and
// selection mode (a double click's pick) the glyphs of a block of the cache
// are drawn as its triangles instead: Mesa, playing a glyph's list in
// feedback mode, gives its triangles back joined wrongly (a letter's hole
// filled) and can leave its list lock held, and in selection mode never
// returns from the play (it waits on a lock). A block whose outlines cannot
// be made is then left out, after a line in the history; lists that are no
// block of a cache are played as they are. The triangles are those of the
// lists as the system built them: under Wine, whose lists hold each
// glyph's face alone, without the extrusion's walls and back face.
void callGlyphLists(uint32_t listBase, const unsigned char* codes, int32_t count);

// The routine that builds the outlines of a block: wglUseFontOutlinesA's
// arguments and answer (non-zero when built). The cache uses the system's
// unless another is put in place (null puts the system's back); every face
// the system offers has outlines, so only a replaced builder can show what
// a failure does.
using outlineBuilder = int (*)(void* dc, uint32_t first, uint32_t count, uint32_t listBase,
                               float deviation, float extrusion, int format, void* glyphMetrics);
void setOutlineBuilder(outlineBuilder builder);

// The object lets go of every block it draws with (its references become 0;
// the blocks themselves belong to the cache).
void dropFontReferences(itemObject* object);

// Builds one block for an element of the object and appends its entry to
// the list. 0; 1 without a current GL device context (after a history
// line) or without memory; ERR_NO_FONT_LIST when the lists cannot be made
// (the element's reference is then 0, and the 128 names are given back).
// A block that cannot be built is reported once, in the history, and kept
// in the list as a failed entry (no lists): while the entry is used, later
// redraws take the failure from it without building or reporting again.
// Emptying the list (a recompilation) lets the next redraw try again.
int processFont(linkedList* fonts, itemObject* object, int32_t element, int32_t type,
                float extrusion);
// Finds or builds every block the object needs; 0 or the first failure.
int processObjectFonts(linkedList* fonts, itemObject* object);
// Marks the block whose face name is the object's font name as used; 0, or
// ERR_NO_FONT_LIST (after a history line) when there is none.
int markUsedFont(linkedList* fonts, itemObject* object);
// Every block unused.
void clearUsedFlags(linkedList* fonts);
// Deletes the lists of every unused block and drops its entry.
void updatedUsedFonts(linkedList* fonts);
// Deletes the lists of every block and drops every entry.
void releaseAllFonts(linkedList* fonts);

}  // namespace trivex
