// File records (FSSpec): the full path in the name, and whether the file exists.
#include "Pictures.h"

namespace {

TEST(Files, MakeSpecTellsWhetherTheFileExists) {
    std::string present = qtest::tempPath("present.dat");
    HANDLE file =
        CreateFileA(present.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    std::string absent = qtest::tempPath("absent.dat");
    struct Case {
        std::string path;
        OSErr answer;
    };
    for (const Case& c : {Case{present, noErr}, Case{absent, fnfErr}}) {
        Str255 name = {static_cast<uint8_t>(c.path.size())};
        std::memcpy(name + 1, c.path.data(), c.path.size());
        FSSpec spec;
        std::memset(&spec, 0x55, sizeof spec);
        EXPECT_EQ(FSMakeFSSpec(0, 0, name, &spec), c.answer) << c.path;
        // Made in both cases: the name is the path, length first.
        EXPECT_EQ(spec.vRefNum, 0);
        EXPECT_EQ(spec.parID, 0);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(spec.name + 1), spec.name[0]), c.path);
    }
    DeleteFileA(present.c_str());
    EXPECT_EQ(FSMakeFSSpec(0, 0, nullptr, nullptr), paramErr);
}

}  // namespace
