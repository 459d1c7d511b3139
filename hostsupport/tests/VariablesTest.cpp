// Variables, names, lists, colour tables and preferences through the
// library inside the probe module.
#include "ProbeFixture.h"

#include "hostsupport/ZULHost.h"
#include "vorn/Data.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace vorn;

using VariablesTest = ProbeTest;

// Values go in through the setters and are read back through the getters or the data model, so the
// kind and the value stored are checked as well as the zero result. The same name is set twice for
// numbers and strings to pass through both the creating path and the storing path.
TEST_P(VariablesTest, SetOrCreateMakesThenSetsVariables) {
    auto setNum = PROBE_ROUTINE(*probe, SetOrCreateNumVar);
    auto setInt = PROBE_ROUTINE(*probe, SetOrCreateIntVar);
    auto setComplex = PROBE_ROUTINE(*probe, SetOrCreateComplexVar);
    auto setStr = PROBE_ROUTINE(*probe, SetOrCreateStrVar);
    auto getNum = PROBE_ROUTINE(*probe, GetNumVarValue);
    auto getStr = PROBE_ROUTINE(*probe, GetStrVarText);

    double v = 2.5, re = 0, im = 0;
    ASSERT_EQ(setNum("V_peakX", &v, 0), 0);
    EXPECT_EQ(getNum("V_peakX", &re, &im), VAR_REAL);
    EXPECT_EQ(re, 2.5);
    v = -7;
    ASSERT_EQ(setNum("V_peakX", &v, 0), 0);  // the second call only stores
    EXPECT_EQ(data::findNumVar(data::root(), "V_peakX")->re, -7);

    // An integer has no kind of its own here: 42 is reported as VAR_REAL and comes back as 42.0.
    ASSERT_EQ(setInt("V_flag", 42, 0), 0);
    EXPECT_EQ(getNum("V_flag", &re, &im), VAR_REAL);
    EXPECT_EQ(re, 42.0);

    const double cr = 1, ci = -3;
    ASSERT_EQ(setComplex("V_z", &cr, &ci, 1), 0);
    EXPECT_EQ(getNum("V_z", &re, &im), VAR_COMPLEX);
    EXPECT_EQ(im, -3);

    // The first call makes the string and the second replaces its text, so the read below must
    // give only "other.dat".
    ASSERT_EQ(setStr("S_fileName", "dem.dat", 0), 0);
    ASSERT_EQ(setStr("S_fileName", "other.dat", 0), 0);
    char text[TEXT_BUFFER_SIZE];
    EXPECT_EQ(getStr("S_fileName", text), 0);
    EXPECT_STREQ(text, "other.dat");
    // For a missing variable the getter's result is -1, which cannot be mistaken for the kind
    // codes it returns on success. The store callback gives the same -1 in
    // SetOrCreateReportsTheCreation to set off a creation.
    EXPECT_EQ(getNum("nothing", &re, &im), -1);
}

// A store that fails for another reason than a missing variable is an
// error, and no variable is made for it.
TEST_P(VariablesTest, FailedStoreIsNotReportedAsSuccess) {
    bool created = false;
    // Callback 5 is the store and 45 the creation. Only -1 from the store means that the variable
    // is missing, so 2006 has to come back unchanged, and the flag shows whether 45 was reached in
    // spite of it.
    setCallbackService(5, [](CallbackCall&) -> ZULResult { return 2006; });
    setCallbackService(45, [&](CallbackCall&) -> ZULResult {
        created = true;
        return 0;
    });
    const double v = 1;
    EXPECT_EQ(PROBE_ROUTINE(*probe, SetOrCreateNumVar)("V_x", &v, 0), 2006);
    EXPECT_FALSE(created);
}

// After making the variable the value is stored again, but the result is
// the creation's: a second store that fails still gives 0, a creation that
// fails gives its code and no second store.
TEST_P(VariablesTest, SetOrCreateReportsTheCreation) {
    auto setNum = PROBE_ROUTINE(*probe, SetOrCreateNumVar);
    auto setInt = PROBE_ROUTINE(*probe, SetOrCreateIntVar);
    auto setComplex = PROBE_ROUTINE(*probe, SetOrCreateComplexVar);
    int stores = 0;
    // The first store in a case reports a missing variable and each later one fails with 2006. The
    // counter must therefore go back to 0 before every case, or the next setter would meet 2006 at
    // once and never create anything.
    setCallbackService(5, [&](CallbackCall&) -> ZULResult { return ++stores == 1 ? -1 : 2006; });
    const double v = 3, im = 4;
    struct Case {
        const char* name;
        // The three setters take different arguments; wrapping them gives one call shape that
        // needs only the name. The lambdas hold v and im by reference, so both must outlive the
        // table.
        std::function<int(const char*)> call;
        bool complex;
    };
    const Case cases[] = {
        {"V_num", [&](const char* n) { return setNum(n, &v, 0); }, false},
        {"V_int", [&](const char* n) { return setInt(n, 3, 0); }, false},
        {"V_cplx", [&](const char* n) { return setComplex(n, &v, &im, 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stores = 0;
        // Traced for "V_num": store 1 gives -1, the host's own callback 45 makes the variable,
        // store 2 gives 2006, and the setter still returns 0 with two stores counted.
        EXPECT_EQ(c.call(c.name), 0);
        EXPECT_EQ(stores, 2);
        const data::NumVar* made = data::findNumVar(data::root(), c.name);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->complex, c.complex);
    }
    // From here the creation itself fails. All three cases can share the name "V_refused" because
    // no variable is ever made under it, and one store is counted: the one that answered -1.
    setCallbackService(45, [](CallbackCall&) -> ZULResult { return 27; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stores = 0;
        EXPECT_EQ(c.call("V_refused"), 27);
        EXPECT_EQ(stores, 1);
    }
}

TEST_P(VariablesTest, GlobalsNeedVorn200AtTheOldLevels) {
    // The module loaded by the fixture has already met the normal host version, so it is dropped
    // first and loaded again once 1.9.0 is in place.
    probe.reset();
    ASSERT_TRUE(setHostVersion(1, 9, 0));
    probe = loadProbe(level());  // it refuses to start, but its library works
    ASSERT_TRUE(probe);
    // The last argument, 1, asks for a global variable. The old levels answer with the error and
    // must leave nothing behind; the newer ones create "S_x" even on this host.
    const int r = PROBE_ROUTINE(*probe, SetOrCreateStrVar)("S_x", "a", 1);
    EXPECT_EQ(r, oldLevel() ? VORN_ERR_VORN_TOO_OLD : 0);
    EXPECT_EQ(data::findStrVar(data::root(), "S_x") != nullptr, !oldLevel());
}

TEST_P(VariablesTest, SanitizeNameRepairsInPlace) {
    auto sanitize = PROBE_ROUTINE(*probe, SanitizeName);
    struct Case {
        std::string in;
        int number;
        std::string out;
        int changed;
    };
    const std::string forty(40, 'a');
    // Each row gives the input, the number for an empty name, the expected result and whether a
    // change is reported. Illegal bytes become underscores one by one, and a name that then does
    // not start with a letter gets an "X" in front: E9 't' E9 turns into "_t_" and then "X_t_".
    const Case cases[] = {
        {"", 3, "NoName3", 1},    {"1abc", 0, "X1abc", 1},
        {"a b-c", 0, "a_b_c", 1}, {forty, 0, forty.substr(0, 31), 1},
        {"X_1", 0, "X_1", 0},     {"\xE9t\xE9", 0, "X_t_", 1},
        {"_x", 0, "X_x", 1},
    };
    for (const Case& c : cases) {
        char buffer[64];
        // With the buffer full of '#', a missing terminator would show up as extra characters in
        // the comparison. The copy below takes size() + 1 bytes to bring the input's own
        // terminator along.
        std::memset(buffer, '#', sizeof buffer);
        std::memcpy(buffer, c.in.c_str(), c.in.size() + 1);
        EXPECT_EQ(sanitize(buffer, c.number), c.changed) << c.in;
        EXPECT_EQ(std::string(buffer), c.out) << c.in;
    }
    // A 31-character name that needs an "X" stays inside its 32 bytes.
    char tight[33];
    std::memset(tight, '#', sizeof tight);
    // The input is "9" and 30 b's, 31 characters and a terminator, which fills bytes 0 to 31.
    // Putting "X" in front pushes the last b out, leaving 29 of them, and byte 32 must still hold
    // its '#'.
    std::memcpy(tight, ("9" + std::string(30, 'b')).c_str(), 32);
    EXPECT_EQ(sanitize(tight, 0), 1);
    EXPECT_EQ(std::string(tight), "X9" + std::string(29, 'b'));
    EXPECT_EQ(tight[32], '#');
}

TEST_P(VariablesTest, NamesAreMadeLegalUniqueAndQuoted) {
    auto unique = PROBE_ROUTINE(*probe, MakeUniqueName);
    auto conflict = PROBE_ROUTINE(*probe, CheckNameConflict);
    auto quote = PROBE_ROUTINE(*probe, QuoteNameIfNeeded);
    auto legal = PROBE_ROUTINE(*probe, MakeHostLegalName);
    auto append = PROBE_ROUTINE(*probe, AppendQuotedName);

    ASSERT_EQ(data::createWave(data::root(), "wave0", 4, {3, 0, 0, 0}, false, nullptr), 0);
    char name[NAME_BUFFER_SIZE];
    int32_t suffix = 0;
    // The search starts at suffix 0, finds "wave0" taken and settles on "wave1". The suffix is
    // left one past the number used, ready for the next call.
    EXPECT_EQ(unique(UNIQUE_OBJECT_NAME, "wave", name, &suffix), 0);
    EXPECT_STREQ(name, "wave1");
    EXPECT_EQ(suffix, 2);

    // A folder's unique name passes over a folder that stands beside a wave
    // of its name, and over the wave's name alone.
    ASSERT_EQ(data::createFolder(data::root(), "dir0", nullptr), 0);
    ASSERT_EQ(data::createWave(data::root(), "dir0", 4, {1, 0, 0, 0}, false, nullptr), 0);
    ASSERT_EQ(data::createWave(data::root(), "dir1", 4, {1, 0, 0, 0}, false, nullptr), 0);
    suffix = 0;
    EXPECT_EQ(unique(UNIQUE_FOLDER_NAME, "dir", name, &suffix), 0);
    EXPECT_STREQ(name, "dir1");

    EXPECT_EQ(conflict(nullptr, OBJ_WAVE, "probe"), 0);  // a module's name holds none

    // Quoting works in place and adds two characters, hence the two extra bytes in the buffer.
    char quoted[NAME_BUFFER_SIZE + 2] = "my wave";
    EXPECT_EQ(quote(quoted), 0);
    EXPECT_STREQ(quoted, "'my wave'");
    char plain[NAME_BUFFER_SIZE + 2] = "wave0";
    quote(plain);
    EXPECT_STREQ(plain, "wave0");
    char text[64] = "Display ";
    append(text, "a b");
    EXPECT_STREQ(text, "Display 'a b'");

    char bad[NAME_BUFFER_SIZE] = "1 x";
    // With 0 as first argument the strict rules apply: the space becomes an underscore and the
    // leading digit gets an "X". With 1, as below, the space may stay and only the semicolon is
    // replaced.
    EXPECT_EQ(legal(0, bad, MAX_OBJ_NAME), 0);
    EXPECT_STREQ(bad, "X1_x");
    char liberal[NAME_BUFFER_SIZE] = "a b;c";
    EXPECT_EQ(legal(1, liberal, MAX_OBJ_NAME), 0);
    EXPECT_STREQ(liberal, "a b_c");
}

// Callback 150: 0 when the name is free for the kind in the folder (none:
// the current one), else non-zero. Waves, variables and strings share one
// name space, whatever kind holds the name; data folders have their own;
// an operation's name is taken for every kind.
TEST_P(VariablesTest, NameConflictsByFolderKindAndName) {
    auto conflict = PROBE_ROUTINE(*probe, CheckNameConflict);
    // The module has to stay loaded for the whole test, since the "Interpolate2" rows rely on its
    // operation.
    auto fixture = test::loadModule(test::testPluginPath("fixture.zul"));
    ASSERT_TRUE(fixture);
    data::Folder* sub = nullptr;
    ASSERT_EQ(data::createFolder(data::root(), "sub", &sub), 0);
    ASSERT_EQ(data::createWave(data::root(), "w", 4, {3, 0, 0, 0}, false, nullptr), 0);
    ASSERT_EQ(data::createNumVar(data::root(), "v", false, nullptr), 0);
    ASSERT_EQ(data::createStrVar(data::root(), "s", nullptr), 0);
    ASSERT_EQ(data::createWave(*sub, "inner", 4, {3, 0, 0, 0}, false, nullptr), 0);
    // A folder handle is the address of the Folder object, so the test can build one by a cast.
    const auto rootRef = reinterpret_cast<FolderHandle>(&data::root());
    const auto subRef = reinterpret_cast<FolderHandle>(sub);
    const struct {
        FolderHandle folder;
        int32_t kind;
        const char* name;
        int answer;
    } cases[] = {
        {nullptr, OBJ_WAVE, "w", 1},
        {nullptr, OBJ_NUMVAR, "w", 1},
        {nullptr, OBJ_STRVAR, "w", 1},
        {rootRef, OBJ_NUMVAR, "v", 1},
        {rootRef, OBJ_WAVE, "v", 1},
        {rootRef, OBJ_STRVAR, "s", 1},
        {rootRef, OBJ_NUMVAR, "s", 1},
        {rootRef, OBJ_WAVE, "free", 0},
        {rootRef, OBJ_WAVE, "sub", 0},
        {rootRef, OBJ_FOLDER, "sub", 1},
        {rootRef, OBJ_FOLDER, "w", 0},
        {rootRef, OBJ_FOLDER, "other", 0},
        {subRef, OBJ_WAVE, "w", 0},
        {subRef, OBJ_WAVE, "inner", 1},
        {subRef, OBJ_NUMVAR, "inner", 1},
        {rootRef, OBJ_WAVE, "inner", 0},
        {rootRef, OBJ_WAVE, "Interpolate2", 1},
        {subRef, OBJ_FOLDER, "Interpolate2", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(conflict(c.folder, c.kind, c.name), c.answer)
            << (c.folder == subRef ? "root:sub:" : "root:") << c.name << " kind " << c.kind;
    // No folder: the current one.
    data::setCurrent(*sub);
    EXPECT_EQ(conflict(nullptr, OBJ_WAVE, "inner"), 1);
    // The same question, no folder and the wave name "w", was answered 1 in the table while the
    // root was current.
    EXPECT_EQ(conflict(nullptr, OBJ_WAVE, "w"), 0);
    data::setCurrent(data::root());
}

TEST_P(VariablesTest, CreateValidDataObjectName) {
    auto valid = PROBE_ROUTINE(*probe, CreateValidDataObjectName);
    char out[NAME_BUFFER_SIZE];
    // Starting at -1, which is neither answer, reveals an output that the first call fails to
    // write.
    int changed = -1, overwrite = -1;

    // A base name with overwriting allowed: the suffix is appended.
    int32_t suffix = 0;
    // Of the four flags after the kind, the second allows overwriting and the third marks a base
    // name. A base name always receives its number, so "wave" becomes "wave0" and counts as
    // changed.
    ASSERT_EQ(valid(nullptr, "wave", out, &suffix, OBJ_WAVE, 1, 1, 1, 1, &changed, &overwrite), 0);
    EXPECT_STREQ(out, "wave0");
    EXPECT_EQ(suffix, 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(overwrite, 0);

    // An existing wave with overwriting allowed keeps its name.
    ASSERT_EQ(data::createWave(data::root(), "data", 4, {3, 0, 0, 0}, false, nullptr), 0);
    suffix = 0;
    // Emptied here so that the check after this call, and the single line expected for "gain", see
    // no earlier text.
    clearHistory();
    ASSERT_EQ(valid(nullptr, "data", out, &suffix, OBJ_WAVE, 1, 1, 0, 1, &changed, &overwrite), 0);
    EXPECT_STREQ(out, "data");
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(overwrite, 1);
    EXPECT_EQ(history(), "");

    // A wave named like a variable: a new name and one history line.
    ASSERT_EQ(data::createNumVar(data::root(), "gain", false, nullptr), 0);
    suffix = 0;
    ASSERT_EQ(valid(nullptr, "gain", out, &suffix, OBJ_WAVE, 1, 0, 0, 1, &changed, &overwrite), 0);
    EXPECT_STREQ(out, "gain0");
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(overwrite, 0);
    EXPECT_EQ(history(), "Wave 'gain' changed to 'gain0' because of a conflict.\r");

    // Overwriting allowed but the name taken by a string: numbered, with a
    // 30-character name cut to 28 before "100".
    const std::string longName(30, 's');
    ASSERT_EQ(data::createStrVar(data::root(), longName, nullptr), 0);
    // Three digits after 30 characters would make 33, over the limit of 31, so the base gives way:
    // 28 + 3 = 31.
    suffix = 100;
    ASSERT_EQ(
        valid(nullptr, longName.c_str(), out, &suffix, OBJ_WAVE, 1, 1, 0, 1, &changed, &overwrite),
        0);
    EXPECT_EQ(std::string(out), std::string(28, 's') + "100");
    EXPECT_EQ(suffix, 101);

    // Overwriting allowed and the name taken by an operation: numbered until free.
    {
        auto fixture = test::loadModule(test::testPluginPath("fixture.zul"));
        ASSERT_TRUE(fixture);
        suffix = 0;
        ASSERT_EQ(valid(nullptr, "Interpolate2", out, &suffix, OBJ_WAVE, 1, 1, 0, 1, &changed,
                        &overwrite),
                  0);
        // This is the name followed by suffix 0, not a number twenty.
        EXPECT_STREQ(out, "Interpolate20");
        EXPECT_EQ(overwrite, 0);
    }

    // In another folder, which is current only during the call.
    data::Folder* sub = nullptr;
    ASSERT_EQ(data::createFolder(data::root(), "sub", &sub), 0);
    ASSERT_EQ(data::createNumVar(*sub, "gain", false, nullptr), 0);
    suffix = 5;
    // Overwriting is off, so even a variable of the same kind forces a new name, numbered from the
    // suffix passed in.
    ASSERT_EQ(valid(reinterpret_cast<FolderHandle>(sub), "gain", out, &suffix, OBJ_NUMVAR, 0, 0, 0,
                    0, &changed, &overwrite),
              0);
    EXPECT_STREQ(out, "gain5");
    EXPECT_EQ(&data::current(), &data::root());
}

TEST_P(VariablesTest, ListsOfWavesVariablesAndStrings) {
    for (const char* w : {"alpha", "beta", "alpha2"})
        ASSERT_EQ(data::createWave(data::root(), w, 4, {4, 0, 0, 0}, false, nullptr), 0);
    ASSERT_EQ(data::createWave(data::root(), "img", 2, {4, 4, 0, 0}, false, nullptr), 0);
    ASSERT_EQ(data::createNumVar(data::root(), "x1", false, nullptr), 0);
    ASSERT_EQ(data::createNumVar(data::root(), "z1", true, nullptr), 0);
    ASSERT_EQ(data::createStrVar(data::root(), "s1", nullptr), 0);

    // One handle serves all the lists; each call replaces the former text. Every item is followed
    // by the separator, the last one too.
    HostHandle list = memory::newHandle(0);
    auto text = [&] { return memory::handleText(list); };
    EXPECT_EQ(PROBE_ROUTINE(*probe, WaveList)(list, "alpha*", ";", ""), 0);
    EXPECT_EQ(text(), "alpha;alpha2;");
    EXPECT_EQ(PROBE_ROUTINE(*probe, WaveList)(list, "*", ";", "DIMS:2"), 0);
    EXPECT_EQ(text(), "img;");
    // A leading "!" inverts the pattern, leaving the waves that do not start with "a".
    EXPECT_EQ(PROBE_ROUTINE(*probe, WaveList)(list, "!a*", ",", ""), 0);
    EXPECT_EQ(text(), "beta,img,");
    EXPECT_EQ(PROBE_ROUTINE(*probe, VariableList)(list, "*", ";", VAR_COMPLEX), 0);
    EXPECT_EQ(text(), "z1;");
    EXPECT_EQ(PROBE_ROUTINE(*probe, StringList)(list, "*", ";"), 0);
    EXPECT_EQ(text(), "s1;");

    setSymbolicPath("data", "C:\\data");
    EXPECT_EQ(PROBE_ROUTINE(*probe, PathList)(list, "d*", ";", ""), 0);
    EXPECT_EQ(text(), "data;");
    char folder[FILE_PATH_BUFFER_SIZE];
    // Path names are matched without regard to case: "DATA" finds "data".
    EXPECT_EQ(PROBE_ROUTINE(*probe, GetPathInfo2)("DATA", folder), 0);
    EXPECT_STREQ(folder, "C:\\data");
    EXPECT_NE(PROBE_ROUTINE(*probe, GetPathInfo2)("nowhere", folder), 0);
    memory::disposeHandle(list);
}

TEST_P(VariablesTest, ColourTables) {
    char name[NAME_BUFFER_SIZE];
    int count = 0;
    while (PROBE_ROUTINE(*probe, GetColorTableName)(count, name) == 0) ++count;
    EXPECT_GE(count, 8);
    EXPECT_STREQ(name, "");  // emptied past the last table

    // A non-null start value proves that a failed search clears the pointer.
    void* table = reinterpret_cast<void*>(1);
    EXPECT_NE(PROBE_ROUTINE(*probe, FindColorTable)("NoSuchTable", &table), 0);
    EXPECT_EQ(table, nullptr);
    ASSERT_EQ(PROBE_ROUTINE(*probe, FindColorTable)("grays", &table), 0);
    int32_t colors = 0;
    ASSERT_EQ(PROBE_ROUTINE(*probe, DescribeColorTable)(table, name, &colors), 0);
    EXPECT_STREQ(name, "Grays");
    ASSERT_GT(colors, 1);
    ColorTableEntry ends[2];
    // Both ends of the index range are included, so 0 to 1 fills the two entries.
    ASSERT_EQ(PROBE_ROUTINE(*probe, GetColorTableColors)(table, 0, 1, 0, ends), 0);
    EXPECT_EQ(ends[0].red, 0);
    ColorTableEntry last;
    ASSERT_EQ(PROBE_ROUTINE(*probe, GetColorTableColors)(table, colors - 1, colors - 1, 0, &last),
              0);
    EXPECT_EQ(last.red, 65535);
    EXPECT_EQ(last.blue, 65535);
    // The last valid index is colors - 1, so a range ending at colors must be refused.
    EXPECT_NE(PROBE_ROUTINE(*probe, GetColorTableColors)(table, 0, colors, 0, ends), 0);
}

// Runs every TEST_P above once for each library level, which is what level() and oldLevel() tell
// apart.
INSTANTIATE_PER_LEVEL(VariablesTest);

}  // namespace
