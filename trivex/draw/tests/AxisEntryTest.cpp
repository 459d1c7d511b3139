// The axis entry's host side: tick waves made in the stand-in host and
// validated, read and watched; copying an entry whole or not at all; the
// axis line and the tick marks as GL draws them.
#include "AxisFixture.h"

#include <hostsupport/NumConvert.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace trivex;
using trivex::test::AxisFixture;
using trivex::test::feedbackItem;
using trivex::test::vec3;
using vorn::test::makeWave;
using vorn::test::run;

// The tests drive an entry through axisCall, which takes a command name such as "compute" or
// "draw", and then look at the entry's fields, its tick record, the history text or the lines that
// GL's feedback gives.
class AxisEntryTest : public AxisFixture {
protected:
    // An x axis from (-1, -1, -1) to (1, -1, -1) for the data range lo..hi,
    // its tick marks 0.1 long toward -z.
    axisEntry& xAxis(double lo, double hi) {
        // Callers hold the returned reference while they make further entries, so newEntry must
        // keep each entry at a fixed address for the length of a test.
        axisEntry& entry = newEntry();
        entry.axisType = kAxisFamilyBox | 0x1;
        // The first row is the start of the axis, the second its end. A data value v therefore
        // lies at x = -1 + 2 * (v - lo) / (hi - lo): with 0..10, the value 2 is at -0.6.
        const double range[2][3] = {{-1, -1, -1}, {1, -1, -1}};
        std::memcpy(entry.placedRange, range, sizeof range);
        entry.axisMinValue = lo;
        entry.axisMaxValue = hi;
        entry.tickDirection[2] = -0.1;
        return entry;
    }
    // Keeps the lines in the order they were drawn, which the callers rely on: they tell the axis
    // line from the marks, and one mark from the next, by index alone.
    static std::vector<feedbackItem> lines(const std::vector<feedbackItem>& items) {
        std::vector<feedbackItem> out;
        for (const auto& item : items)
            if (item.kind == 'l') out.push_back(item);
        return out;
    }
};

// Waves reach an entry in two ways here. The "levelWave" and "labelWave" commands check the pair
// as soon as both are there, and the result shows in the record; waves put straight into the
// fields are first checked by "compute", which returns the error code.
TEST_F(AxisEntryTest, TickWavesAreValidatedThenRead) {
    // The levels are neither sorted nor all positive, and are taken as they are. The type 0 given
    // for the labels makes a text wave, which a label wave has to be.
    WaveHandle levels = makeWave("lev", {0.5, 7, -3});
    WaveHandle labels = makeWave("lab", {0, 0, 0}, 0);
    axisEntry& entry = newEntry();
    // The first of the pair alone is refused without a word; the record is
    // made all the same.
    EXPECT_EQ(axisCall(entry, "levelWave", levels), 0);
    ASSERT_TRUE(entry.tickRecord);
    EXPECT_NE(entry.tickRecord->mode, kTicksFromWaves);
    EXPECT_EQ(axisCall(entry, "labelWave", labels), 0);
    // Taken once and read after every later call, so the commands must change this record in
    // place; one that put a new record in its stead would leave the reference dangling.
    const axisRecord& record = *entry.tickRecord;
    EXPECT_EQ(record.mode, kTicksFromWaves);
    EXPECT_EQ(record.count, 3);
    EXPECT_EQ(record.levelWave, levels);
    EXPECT_EQ(record.labelWave, labels);
    EXPECT_EQ(record.levels, vorn::test::waveValues("lev"));
    EXPECT_EQ(newHistory(), "");

    // A wave the entry lets go of, or trades for one that does not pair,
    // is no wave of the record either (it may then be killed); the pair
    // given again is read again.
    for (WaveHandle other : {WaveHandle(nullptr), makeWave("short", {0, 0}, 0)}) {
        // The call returns 0 even for the wave of two labels against three levels. The return
        // value does not tell that a pair was refused; only the record's empty pointers do.
        EXPECT_EQ(axisCall(entry, "labelWave", other), 0);
        EXPECT_EQ(record.levelWave, nullptr);
        EXPECT_EQ(record.labelWave, nullptr);
        // Only the label wave is given again, yet the level wave comes back too. Dropping the pair
        // from the record must therefore not make the entry forget the wave it still holds.
        EXPECT_EQ(axisCall(entry, "labelWave", labels), 0);
        EXPECT_EQ(record.labelWave, labels);
        EXPECT_EQ(record.levelWave, levels);
    }

    // Each row but the last breaks one rule for the pair. Two empty waves agree in length and are
    // still refused, with the same code as differing lengths; single precision levels fit as well
    // as double.
    const struct {
        const char* what;
        std::vector<double> level;
        int32_t levelType;
        int32_t labelLength;
        int expected;
    } cases[] = {
        {"lengths differ", {1, 2, 3}, NT_FP64, 4, ERR_WAVE_DIMENSIONS},
        {"complex levels", {1, 2, 3}, NT_FP64 | NT_CMPLX, 3, ERR_TICK_VALUES_REAL},
        {"text levels", {1, 2, 3}, 0, 3, ERR_TICK_VALUES_TEXT},
        {"no levels", {}, NT_FP64, 0, ERR_WAVE_DIMENSIONS},
        {"fit", {1, 2, 3}, NT_FP32, 3, 0},
    };
    // The label wave is always text, so an error on type can only come from the levels. A fresh
    // entry for each row keeps a record from one case out of the next.
    for (const auto& c : cases) {
        axisEntry& fresh = newEntry();
        fresh.tickmarkType = kTicksFromWaves;
        fresh.axisMaxValue = 10;
        fresh.tickLevelWave = makeWave("lev2", c.level, c.levelType);
        fresh.tickLabelWave = makeWave("lab2", std::vector<double>(c.labelLength), 0);
        EXPECT_EQ(axisCall(fresh, "compute"), c.expected) << c.what;
    }
    // The level wave is the good one from above, so the missing label wave is the only cause. It
    // has a code of its own, apart from that for waves that do not fit.
    axisEntry& oneMissing = newEntry();
    oneMissing.tickmarkType = kTicksFromWaves;
    oneMissing.tickLevelWave = levels;
    EXPECT_EQ(axisCall(oneMissing, "compute"), ERR_NO_WAVE);

    // Two dimensions are refused too.
    ASSERT_EQ(run("Make/O/N=(3,2) lev2d"), 0);
    // The wave has three rows, as many as there are labels, so its second dimension is the only
    // thing left to refuse.
    axisEntry& square = newEntry();
    square.tickmarkType = kTicksFromWaves;
    square.tickLevelWave = vorn::test::findWave("lev2d")->handle;
    square.tickLabelWave = labels;
    EXPECT_EQ(axisCall(square, "compute"), ERR_WAVE_DIMENSIONS);
}

TEST_F(AxisEntryTest, ChangedWavesAreSeenAndAFailedRevalidationForgetsThem) {
    axisEntry& entry = xAxis(0, 10);
    entry.tickmarkType = kTicksFromWaves;
    WaveHandle levels = makeWave("lev", {2, 4});
    WaveHandle labels = makeWave("lab", {0, 0}, 0);
    axisCall(entry, "levelWave", levels);
    axisCall(entry, "labelWave", labels);
    // Giving the waves counts as having seen them: the entry reports a change only for what
    // happens to them afterwards.
    EXPECT_EQ(axisCall(entry, "changed"), 0);

    makeWave("lev", {2, 6});  // the same wave, new values
    EXPECT_EQ(axisCall(entry, "changed"), 1);
    // Reads the waves again and takes their present state as the seen one, which is why the next
    // "changed" gives 0 and the record holds 2 and 6.
    axisCall(entry, "revalidate");
    EXPECT_EQ(axisCall(entry, "changed"), 0);
    EXPECT_EQ(entry.tickRecord->levels, vorn::test::waveValues("lev"));
    EXPECT_EQ(newHistory(), "");

    // Made again with the same arguments. Writing to the wave is enough to count as a change,
    // whether or not its contents differ.
    makeWave("lab", {0, 0}, 0);
    EXPECT_EQ(axisCall(entry, "changed"), 1);

    // A label wave that no longer fits: the record forgets the pair.
    makeWave("lab", {0, 0, 0}, 0);
    // Three labels now stand against two levels. The failure goes to the history, and the record
    // falls back to mode 1 with a nominal count of 5.
    axisCall(entry, "revalidate");
    EXPECT_NE(newHistory().find("Error on setting waves\r"), std::string::npos);
    const axisRecord& record = *entry.tickRecord;
    EXPECT_EQ(record.levelWave, nullptr);
    EXPECT_EQ(record.labelWave, nullptr);
    EXPECT_EQ(record.mode, 1);
    EXPECT_EQ(record.nominalCount, 5);
    // With no waves in the record there is nothing to watch, so the pair that still does not fit
    // is not reported as changed over and over.
    EXPECT_EQ(axisCall(entry, "changed"), 0);
    // The entry still holds them: the next computation says why.
    EXPECT_EQ(axisCall(entry, "compute"), ERR_WAVE_DIMENSIONS);
}

TEST_F(AxisEntryTest, LevelsOutsideTheRangeDrawNoMark) {
    axisEntry& entry = xAxis(0, 10);
    entry.tickmarkType = kTicksFromWaves;
    entry.ticks = 1;
    // Width 0 leaves out the axis line, so every line fed back is a tick mark and the count can be
    // compared directly.
    entry.lineWidth = 0;
    // 12 and -1 lie outside 0..10, while 10 lies on the limit and still gets its mark. The marks
    // come in the wave's order, not by position.
    const std::vector<double> values = {2, 12, 8, -1, 10};
    axisCall(entry, "levelWave", makeWave("lev", values));
    // As many labels as levels, since a pair of unequal lengths would be refused and no level
    // would be read.
    axisCall(entry, "labelWave", makeWave("lab", std::vector<double>(values.size()), 0));
    const auto marks = lines(feedback([&] { axisCall(entry, "draw"); }));
    // The same mapping that xAxis sets up: 2 goes to -0.6, 8 to 0.6 and 10 to 1, so three marks
    // are expected.
    std::vector<double> expected;
    for (double v : values)
        if (v >= 0 && v <= 10) expected.push_back(-1 + 2 * v / 10);
    // Must stop the test on a mismatch, because the loop below uses the index of a mark to read
    // the expected positions.
    ASSERT_EQ(marks.size(), expected.size());
    for (size_t i = 0; i < marks.size(); ++i) {
        EXPECT_NEAR(marks[i].a[0], expected[i], 1e-3);
        EXPECT_NEAR(marks[i].b[2] - marks[i].a[2], -0.1, 1e-3);
    }
}

TEST_F(AxisEntryTest, DrawsTheLineThenTheMarksAtTheTicks) {
    const struct {
        const char* what;
        double lineWidth;
        bool custom;
        bool line;
    } cases[] = {
        {"box axis", 2, false, true},
        {"custom axis in data coordinates", 1, true, true},
        {"no line", 0, false, false},
    };
    for (const auto& c : cases) {
        axisEntry& entry = xAxis(0, 10);
        entry.ticks = 1;
        entry.lineWidth = c.lineWidth;
        const double color[4] = {0.25, 0.5, 0.75, 1};
        std::memcpy(entry.axisColor, color, sizeof color);
        if (c.custom) {
            // Data 0..10 along x at y = z = 4; the scaling brings it onto
            // -1..1 in x and -1 in y and z.
            entry.axisType = kAxisFamilyCustom | kAxisCustom;
            const double range[2][3] = {{0, 4, 4}, {10, 4, 4}};
            std::memcpy(entry.placedRange, range, sizeof range);
            // The scaling puts an origin at -1: x = 10 comes to 10 * 0.2 - 1 = 1, and 4 in y and z
            // to (4 - 4) * scale - 1 = -1. The custom axis thus lands where the box axis does, and
            // the same checks serve for both.
            entry.scaling.xScale = 0.2;
            entry.scaling.yOrigin = entry.scaling.zOrigin = 4;
            entry.tickDirection[2] = -1;  // 0.1 through a z scale of 0.1
            entry.scaling.zScale = 0.1;
        }
        const auto drawn = lines(feedback([&] { axisCall(entry, "draw"); }));
        // Ticks at 0, 2, ..., 10: six marks.
        ASSERT_EQ(drawn.size(), c.line ? 7u : 6u) << c.what;
        // Index of the first tick mark: 0 without an axis line, 1 with one, since the line is
        // drawn before the marks.
        size_t at = 0;
        if (c.line) {
            EXPECT_NEAR(drawn[0].a[0], -1, 1e-3) << c.what;
            EXPECT_NEAR(drawn[0].b[0], 1, 1e-3) << c.what;
            for (int k = 1; k < 3; ++k) {
                EXPECT_NEAR(drawn[0].a[k], -1, 1e-3) << c.what;
                EXPECT_NEAR(drawn[0].b[k], -1, 1e-3) << c.what;
            }
            at = 1;
        }
        // Ticks 2 apart on a range of 10 that is 2 units long stand 0.4 apart, so the tick at 6 (i
        // = 3) is at x = 0.2.
        for (int i = 0; i < 6; ++i, ++at) {
            EXPECT_NEAR(drawn[at].a[0], -1 + 0.4 * i, 1e-3) << c.what << " tick " << i;
            EXPECT_NEAR(drawn[at].a[2], -1, 1e-3) << c.what;
            EXPECT_NEAR(drawn[at].b[2], -1.1, 1e-3) << c.what;
        }
        GLfloat current[4];
        glGetFloatv(GL_CURRENT_COLOR, current);
        GLfloat width = 0;
        glGetFloatv(GL_LINE_WIDTH, &width);
        // The first case has a lineWidth of 2, so drawing must set GL's width back to 1 or later
        // drawings would inherit it.
        EXPECT_EQ(width, 1) << c.what;
        if (c.line) {
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(current[k], color[k], 1e-3) << c.what;
        }
    }
}

TEST_F(AxisEntryTest, RefusedCanonicalTicksAreReportedWhenDrawn) {
    axisEntry& entry = xAxis(0, 10);
    entry.ticks = 1;
    entry.tickmarkType = 1;
    // Steps of 0 would never get from one end of the range to the other, so these ticks are
    // refused.
    entry.canonicalIncrement = 0;
    const auto drawn = lines(feedback([&] { axisCall(entry, "draw"); }));
    EXPECT_NE(newHistory().find("Too many tickmarks; Trivex will reset axis to default.\r"),
              std::string::npos);
    // Drawing changes the entry itself, so the message is not repeated for the same setting at the
    // next drawing. The one line left is the axis without marks.
    EXPECT_EQ(entry.tickmarkType, kTicksAutomatic);
    EXPECT_EQ(drawn.size(), 1u);
}

// Every copied setting of the source differs from a new entry's.
void fillSource(axisEntry& e) {
    e.axisType = kAxisFamilyCustom | kAxisCustom;
    e.reserved1 = 7;
    e.axisScalingMode = 0;
    const double color[4] = {0.1, 0.2, 0.3, 0.4};
    std::memcpy(e.axisColor, color, sizeof color);
    // A custom axis in data coordinates, every component outside -1..1.
    const double range[2][3] = {{-50, 3, 7}, {120, -4, 9}};
    std::memcpy(e.axisRange, range, sizeof range);
    const double placed[2][3] = {{-1, 0.5, 0.25}, {1, -0.5, 0.75}};
    std::memcpy(e.placedRange, placed, sizeof placed);
    const double offset[3] = {0.5, -2, 3}, turn[3] = {0, 1, 5};
    std::memcpy(e.labelOffset, offset, sizeof offset);
    std::memcpy(e.labelRotationAxis, turn, sizeof turn);
    e.lineWidth = 3;
    e.tickLabelFontBase = 11;
    e.axisLabelFontBase = 12;
    e.axisScale = 2;
    e.ticks = 3;
    e.labelRotationAngle = 30;
    e.tickScaling = 4;
    e.canonicalTick = 5;
    e.canonicalIncrement = 6;
    e.canonicalPower = 2;
    e.canonicalDigits = 3;
    e.numTicks = 9;
    e.tickmarkType = 2;
    // Fills the whole array, because the comparison later takes in every byte and not just those
    // up to a terminator.
    std::memset(e.tickLabelFont, 0x5a, sizeof e.tickLabelFont);
    const double labelColor[4] = {0.9, 0.8, 0.7, 0.6};
    std::memcpy(e.labelColor, labelColor, sizeof labelColor);
    e.axisMinValue = -50;
    e.axisMaxValue = 120;
    e.fontScaleFactor = 1.5;
    // Made-up handles, good only for comparing. Nothing may look through them; "compute" succeeds
    // on this entry with tickmarkType 2, so it leaves them alone.
    e.tickLabelWave = reinterpret_cast<WaveHandle>(0x10);
    e.tickLevelWave = reinterpret_cast<WaveHandle>(0x20);
    // Not copied:
    e.visible = 0;
    e.tickDirection[0] = 9;
    std::strcpy(e.fontName, "Courier");
    e.firstTickValue = 8;
    e.lastTickValue = 9;
    e.glyphMetrics[0] = 4;
    e.scaling.xScale = 3;
    e.highTrip = 1;
    e.lowTrip = 0.5;
}

// Compares bytes, so one form serves numbers, arrays and character buffers. It needs variables
// named copy and source in scope.
#define EXPECT_SAME(field) \
    EXPECT_EQ(std::memcmp(&copy.field, &source.field, sizeof copy.field), 0) << #field
// Compares with a new entry that is never computed, not with the copy's own earlier state. The
// copy's "compute" must therefore leave these fields as a new entry has them.
#define EXPECT_KEPT(field) \
    EXPECT_EQ(std::memcmp(&copy.field, &before.field, sizeof copy.field), 0) << #field

TEST_F(AxisEntryTest, CopyTakesEverySettingWhole) {
    axisEntry& source = newEntry();
    fillSource(source);
    // Has to come before the label's text is set, since a new entry has no label to write to.
    axisCall(source, "hasLabel", nullptr, 1);
    std::strcpy(source.label->text, "Depth");
    source.label->flip = 1;
    ASSERT_EQ(axisCall(source, "compute"), 0);
    ASSERT_TRUE(source.tickRecord);

    axisEntry& copy = newEntry();
    axisEntry& before = newEntry();
    ASSERT_EQ(axisCall(copy, "compute"), 0);  // a record of its own
    ASSERT_EQ(axisCall(copy, "copy", nullptr, 0, &source), 0);
    EXPECT_SAME(axisType);
    EXPECT_SAME(reserved1);
    EXPECT_SAME(axisScalingMode);
    EXPECT_SAME(axisColor);
    EXPECT_SAME(axisRange);
    EXPECT_SAME(placedRange);
    EXPECT_SAME(labelOffset);
    EXPECT_SAME(labelRotationAxis);
    EXPECT_SAME(lineWidth);
    EXPECT_SAME(tickLabelFontBase);
    EXPECT_SAME(axisLabelFontBase);
    EXPECT_SAME(axisScale);
    EXPECT_SAME(ticks);
    EXPECT_SAME(labelRotationAngle);
    EXPECT_SAME(tickScaling);
    EXPECT_SAME(canonicalTick);
    EXPECT_SAME(canonicalIncrement);
    EXPECT_SAME(canonicalPower);
    EXPECT_SAME(canonicalDigits);
    EXPECT_SAME(numTicks);
    EXPECT_SAME(tickmarkType);
    EXPECT_SAME(tickLabelFont);
    EXPECT_SAME(labelColor);
    EXPECT_SAME(axisMinValue);
    EXPECT_SAME(axisMaxValue);
    EXPECT_SAME(fontScaleFactor);
    EXPECT_SAME(tickLabelWave);
    EXPECT_SAME(tickLevelWave);
    // The settings a duplicate keeps as well.
    EXPECT_SAME(visible);
    EXPECT_SAME(fontName);
    EXPECT_SAME(highTrip);
    EXPECT_SAME(lowTrip);
    // What the next computation sets.
    EXPECT_KEPT(tickDirection);
    EXPECT_KEPT(firstTickValue);
    EXPECT_KEPT(lastTickValue);
    EXPECT_KEPT(glyphMetrics);
    EXPECT_KEPT(scaling);
    ASSERT_TRUE(copy.label);
    // Each entry owns its label, so the text is copied into a separate object and either entry can
    // drop its own without touching the other's.
    EXPECT_NE(copy.label.get(), source.label.get());
    EXPECT_STREQ(copy.label->text, "Depth");
    EXPECT_EQ(copy.label->flip, 1);
    ASSERT_TRUE(copy.tickRecord);
    EXPECT_EQ(copy.tickRecord->power, source.tickRecord->power);
    EXPECT_EQ(copy.tickRecord->first, source.tickRecord->first);

    // A source without record or label takes both away.
    axisEntry& bare = newEntry();
    // Leaves the copy without a record, which the last step here starts from: the source has one
    // then, but there is none in the copy to take it.
    ASSERT_EQ(axisCall(copy, "copy", nullptr, 0, &bare), 0);
    EXPECT_FALSE(copy.tickRecord);
    EXPECT_FALSE(copy.label);
    // And an entry without a record gets none.
    ASSERT_EQ(axisCall(copy, "copy", nullptr, 0, &source), 0);
    EXPECT_FALSE(copy.tickRecord);
}

TEST_F(AxisEntryTest, CopyWithoutMemoryChangesNothing) {
    axisEntry& source = newEntry();
    fillSource(source);
    axisCall(source, "hasLabel", nullptr, 1);
    // This entry has no label while the source has one, so the copy needs a new allocation, and
    // that is what can fail.
    axisEntry& copy = newEntry();
    ASSERT_EQ(axisCall(copy, "compute"), 0);
    // A borrowed pointer, kept to see that the entry still owns the very same record afterwards
    // and not an equal one.
    const axisRecord* record = copy.tickRecord.get();
    const double rangeBefore[2][3] = {
        {copy.axisRange[0][0], copy.axisRange[0][1], copy.axisRange[0][2]},
        {copy.axisRange[1][0], copy.axisRange[1][1], copy.axisRange[1][2]}};
    const uint32_t typeBefore = copy.axisType;
    const double firstBefore = record->first;

    // Switched on right before the copy and off right after it, so that the allocation failure
    // strikes this call and nothing else.
    exported<void(int)>("ProbeFailNothrowNew")(0);
    EXPECT_EQ(axisCall(copy, "copy", nullptr, 0, &source), ERR_NOMEM);
    exported<void(int)>("ProbeFailNothrowNew")(-1);
    EXPECT_FALSE(copy.label);
    EXPECT_EQ(copy.tickRecord.get(), record);
    EXPECT_EQ(record->first, firstBefore);
    EXPECT_EQ(copy.axisType, typeBefore);
    EXPECT_EQ(std::memcmp(copy.axisRange, rangeBefore, sizeof rangeBefore), 0);
    // The source has 2 here, so a copy that stopped halfway through the settings would show.
    EXPECT_EQ(copy.tickmarkType, kTicksAutomatic);
}

TEST_F(AxisEntryTest, LabelRecordFollowsTheAxis) {
    axisEntry& entry = newEntry();
    entry.axisType = kAxisFamilyBox | 0x10;
    axisCall(entry, "hasLabel", nullptr, 1);
    ASSERT_TRUE(entry.label);
    EXPECT_EQ(entry.label->roleBits, entry.axisType);
    EXPECT_FLOAT_EQ(entry.label->centre, -0.1f);
    EXPECT_EQ(entry.label->distance, 0);
    // Asked again for a kept label: its axis and placement are set anew.
    entry.label->centre = 3;
    // Both the axis and the centre now differ from what the first call set, so the second call has
    // to write roleBits and centre again even though the label already exists.
    entry.axisType = kAxisFamilyBox | 0x20;
    axisCall(entry, "hasLabel", nullptr, 1);
    EXPECT_EQ(entry.label->roleBits, entry.axisType);
    EXPECT_FLOAT_EQ(entry.label->centre, -0.1f);

    axisCall(entry, "hasLabel", nullptr, 0);
    EXPECT_FALSE(entry.label);
}

}  // namespace
