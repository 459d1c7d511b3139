// Data folders through the library inside the probe module.
#include "ProbeFixture.h"

#include "hostsupport/ZULHost.h"
#include "vorn/Data.h"

#include <cstring>
#include <string>

namespace {

using namespace vorn;

using FoldersTest = ProbeTest;

// One tree is carried through all the steps, so their order matters: first root holds a and a
// holds 'my data', later the renames, copies and moves change it, and the last step deletes a with
// what is left in it.
TEST_P(FoldersTest, WalkAndChangeTheTree) {
    auto create = PROBE_ROUTINE(*probe, CreateFolder);
    auto path = PROBE_ROUTINE(*probe, GetFolderPathText);
    auto find = PROBE_ROUTINE(*probe, FindFolderByPath);
    auto getId = PROBE_ROUTINE(*probe, GetFolderID);
    auto fromId = PROBE_ROUTINE(*probe, FolderFromID);
    auto parentOf = PROBE_ROUTINE(*probe, GetParentFolder);
    auto count = PROBE_ROUTINE(*probe, CountChildFolders);
    auto childAt = PROBE_ROUTINE(*probe, GetChildFolderAt);
    auto setCurrent = PROBE_ROUTINE(*probe, SetCurrentFolder);
    auto getCurrent = PROBE_ROUTINE(*probe, GetCurrentFolder);
    auto getRoot = PROBE_ROUTINE(*probe, GetRootFolder);

    FolderHandle root = nullptr, a = nullptr, b = nullptr, found = nullptr;
    ASSERT_EQ(getRoot(nullptr, &root), 0);
    ASSERT_EQ(create(nullptr, "a", &a), 0);
    ASSERT_EQ(create(a, "my data", &b), 0);
    // The name is already taken in root, so a second create is refused instead of handing back the
    // existing folder.
    EXPECT_NE(create(nullptr, "a", &found), 0);

    char text[FOLDER_PATH_BUFFER_SIZE];
    ASSERT_EQ(path(b, FOLDER_NAME, text), 0);
    EXPECT_STREQ(text, "my data");
    // A name with a space is quoted inside a path, while the name asked for alone comes back bare.
    ASSERT_EQ(path(b, FOLDER_FULL_PATH, text), 0);
    EXPECT_STREQ(text, "root:a:'my data'");
    // This form ends with a colon so that an object name can be appended directly. Root keeps its
    // single colon.
    ASSERT_EQ(path(b, FOLDER_PATH_FOR_NAME, text), 0);
    EXPECT_STREQ(text, "root:a:'my data':");
    ASSERT_EQ(path(root, FOLDER_PATH_FOR_NAME, text), 0);
    EXPECT_STREQ(text, "root:");

    EXPECT_EQ(find(nullptr, "root:a:'my data'", &found), 0);
    EXPECT_EQ(found, b);
    // The path is relative to the start folder: from a, the two colons lead up to root, and the
    // name then leads down to a again.
    EXPECT_EQ(find(a, "::a", &found), 0);
    EXPECT_EQ(found, a);
    // A failed lookup also clears the output: found still held a from the step before and must
    // come back null.
    EXPECT_NE(find(nullptr, "root:nothing", &found), 0);
    EXPECT_EQ(found, nullptr);

    int32_t id = 0;
    ASSERT_EQ(getId(b, &id), 0);
    ASSERT_EQ(fromId(id, &found), 0);
    EXPECT_EQ(found, b);
    ASSERT_EQ(parentOf(b, &found), 0);
    EXPECT_EQ(found, a);
    EXPECT_NE(parentOf(root, &found), 0);
    int32_t n = 0;
    ASSERT_EQ(count(a, &n), 0);
    EXPECT_EQ(n, 1);
    ASSERT_EQ(childAt(a, 0, &found), 0);
    EXPECT_EQ(found, b);
    // Child indexes start at 0, so with one child in a, index 1 is already past the end.
    EXPECT_NE(childAt(a, 1, &found), 0);

    // Making b current here matters at the end, when deleting a takes the current folder away.
    ASSERT_EQ(setCurrent(b), 0);
    ASSERT_EQ(getCurrent(&found), 0);
    EXPECT_EQ(found, b);

    // Rename, copy, move and kill.
    ASSERT_EQ(PROBE_ROUTINE(*probe, RenameFolder)(b, "b"), 0);
    EXPECT_EQ(PROBE_ROUTINE(*probe, CopyFolder)(b, root, "b2"), 0);
    // b lies inside a, so copying a into b would put the folder inside itself, which has an error
    // code of its own.
    EXPECT_EQ(PROBE_ROUTINE(*probe, CopyFolder)(a, b, "x"), data::ERR_FOLDER_INTO_ITSELF);
    FolderHandle b2 = nullptr;
    ASSERT_EQ(find(nullptr, "root:b2", &b2), 0);
    FolderHandle clash = nullptr;
    // With a folder b now in root, moving root:a:b there meets a taken name and has to fail with
    // 396. The move of b2 into a meets no such clash, and its handle stays valid under the new
    // path.
    ASSERT_EQ(create(root, "b", &clash), 0);
    EXPECT_EQ(PROBE_ROUTINE(*probe, MoveFolder)(b, root), 396);
    EXPECT_EQ(PROBE_ROUTINE(*probe, MoveFolder)(b2, a), 0);
    ASSERT_EQ(path(b2, FOLDER_FULL_PATH, text), 0);
    EXPECT_STREQ(text, "root:a:b2");
    ASSERT_EQ(PROBE_ROUTINE(*probe, DeleteFolder)(a), 0);
    // The current folder was inside; a stale reference is refused, not used.
    ASSERT_EQ(getCurrent(&found), 0);
    EXPECT_EQ(found, root);
    EXPECT_NE(path(b2, FOLDER_NAME, text), 0);
    EXPECT_NE(PROBE_ROUTINE(*probe, DeleteFolder)(b2), 0);
    EXPECT_NE(PROBE_ROUTINE(*probe, DeleteFolder)(root), 0);
}

// The objects are made directly through the host's data functions and then read and changed
// through the library's routines, so both sides must agree on the same folders. A null folder
// handle reaches the objects created in root here.
TEST_P(FoldersTest, ObjectsOfAFolder) {
    data::Folder* sub = nullptr;
    ASSERT_EQ(data::createFolder(data::root(), "sub", &sub), 0);
    data::NumVar* v = nullptr;
    ASSERT_EQ(data::createNumVar(data::root(), "gain", true, &v), 0);
    v->re = 2;
    v->im = -1;
    data::Wave* w = nullptr;
    ASSERT_EQ(data::createWave(data::root(), "w", 4, {5, 0, 0, 0}, false, &w), 0);
    ASSERT_EQ(data::createStrVar(data::root(), "s", nullptr), 0);

    int32_t n = -1;
    ASSERT_EQ(PROBE_ROUTINE(*probe, CountFolderObjects)(nullptr, OBJ_NUMVAR, &n), 0);
    EXPECT_EQ(n, 1);

    auto objectAt = PROBE_ROUTINE(*probe, GetFolderObjectAt);
    char name[NAME_BUFFER_SIZE];
    // The object's kind decides which member to read: number for a numeric variable, handle for a
    // wave.
    FolderObjectValue value;
    ASSERT_EQ(objectAt(nullptr, OBJ_NUMVAR, 0, name, &value), 0);
    EXPECT_STREQ(name, "gain");
    EXPECT_EQ(value.number.numType, VAR_COMPLEX);
    EXPECT_EQ(value.number.real, 2);
    EXPECT_EQ(value.number.imag, -1);
    ASSERT_EQ(objectAt(nullptr, OBJ_WAVE, 0, name, &value), 0);
    EXPECT_EQ(value.handle, w->handle);
    // Past the last object: an error, and the outputs as they were.
    std::strcpy(name, "kept");
    EXPECT_NE(objectAt(nullptr, OBJ_WAVE, 1, name, &value), 0);
    EXPECT_STREQ(name, "kept");

    int32_t kind = 0;
    auto findObject = PROBE_ROUTINE(*probe, FindFolderObject);
    // Names match without regard to case: "S" finds the string variable "s", and the kind comes
    // back along with the value.
    ASSERT_EQ(findObject(nullptr, "S", &kind, &value), 0);
    EXPECT_EQ(kind, OBJ_STRVAR);
    EXPECT_NE(findObject(nullptr, "none", &kind, &value), 0);

    FolderHandle subH = handleOf(*sub);
    // The last argument decides about a taken name: with 0 the second copy to w2 is refused, with
    // 1 it replaces the first.
    EXPECT_EQ(PROBE_ROUTINE(*probe, CopyFolderObject)(nullptr, OBJ_WAVE, "w", subH, "w2", 0), 0);
    EXPECT_NE(PROBE_ROUTINE(*probe, CopyFolderObject)(nullptr, OBJ_WAVE, "w", subH, "w2", 0), 0);
    EXPECT_EQ(PROBE_ROUTINE(*probe, CopyFolderObject)(nullptr, OBJ_WAVE, "w", subH, "w2", 1), 0);
    EXPECT_EQ(PROBE_ROUTINE(*probe, MoveFolderObject)(nullptr, OBJ_NUMVAR, "gain", subH), 0);
    EXPECT_EQ(PROBE_ROUTINE(*probe, RenameFolderObject)(subH, OBJ_NUMVAR, "gain", "g2"), 0);
    // w2 is a wave and g2 a variable, yet the rename is refused: in a folder the two kinds share
    // one set of names.
    EXPECT_NE(PROBE_ROUTINE(*probe, RenameFolderObject)(subH, OBJ_NUMVAR, "g2", "w2"), 0);
    EXPECT_EQ(PROBE_ROUTINE(*probe, DeleteFolderObject)(subH, OBJ_WAVE, "w2"), 0);
    EXPECT_TRUE(data::findNumVar(*sub, "g2"));
    EXPECT_FALSE(data::findWave(*sub, "w2"));

    FolderHandle folderOfWave = nullptr;
    // Only copies of w went into sub, so the wave itself still belongs to root.
    ASSERT_EQ(PROBE_ROUTINE(*probe, GetWaveFolder)(w->handle, &folderOfWave), 0);
    EXPECT_EQ(folderOfWave, handleOf(data::root()));
    EXPECT_NE(PROBE_ROUTINE(*probe, GetWaveFolder)(nullptr, &folderOfWave), 0);
}

TEST_P(FoldersTest, ChangeCountAndFlags) {
    auto clear = PROBE_ROUTINE(*probe, ClearDataFolderFlags);
    auto changes = PROBE_ROUTINE(*probe, GetDataFolderChangesCount);
    auto flags = PROBE_ROUTINE(*probe, GetDataFolderChangeFlags);
    data::Folder* sub = nullptr;
    ASSERT_EQ(data::createFolder(data::root(), "sub", &sub), 0);
    // Creating sub comes before this call, so the counts below start from zero and show only what
    // happens afterwards.
    clear();
    EXPECT_EQ(changes(), 0);
    int32_t f = -1;
    ASSERT_EQ(flags(handleOf(*sub), &f), 0);
    EXPECT_EQ(f, 0);
    ASSERT_EQ(data::createStrVar(*sub, "s", nullptr), 0);
    EXPECT_GT(changes(), 0);
    ASSERT_EQ(flags(handleOf(*sub), &f), 0);
    EXPECT_NE(f, 0);
    ASSERT_EQ(flags(nullptr, &f), 0);
    EXPECT_EQ(f, 0);  // root: itself did not change
    clear();
    EXPECT_EQ(changes(), 0);
}

// Before Vorn 3.01 the library itself handles a trailing colon and "root".
TEST_P(FoldersTest, PathLookupOfOldVornVersions) {
    // The old probe is released before the version changes, and a new one is loaded so that its
    // library starts under 3.0.0.
    probe.reset();
    ASSERT_TRUE(setHostVersion(3, 0, 0));
    probe = loadProbe(level());
    ASSERT_TRUE(probe);
    std::vector<std::string> asked;
    // The host's lookup is replaced by one that notes each path and finds nothing, so a successful
    // find below can only come from the library itself.
    setCallbackService(108, [&](CallbackCall& call) -> ZULResult {
        asked.emplace_back(reinterpret_cast<const char*>(call.items[1]));
        return data::ERR_NO_FOLDER;
    });
    auto find = PROBE_ROUTINE(*probe, FindFolderByPath);
    FolderHandle found = nullptr, start = nullptr;
    ASSERT_EQ(data::createFolder(data::root(), "start", reinterpret_cast<data::Folder**>(&start)),
              0);
    // Level 62 passes each path on to the host as it stands; the other levels work out some of
    // them on their own.
    const bool fallback = level() != "62";

    EXPECT_EQ(find(nullptr, "root:", &found), fallback ? 0 : data::ERR_NO_FOLDER);
    if (fallback) {
        EXPECT_EQ(found, handleOf(data::root()));
    }
    EXPECT_EQ(find(nullptr, "ROOT", &found), fallback ? 0 : data::ERR_NO_FOLDER);
    EXPECT_EQ(find(start, ":", &found), fallback ? 0 : data::ERR_NO_FOLDER);
    if (fallback) {
        EXPECT_EQ(found, start);
    }
    find(nullptr, "a:b:", &found);
    // At 401 characters the path is too long for the fallback, which returns 394 and clears found
    // without asking the host. Of all the paths, only "a:b:" gets through there, with its trailing
    // colon removed.
    const std::string longPath(401, 'a');
    found = start;
    const int r = find(nullptr, longPath.c_str(), &found);
    if (fallback) {
        EXPECT_EQ(r, 394);
        EXPECT_EQ(found, nullptr);
        EXPECT_EQ(asked, std::vector<std::string>{"a:b"});
    } else {
        EXPECT_EQ(asked, (std::vector<std::string>{"root:", "ROOT", ":", "a:b:", longPath}));
    }
}

INSTANTIATE_PER_LEVEL(FoldersTest);

}  // namespace
