// Old-style command parsing: commands typed into the stand-in host and
// parsed by the parse probe's operations through the library, which report
// what they read as one history line (see parseprobe/ParseProbe.cpp).
#include "ProbeFixture.h"

#include "hostsupport/ZULHost.h"
#include "vorn/Data.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace vorn;

// Codes of the stand-in host's command language.
constexpr int kExpectedName = 458;
// Limit seen in the name cases below: a 31-character name is read whole, while one of 32
// characters ends with this code.
constexpr int kBadName = 9003;
// Given by /P when the path it names has not been set; the report then still shows the name that
// was typed.
constexpr int kNoSymbolicPath = 9010;
constexpr int kExpectedExpression = 9020;
constexpr int kExpectedClose = 9023;
constexpr int kExpectedNumber = 9024;
constexpr int kExpectedString = 9025;
constexpr int kExpectedEnd = 9028;
constexpr int kExpectedComma = 9030;
// The answer of the routines that return a code when no command is running; those that return a
// character or a pointer give 0 or null instead.
constexpr int kNotParsing = 9050;

// What one command led to: the code executeCommand returned, and the history text it left, without
// the final carriage return.
struct Outcome {
    int code;
    // Carriage returns inside the text stay, so two operations in one command line show up as
    // "atend=1\ratend=1".
    std::string report;
};

// One command with the code and report expected of it, both compared exactly. A command that fails
// half-way still reports the items read before the failure.
struct Case {
    std::string command;
    int code;
    std::string report;
};

// Runs every test below once per library level, with the parse probe of that level loaded for the
// test and released after it.
class CmdParseTest : public PerLevel {
protected:
    // The base set-up comes first and the probe is loaded last. A failed ASSERT inside loadParser
    // only leaves that helper, but GoogleTest skips the test body when set-up has had a fatal
    // failure.
    void SetUp() override {
        PerLevel::SetUp();
        loadParser();
    }
    // The probe goes before the base class takes down its own part, the reverse of the order in
    // SetUp.
    void TearDown() override {
        parser.reset();
        PerLevel::TearDown();
    }

    // (Re)loads the parse probe, so that it reads the host version in force.
    void loadParser() {
        // The old module is released before the new one is loaded. A plain assignment would load
        // the new one first, since the right-hand side is evaluated before the old object is
        // destroyed, and both would be there for a moment.
        parser.reset();
        parser = test::loadModule(testModulePath("parseprobe", level()));
        ASSERT_TRUE(parser);
        ASSERT_TRUE(parser->started());
    }

    // Types a command; its result and the line the probe wrote.
    Outcome run(const std::string& command) {
        // Emptied first, so that the history read below holds just what this command wrote.
        clearHistory();
        const int code = executeCommand(command, false);
        std::string report = history();
        // Takes off a single carriage return at the end. The check for an empty text is needed
        // because back() on an empty string is undefined, and a command such as "ParsePairs {}"
        // writes no text.
        if (!report.empty() && report.back() == '\r') report.pop_back();
        return {code, report};
    }

    // Runs the commands in order against the same host, so whatever one command makes is still
    // there for the next. The EXPECT checks let the remaining cases run after a failure, and the
    // command is printed to tell them apart.
    void expectCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            const Outcome o = run(c.command);
            EXPECT_EQ(o.code, c.code) << c.command;
            EXPECT_EQ(o.report, c.report) << c.command;
        }
    }

    // Objects the parsing cases refer to: w0 in the root folder, w1 in root:sub, the number V_n
    // and the string S_t. Expected values depend on them, for example V_n^2 is 16 because V_n is
    // 4.
    void makeObjects() {
        ASSERT_EQ(executeCommand("Make/N=3 w0", false), 0);
        ASSERT_EQ(executeCommand("NewDataFolder root:sub", false), 0);
        ASSERT_EQ(executeCommand("Make/N=2 root:sub:w1", false), 0);
        ASSERT_EQ(executeCommand("Variable V_n = 4", false), 0);
        ASSERT_EQ(executeCommand("String S_t = \"xyz\"", false), 0);
    }

    // Owns the loaded module. Routine pointers taken from it with PROBE_ROUTINE are good only
    // until the next loadParser or the end of the test, so they must be fetched again after a
    // reload.
    std::unique_ptr<ZulModule> parser;
};

// The empty string ends the table: FindKeywordIndex is given no count. It is not an entry itself,
// so looking up "" gives -1 and not 2.
const char* const kShapes[] = {"LINE", "TRIANGLE", ""};

TEST_P(CmdParseTest, FindKeywordIndexMatchesWholeWordsAndUpperCasesThem) {
    auto find = PROBE_ROUTINE(*parser, FindKeywordIndex);
    // "A" stands at 0 and at 2; the expected index 0 shows that the first match wins.
    const char* const doubled[] = {"A", "B", "A", ""};
    struct KeywordCase {
        const char* const* table;
        std::string word;
        int index;
        std::string after;
    };
    // A word shorter than an entry ("tri") and one longer ("lines") both miss, yet they too come
    // back in upper case, so the conversion does not depend on a match.
    const KeywordCase cases[] = {
        {kShapes, "line", 0, "LINE"}, {kShapes, "Triangle", 1, "TRIANGLE"},
        {kShapes, "tri", -1, "TRI"},  {kShapes, "lines", -1, "LINES"},
        {kShapes, "", -1, ""},        {doubled, "a", 0, "A"},
    };
    for (const KeywordCase& c : cases) {
        // The routine changes the word in place, so each case works on a copy in a writable name
        // buffer.
        char word[NAME_BUFFER_SIZE];
        std::strcpy(word, c.word.c_str());
        EXPECT_EQ(find(c.table, word), c.index) << c.word;
        EXPECT_STREQ(word, c.after.c_str());
    }
}

TEST_P(CmdParseTest, UpperCaseTextChangesOnlyAsciiLetters) {
    // The last two bytes lie outside ASCII and must come back as they were, whatever the locale
    // would make of them; digits and punctuation stay too.
    char text[] = "abc-xyZ_09 \xe9\xfc";
    PROBE_ROUTINE(*parser, UpperCaseText)(text);
    EXPECT_STREQ(text, "ABC-XYZ_09 \xe9\xfc");
}

// A word that is missing or not in the table leaves the index alone. After "triangle" it is 1, so
// the failed second word reports 59 with that same 1, while a failure on the first word reports
// the starting 7.
TEST_P(CmdParseTest, KeywordsFromTheCommand) {
    // The probe's keyword index starts as 7 and is kept from word to word.
    expectCases({
        {"ParseArgs keyword line, keyword TRIANGLE", 0, "keyword=0 keyword=1"},
        {"ParseArgs keyword tri", 83, "keyword!83:7"},
        {"ParseArgs keyword 12", 83, "keyword!83:7"},
        {"ParseArgs keyword triangle keyword", CMD_AT_END, "keyword=1 keyword!59:1"},
        {"ParseArgs keyword", CMD_AT_END, "keyword!59:7"},
    });
}

// Peeking skips blanks and answers -1 where a name starts (letter, underscore or quote), -2 where
// a number starts, 0 at the end of the command or at ";", and otherwise the character itself. A
// sign counts as a number only with a digit behind it: "-3" gives -2, "- name" gives "-". The item
// after it still reads the full text, so peeking uses nothing up; taking does.
TEST_P(CmdParseTest, PeekTellsNamesAndNumbersApart) {
    expectCases({
        {"ParseArgs peek name abc", 0, "peek=-1 name=abc"},
        {"ParseArgs peek name _x1", 0, "peek=-1 name=_x1"},
        {"ParseArgs peek name 'my wave'", 0, "peek=-1 name=my wave"},
        {"ParseArgs peek number 12", 0, "peek=-2 number=12"},
        {"ParseArgs peek number .5", 0, "peek=-2 number=0.5"},
        {"ParseArgs peek number -3", 0, "peek=-2 number=-3"},
        {"ParseArgs peek number +4", 0, "peek=-2 number=4"},
        {"ParseArgs peek    take   (", 0, "peek=( take=("},
        {"ParseArgs peek take - name x", 0, "peek=- take=- name=x"},
        {"ParseArgs peek", 0, "peek=0"},
        {"ParseArgs take", 0, "take=0"},
        {"ParseArgs peek; Variable V_k = 1", 0, "peek=0"},
    });
}

// A number ends where its expression ends, so "(2+3)*2 number w0[1]+1" gives 10 and then 1, with
// no comma between. Integers are cut towards zero: 7.9 becomes 7 and -7.9 becomes -7. The "="
// before a flag's number may be left out.
TEST_P(CmdParseTest, NumbersAreExpressions) {
    makeObjects();
    expectCases({
        {"ParseArgs number 1+2*3", 0, "number=7"},
        {"ParseArgs number V_n^2, number sqrt(16)", 0, "number=16 number=4"},
        {"ParseArgs number (2+3)*2 number w0[1]+1", 0, "number=10 number=1"},
        {"ParseArgs number \"text\"", kExpectedNumber, "number!9024"},
        {"ParseArgs number", kExpectedExpression, "number!9020"},
        {"ParseArgs integer 7.9, integer -7.9", 0, "integer=7 integer=-7"},
        {"ParseArgs flagnum =2.5 flagnum -3 flagnum V_n", 0, "flagnum=2.5 flagnum=-3 flagnum=4"},
    });
}

// Each option expects its own ending after the number. "opt16 5}" followed by check=0 shows that
// the brace was used up; opt17 gets past a comma as well as a brace; opt1 and opt2 report the
// missing comma or closing mark. In a list, pairs read before the error are still reported:
// "{(1,2)(3,4)}" gives the first pair and then code 159.
TEST_P(CmdParseTest, NumberOptionsEndPairsAndLists) {
    expectCases({
        {"ParsePairs {(1,2),(3,4)}", 0, "pair=1,2 pair=3,4"},
        {"ParsePairs { (1+1 , -2) , ( 3 , 4 ) }", 0, "pair=2,-2 pair=3,4"},
        {"ParsePairs {}", 0, ""},
        {"ParsePairs {(1 2)}", kExpectedComma, "x!9030"},
        {"ParsePairs {(1,2}", kExpectedClose, "y!9023"},
        {"ParsePairs {(1,2)(3,4)}", 159, "pair=1,2 separator!159"},
        {"ParsePairs {1,2}", 98, "pair!98"},
        {"ParseArgs opt16 5} check", 0, "opt16=5 check=0"},
        {"ParseArgs opt17 5, opt17 6} check", 0, "opt17=5 opt17=6 check=0"},
        {"ParseArgs opt2 5, check", kExpectedClose, "opt2!9023"},
        {"ParseArgs opt1 5)", kExpectedComma, "opt1!9030"},
        {"ParseFlags /W=(10,20,300,400)", 0, "W=10,20,300,400"},
        {"ParseFlags /W=(1,2,3,4", kExpectedClose, "W!9023"},
        {"ParseFlags /W=1", 1003, "W!1003"},
    });
}

TEST_P(CmdParseTest, Strings) {
    makeObjects();
    // Longer than the 255 characters a string item keeps, so the same text fails there with 2006
    // but comes back whole through a string handle.
    const std::string longText(300, 'q');
    expectCases({
        {"ParseArgs string \"hello\", string \"a\"+\"b\"", 0, "string=hello string=ab"},
        {"ParseArgs string S_t", 0, "string=xyz"},
        {"ParseArgs string \"" + longText + "\"", 2006, "string!2006:255"},
        // The buffer is emptied before anything is read.
        {"ParseArgs string 12", kExpectedString, "string!9025:0"},
        {"ParseArgs string", kExpectedString, "string!9025:0"},
        {"ParseArgs strhandle \"" + longText + "\", strhandle \"\" check", 0,
         "strhandle=" + longText + " strhandle= check=0"},
        {"ParseArgs strhandle 3", VORN_ERR_NULL_HANDLE, "strhandle!185"},
    });
}

// Names are matched without regard to case but handed back as typed: W0 finds w0 and reports W0.
// When the lookup fails the typed name is still filled in ("nope"), and it is empty when no name
// stands there, as with 5. A name may also come from a string expression behind "$".
TEST_P(CmdParseTest, WavesAndVariablesByName) {
    makeObjects();
    expectCases({
        {"ParseArgs wave w0, wave root:sub:w1", 0, "wave=w0 wave=w1"},
        {"ParseArgs wave nope", 2, "wave!2"},
        {"ParseArgs wavename w0, wavename W0", 0, "wavename=w0 wavename=W0"},
        {"ParseArgs wavename nope", 2, "wavename!2:nope"},
        {"ParseArgs wavename 5", 2, "wavename!2:"},
        {"ParseArgs numvar V_n", 0, "numvar=V_n"},
        {"ParseArgs numvar nope", -1, "numvar!-1:nope"},
        {"ParseArgs numvar w0", -1, "numvar!-1:w0"},
        {"ParseArgs strvar S_t", 0, "strvar=S_t"},
        {"ParseArgs strvar V_n", 95, "strvar!95:V_n"},
        {"ParseArgs name abcdefghijabcdefghijabcdefghij12", kBadName, "name!9003"},
        {"ParseArgs name abcdefghijabcdefghijabcdefghij1", 0,
         "name=abcdefghijabcdefghijabcdefghij1"},
        {"ParseArgs name $(\"w\"+\"0\")", 0, "name=w0"},
        {"ParseArgs name 5", kExpectedName, "name!458"},
        {"ParseArgs name", CMD_AT_END, "name!59"},
    });
}

// Letters come back in upper case, and 0 means that no flag follows, with the text left for the
// next item. Failures share code 9 but differ in the letter result: -1 for a letter not allowed or
// followed by another letter, -2 for a blank behind the slash.
TEST_P(CmdParseTest, FlagLetters) {
    expectCases({
        {"ParseArgs flag /a flag /W flag", 0, "flag=A flag=W flag=0"},
        {"ParseArgs flag name x", 0, "flag=0 name=x"},
        {"ParseArgs flag /Q", 9, "flag!9:-1"},
        {"ParseArgs flag /AB", 9, "flag!9:-1"},
        {"ParseArgs flag / A", 9, "flag!9:-2"},
        {"ParseFlags /K=2.5 /N=win /T=\"My title\"", 0, "K=2.5 N=win T=My title"},
        {"ParseFlags /Q", 9, "flag!9:-1"},
        {"ParseFlags /B extra", kExpectedEnd, "B=0x101 end!9028"},
    });
}

// /B sets bit 1 of a flag word that starts as 0x100; "=0" clears it again.
TEST_P(CmdParseTest, SetFlagBitFromCmd) {
    // Only zero clears the bit: "/b=2" sets it just as "=1" does. The 0x100 seen in each good
    // report shows that the rest of the flag word survives both changes.
    expectCases({
        {"ParseFlags /B", 0, "B=0x101"},
        {"ParseFlags /B=1", 0, "B=0x101"},
        {"ParseFlags /B=0", 0, "B=0x100"},
        {"ParseFlags /b=2", 0, "B=0x101"},
        {"ParseFlags /B=0 /B", 0, "B=0x100 B=0x101"},
        {"ParseFlags /B=\"x\"", kExpectedNumber, "B!9024"},
    });
}

// The object at the end of a path need not exist: ":sub:anything" gives the folder root:sub: and
// the name "anything". The folder does get resolved, so a relative path is reported in full from
// root.
TEST_P(CmdParseTest, FolderAndNameFromVorn300) {
    makeObjects();
    expectCases({
        {"ParseArgs folder w0", 0, "folder=root:|w0"},
        {"ParseArgs folder root:sub:w1, folder :sub:anything", 0,
         "folder=root:sub:|w1 folder=root:sub:|anything"},
        {"ParseArgs folder $\"root:sub:w1\"", 0, "folder=root:sub:|w1"},
        {"ParseArgs folder", kExpectedName, "folder!458"},
        // Option 1: the name may be missing.
        {"ParseArgs folderopt", 0, "folderopt=root:|"},
        {"ParseFlags /X= /B", 0, "X=root:| B=0x101"},
        {"ParseFlags /X=root:sub:w1", 0, "X=root:sub:|w1"},
    });
}

// A name followed by ":" is a folder, also where a wave, a variable or a
// string of the folder's name stands beside it.
TEST_P(CmdParseTest, PathsReachAFolderBesideANamesake) {
    makeObjects();
    // One namesake of each kind, with the command that removes it again.
    const struct {
        const char* made;
        const char* killed;
    } namesakes[] = {
        {"Make/N=1 sub", "KillWaves sub"},
        {"Variable sub = 1", "KillVariables sub"},
        {"String sub = \"x\"", "KillStrings sub"},
    };
    // A namesake lives for one pass. The SUB case also shows that the folder is found without
    // regard to case and reported under its own spelling.
    for (const auto& n : namesakes) {
        SCOPED_TRACE(n.made);
        ASSERT_EQ(executeCommand(n.made, false), 0);
        expectCases({
            {"ParseArgs wave root:sub:w1, wave :sub:w1", 0, "wave=w1 wave=w1"},
            {"ParseArgs folder root:sub:w1, folder :SUB:x", 0,
             "folder=root:sub:|w1 folder=root:sub:|x"},
            {"ParseFlags /X=:sub:w1", 0, "X=root:sub:|w1"},
        });
        // Removed before the next pass, so that just one kind of namesake stands beside the folder
        // at a time.
        ASSERT_EQ(executeCommand(n.killed, false), 0);
    }
}

TEST_P(CmdParseTest, FolderAndNameBeforeVorn300) {
    makeObjects();
    // The version must be set before the reload, because the probe picks it up while loading.
    ASSERT_TRUE(setHostVersion(2, 9, 9));
    loadParser();
    // The host's service must not be asked.
    setCallbackService(124, [](CallbackCall&) -> ZULResult { return 12345; });
    // The folder stays null and a plain name is read. In "root:sub:w1" that name is "root", and
    // the ":" behind it then stops the probe's next step with 83.
    expectCases({
        {"ParseArgs folder w0", 0, "folder=null|w0"},
        {"ParseArgs folder", kExpectedName, "folder!458"},
        {"ParseArgs folder root:sub:w1", 83, "folder=null|root step!83"},
    });
    // With the usual version back, the same replaced service answers 12345. This proves that the
    // replacement worked and that the cases above really did without it.
    useOwnHostVersion();
    loadParser();
    expectCases({{"ParseArgs folder w0", 12345, "folder!12345"}});
}

TEST_P(CmdParseTest, AtCmdEndAndCheckCmdEnd) {
    expectCases({
        {"ParseArgs atend", 0, "atend=1"},
        {"ParseArgs atend name x atend", 0, "atend=0 name=x atend=1"},
        {"ParseArgs check", 0, "check=0"},
        {"ParseArgs check name x", kExpectedEnd, "check!9028"},
    });
    // From Vorn 4.00 the library asks Vorn.
    setCallbackService(182, [](CallbackCall&) -> ZULResult { return 7; });
    // The 7 is passed on unchanged, not turned into 1, which shows that the answer comes from the
    // service.
    expectCases({{"ParseArgs atend", 0, "atend=7"}});
}

// The replaced service would show up as 7, but the reports hold 0 and 1. A comment behind "|" and
// a ";" both count as the end of the command.
TEST_P(CmdParseTest, AtCmdEndBeforeVorn400LooksItself) {
    ASSERT_TRUE(setHostVersion(3, 5, 0));
    loadParser();
    setCallbackService(182, [](CallbackCall&) -> ZULResult { return 7; });
    expectCases({
        {"ParseArgs atend |a comment", 0, "atend=1"},
        {"ParseArgs atend; ParseArgs atend", 0, "atend=1\ratend=1"},
        {"ParseArgs atend name x", 0, "atend=0 name=x"},
    });
}

TEST_P(CmdParseTest, LoaderFlags) {
    // Looked up directly because at newer levels a null address is the expected result.
    void* routine = reinterpret_cast<void*>(
        GetProcAddress(static_cast<HMODULE>(parser->instance()), "ParseLoadFileFlags"));
    if (!oldLevel()) {
        EXPECT_EQ(routine, nullptr);
        // The operation itself exists at this level too, and reports that the routine is not
        // there.
        expectCases({{"ParseLoadFlags /E /N=abc", 0, "load=unavailable"}});
        return;
    }
    EXPECT_NE(routine, nullptr);
    setSymbolicPath("Data", "C:\\data");
    // Flags add up as bits: "/A=w5 /O" gives 0x11, and "/E /N=abc" adds 0x100 to the same 0x11.
    // "=0" leaves a bit out. After an error the values read so far are still reported: "/A=" keeps
    // its 0x10, while "/P=Nowhere" fills in the path name but sets no bit.
    expectCases({
        {"ParseLoadFlags /E /N=abc", 0, "flags=0x111 name=abc path="},
        {"ParseLoadFlags", 0, "flags=0x0 name= path="},
        {"ParseLoadFlags /O/D/C/I/Q/B", 0, "flags=0xcf name= path="},
        {"ParseLoadFlags /O=0 /A /E=0", 0, "flags=0x10 name= path="},
        {"ParseLoadFlags /A=w5 /O", 0, "flags=0x11 name=w5 path="},
        {"ParseLoadFlags /P=Data /Q", 0, "flags=0x60 name= path=Data"},
        {"ParseLoadFlags /A=", 227, "flags=0x10 name= path= load!227"},
        {"ParseLoadFlags /Z", 9, "flags=0x0 name= path= load!9"},
        {"ParseLoadFlags /P", 11, "flags=0x0 name= path= load!11"},
        {"ParseLoadFlags /P=Nowhere", kNoSymbolicPath, "flags=0x0 name= path=Nowhere load!9010"},
    });
}

// Services called without the memory they write into fail; the command
// goes on.
TEST_P(CmdParseTest, ServicesWithoutOutputFail) {
    expectCases(
        {{"ParseArgs nullitems name x", 0, "nullitems=9051,9051,9051,9051,9051,9051,9051 name=x"}});
}

// Outside a command the services have nothing to parse.
TEST_P(CmdParseTest, NoCommandBeingParsed) {
    // A value that a failed call must leave alone; it is compared with 3 again after
    // ParseCmdNumber.
    double v = 3;
    char name[NAME_BUFFER_SIZE] = "x";
    EXPECT_EQ(PROBE_ROUTINE(*parser, ParseCmdNumber)(&v), kNotParsing);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(PROBE_ROUTINE(*parser, ParseCmdName)(name), kNotParsing);
    EXPECT_EQ(PROBE_ROUTINE(*parser, PeekCmdChar)(), 0);
    EXPECT_EQ(PROBE_ROUTINE(*parser, TakeCmdChar)(), 0);
    EXPECT_EQ(PROBE_ROUTINE(*parser, NextFlagLetter)("AB"), 0);
    EXPECT_EQ(PROBE_ROUTINE(*parser, ParseCmdWave)(), nullptr);
    EXPECT_EQ(PROBE_ROUTINE(*parser, ParseCmdStringHandle)(), nullptr);
    // Says "at the end", so a loop that reads items until then stops at once even without a
    // command.
    EXPECT_EQ(PROBE_ROUTINE(*parser, AtCmdEnd)(), 1);
    EXPECT_EQ(PROBE_ROUTINE(*parser, CheckCmdEnd)(), kNotParsing);
}

TEST_P(CmdParseTest, UnusedServicesPassThrough) {
    // The replaced services hold references to seen and seenCode, so both must outlive the last
    // call to those services.
    std::vector<ZULItem> seen;
    int seenCode = 0;
    for (int code : {20, 24, 40, 156, 158})
        setCallbackService(code, [&](CallbackCall& call) -> ZULResult {
            // Notes which service was reached and with what, and returns a number derived from its
            // code. A wrapper that used a wrong code, dropped an argument or changed the result
            // would be noticed.
            seenCode = call.code;
            seen.assign(call.items.begin(), call.items.end());
            return call.code + 1000;
        });
    struct Wrapper {
        int code;
        // The wrappers take one or two arguments, so each call is packed with its arguments to
        // give them one common type.
        std::function<int()> call;
        std::vector<ZULItem> items;
    };
    auto w20 = PROBE_ROUTINE(*parser, CallbackWrapper20);
    auto w24 = PROBE_ROUTINE(*parser, CallbackWrapper24);
    auto w40 = PROBE_ROUTINE(*parser, CallbackWrapper40);
    auto w156 = PROBE_ROUTINE(*parser, CallbackWrapper156);
    auto w158 = PROBE_ROUTINE(*parser, CallbackWrapper158);
    // The arguments 11 to 16 are all different, so items left over from an earlier call cannot
    // pass for those of the current one.
    const Wrapper wrappers[] = {
        {20, [&] { return w20(11, 12); }, {11, 12}}, {24, [&] { return w24(13); }, {13}},
        {40, [&] { return w40(14); }, {14}},         {156, [&] { return w156(15); }, {15}},
        {158, [&] { return w158(16); }, {16}},
    };
    for (const Wrapper& w : wrappers) {
        EXPECT_EQ(w.call(), w.code + 1000);
        EXPECT_EQ(seenCode, w.code);
        EXPECT_EQ(seen, w.items) << w.code;
    }
}

INSTANTIATE_PER_LEVEL(CmdParseTest);

}  // namespace
