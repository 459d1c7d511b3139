// Records of a text file read through a block buffer of its own: a record
// is a run of characters between line ends (CR, LF or CR LF), cut into
// pieces of at most a record's capacity; empty lines are passed over. This
// is what the library's line reader gives a caller that drops empty lines
// and takes an over-long line piece by piece, without a call into the
// stream for every character. It reads through the C library only, so that
// it also runs outside a module.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

namespace cartulon {

class RecordReader {
public:
    // The stream stays the caller's; only this reader reads it from now on.
    explicit RecordReader(FILE* file);

    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    // Copies the next record into out (at most capacity characters; no
    // terminating null) and its length into *count; with out null the
    // record is passed over. 0, VORN_ERR_FILE_EOF when no record is left,
    // or VORN_ERR_FILE_READ.
    int Next(char* out, int32_t capacity, int32_t* count);
    // Whether the record Next gave last was ended by the end of the file,
    // before a line end and before capacity characters: the file may have
    // been cut inside it.
    bool EndedByFile() const { return endedByFile; }
    // The file position of the next character to be read, and a return to
    // one that Tell gave.
    int64_t Tell() const { return blockStart + static_cast<int64_t>(at); }
    int Seek(int64_t position);

private:
    // Reads the next block; false at the end of the file or on an error
    // (readError tells which).
    bool Fill();

    static constexpr size_t kBlockSize = 1 << 16;
    FILE* file;
    std::unique_ptr<char[]> block;
    size_t at = 0;    // next character within the block
    size_t size = 0;  // characters in the block
    int64_t blockStart = 0;
    bool readError = false;
    bool endedByFile = false;
};

}  // namespace cartulon
