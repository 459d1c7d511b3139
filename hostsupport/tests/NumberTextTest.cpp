// The reader of typed numbers, called inside the probe module: which texts
// are one number and which, a control's text read whole however long, and
// the history line that refuses a field's text.
#include "ProbeFixture.h"

#include "hostsupport/NumberText.h"

#include <windows.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

class NumberTextTest : public ProbeTest {};

TEST_P(NumberTextTest, ATextIsOneNumberWholeOrNone) {
    const auto read = PROBE_ROUTINE(*probe, ReadNumberText);
    struct Case {
        std::string text;
        int kind;
        double value;  // for NUMBER_TEXT_NUMBER; NaN compared as NaN
    };
    const std::string huge = "1" + std::string(299, '0');
    const Case cases[] = {
        {"", NUMBER_TEXT_EMPTY, 0},
        {" \t\r\n", NUMBER_TEXT_EMPTY, 0},
        {"3", NUMBER_TEXT_NUMBER, 3},
        {"  -2.5E-3 ", NUMBER_TEXT_NUMBER, -2.5e-3},
        {"+.5", NUMBER_TEXT_NUMBER, 0.5},
        {"7.", NUMBER_TEXT_NUMBER, 7},
        {"1e3", NUMBER_TEXT_NUMBER, 1000},
        {"0x1F", NUMBER_TEXT_NUMBER, 31},
        {"-0X10", NUMBER_TEXT_NUMBER, -16},
        {"NaN", NUMBER_TEXT_NUMBER, std::nan("")},
        {"-inf", NUMBER_TEXT_NUMBER, -kInf},
        {"Infinity", NUMBER_TEXT_NUMBER, kInf},
        {"1e999", NUMBER_TEXT_NUMBER, kInf},
        {"-1e999", NUMBER_TEXT_NUMBER, -kInf},
        {"4294967296", NUMBER_TEXT_NUMBER, 4294967296.0},
        // Read whole, however long: the 300-digit number, not its first 255.
        {huge, NUMBER_TEXT_NUMBER, 1e299},
        {std::string(300, ' ') + "2" + std::string(300, ' '), NUMBER_TEXT_NUMBER, 2},
        {"3-3", NUMBER_TEXT_NOT_NUMBER, 0},
        {"2.5x", NUMBER_TEXT_NOT_NUMBER, 0},
        {"abc", NUMBER_TEXT_NOT_NUMBER, 0},
        {"1e", NUMBER_TEXT_NOT_NUMBER, 0},
        {"1e+", NUMBER_TEXT_NOT_NUMBER, 0},
        {".", NUMBER_TEXT_NOT_NUMBER, 0},
        {"-", NUMBER_TEXT_NOT_NUMBER, 0},
        {"0x", NUMBER_TEXT_NOT_NUMBER, 0},
        {"0x1p3", NUMBER_TEXT_NOT_NUMBER, 0},
        {"nan(1)", NUMBER_TEXT_NOT_NUMBER, 0},
        {"1 2", NUMBER_TEXT_NOT_NUMBER, 0},
        {"--1", NUMBER_TEXT_NOT_NUMBER, 0},
        {huge + "x", NUMBER_TEXT_NOT_NUMBER, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        double value = -123.0;
        EXPECT_EQ(read(c.text.c_str(), &value), c.kind);
        if (c.kind != NUMBER_TEXT_NUMBER)
            EXPECT_EQ(value, -123.0) << "a text that is no number leaves the value";
        else if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(value)) << value;
        else
            EXPECT_EQ(value, c.value);
    }
}

// A field's text is read whole from its control, however long, and a
// refusal names the dialog, the field and the whole text.
TEST_P(NumberTextTest, AControlsTextIsReadWholeAndARefusalNamesIt) {
    const auto readItem = PROBE_ROUTINE(*probe, ReadItemNumber);
    const auto refuse = PROBE_ROUTINE(*probe, RefuseItemText);
    HWND dialog = CreateWindowA("STATIC", "Probe Numbers", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(dialog);
    constexpr int kField = 7;
    HWND field = CreateWindowA("EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 100, 20,
                               dialog, reinterpret_cast<HMENU>(kField), nullptr, nullptr);
    ASSERT_TRUE(field);
    const std::string huge = "1" + std::string(299, '0');
    SetWindowTextA(field, huge.c_str());
    double value = 0;
    EXPECT_EQ(readItem(dialog, kField, &value), NUMBER_TEXT_NUMBER);
    EXPECT_EQ(value, 1e299);
    EXPECT_EQ(readItem(dialog, kField + 1, &value), NUMBER_TEXT_EMPTY) << "no such item";

    const std::string typed = huge + "-3";
    SetWindowTextA(field, typed.c_str());
    EXPECT_EQ(readItem(dialog, kField, &value), NUMBER_TEXT_NOT_NUMBER);
    vorn::clearHistory();
    refuse(dialog, kField, "Scale", NUMBER_TEXT_NOT_NUMBER_REASON);
    EXPECT_NE(vorn::history().find("Probe Numbers, Scale: \"" + typed + "\" is not a number."),
              std::string::npos)
        << vorn::history();
    DWORD from = 0, to = 0;
    SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, typed.size()) << "the whole text selected";
    EXPECT_EQ(GetFocus(), field);
    DestroyWindow(dialog);
}

// The reader is one routine of the library: one level shows it.
INSTANTIATE_TEST_SUITE_P(Reference, NumberTextTest, ::testing::Values("5x"));

}  // namespace
