// A text drawn as extruded outline glyphs: the text, its face, size,
// extrusion and style, and the metrics and the block of glyphs that the
// window's outline-font cache gives it for that face, height and extrusion.
#pragma once

#include "Item.h"
#include "OutlineText.h"

#include <cstdint>
#include <cstring>

namespace trivex {

class stringItem : public itemObject, public outlineTextUser {
public:
    stringItem();
    // Copies the text, the font settings and the block reference.
    stringItem(const stringItem& source);
    ~stringItem() override;

    // The text, cut after kMaxTextLength bytes; a null text empties it.
    void setText(const char* newText);

    int32_t objectSize() const override { return static_cast<int32_t>(sizeof(stringItem)); }
    const propertySet& properties() const override;
    // The line that makes the string; its properties follow from its rows.
    int writeRecreation(recreationText& text) override;
    void getFontName(char* buffer, int32_t element) override;
    // At most 31 characters are kept.
    void setFontName(const char* newName) override;
    // 1 when the record's face name is the string's font name, else 0.
    int getLogFont(tagLOGFONTA* font, int32_t element) override;
    void setLogFont(const tagLOGFONTA* font) override;
    void setFontMetrics(const int32_t values[6], int32_t element) override;

    float fontExtrusion() const override { return extrusion; }
    void setFontListBase(int32_t element, int32_t type, uint32_t base) override;

    // The height of the font record (negative for a character height), its
    // first field.
    int32_t logFontHeight() const {
        int32_t height = 0;
        std::memcpy(&height, logFont, sizeof height);
        return height;
    }

    static constexpr int32_t kMaxTextLength = 255;
    // The largest size (either sign) a string may have.
    static constexpr int32_t kMaxSize = 32767;

    char text[kMaxTextLength + 1] = "";
    uint32_t glyphListBase = 0;
    int32_t size = 12;
    char fontName[32] = "Arial";
    // A Windows LOGFONTA record.
    alignas(4) unsigned char logFont[60] = {};
    int32_t metrics[6] = {};
    float extrusion = 0.1f;
    // 0 marks its font used without building one; the cache builds blocks
    // for every other style.
    int32_t style = 1;
};

}  // namespace trivex
