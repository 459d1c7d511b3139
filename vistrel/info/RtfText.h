// The info pane's text as the description writes it, in pieces of three
// kinds (bold labels, plain values, note text), and those pieces as RTF for
// the rich-edit control: the characters escaped, the font and colour
// tables, and the runs a long piece is cut into. Nothing here needs a
// window or the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vistrel {

// How a piece is shown: a label bold and protected, a value plain and
// protected, note text plain.
enum pieceKind : int { PIECE_LABEL, PIECE_VALUE, PIECE_NOTE };

struct textPiece {
    pieceKind kind;
    std::string text;
    bool operator==(const textPiece& other) const = default;
};

// Pieces longer than this are written as RTF in runs of this length.
constexpr size_t kRtfRunLength = 256;

// The pieces of a text in the order they are shown. Each text ends at its
// first NUL and, when a length above 0 is given, after that many
// characters; a null text adds nothing, an empty one a piece of its own
// (the control takes its format at the insertion point).
class textPieces {
public:
    void label(const char* text, int32_t length = 0) { add(PIECE_LABEL, text, length); }
    void value(const char* text, int32_t length = 0) { add(PIECE_VALUE, text, length); }
    // Note text, every carriage return that no line feed follows written as
    // the pair.
    void note(const char* text, int32_t length = 0);

    const std::vector<textPiece>& pieces() const { return pieces_; }
    // Whether a piece is longer than one run.
    bool hasLongPiece() const;
    bool operator==(const textPieces& other) const = default;

private:
    void add(pieceKind kind, const char* text, int32_t length);

    std::vector<textPiece> pieces_;
};

// The characters from..to of text appended as RTF, so that the control
// reads back the very characters: a carriage return and line feed pair
// (which may lie across from or to) as one paragraph mark, a lone carriage
// return or line feed as that character, the characters RTF reserves
// escaped, a tab as a tab, other control characters and those above ASCII
// by their code.
void appendRtfText(std::string& rtf, const std::string& text, size_t from, size_t to);

// The start of an RTF document in the font `face` of `halfPoints` size,
// with colour 1 of the table the given one (colour 0 is the automatic
// colour), set in colour 0. A "}" ends the document.
std::string rtfDocumentStart(const std::string& face, int32_t halfPoints, uint8_t red,
                             uint8_t green, uint8_t blue);

// One run of RTF, whole in itself (its format written out), and how many
// characters of the text it holds.
struct rtfRun {
    std::string rtf;
    size_t characters;
};

// The runs of a text's pieces, in order: a piece of at most one run's
// length is one run; a longer piece goes in runs of that length whose colour
// alternates between the automatic colour and colour 1, which the document
// makes its equal, the window-text colour, so that the control never holds
// one long run (Wine's rich edit shapes the rest of a run again for every
// line it wraps, which makes a long run cost the square of its length).
std::vector<rtfRun> rtfRuns(const textPieces& text);

}  // namespace vistrel
