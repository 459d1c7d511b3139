/*
 * Draws a text in the scene from GL display lists of glyphs, and reads and writes its settings as
 * macro text. Parsing stores the text, font, size and extrusion; a new font, size or extrusion
 * also sets listState to 2. The lists are not built here: a caller can read the font record
 * through getLogFont and hands over the list base through setFontListBase, and until then draw
 * shows nothing. The font name is held twice, in fontName and in the record's lfFaceName, and
 * setFontName stores it in both.
 */
#include "StringItem.h"

#include "ArgReaders.h"
#include "NameRules.h"
#include "ObjectKinds.h"
#include "RecreationText.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>

#include <cmath>
#include <cstring>

namespace trivex {
namespace {

static_assert(sizeof(LOGFONTA) == sizeof(stringItem::logFont), "the font record is a LOGFONTA");

// parseProperty switches on the position found in kStringKeywords, so both lists must keep the
// same order.
enum {
    S_STRING,
    S_SIZE,
    S_EXTRUDE,
    S_BEZIERSTEPS,
    S_COLORMATERIALFRONT,
    S_COLORMATERIALBACK,
    S_SHININESS,
    S_FONT,
    S_CLIPPED,
};
const char* const kStringKeywords[] = {"STRING",
                                       "SIZE",
                                       "EXTRUDE",
                                       "BEZIERSTEPS",
                                       "COLORMATERIALFRONT",
                                       "COLORMATERIALBACK",
                                       "SHININESS",
                                       "FONT",
                                       "CLIPPED",
                                       ""};

// Views the raw bytes of logFont as the Windows record; the size check above keeps this cast and
// the memcpy calls below within bounds.
LOGFONTA& record(unsigned char* bytes) {
    return *reinterpret_cast<LOGFONTA*>(bytes);
}

// The glyph blocks hold characters 0 to 127 only: a byte above them would
// call a list of whatever block follows.
constexpr unsigned char kMissingGlyph = '?';

}  // namespace

stringItem::stringItem() {
    kind = KIND_STRING;
    clipped = 0;
    initDefaultLogFont(&record(logFont));
    // The default record must be filled first, since fontName is taken from its face name.
    copyName(record(logFont).lfFaceName, fontName, sizeof record(logFont).lfFaceName - 1);
}

// The copy takes the same glyphListBase, and the destructor deletes no lists, so neither item ends
// the other's glyphs. The outlineTextUser base starts fresh instead of being copied.
stringItem::stringItem(const stringItem& source)
    : itemObject(source),
      outlineTextUser(),
      glyphListBase(source.glyphListBase),
      size(source.size),
      extrusion(source.extrusion),
      style(source.style) {
    std::memcpy(text, source.text, sizeof text);
    std::memcpy(fontName, source.fontName, sizeof fontName);
    std::memcpy(logFont, source.logFont, sizeof logFont);
    std::memcpy(metrics, source.metrics, sizeof metrics);
}

stringItem::~stringItem() = default;

void stringItem::setText(const char* newText) {
    copyName(text, newText ? newText : "", kMaxTextLength);
}

void stringItem::draw(drawContext* context) {
    (void)context;
    applyMaterial();
    // A base of 0 means there are no glyphs to call, and glIsList catches a base whose lists are
    // gone, for instance with their context.
    if (glyphListBase == 0 || !glIsList(glyphListBase)) {
        // Drawn directly from now on, until the outlines exist.
        listState = 2;
        return;
    }
    unsigned char shown[kMaxTextLength + 1];
    int32_t length = 0;
    for (const char* c = text; *c && length < kMaxTextLength; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        // The cast to unsigned char comes first: as a signed char, byte 233 would be -23, pass the
        // test below 128 and select a wrong list. Here it is drawn as a question mark.
        shown[length++] = byte < 128 ? byte : kMissingGlyph;
    }
    glPushMatrix();
    // Half a turn about x takes (x, y, z) to (x, -y, -z), so the glyphs are turned over while the
    // text still runs along +x.
    glRotated(180, 1, 0, 0);
    callGlyphLists(glyphListBase, shown, length);
    glPopMatrix();
}

// Reads one keyword and its value. Each error returns before the field is stored and before
// endProperty.
int stringItem::parseProperty() {
    int32_t index = -1;
    if (int err = beginProperty(kStringKeywords, &index)) return err;
    skipEqualSign();
    switch (index) {
        case S_STRING: {
            char buffer[TEXT_BUFFER_SIZE] = "";
            if (int err = ParseCmdString(buffer)) return err;
            setText(buffer);
            break;
        }
        case S_FONT: {
            char buffer[TEXT_BUFFER_SIZE] = "";
            if (int err = ParseCmdString(buffer)) return err;
            if (std::strlen(buffer) > sizeof fontName - 1) return ERR_NAME_TOO_LONG;
            setFontName(buffer);
            listState = 2;
            break;
        }
        case S_SIZE: {
            double value = 0;
            if (int err = ParseCmdNumber(&value)) return err;
            // The height is the negated size: both must fit a record.
            if (!(std::fabs(value) < kMaxSize + 1.0)) return ERR_OUT_OF_RANGE;
            // 12.7 gives size 12 and lfHeight -12; Windows reads a negative height as the
            // character height, without internal leading. NaN fails the negated test above.
            size = TruncateToInt32(value);
            record(logFont).lfHeight = -size;
            listState = 2;
            break;
        }
        case S_EXTRUDE: {
            double value = 0;
            if (int err = ParseCmdNumber(&value)) return err;
            // isfinite is needed for NaN, which would pass the second test; the bound of 1e30
            // keeps the value inside the range of a float.
            if (!std::isfinite(value) || std::fabs(value) > 1e30) return ERR_OUT_OF_RANGE;
            extrusion = static_cast<float>(value);
            listState = 2;
            break;
        }
        case S_BEZIERSTEPS: {
            // Outline glyphs have no steps to set: a value given is passed over.
            if (PeekCmdChar() == CMD_NUMBER_NEXT) {
                double ignored = 0;
                if (int err = ParseCmdNumber(&ignored)) return err;
            }
            break;
        }
        case S_COLORMATERIALFRONT:
        case S_COLORMATERIALBACK:
        case S_SHININESS: {
            double value = std::nan("");
            if (int err = parseDouble(&value)) return err;
            if (value >= 0) {
                int32_t* target = index == S_SHININESS            ? &shininess
                                  : index == S_COLORMATERIALFRONT ? &colorMaterialFront
                                                                  : &colorMaterialBack;
                *target = TruncateToInt32(value);
            }
            break;
        }
        case S_CLIPPED: {
            double value = 0;
            if (int err = ParseCmdNumber(&value)) return err;
            clipped = value > 0 ? 1 : 0;
            break;
        }
        default: return ERR_UNKNOWN_PROPERTY;
    }
    endProperty();
    return 0;
}

int stringItem::writeRecreation(recreationText& out) {
    // The text and the font name stand between quotes: escaped, every byte
    // of either takes at most two.
    char escapedText[2 * (kMaxTextLength + 1)];
    char escapedFont[2 * sizeof fontName];
    if (int err = escapeQuotedText(text, escapedText, sizeof escapedText)) return err;
    if (int err = escapeQuotedText(fontName, escapedFont, sizeof escapedFont)) return err;
    // This line creates the object, so it must precede the ModifyTrivex lines that name it.
    if (int err = out.appendLineFormatted("\tAppendToTrivex string=\"%s\",strFont=\"%s\",name=%s",
                                          escapedText, escapedFont, name))
        return err;
    if (int err = out.appendLineFormatted("\tModifyTrivex ModifyObject=%s property={ size,%d}",
                                          name, -logFontHeight()))
        return err;
    if (int err = out.appendLineFormatted("\tModifyTrivex ModifyObject=%s property={ EXTRUDE,%s}",
                                          name, exactFloat(extrusion).text))
        return err;
    if (clipped == 1)
        if (int err = out.appendLineFormatted("\tModifyTrivex ModifyObject=%s,property={CLIPPED,1}",
                                              name))
            return err;
    return 0;
}

void stringItem::getFontName(char* buffer, int32_t element) {
    (void)element;
    if (buffer) std::strcpy(buffer, fontName);
}

void stringItem::setFontName(const char* newName) {
    copyName(fontName, newName ? newName : "", sizeof fontName - 1);
    // The record follows the name, so that a new face keeps the size.
    copyName(record(logFont).lfFaceName, fontName, sizeof record(logFont).lfFaceName - 1);
}

int stringItem::getLogFont(tagLOGFONTA* font, int32_t element) {
    (void)element;
    if (!font) return 0;
    std::memcpy(font, logFont, sizeof logFont);
    // The result is 0 when the record's face differs from fontName: after setLogFont brought
    // another face, or when the name was too long for lfFaceName and was cut.
    return std::strcmp(font->lfFaceName, fontName) == 0 ? 1 : 0;
}

void stringItem::setLogFont(const tagLOGFONTA* font) {
    if (font) std::memcpy(logFont, font, sizeof logFont);
}

void stringItem::setFontMetrics(const int32_t values[6], int32_t element) {
    (void)element;
    std::memcpy(metrics, values, sizeof metrics);
}

void stringItem::setFontListBase(int32_t element, int32_t type, uint32_t base) {
    (void)element;
    (void)type;
    glyphListBase = base;
}

}  // namespace trivex
