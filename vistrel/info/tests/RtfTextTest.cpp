// The info pane's text as RTF: the characters as the control must read
// them back, and a long piece cut into runs whose line ends and escapes
// stay whole across the cuts.
#include "RtfText.h"

#include <gtest/gtest.h>

#include <string>

namespace vistrel {
namespace {

std::string rtfOf(const std::string& text) {
    std::string rtf;
    appendRtfText(rtf, text, 0, text.size());
    return rtf;
}

TEST(RtfText, CharactersAreWrittenAsTheControlReadsThemBack) {
    struct Case {
        std::string text;
        std::string rtf;
    };
    const Case cases[] = {
        {"plain text 0-9", "plain text 0-9"},
        {"{a\\b}", "\\{a\\\\b\\}"},
        {"a\r\nb", "a\\par\nb"},
        {"a\rb\nc\n\rd", "a\\u13?b\\u10?c\\u10?\\u13?d"},
        {"a\tb", "a\\tab b"},
        {std::string("\x01\x1f\x7f\x80\xe9\xff", 6), "\\'01\\'1f\x7f\\'80\\'e9\\'ff"},
    };
    for (const Case& c : cases) EXPECT_EQ(rtfOf(c.text), c.rtf) << c.text;
}

TEST(RtfText, ALongPieceGoesInRunsOfAlternatingColour) {
    // A line end whose pair lies across the first cut, and an escape right
    // after it.
    std::string note(kRtfRunLength - 1, 'a');
    note += "\r\n{";
    textPieces text;
    text.label("Note: ");
    text.note(note.c_str());
    const std::vector<rtfRun> runs = rtfRuns(text);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].rtf, "\\b\\protect\\cf0 Note: ");
    EXPECT_EQ(runs[0].characters, 6u);
    EXPECT_EQ(runs[1].rtf, "\\b0\\cf0 " + std::string(kRtfRunLength - 1, 'a') + "\\par\n");
    EXPECT_EQ(runs[1].characters, kRtfRunLength);
    EXPECT_EQ(runs[2].rtf, "\\b0\\cf1 \\{");
    EXPECT_EQ(runs[2].characters, 2u);
}

}  // namespace
}  // namespace vistrel
