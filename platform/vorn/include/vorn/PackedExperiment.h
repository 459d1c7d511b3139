// The host's packed experiment format (".vxp"): a tree of data folders with
// their waves, numeric variables and string variables in one file. This part
// knows only the file and its description text, nothing of the running host,
// so that a command-line tool can write the same files.
//
// The file, all numbers little-endian:
//   "VXPK"  u32 version (1)  folder  "VXPE"
//   folder: text name, u32 object count, objects, u32 folder count, folders
//   object: u32 kind (1 wave, 3 numeric variable, 4 string variable), text name,
//     wave:     i32 number type, 4 x i32 dimension sizes (ending at the first
//               0), 4 x (f64 delta, f64 offset), 5 x text units (dimensions 0
//               to 3, then the data units), text note, u32 byte count, the data
//     variable: u32 complex (0 or 1), f64 real part, f64 imaginary part
//     string:   text
//   text: u32 byte count, the bytes (no terminating NUL)
// A name holds 1 to 31 bytes; folders nest at most kMaxDepth deep; a wave's
// byte count is its points times its element size. Anything else, and any
// byte after the end word, makes the file malformed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vorn::packed {

constexpr uint32_t kVersion = 1;
constexpr int kMaxDepth = 64;
constexpr size_t kMaxName = 31;

enum Kind : int32_t { KIND_WAVE = 1, KIND_NUMVAR = 3, KIND_STRVAR = 4 };

struct Object {
    int32_t kind = 0;
    std::string name;
    // A wave.
    int32_t numType = 0;
    std::array<int32_t, 4> sizes{};
    std::array<double, 4> deltas{1, 1, 1, 1};
    std::array<double, 4> offsets{};
    std::array<std::string, 5> units;
    std::string note;
    std::vector<unsigned char> data;
    // A numeric variable.
    bool complex = false;
    double re = 0, im = 0;
    // A string variable.
    std::string text;
};

struct Folder {
    std::string name;
    std::vector<Object> objects;  // in the order they were made
    std::vector<Folder> folders;
};

enum class Status { ok, cannotOpen, cannotRead, cannotWrite, malformed };

// Bytes of one point of a numeric number type (0 for any other type).
int32_t elementSize(int32_t numType);
// Points of a wave of these sizes (ending at the first 0); -1 past 2^31 - 1.
int64_t pointCount(const std::array<int32_t, 4>& sizes);

std::vector<unsigned char> encode(const Folder& root);
Status decode(const unsigned char* bytes, size_t size, Folder& root);
Status writeFile(const std::string& path, const Folder& root);
Status readFile(const std::string& path, Folder& root);

// Builds a tree under root: from the description text (see the host's
// writePackedExperiment); false with the line's number and the reason in
// error when a line is not understood.
bool parseDescription(const std::string& text, Folder& root, std::string* error);

}  // namespace vorn::packed
