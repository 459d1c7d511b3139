// The info pane's text in pieces and as RTF.
#include "RtfText.h"

#include <algorithm>
#include <cstring>

namespace vistrel {
namespace {

// Writes the byte as a backslash, an apostrophe and two lower-case hex digits, so 0xe9 ends in e9.
// The parameter must stay unsigned: a negative char would index before kDigits.
void appendHex(std::string& rtf, unsigned char c) {
    constexpr char kDigits[] = "0123456789abcdef";
    rtf += "\\'";
    rtf += kDigits[c >> 4];
    rtf += kDigits[c & 0xF];
}

}  // namespace

void textPieces::add(pieceKind kind, const char* text, int32_t length) {
    if (!text) return;
    // A length of 0 or less means the text runs to its NUL. With a length, strnlen stops at
    // whichever comes first, so such a text needs no terminator.
    const size_t n = length > 0 ? strnlen(text, static_cast<size_t>(length)) : std::strlen(text);
    pieces_.push_back({kind, std::string(text, n)});
}

void textPieces::note(const char* text, int32_t length) {
    add(PIECE_NOTE, text, length);
    // A null text adds no piece, so the last one may be of another kind. If it is an earlier note,
    // the loop leaves it as it was, since its carriage returns already have their line feeds.
    if (pieces_.empty() || pieces_.back().kind != PIECE_NOTE) return;
    std::string& piece = pieces_.back().text;
    std::string lines;
    lines.reserve(piece.size());
    for (size_t i = 0; i < piece.size(); ++i) {
        lines += piece[i];
        if (piece[i] == '\r' && (i + 1 >= piece.size() || piece[i + 1] != '\n')) lines += '\n';
    }
    piece.swap(lines);
}

bool textPieces::hasLongPiece() const {
    return std::any_of(pieces_.begin(), pieces_.end(),
                       [](const textPiece& p) { return p.text.size() > kRtfRunLength; });
}

// Looks at the neighbours of i even outside from..to, so callers must pass the whole text and not
// a cut-out part. A pair split by a cut gives its paragraph mark in the run with the carriage
// return and nothing in the next.
void appendRtfText(std::string& rtf, const std::string& text, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n' && i > 0 && text[i - 1] == '\r') continue;
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            rtf += "\\par\n";
        } else if (c == '\r' || c == '\n') {
            // A lone line end as its own character: the control reads a
            // paragraph mark back as the pair, and drops a line end written
            // by its code in the document's code page.
            rtf += c == '\r' ? "\\u13?" : "\\u10?";
        } else if (c == '\\' || c == '{' || c == '}') {
            rtf += '\\';
            rtf += static_cast<char>(c);
        } else if (c == '\t') {
            // The space ends the control word and is not shown; without it a following letter
            // would become part of the word.
            rtf += "\\tab ";
        } else if (c < 0x20 || c >= 0x80) {
            appendHex(rtf, c);
        } else {
            rtf += static_cast<char>(c);
        }
    }
}

std::string rtfDocumentStart(const std::string& face, int32_t halfPoints, uint8_t red,
                             uint8_t green, uint8_t blue) {
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil ";
    // The face name is escaped too, so a brace in it cannot unbalance the font table.
    appendRtfText(rtf, face, 0, face.size());
    rtf += ";}}{\\colortbl;\\red" + std::to_string(red) + "\\green" + std::to_string(green) +
           "\\blue" + std::to_string(blue) + ";}\\f0\\fs" + std::to_string(halfPoints) + "\\cf0 ";
    return rtf;
}

std::vector<rtfRun> rtfRuns(const textPieces& text) {
    std::vector<rtfRun> runs;
    for (const textPiece& piece : text.pieces()) {
        const char* format = piece.kind == PIECE_LABEL   ? "\\b\\protect\\cf"
                             : piece.kind == PIECE_VALUE ? "\\b0\\protect\\cf"
                                                         : "\\b0\\cf";
        const size_t n = piece.text.size();
        // An empty piece makes step 0, but the loop body then never runs, so nothing is divided by
        // it and the piece gives no run.
        const size_t step = std::min(n, kRtfRunLength);
        for (size_t at = 0; at < n; at += step) {
            // A piece of 600 characters gives runs of 256, 256 and 88 in colours 0, 1 and 0. The
            // count is of source characters, not of the longer RTF.
            rtfRun run{format + std::to_string(at / step % 2) + " ", std::min(n, at + step) - at};
            appendRtfText(run.rtf, piece.text, at, at + run.characters);
            runs.push_back(std::move(run));
        }
    }
    return runs;
}

}  // namespace vistrel
