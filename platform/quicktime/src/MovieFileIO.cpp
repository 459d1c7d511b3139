// Movie files on disk: samples read by path, the file that CreateMovieFile
// writes sample by sample, and self-contained copies (FlattenMovieData).
#include "MovieFile.h"

#include <windows.h>

#include <algorithm>

namespace qtl {

namespace {

// Codes without a case, 0 included, become ioErr. Call it straight after the Win32 call that
// failed, since a later call may replace the value that GetLastError returns.
OSErr ErrorOfWindows(DWORD error) {
    switch (error) {
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return dupFNErr;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME: return fnfErr;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT: return permErr;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return memFullErr;
        default: return ioErr;
    }
}

// Reads or writes size bytes at offset, in pieces of at most 1 GB; `call`
// does one piece as ReadFile and WriteFile do.
template <typename Byte, typename Call>
bool InPieces(uint64_t offset, Byte* data, size_t size, Call call) {
    // A size of 0 succeeds without any call, so empty buffers need no check by the callers.
    while (size > 0) {
        OVERLAPPED at{};
        // The offset travels in two 32-bit halves: 5,368,709,120 (5 GB) becomes OffsetHigh 1 and
        // Offset 1,073,741,824. Giving it with each call makes the handle's own file position
        // irrelevant.
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        const DWORD part = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
        DWORD done = 0;
        // A short count is fine, as the loop goes on from where it stopped. A call that succeeds
        // with 0 bytes must count as failure, or the loop would never end.
        if (!call(data, part, &done, &at) || done == 0) return false;
        data += done;
        offset += done;
        size -= done;
    }
    return true;
}

// Fails when the file ends before size bytes are read; data may then be partly filled.
bool ReadAt(HANDLE file, uint64_t offset, void* data, size_t size) {
    return InPieces(offset, static_cast<uint8_t*>(data), size,
                    [&](uint8_t* p, DWORD n, DWORD* done, OVERLAPPED* at) {
                        return ReadFile(file, p, n, done, at) != 0;
                    });
}

bool WriteAt(HANDLE file, uint64_t offset, const void* data, size_t size) {
    return InPieces(offset, static_cast<const uint8_t*>(data), size,
                    [&](const uint8_t* p, DWORD n, DWORD* done, OVERLAPPED* at) {
                        return WriteFile(file, p, n, done, at) != 0;
                    });
}

// Moves the handle's file position as a side effect, which ReadAt and WriteAt don't notice because
// they pass their own offsets.
bool TruncateAt(HANDLE file, uint64_t size) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(size);
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

// A reader has to share write access here: while a MovieFileWriter holds the file open for
// writing, an open that refuses other writers fails with a sharing violation.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A file read by its path, opened when first read; others may write,
// rename or delete it meanwhile.
class FileSource : public SampleSource {
public:
    explicit FileSource(std::string path) : path_(std::move(path)) {}
    ~FileSource() override {
        if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    }
    // A read of 0 bytes succeeds without opening the file, so it says nothing about whether the
    // file exists.
    bool Read(uint64_t offset, void* data, size_t size) override {
        return size == 0 || (Open() && ReadAt(file_, offset, data, size));
    }
    // Returns 0 for an empty file and also when the file can't be opened or measured; callers
    // can't tell these apart.
    uint64_t Size() override {
        LARGE_INTEGER size{};
        if (!Open() || !GetFileSizeEx(file_, &size)) return 0;
        return static_cast<uint64_t>(size.QuadPart);
    }
    const std::string& Path() const override { return path_; }

private:
    // A failed open leaves file_ invalid, so the next Read or Size tries again. Once open, the
    // handle is kept until the destructor.
    bool Open() {
        if (file_ == INVALID_HANDLE_VALUE) {
            file_ = CreateFileA(path_.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
        }
        return file_ != INVALID_HANDLE_VALUE;
    }
    std::string path_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
};

}  // namespace

std::shared_ptr<SampleSource> SourceOfFile(const std::string& path) {
    return std::make_shared<FileSource>(path);
}

// Opens the file and closes it again, so the answer holds for that moment only and nothing stays
// locked. OPEN_EXISTING means a missing file is reported and not created.
OSErr CheckFileAccess(const std::string& path, bool write) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | (write ? GENERIC_WRITE : 0), kShareAll,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return ErrorOfWindows(GetLastError());
    CloseHandle(file);
    return noErr;
}

// Compares absolute path names without regard to case and opens neither file, so the files need
// not exist.
bool SameFile(const std::string& a, const std::string& b) {
    char fullA[MAX_PATH * 2], fullB[MAX_PATH * 2];
    const DWORD na = GetFullPathNameA(a.c_str(), sizeof fullA, fullA, nullptr);
    const DWORD nb = GetFullPathNameA(b.c_str(), sizeof fullB, fullB, nullptr);
    // GetFullPathNameA returns 0 on failure and the needed length when the buffer is too small. In
    // both cases the buffers can't be used, and the names are compared as given, case included.
    if (na == 0 || nb == 0 || na >= sizeof fullA || nb >= sizeof fullB) return a == b;
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, fullA, -1, fullB, -1) == CSTR_EQUAL;
}

// ---- the file that CreateMovieFile writes ----

MovieFileWriter::~MovieFileWriter() {
    Close();
}

// Sets *writer only on success. The handle refuses other writers while it is open, but lets others
// read, rename or delete the file.
OSErr MovieFileWriter::Create(const std::string& path, bool replace,
                              std::shared_ptr<MovieFileWriter>* writer) {
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                    nullptr, replace ? CREATE_ALWAYS : CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return ErrorOfWindows(GetLastError());
    auto w = std::shared_ptr<MovieFileWriter>(new MovieFileWriter);
    w->file_ = file;
    w->path_ = path;
    w->source_ = SourceOfFile(path);
    const std::vector<uint8_t> header = FileHeader();
    // The header must be on disk before samples are added, because Append writes behind it. If
    // that fails the new file is removed.
    if (!WriteAt(file, 0, header.data(), header.size()) || !TruncateAt(file, header.size())) {
        w->Close();
        DeleteFileA(path.c_str());
        return ioErr;
    }
    w->end_ = header.size();
    *writer = std::move(w);
    return noErr;
}

// Samples go to end_, which advances only after a complete write, so a failed call leaves the next
// sample's place unchanged. For example, with end_ at 5000, a sample of 300 bytes gets offset 5000
// and end_ becomes 5300.
OSErr MovieFileWriter::Append(const void* data, size_t size, uint64_t* offset) {
    if (file_ == INVALID_HANDLE_VALUE) return couldNotResolveDataRef;
    if (!WriteAt(file_, end_, data, size)) return ErrorOfWindows(GetLastError());
    *offset = end_;
    end_ += size;
    movieWritten_ = false;  // a movie atom written before is overwritten
    return noErr;
}

// Can be called again after more samples: end_ stays at the end of the samples, so the next Append
// writes over this atom and the next WriteMovie puts a new one behind the added data. The
// truncation cuts off what is left of a longer, older atom.
OSErr MovieFileWriter::WriteMovie(const std::vector<uint8_t>& movieAtom) {
    if (file_ == INVALID_HANDLE_VALUE) return couldNotResolveDataRef;
    const std::vector<uint8_t> mdat = MdatHeader(end_);
    if (!WriteAt(file_, kMdatHeaderOffset, mdat.data(), mdat.size()) ||
        !WriteAt(file_, end_, movieAtom.data(), movieAtom.size()) ||
        !TruncateAt(file_, end_ + movieAtom.size())) {
        return ErrorOfWindows(GetLastError());
    }
    movieWritten_ = true;
    return noErr;
}

// A second call does nothing and returns noErr, which lets the destructor call it after an
// explicit Close. The destructor drops the error, so call Close directly where the result matters.
OSErr MovieFileWriter::Close() {
    if (file_ == INVALID_HANDLE_VALUE) return noErr;
    OSErr err = noErr;
    if (!movieWritten_) {
        // No movie after the samples: the file still ends with a whole mdat.
        const std::vector<uint8_t> mdat = MdatHeader(end_);
        if (!WriteAt(file_, kMdatHeaderOffset, mdat.data(), mdat.size()) ||
            !TruncateAt(file_, end_)) {
            err = ioErr;
        }
    }
    // The handle is given up even after a failed write, so file_ is reset on each path from here.
    if (!CloseHandle(file_)) err = ioErr;
    file_ = INVALID_HANDLE_VALUE;
    return err;
}

// ---- self-contained copies ----

OSErr WriteSelfContained(const MovieData& movie, const std::string& path, bool replace,
                         MovieData* written) {
    std::vector<CopyRun> runs;
    // Planned before the file is created: data gets its new sample offsets, and runs lists which
    // bytes to copy where.
    MovieData data = SelfContained(movie, kMdatDataOffset, &runs);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              replace ? CREATE_ALWAYS : CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return ErrorOfWindows(GetLastError());

    OSErr err = noErr;
    const std::vector<uint8_t> header = FileHeader();
    // Stays here when there is nothing to copy, so the movie atom then follows an empty mdat.
    uint64_t end = kMdatDataOffset;
    if (!WriteAt(file, 0, header.data(), header.size())) err = ioErr;
    std::vector<uint8_t> buffer;
    for (const CopyRun& run : runs) {
        if (err) break;
        for (uint64_t done = 0; done < run.size && !err;) {
            // At most 4 MB are held in memory at a time: a run of 6 MB is copied as 4 MB and then
            // 2 MB.
            const size_t part = static_cast<size_t>(std::min<uint64_t>(run.size - done, 1u << 22));
            buffer.resize(part);
            if (!run.from || !run.from->Read(run.fromOffset + done, buffer.data(), part)) {
                err = ioErr;
            } else if (!WriteAt(file, run.toOffset + done, buffer.data(), part)) {
                err = ErrorOfWindows(GetLastError());
            }
            done += part;
        }
        // The furthest byte of the copied runs decides where the movie atom goes.
        end = std::max(end, run.toOffset + run.size);
    }
    if (!err) {
        data.created = movie.created;
        // The mdat header can only be written now that the end of the samples is known.
        const std::vector<uint8_t> mdat = MdatHeader(end);
        const std::vector<uint8_t> moov = MovieAtom(data);
        if (!WriteAt(file, kMdatHeaderOffset, mdat.data(), mdat.size()) ||
            !WriteAt(file, end, moov.data(), moov.size()) || !TruncateAt(file, end + moov.size())) {
            err = ErrorOfWindows(GetLastError());
        }
    }
    // An earlier error is kept; a failed close counts only when all went well before.
    if (!CloseHandle(file) && !err) err = ioErr;
    if (err) {
        DeleteFileA(path.c_str());  // no half-written movie stays behind
        return err;
    }
    // The returned movie reads its samples from the new file, no longer from the old sources.
    // SelfContained skips tracks without media, so t.media is set here.
    const std::shared_ptr<SampleSource> source = SourceOfFile(path);
    for (TrackData& t : data.tracks) t.media->source = source;
    *written = std::move(data);
    return noErr;
}

}  // namespace qtl
