/*
 * Keeps a text drawn in outline glyphs together with its font, held both as a name and as a
 * Windows font record. Property rows change the text, size, extrusion and font, and those that
 * affect the glyph outlines end in remakeOutlines. The text and font name are written by
 * writeRecreation in the creation line, so their rows have no getter. fontName and the face in the
 * record are meant to agree: setFontName updates both, and getLogFont reports whether they do.
 */
#include "StringItem.h"

#include "ArgReaders.h"
#include "FieldRows.h"
#include "NameRules.h"
#include "ObjectKinds.h"
#include "PropertyTable.h"
#include "RecreationText.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <cmath>
#include <cstring>

namespace trivex {
namespace {

// The record is stored as raw bytes, and record() and the memcpy calls below rely on the two sizes
// being equal.
static_assert(sizeof(LOGFONTA) == sizeof(stringItem::logFont), "the font record is a LOGFONTA");

LOGFONTA& record(unsigned char* bytes) {
    return *reinterpret_cast<LOGFONTA*>(bytes);
}

}  // namespace

stringItem::stringItem() {
    kind = KIND_STRING;
    clipped = 0;
    initDefaultLogFont(&record(logFont));
    // Must follow initDefaultLogFont, which clears the whole record and writes its own face name.
    copyName(record(logFont).lfFaceName, fontName, sizeof record(logFont).lfFaceName - 1);
}

// The font record and metrics are copied byte for byte, and glyphListBase as a plain number; no
// glyph lists are made here.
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

// A null text is stored as an empty one.
void stringItem::setText(const char* newText) {
    copyName(text, newText ? newText : "", kMaxTextLength);
}

namespace {

// A size or an extrusion that the object takes: the outlines are made
// again.
int remakeOutlines(stringItem& item) {
    item.listState = 2;
    return 0;
}

constexpr propertyRow<stringItem> kStringRows[] = {
    {"STRING", valueShape::text, 0,
     [](stringItem& item, const propertyValue& value) -> int {
         item.setText(value.text.c_str());
         return 0;
     },
     nullptr},
    refusing<stringItem>(ERR_OUT_OF_RANGE,
                         {"SIZE", valueShape::plainNumbers, 1,
                          [](stringItem& item, const propertyValue& value) -> int {
                              // The height is the negated size: both must fit a record.
                              if (!(std::fabs(value.numbers[0]) < stringItem::kMaxSize + 1.0))
                                  return ERR_OUT_OF_RANGE;
                              // The limit above is kMaxSize + 1 because the fraction is cut off
                              // here: 12.7 becomes size 12 and height -12. Its negated comparison
                              // also refuses NaN.
                              item.size = TruncateToInt32(value.numbers[0]);
                              record(item.logFont).lfHeight = -item.size;
                              return remakeOutlines(item);
                          },
                          [](const stringItem& item, propertyValue& value) {
                              // Undoes the sign that the setter put in: a height of -12 is written
                              // as size 12.
                              value = oneNumber(-item.logFontHeight());
                          },
                          " property={ size,", valueFormat::integer}),
    refusing<stringItem>(
        ERR_OUT_OF_RANGE,
        {"EXTRUDE", valueShape::plainNumbers, 1,
         [](stringItem& item, const propertyValue& value) -> int {
             const double extrusion = value.numbers[0];
             // Keeps the conversion to float well inside the range of that type.
             if (std::fabs(extrusion) > 1e30) return ERR_OUT_OF_RANGE;
             item.extrusion = static_cast<float>(extrusion);
             return remakeOutlines(item);
         },
         getNumber<&stringItem::extrusion>, " property={ EXTRUDE,", valueFormat::exactFloat}),
    // Outline glyphs have no steps to set: a value given is passed over.
    {"BEZIERSTEPS", valueShape::ignoredNumber, 0,
     [](stringItem&, const propertyValue&) { return 0; }, nullptr},
    inheritedRow<stringItem, baseRow::colorMaterialFront>(),
    inheritedRow<stringItem, baseRow::colorMaterialBack>(),
    inheritedRow<stringItem, baseRow::shininess>(),
    {"FONT", valueShape::text, 0,
     [](stringItem& item, const propertyValue& value) -> int {
         // One byte is kept for the terminator. A longer name is refused rather than shortened to
         // another face name.
         if (value.text.size() > sizeof item.fontName - 1) return ERR_NAME_TOO_LONG;
         // A face needs a name: the creation line reads an empty one as
         // the default face.
         if (value.text.empty()) return ERR_BAD_PARAMETER;
         item.setFontName(value.text.c_str());
         return remakeOutlines(item);
     },
     nullptr},
    {"CLIPPED", valueShape::plainNumbers, 1,
     [](stringItem& item, const propertyValue& value) -> int {
         // Any positive number switches clipping on, so 0.5 gives 1, while 0 and -1 give 0.
         item.clipped = value.numbers[0] > 0 ? 1 : 0;
         return 0;
     },
     getNumber<&stringItem::clipped>, ",property={CLIPPED,", valueFormat::integer,
     [](const stringItem& item) { return item.clipped == 1; }},
};
constexpr propertyTable kStringProperties(kStringRows);

}  // namespace

const propertySet& stringItem::properties() const {
    return kStringProperties;
}

// Both strings are escaped before anything is appended, so a failure there adds no partial line.
// For a text of 3 bytes the worst case is 6 bytes and a terminator, within the 8 that the same
// formula gives.
int stringItem::writeRecreation(recreationText& out) {
    // The text and the font name stand between quotes: escaped, every byte
    // of either takes at most two.
    char escapedText[2 * (kMaxTextLength + 1)];
    char escapedFont[2 * sizeof fontName];
    if (int err = escapeQuotedText(text, escapedText, sizeof escapedText)) return err;
    if (int err = escapeQuotedText(fontName, escapedFont, sizeof escapedFont)) return err;
    return out.appendLineFormatted("\tAppendToTrivex string=\"%s\",strFont=\"%s\",name=%s",
                                   escapedText, escapedFont, name);
}

void stringItem::getFontName(char* buffer, int32_t element) {
    (void)element;
    if (buffer) std::strcpy(buffer, fontName);
}

// Changes only the names; the FONT row asks for new outlines afterwards.
void stringItem::setFontName(const char* newName) {
    copyName(fontName, newName ? newName : "", sizeof fontName - 1);
    // The record follows the name, so that a new face keeps the size.
    copyName(record(logFont).lfFaceName, fontName, sizeof record(logFont).lfFaceName - 1);
}

// The record is copied out even when the result is 0, which then means that its face differs from
// fontName. That can happen after setLogFont; a null font also gives 0.
int stringItem::getLogFont(tagLOGFONTA* font, int32_t element) {
    (void)element;
    if (!font) return 0;
    std::memcpy(font, logFont, sizeof logFont);
    return std::strcmp(font->lfFaceName, fontName) == 0 ? 1 : 0;
}

// Replaces the record alone: fontName and size keep their values.
void stringItem::setLogFont(const tagLOGFONTA* font) {
    if (font) std::memcpy(logFont, font, sizeof logFont);
}

// The array length in the parameter is not enforced by the language, so the caller must supply all
// six values.
void stringItem::setFontMetrics(const int32_t values[6], int32_t element) {
    (void)element;
    std::memcpy(metrics, values, sizeof metrics);
}

// One base serves the whole string, so element and type are ignored.
void stringItem::setFontListBase(int32_t element, int32_t type, uint32_t base) {
    (void)element;
    (void)type;
    glyphListBase = base;
}

}  // namespace trivex
