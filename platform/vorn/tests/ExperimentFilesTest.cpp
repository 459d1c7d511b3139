// Browsing packed experiment files: the file format, the folder numbers of
// the path exports, and callbacks 153 to 155 called through the host-support
// library inside a started probe module, as a browser calls them.
#include "hostsupport/NumberTypes.h"
#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Memory.h"
#include "vorn/ModuleFixture.h"
#include "vorn/PackedExperiment.h"
#include "vorn/WaveHeader.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using namespace vorn;

// Offsets of the load block and of the records, as the module reads them.
constexpr size_t kBlockSize = 978;
// Handle fields take the width of a pointer while the fields around them stay at fixed offsets, so
// anything that directly follows a handle has to be placed with this.
constexpr size_t kPtr = sizeof(void*);
// The flag that asks for a whole folder sits right behind the sibling handle at 56: at 60 with
// four-byte pointers, at 64 with eight-byte ones.
constexpr size_t kLoadFolderAt = 56 + kPtr;

// Source of fixture.vxp, and nearly every count and index in the tests below rests on it. The top
// folder has five objects and two folders. Alpha gives no values, so its points hold their own
// index, and a variable with two numbers, such as beta, is complex. Adding, moving or renaming an
// entry shifts those expectations and the byte offsets in DamagedFilesAreRefused.
const char* const kFixture = R"(# names sort otherwise than they were made
wave w0 float 5 = 0 0.5 1 1.5 2
variable zeta 3.5
string banner Hello there
wave Alpha double 3
scale 0 0.25 10
units 0 s
note made by hand
variable beta 1 2
folder sub
  wave image int16 3 2 = 1 2 3 4 5 6
  variable gain 2.5
  variable phase 1 2
  string remark second
end
folder empty
end
)";

int32_t word(const char* p, size_t at) {
    int32_t v;
    std::memcpy(&v, p + at, sizeof v);
    return v;
}

// No bounds are checked: the four bytes from the offset on have to lie inside the block or the
// record.
void setWord(char* p, size_t at, int32_t v) {
    std::memcpy(p + at, &v, sizeof v);
}

// The copy goes through memcpy because a handle may stand at an address that does not suit its
// type: the preview's result is at offset 946, which is not a multiple of four.
HostHandle handleAt(const char* p, size_t at) {
    HostHandle h;
    std::memcpy(&h, p + at, sizeof h);
    return h;
}

// Starts the probe module for each test and drives its exports in the order a browser would:
// chooseFile fills the block, open() fills reference and tree from it, marks are set directly in
// the records of the tree, loadInto reads them, and end closes the experiment. All these steps
// share the one block, so a switch set for one call stays set for the next until chooseFile clears
// it.
class ExperimentFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetHost();
        // A fatal failure here keeps the test body from running, so no test calls through the
        // function pointers while they are still null.
        probe = test::loadModule(test::testPluginPath("probe5x.zul"));
        ASSERT_TRUE(probe && probe->started());
        begin = test::exportedRoutine<int(void*, ZULItem, ZULItem)>(*probe, "BeginExperimentLoad");
        load = test::exportedRoutine<int(void*, ZULItem, ZULItem, ZULItem)>(*probe,
                                                                            "LoadExperimentItems");
        end = test::exportedRoutine<int(void*, ZULItem, ZULItem)>(*probe, "EndExperimentLoad");
        dirNumbers = test::exportedRoutine<int32_t(const char*, int32_t*, int32_t*)>(
            *probe, "GetVRefNumAndDirIDFromWinMacDirPath");
        fileNumbers = test::exportedRoutine<int32_t(const char*, int32_t*, int32_t*, char*)>(
            *probe, "GetVRefNumDirIDAndLeafNameFromWinMacPathAndLeafName");
        folder = executableFolder() + "experiments\\";
        // The result is ignored because the folder is usually there from an earlier test. If it
        // could not be made, the write below fails and stops the test.
        CreateDirectoryA(folder.c_str(), nullptr);
        ASSERT_EQ(writePackedExperiment(folder + "fixture.vxp", kFixture), 0);
    }
    void TearDown() override {
        // Released by hand so that the module goes while the host's state still stands. Left to
        // the destructor of the fixture, it would go only after resetHost.
        probe.reset();
        test::resetHost();
    }

    // Fills the block as the browser does for a file of the folder.
    void chooseFile(const std::string& leaf) {
        // Switches and numbers left by an earlier call are wiped, so a test can choose again after
        // spoiling the block.
        std::memset(block, 0, sizeof block);
        int32_t volume = 0, dir = 0;
        char leafOut[256] = "";
        ASSERT_EQ(fileNumbers((folder + leaf).c_str(), &volume, &dir, leafOut), 0);
        EXPECT_STREQ(leafOut, leaf.c_str());
        // The first word has to be 1000; with 999 the opening is refused as a bad load block.
        setWord(block, 0, 1000);
        // The name has the 256 bytes from 8 up to the volume number at 264, the same size as
        // leafOut.
        std::strcpy(block + 8, leafOut);
        setWord(block, 264, volume);
        setWord(block, 268, dir);
        // Switches that start out on. The tests that zero them show that 328 admits waves and 332
        // numeric variables.
        for (size_t at : {284, 288, 328, 332, 336}) setWord(block, at, 1);
    }
    // Both results come back through the members, so a second open() overwrites the first pair; a
    // test that needs both has to save them. After a refusal they are 0 and null.
    int open() { return begin(block, ToItem(&reference), ToItem(&tree)); }
    // A null destination is accepted only when word 344 of the block asks for a preview; the
    // result is then a handle at offset 946 of the block.
    int loadInto(data::Folder* into) {
        return load(block, ToItem(static_cast<long long>(reference)), ToItem(tree), ToItem(into));
    }

    // The object record of a folder record by name; null when none.
    char* objectNamed(HostHandle folderRecord, const std::string& name) {
        // The object count is at 104 and the object records follow from 108, each 308 bytes long.
        // The record at index 3, for instance, starts at 108 + 924 = 1032.
        const int32_t count = word(*folderRecord, 104);
        for (int32_t i = 0; i < count; ++i) {
            // Points into the folder record itself, not at a copy, so a mark written through it is
            // what the next load sees. Callers write without a check, so the name they ask for has
            // to exist.
            char* o = *folderRecord + 108 + 308 * i;
            if (name == o + 264) return o;
        }
        return nullptr;
    }
    HostHandle child(HostHandle parent, const std::string& name) {
        // The handle at 48 leads to the first child and the one at 56 to the next sibling. A
        // record begins with its name, so the text can be compared at offset 0. Only direct
        // children are searched.
        for (HostHandle c = handleAt(*parent, 48); c; c = handleAt(*c, 56))
            if (name == *c) return c;
        return nullptr;
    }

    std::unique_ptr<ZulModule> probe;
    int (*begin)(void*, ZULItem, ZULItem) = nullptr;
    int (*load)(void*, ZULItem, ZULItem, ZULItem) = nullptr;
    int (*end)(void*, ZULItem, ZULItem) = nullptr;
    int32_t (*dirNumbers)(const char*, int32_t*, int32_t*) = nullptr;
    int32_t (*fileNumbers)(const char*, int32_t*, int32_t*, char*) = nullptr;
    std::string folder;
    // Handed to the module by address in each call; the host also leaves the handle of a previewed
    // object in it.
    char block[kBlockSize] = {};
    int32_t reference = 0;
    HostHandle tree = nullptr;
};

TEST(PackedExperimentFormat, RoundTripKeepsEverything) {
    packed::Folder root;
    ASSERT_TRUE(packed::parseDescription(kFixture, root, nullptr));
    const std::vector<unsigned char> bytes = packed::encode(root);
    packed::Folder back;
    ASSERT_EQ(packed::decode(bytes.data(), bytes.size(), back), packed::Status::ok);
    // Encoding the decoded tree again compares everything the format stores at once; the checks
    // below then show that the values were also right to begin with.
    EXPECT_EQ(packed::encode(back), bytes);
    ASSERT_EQ(back.objects.size(), 5u);
    // Index 3 because objects keep the order of the description: w0, zeta, banner, Alpha, beta.
    const packed::Object& alpha = back.objects[3];
    EXPECT_EQ(alpha.name, "Alpha");
    EXPECT_EQ(alpha.numType, NT_FP64);
    EXPECT_EQ(alpha.deltas[0], 0.25);
    EXPECT_EQ(alpha.offsets[0], 10);
    EXPECT_EQ(alpha.units[0], "s");
    EXPECT_EQ(alpha.note, "made by hand");
    double values[3];
    // The points are kept as raw bytes, so they are copied out as three doubles.
    std::memcpy(values, alpha.data.data(), sizeof values);
    EXPECT_EQ(values[2], 2);  // point i holds i
    EXPECT_TRUE(back.objects[4].complex);
    EXPECT_EQ(back.objects[4].im, 2);
    EXPECT_EQ(back.objects[2].text, "Hello there");
    ASSERT_EQ(back.folders.size(), 2u);
    // Dimensions that the wave lacks have size 0.
    EXPECT_EQ(back.folders[0].objects[0].sizes, (std::array<int32_t, 4>{3, 2, 0, 0}));
}

TEST(PackedExperimentFormat, DamagedFilesAreRefused) {
    packed::Folder root;
    ASSERT_TRUE(packed::parseDescription(kFixture, root, nullptr));
    const std::vector<unsigned char> good = packed::encode(root);
    packed::Folder out;
    // Every truncation.
    for (size_t n = 0; n < good.size(); ++n)
        ASSERT_EQ(packed::decode(good.data(), n, out), packed::Status::malformed) << n;
    // Changed bytes: the magic word, the version, a trailing byte, a name
    // length, an object count past the end, a wave's byte count.
    struct Damage {
        size_t at;
        unsigned char value;
    };
    // The offsets follow from the first bytes of the fixture: the root name's length at 8, its
    // four letters at 12, the object count at 16, then the first object with its kind at 20 and
    // its name length at 24.
    const size_t rootName = 8, objectCount = 16, firstKind = 20, firstName = 24;
    // Each entry changes one byte of a fresh copy. The 0x7F goes into the high byte of the object
    // count, turning 5 into 0x7F000005, far more than the file can hold. The last offset works out
    // as 138 and counts the two letters of w0, so renaming that wave moves it.
    for (const Damage& d :
         std::vector<Damage>{{0, 'X'},
                             {4, 2},
                             {rootName, 0},
                             {rootName, 200},
                             {objectCount + 3, 0x7F},
                             {firstKind, 2},
                             {firstName, 40},
                             {firstName + 4 + 2 + 4 + 16 + 64 + 5 * 4 + 4, 0x10}}) {
        std::vector<unsigned char> bad = good;
        bad[d.at] = d.value;
        EXPECT_EQ(packed::decode(bad.data(), bad.size(), out), packed::Status::malformed) << d.at;
    }
    // The decoder has to use up the input exactly; a single byte left over is refused even though
    // all before it is valid.
    std::vector<unsigned char> longer = good;
    longer.push_back(0);
    EXPECT_EQ(packed::decode(longer.data(), longer.size(), out), packed::Status::malformed);
}

TEST(PackedExperimentFormat, BadDescriptionsNameTheLine) {
    packed::Folder root;
    std::string error;
    // Each text is put on the second line, behind a comment line, so the expected number also
    // proves that comment lines are counted.
    for (const char* text : {"wave w float", "wave w single 3", "wave w float 2 = 1", "units 0 s",
                             "folder a", "end", "variable v x", "frobnicate"}) {
        EXPECT_FALSE(packed::parseDescription(std::string("# first\n") + text, root, &error))
            << text;
        // An unclosed folder shows only when the text runs out, so its line number is not checked
        // here.
        if (std::string(text) != "folder a") {
            EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
        }
    }
}

TEST_F(ExperimentFilesTest, FolderNumbersRoundTrip) {
    int32_t volume = 0, dir = 0, volume2 = 0, dir2 = 0;
    ASSERT_EQ(dirNumbers(folder.c_str(), &volume, &dir), 0);
    EXPECT_EQ(folderOfNumbers(volume, dir), folder);
    // The same folder by another spelling, and through a file in it.
    std::string upperCase = folder;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char may hold for letters outside ASCII.
    for (char& c : upperCase) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(dirNumbers(upperCase.c_str(), &volume2, &dir2), 0);
    EXPECT_EQ(std::make_pair(volume2, dir2), std::make_pair(volume, dir));
    char leaf[256] = "x";
    EXPECT_EQ(fileNumbers((folder + "fixture.vxp").c_str(), &volume2, &dir2, leaf), 0);
    EXPECT_EQ(std::make_pair(volume2, dir2), std::make_pair(volume, dir));
    EXPECT_STREQ(leaf, "fixture.vxp");
    // Another folder gets other numbers.
    ASSERT_EQ(dirNumbers(executableFolder().c_str(), &volume2, &dir2), 0);
    // Only the folder number is required to differ; both folders lie on the same volume.
    EXPECT_NE(dir2, dir);
    EXPECT_EQ(folderOfNumbers(volume2, dir2), executableFolder());
    // Refusals clear the outputs.
    const struct {
        std::string path;
        int32_t error;
    } bad[] = {{folder + "missing\\", 608}, {folder.substr(0, folder.size() - 1), 9080}};
    // The first path does not exist. The second is the existing folder without its final
    // backslash, a form that the export refuses with a different code.
    for (const auto& b : bad) {
        EXPECT_EQ(dirNumbers(b.path.c_str(), &volume2, &dir2), b.error) << b.path;
        EXPECT_EQ(dir2, 0);
    }
    EXPECT_EQ(fileNumbers((folder + "missing\\f.vxp").c_str(), &volume2, &dir2, leaf), 608);
    // The buffer held "fixture.vxp" from the successful call above, so the empty text shows that
    // the refusal cleared it.
    EXPECT_STREQ(leaf, "");
    // A path that ends in a backslash has no file name to split off.
    EXPECT_EQ(fileNumbers(folder.c_str(), &volume2, &dir2, leaf), 9080);
    // A folder number that was not given out yields an empty path.
    EXPECT_EQ(folderOfNumbers(volume, 99999), "");
}

TEST_F(ExperimentFilesTest, OpeningGivesTheTreeOfRecords) {
    chooseFile("fixture.vxp");
    ASSERT_EQ(open(), 0);
    EXPECT_NE(reference, 0);
    ASSERT_TRUE(tree);
    // The host's record of what callback 153 received equals the whole block, byte for byte, so
    // nothing was lost or changed on the way through the library.
    EXPECT_EQ(experimentBlock(153), std::vector<unsigned char>(block, block + kBlockSize));
    EXPECT_EQ(openExperiments(), 1);

    // The top record: "root", its objects in the file's order.
    EXPECT_STREQ(*tree, "root");
    // Fatal on a mismatch, because the loop below steps through five records and would otherwise
    // read past the end of the handle.
    ASSERT_EQ(word(*tree, 104), 5);
    // The handle is exactly as long as its contents: 108 + 1540 = 1648 bytes for five objects.
    EXPECT_EQ(memory::handleSize(tree), 108 + 308 * 5);
    // Nothing is marked after opening, neither the folder here nor the objects below; the browser
    // sets the marks.
    EXPECT_EQ(word(*tree, kLoadFolderAt), 0);
    const struct {
        const char* name;
        int32_t kind;
    } objects[] = {{"w0", 1}, {"zeta", 3}, {"banner", 4}, {"Alpha", 1}, {"beta", 3}};
    for (int i = 0; i < 5; ++i) {
        const char* o = *tree + 108 + 308 * i;
        EXPECT_STREQ(o + 264, objects[i].name);
        EXPECT_EQ(word(o, 260), objects[i].kind);
        EXPECT_EQ(word(o, 300), 0);
    }
    // The child folders: first child, then its sibling; no further links.
    HostHandle sub = handleAt(*tree, 48);
    ASSERT_TRUE(sub);
    EXPECT_EQ(handleAt(*tree, 56), nullptr);
    EXPECT_STREQ(*sub, "sub");
    EXPECT_EQ(word(*sub, 104), 4);
    EXPECT_EQ(memory::handleSize(sub), 108 + 308 * 4);
    EXPECT_EQ(handleAt(*sub, 48), nullptr);
    // The second folder hangs on the first as its sibling; the parent links only to the first.
    HostHandle empty = handleAt(*sub, 56);
    ASSERT_TRUE(empty);
    EXPECT_STREQ(*empty, "empty");
    EXPECT_EQ(word(*empty, 104), 0);
    EXPECT_EQ(memory::handleSize(empty), 108);
    EXPECT_EQ(handleAt(*empty, 56), nullptr);
}

TEST_F(ExperimentFilesTest, OpeningRefusesWhatItCannotRead) {
    {
        // The inner braces close the stream, so the text is on disk before the host reads it.
        std::ofstream bad(folder + "bad.vxp", std::ios::binary);
        bad << "VXPJ not at all";
    }
    // Taken before the first attempt, so the comparison at the end shows that no refused opening
    // kept a handle.
    const memory::Ledger before = memory::ledger();
    const struct {
        const char* leaf;
        int32_t error;
    } cases[] = {{"missing.vxp", 608}, {"bad.vxp", VORN_ERR_BAD_EXPERIMENT_FILE}};
    for (const auto& c : cases) {
        std::memset(block, 0, sizeof block);
        chooseFile("fixture.vxp");
        // Only the name is swapped, after the folder numbers were found through the good file, so
        // the error comes from the opening and not from the path export.
        std::strcpy(block + 8, c.leaf);
        // A value that cannot pass for a cleared one, so that the 0 below proves the refusal wrote
        // it.
        reference = 7;
        EXPECT_EQ(open(), c.error) << c.leaf;
        EXPECT_EQ(reference, 0);
        EXPECT_EQ(tree, nullptr);
    }
    // A truncated copy of a good file.
    std::ifstream in(folder + "fixture.vxp", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The temporary stream is closed at the end of this statement, so the half file is complete
    // before it is opened.
    std::ofstream(folder + "short.vxp", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    chooseFile("short.vxp");
    EXPECT_EQ(open(), VORN_ERR_BAD_EXPERIMENT_FILE);
    // Numbers the host never gave, and a block of another version.
    chooseFile("fixture.vxp");
    setWord(block, 268, 424242);
    EXPECT_EQ(open(), VORN_ERR_NO_DIRECTORY);
    chooseFile("fixture.vxp");
    setWord(block, 0, 999);
    EXPECT_EQ(open(), VORN_ERR_BAD_LOAD_BLOCK);
    EXPECT_EQ(openExperiments(), 0);
    EXPECT_EQ(memory::ledger().handles, before.handles);
}

TEST_F(ExperimentFilesTest, AChosenFolderReadsItsExperimentFile) {
    const std::string unpacked = folder + "unpacked\\";
    CreateDirectoryA(unpacked.c_str(), nullptr);
    ASSERT_EQ(writePackedExperiment(unpacked + "experiment.vxp", "variable only 1\n"), 0);
    std::memset(block, 0, sizeof block);
    int32_t volume = 0, dir = 0;
    ASSERT_EQ(dirNumbers(unpacked.c_str(), &volume, &dir), 0);
    setWord(block, 0, 1000);
    // With this word set, the choice is a folder: its numbers go to 272 and 276 instead of 264 and
    // 268, the name at 8 stays empty, and the host finds experiment.vxp in the folder by itself.
    setWord(block, 4, 1);
    setWord(block, 272, volume);
    setWord(block, 276, dir);
    ASSERT_EQ(open(), 0);
    ASSERT_EQ(word(*tree, 104), 1);
    EXPECT_STREQ(*tree + 108 + 264, "only");
    EXPECT_EQ(end(block, ToItem(static_cast<long long>(reference)), ToItem(tree)), 0);
}

TEST_F(ExperimentFilesTest, LoadingIntoAFolderTakesWhatIsMarked) {
    chooseFile("fixture.vxp");
    ASSERT_EQ(open(), 0);
    data::Folder* into = nullptr;
    ASSERT_EQ(data::createFolder(data::root(), "loaded", &into), 0);
    // A wave of the top folder, a variable of a sub-folder (it comes into the
    // destination itself), and the whole folder "sub" (with variables
    // excluded by the block).
    setWord(objectNamed(tree, "w0"), 300, 1);
    setWord(objectNamed(tree, "banner"), 300, 1);
    HostHandle sub = child(tree, "sub");
    setWord(objectNamed(sub, "remark"), 300, 1);
    ASSERT_EQ(loadInto(into), 0);
    EXPECT_EQ(experimentBlock(154), std::vector<unsigned char>(block, block + kBlockSize));
    ASSERT_TRUE(data::findWave(*into, "w0"));
    EXPECT_EQ(test::waveValues(data::findWave(*into, "w0")),
              (std::vector<double>{0, 0.5, 1, 1.5, 2}));
    ASSERT_TRUE(data::findStrVar(*into, "banner"));
    EXPECT_EQ(data::strVarText(*data::findStrVar(*into, "banner")), "Hello there");
    ASSERT_TRUE(data::findStrVar(*into, "remark"));
    EXPECT_EQ(data::countObjects(*into, data::KIND_WAVE), 1);
    // The string came out of "sub", yet no sub-folder was made: marking a single object does not
    // bring its folder along.
    EXPECT_EQ(into->children().size(), 0u);

    // The whole sub-folder, without numeric variables; the marks of the
    // first load are cleared as the browser clears them.
    setWord(objectNamed(tree, "w0"), 300, 0);
    setWord(objectNamed(tree, "banner"), 300, 0);
    setWord(objectNamed(sub, "remark"), 300, 0);
    // One flag on the folder record takes in the whole folder, although none of its objects is
    // marked.
    setWord(*sub, kLoadFolderAt, 1);
    setWord(block, 332, 0);
    ASSERT_EQ(loadInto(into), 0);
    ASSERT_EQ(into->children().size(), 1u);
    data::Folder& loadedSub = *into->children()[0];
    EXPECT_EQ(loadedSub.name(), "sub");
    data::Wave* image = data::findWave(loadedSub, "image");
    ASSERT_TRUE(image);
    EXPECT_EQ(waveNumType(image->handle), 0x10);
    EXPECT_EQ(waveDimSizes(image->handle), (std::array<int32_t, 4>{3, 2, 0, 0}));
    EXPECT_EQ(test::waveValues(image), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    // Both gain and phase stay out while the wave and the string arrive, so the switch at 332
    // holds back numeric variables alone.
    EXPECT_EQ(data::countObjects(loadedSub, data::KIND_NUMVAR), 0);
    EXPECT_EQ(data::countObjects(loadedSub, data::KIND_STRVAR), 1);

    // Again with variables: the folder is merged into, the complex value
    // arrives, and a name taken by another kind is refused.
    setWord(block, 332, 1);
    // The wave and the string from the load before are still there; meeting an object of the same
    // kind is no error.
    ASSERT_EQ(loadInto(into), 0);
    EXPECT_EQ(into->children().size(), 1u);
    data::NumVar* phase = data::findNumVar(loadedSub, "phase");
    ASSERT_TRUE(phase);
    EXPECT_TRUE(phase->complex);
    EXPECT_EQ(std::make_pair(phase->re, phase->im), std::make_pair(1.0, 2.0));
    data::NumVar* gain = data::findNumVar(loadedSub, "gain");
    ASSERT_TRUE(gain);
    EXPECT_FALSE(gain->complex);
    EXPECT_EQ(gain->re, 2.5);
    // The folder's flag is taken back so that zeta is the only thing marked for the next load.
    setWord(*sub, kLoadFolderAt, 0);
    data::Wave* taken = nullptr;
    // The file's zeta is a variable, so a wave of that name in the destination makes the clash.
    ASSERT_EQ(data::createWave(*into, "zeta", 4, {1, 0, 0, 0}, false, &taken), 0);
    setWord(objectNamed(tree, "zeta"), 300, 1);
    EXPECT_EQ(loadInto(into), data::ERR_NAME_IN_USE);
    // A destination that is no data folder, or none without a preview.
    EXPECT_EQ(loadInto(reinterpret_cast<data::Folder*>(block)), data::ERR_NO_FOLDER);
    EXPECT_EQ(loadInto(nullptr), VORN_ERR_NO_LOAD_DESTINATION);
}

// A load that stops at a name the experiment refuses says in the history
// which object or folder of the file it was loading and under which name;
// what came before it stays loaded.
TEST_F(ExperimentFilesTest, ALoadStoppedAtANameNamesTheObjectAndTheName) {
    // Each entry of the top folder serves one case below. In "sub" the wave stands before the
    // variable, so there is something loaded before the stop.
    ASSERT_EQ(writePackedExperiment(folder + "names.vxp",
                                    "string label x\nvariable sin 1\nfolder sub\n"
                                    "wave image double 2\n"
                                    "variable gain 2\nend\nfolder Print\nend\n"),
              0);
    chooseFile("names.vxp");
    ASSERT_EQ(open(), 0);
    data::Folder* into = nullptr;
    ASSERT_EQ(data::createFolder(data::root(), "loaded", &into), 0);
    // Prepares the clashes: a wave gain where the file has a variable gain, and a folder Print
    // that already exists, so that loading the file's folder Print goes through with no error and
    // no message.
    ASSERT_EQ(test::run("NewDataFolder root:loaded:sub; Make root:loaded:sub:gain; "
                        "NewDataFolder root:loaded:Print"),
              0);
    const struct {
        const char* object;  // an object of the top folder, or a folder
        int32_t err;
        const char* history;
    } cases[] = {
        // A command's or a function's name says so.
        {"label", VORN_ERR_LOAD_COMMAND_NAME,
         "Loading the string variable root:label of the experiment file as root:loaded:label "
         "failed: The name is a command or function name.\r"},
        {"sin", VORN_ERR_LOAD_COMMAND_NAME,
         "Loading the numeric variable root:sin of the experiment file as root:loaded:sin "
         "failed: The name is a command or function name.\r"},
        {"sub", data::ERR_NAME_IN_USE,
         "Loading the numeric variable root:sub:gain of the experiment file as "
         "root:loaded:sub:gain failed: The name is already in use.\r"},
        {"Print", 0, ""},
    };
    for (const auto& c : cases) {
        // Null means that the name is not a folder of the file, and the mark then goes on the
        // object instead.
        HostHandle folderRecord = child(tree, c.object);
        if (folderRecord)
            setWord(*folderRecord, kLoadFolderAt, 1);
        else
            setWord(objectNamed(tree, c.object), 300, 1);
        clearHistory();
        EXPECT_EQ(loadInto(into), c.err) << c.object;
        EXPECT_EQ(history(), c.history) << c.object;
        // The mark is taken back, or the next case would stop at this one's name again.
        if (folderRecord)
            setWord(*folderRecord, kLoadFolderAt, 0);
        else
            setWord(objectNamed(tree, c.object), 300, 0);
    }
    data::Folder* sub = data::findFolderByPath(*into, ":sub", nullptr);
    ASSERT_TRUE(sub);
    EXPECT_TRUE(data::findWave(*sub, "image"));
    // The gain made beforehand is still the wave; the refused variable did not replace it.
    EXPECT_EQ(data::findObject(*sub, "gain").kind, data::KIND_WAVE);
}

TEST_F(ExperimentFilesTest, PreviewLoadsOneObjectIntoMemory) {
    chooseFile("fixture.vxp");
    ASSERT_EQ(open(), 0);
    setWord(block, 344, 1);
    // Compared at the end: no preview, whatever its kind, may count as a change of the
    // experiment's data.
    const int changes = data::changesCount();
    // Marks one object, loads it and takes the mark back, so each call previews exactly one. The
    // returned handle belongs to the caller: waves go back through the module's DeleteWave, other
    // values through disposeHandle.
    auto previewOf = [&](HostHandle folderRecord, const char* name) {
        char* o = objectNamed(folderRecord, name);
        setWord(o, 300, 1);
        // Filled with junk so that a null read back afterwards was written by the load and is not
        // just left over from a cleared block.
        std::memset(block + 946, 0xAB, kPtr);
        const int err = loadInto(nullptr);
        setWord(o, 300, 0);
        EXPECT_EQ(err, 0) << name;
        return handleAt(block, 946);
    };

    // A wave: free, in no data folder, until the module kills it.
    HostHandle wave = previewOf(child(tree, "sub"), "image");
    data::Wave* w = data::waveFromHandle(wave);
    ASSERT_TRUE(w);
    EXPECT_TRUE(data::isFreeWave(*w));
    EXPECT_EQ(freeWaveCount(), 1);
    EXPECT_EQ(test::waveValues(w), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(data::countObjects(data::root(), data::KIND_WAVE), 0);
    HostHandle alpha = previewOf(tree, "Alpha");
    double delta = 0, offset = 0;
    waveDimScale(alpha, 0, delta, offset);
    EXPECT_EQ(std::make_pair(delta, offset), std::make_pair(0.25, 10.0));
    EXPECT_EQ(memory::handleText(data::waveFromHandle(alpha)->note), "made by hand");
    auto deleteWave = test::exportedRoutine<int(WaveHandle)>(*probe, "DeleteWave");
    EXPECT_EQ(deleteWave(wave), 0);
    EXPECT_EQ(deleteWave(alpha), 0);
    EXPECT_EQ(freeWaveCount(), 0);

    // A complex variable: its value as NumVarValue; a string: its text.
    HostHandle beta = previewOf(tree, "beta");
    ASSERT_TRUE(beta);
    ASSERT_EQ(memory::handleSize(beta), 24);
    NumVarValue value{};
    std::memcpy(&value, *beta, sizeof value);
    EXPECT_EQ(value.numType, NT_FP64 | NT_CMPLX);
    EXPECT_EQ(std::make_pair(value.real, value.imag), std::make_pair(1.0, 2.0));
    memory::disposeHandle(beta);
    HostHandle text = previewOf(tree, "banner");
    ASSERT_TRUE(text);
    EXPECT_EQ(memory::handleText(text), "Hello there");
    memory::disposeHandle(text);
    // A kind the block excludes loads nothing.
    setWord(block, 328, 0);
    // The load itself still answers 0, which previewOf checks; the excluded kind shows only in the
    // null handle.
    EXPECT_EQ(previewOf(tree, "w0"), nullptr);
    EXPECT_EQ(data::changesCount(), changes);
}

TEST_F(ExperimentFilesTest, TheModuleSeesIdleTimeWhileItLoads) {
    chooseFile("fixture.vxp");
    ASSERT_EQ(open(), 0);
    setWord(block, 344, 1);
    // A real variable this time; its value takes the same 24 bytes as the complex one in the
    // preview test. No destination is passed, so word 344 has to be set as above.
    setWord(objectNamed(tree, "zeta"), 300, 1);
    // Through a message of the module, as a browser loads: the host's idle
    // message comes in between, and the load still answers the callback.
    const ZULResult result =
        probe->sendMessage(101, {ZULItem{154}, ZULItem{4}, ToItem(block),
                                 ToItem(static_cast<long long>(reference)), ToItem(tree), 0});
    EXPECT_EQ(result, 0);
    // Fatal on a mismatch, since the next two checks index the first entry.
    ASSERT_EQ(experimentLoadMessages().size(), 1u);
    EXPECT_EQ(experimentLoadMessages()[0].code, MSG_IDLE);
    EXPECT_EQ(experimentLoadMessages()[0].answer, 0);
    HostHandle value = handleAt(block, 946);
    ASSERT_TRUE(value);
    EXPECT_EQ(memory::handleSize(value), 24);
    memory::disposeHandle(value);
}

TEST_F(ExperimentFilesTest, ClosingFreesEverything) {
    const memory::Ledger before = memory::ledger();
    chooseFile("fixture.vxp");
    ASSERT_EQ(open(), 0);
    EXPECT_GT(memory::ledger().handles, before.handles);
    // Saved because the second open() overwrites both members, and without them the first
    // experiment could not be closed.
    const int32_t first = reference;
    const HostHandle firstTree = tree;
    ASSERT_EQ(open(), 0);  // a second browse of the same file
    EXPECT_NE(reference, first);
    EXPECT_EQ(openExperiments(), 2);
    // The newer one is closed first: each reference stands for itself, and the order of closing
    // does not matter.
    EXPECT_EQ(end(block, ToItem(static_cast<long long>(reference)), ToItem(tree)), 0);
    EXPECT_EQ(end(block, ToItem(static_cast<long long>(first)), ToItem(firstTree)), 0);
    EXPECT_EQ(experimentBlock(155), std::vector<unsigned char>(block, block + kBlockSize));
    EXPECT_EQ(openExperiments(), 0);
    EXPECT_EQ(experimentClosings(), 2);
    // The handle count is back where it started, so both trees were freed in full; the equal
    // misuse count shows that none of it was freed wrongly.
    EXPECT_EQ(memory::ledger().handles, before.handles);
    EXPECT_EQ(memory::ledger().misuses, before.misuses);
    // A closed reference is refused, and loads from it too.
    EXPECT_EQ(end(block, ToItem(static_cast<long long>(first)), ToItem(firstTree)),
              VORN_ERR_NO_EXPERIMENT);
    // The tree passed here is already freed, so it is the reference that has to stop the call.
    EXPECT_EQ(load(block, ToItem(static_cast<long long>(first)), ToItem(firstTree),
                   ToItem(&data::root())),
              VORN_ERR_NO_EXPERIMENT);
    // Closings are counted per call, the refused one included: two that worked and one that did
    // not.
    EXPECT_EQ(experimentClosings(), 3);
}

}  // namespace
