#include "RetainedVertices.h"

#include "VertexRun.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

namespace trivex {
namespace {

constexpr GLenum kArrayBuffer = 0x8892;  // GL_ARRAY_BUFFER
constexpr GLenum kStaticDraw = 0x88E4;   // GL_STATIC_DRAW

// GL 1.5's buffer objects and GL 1.4's glMultiDrawArrays, as the context
// gives them.
struct bufferFunctions {
    void(APIENTRY* genBuffers)(GLsizei, GLuint*) = nullptr;
    void(APIENTRY* deleteBuffers)(GLsizei, const GLuint*) = nullptr;
    void(APIENTRY* bindBuffer)(GLenum, GLuint) = nullptr;
    void(APIENTRY* bufferData)(GLenum, ptrdiff_t, const void*, GLenum) = nullptr;
    void(APIENTRY* bufferSubData)(GLenum, intptr_t, ptrdiff_t, const void*) = nullptr;
    void(APIENTRY* multiDrawArrays)(GLenum, const GLint*, const GLsizei*, GLsizei) = nullptr;

    bool load() {
        auto get = [](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                reinterpret_cast<void*>(wglGetProcAddress(name)));
            return function != nullptr;
        };
        return get(genBuffers, "glGenBuffers") && get(deleteBuffers, "glDeleteBuffers") &&
               get(bindBuffer, "glBindBuffer") && get(bufferData, "glBufferData") &&
               get(bufferSubData, "glBufferSubData") && get(multiDrawArrays, "glMultiDrawArrays");
    }
};

// One attribute of the gathered vertices. Once the batch sets it (before
// its first vertex) it has a value at every vertex; until then every vertex
// takes GL's current value at the play. `known`: `current` is GL's current
// value at this point of the play (a run of the batch set it last).
struct attributeTrack {
    explicit attributeTrack(int n) : size(n) {}
    int size;
    bool array = false;
    bool known = false;
    GLfloat current[4] = {};
    std::vector<GLfloat> values;

    void clear() {
        array = known = false;
        values.clear();
    }
};

// A draw of the batch: the runs of one mode in a row.
struct runGroup {
    GLenum mode = GL_POINTS;
    std::vector<GLint> firsts;
    std::vector<GLsizei> counts;
};

// The vertices gathered since the last flush, and their runs.
struct gatheredBatch {
    std::vector<GLfloat> positions;
    attributeTrack normal{3}, color{4}, texCoord{2};
    std::vector<runGroup> groups;
    size_t groupCount = 0;
    // The open run: its mode and first vertex (the group it joins is the
    // last one).
    bool open = false;
    GLenum mode = GL_POINTS;
    size_t runFirst = 0;
    // A run that could not be gathered goes to GL as given.
    bool immediate = false;

    size_t vertices() const { return positions.size() / 3; }
    attributeTrack* tracks[3] = {&normal, &color, &texCoord};
    void clear() {
        positions.clear();
        for (attributeTrack* t : tracks) t->clear();
        for (size_t g = 0; g < groupCount; ++g) {
            groups[g].firsts.clear();
            groups[g].counts.clear();
        }
        groupCount = 0;
    }
    void release() {
        clear();
        positions = {};
        for (attributeTrack* t : tracks) t->values = {};
        groups = {};
    }
    // The vertices one primitive of a mode takes; 0 for a mode whose runs
    // are drawn each on its own (strips, fans, loops, polygons).
    static size_t primitiveSize(GLenum runMode) {
        switch (runMode) {
            case GL_POINTS: return 1;
            case GL_LINES: return 2;
            case GL_TRIANGLES: return 3;
            case GL_QUADS: return 4;
            default: return 0;
        }
    }
    // Adds the run [first, first + count) to the groups, joining the last
    // group when the mode is the same.
    void addRun(GLenum runMode, size_t first, size_t count) {
        if (count == 0) return;
        if (groupCount == 0 || groups[groupCount - 1].mode != runMode) {
            if (groupCount == groups.size()) groups.emplace_back();
            groups[groupCount].mode = runMode;
            ++groupCount;
        }
        runGroup& g = groups[groupCount - 1];
        // A run joins the one before it only where that one ends on a
        // whole primitive: GL drops a run's incomplete last primitive, and
        // joined its vertices would begin the next run's first one.
        const size_t size = primitiveSize(runMode);
        if (size != 0 && !g.firsts.empty() &&
            static_cast<size_t>(g.firsts.back()) + static_cast<size_t>(g.counts.back()) == first &&
            static_cast<size_t>(g.counts.back()) % size == 0) {
            g.counts.back() += static_cast<GLsizei>(count);
            return;
        }
        g.firsts.push_back(static_cast<GLint>(first));
        g.counts.push_back(static_cast<GLsizei>(count));
    }
};

// A buffer drawn between two lists of a compiled object: where each
// attribute lies in it (none: -1), its draws, the current values its runs
// leave, and the list that follows it.
struct piece {
    GLuint buffer = 0;
    size_t capacity = 0;
    std::ptrdiff_t normals = -1, colors = -1, texCoords = -1;
    std::vector<runGroup> groups;
    bool restoreNormal = false, restoreColor = false, restoreTexCoord = false;
    GLfloat normal[3] = {}, color[4] = {}, texCoord[2] = {};
    GLuint next = 0;
};

struct spareBuffer {
    GLuint name;
    size_t capacity;
};

// The arrays the batches are gathered in: one for the process, as one
// retainedRuns scope gathers at a time. They keep their memory while any
// context holds pieces, so that a recompile gathers into memory it already
// has.
gatheredBatch& sharedBatch() {
    static gatheredBatch batch;
    return batch;
}

// What a GL context keeps from its first fill until it is deleted: its
// functions, the pieces that follow its compiled lists, the buffers of
// deleted ones, and a GL error that was pending when a buffer's own error
// was read (takeGLError gives it to the window's next check).
struct contextRecord {
    bufferFunctions gl;
    bool usable = false;
    std::map<GLuint, std::vector<piece>> compiled;
    std::vector<spareBuffer> spares;
    GLenum heldError = GL_NO_ERROR;
    gatheredBatch& batch = sharedBatch();
};

// GL may keep several error flags; a read clears one.
constexpr int kErrorFlags = 8;

// Gives the bound buffer `bytes` of storage; false when GL refused them.
// The errors pending before belong to the window's checks: they are held
// in the record, and the refusal's own error is taken, as the caller goes
// on without the storage.
bool storeBuffer(contextRecord& record, size_t bytes) {
    for (int i = 0; i < kErrorFlags; ++i) {
        const GLenum pending = glGetError();
        if (pending == GL_NO_ERROR) break;
        if (record.heldError == GL_NO_ERROR) record.heldError = pending;
    }
    record.gl.bufferData(kArrayBuffer, static_cast<ptrdiff_t>(bytes), nullptr, kStaticDraw);
    bool stored = true;
    for (int i = 0; i < kErrorFlags && glGetError() != GL_NO_ERROR; ++i) stored = false;
    return stored;
}

// glibc returns the top of its heap to the system whenever more than its
// trim threshold lies free there. The threshold starts at 128 KB, and each
// large block freed raises it to twice that block (up to 32 MB). Mesa's
// display-list compile freed such blocks as it went; the buffers here are
// kept from one compile to the next and free none, so the threshold stayed
// low, and llvmpipe, which frees the binning memory of its scenes (tens of
// megabytes) after each, got it back as new pages at every frame: a surface
// of a million quads took 48,000 page faults and 0.56 s a frame instead of
// 0.12 s, in about one process of three. A buffer of 31 MB made and deleted
// untouched, once for each context, raises the threshold to 62 MB, above a
// scene's binning memory; to another GL it is a brief allocation, and one
// that refuses it has nothing to report.
void primeAllocator(contextRecord& record) {
    const bufferFunctions& gl = record.gl;
    GLuint name = 0;
    gl.genBuffers(1, &name);
    if (!name) return;
    gl.bindBuffer(kArrayBuffer, name);
    storeBuffer(record, 31 << 20);
    gl.bindBuffer(kArrayBuffer, 0);
    gl.deleteBuffers(1, &name);
}

std::mutex recordsLock;
// Whether a retainedRuns scope gathers (taken and given back under
// recordsLock).
std::atomic<bool> retainerClaimed{false};
std::map<HGLRC, contextRecord>& records() {
    static std::map<HGLRC, contextRecord> all;
    return all;
}

// The gathering arrays give their memory back when no context holds pieces
// and no scope gathers. Called under recordsLock, which a scope's claim
// takes too.
void releaseUnusedBatch() {
    if (retainerClaimed.load()) return;
    for (const auto& held : records())
        if (!held.second.compiled.empty()) return;
    sharedBatch().release();
}

// The record of the current context, made (and its functions looked up) on
// first use; null without a current context.
contextRecord* currentRecord(bool make) {
    HGLRC context = wglGetCurrentContext();
    if (!context) return nullptr;
    std::lock_guard<std::mutex> hold(recordsLock);
    auto found = records().find(context);
    if (found != records().end()) return &found->second;
    if (!make) return nullptr;
    try {
        contextRecord& record = records()[context];
        record.usable = record.gl.load();
        if (record.usable) primeAllocator(record);
        return &record;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

struct recordingState {
    GLuint name;
    const itemObject* object;
    std::vector<piece> pieces;
};

thread_local recordingState* recording = nullptr;
// The context record of the retainedRuns scope that gathers, and that
// scope's thread: one scope at a time in the process (a fill on a second
// thread meanwhile compiles into its list as before). Every run call reads them,
// so they are plain atomics: thread-local storage costs a call each time
// under this compiler's Windows runtime.
std::atomic<contextRecord*> activeRecord{nullptr};
std::atomic<DWORD> activeThread{0};

contextRecord* retainerOfThisThread() {
    contextRecord* record = activeRecord.load(std::memory_order_acquire);
    return record && activeThread.load(std::memory_order_relaxed) == GetCurrentThreadId() ? record
                                                                                          : nullptr;
}

void releasePiece(contextRecord& record, piece& p) {
    if (p.next) glDeleteLists(p.next, 1);
    if (p.buffer) {
        try {
            record.spares.push_back({p.buffer, p.capacity});
        } catch (const std::bad_alloc&) {
            record.gl.deleteBuffers(1, &p.buffer);
        }
    }
    p.buffer = 0;
    p.next = 0;
}

// A buffer of at least `bytes`: the smallest kept one that holds them, else
// a kept or a new one made that size; 0 when GL has no room.
GLuint takeBuffer(contextRecord& record, size_t bytes, size_t& capacity) {
    auto& spares = record.spares;
    auto best = spares.end();
    for (auto s = spares.begin(); s != spares.end(); ++s)
        if (s->capacity >= bytes && (best == spares.end() || s->capacity < best->capacity))
            best = s;
    if (best != spares.end()) {
        const spareBuffer taken = *best;
        spares.erase(best);
        capacity = taken.capacity;
        record.gl.bindBuffer(kArrayBuffer, taken.name);
        return taken.name;
    }
    GLuint name = 0;
    if (!spares.empty()) {
        name = spares.back().name;
        spares.pop_back();
    } else {
        record.gl.genBuffers(1, &name);
    }
    if (!name) return 0;
    record.gl.bindBuffer(kArrayBuffer, name);
    if (!storeBuffer(record, bytes)) {
        record.gl.bindBuffer(kArrayBuffer, 0);
        record.gl.deleteBuffers(1, &name);
        return 0;
    }
    capacity = bytes;
    return name;
}

// Sends `count` vertices of the batch from `first` to GL one by one, with
// the attributes the batch holds for them, as run `mode`; with `end`,
// closes the run.
void replay(const gatheredBatch& b, GLenum mode, size_t first, size_t count, bool end) {
    glBegin(mode);
    for (size_t v = first; v < first + count; ++v) {
        if (b.normal.array) glNormal3fv(&b.normal.values[3 * v]);
        if (b.color.array) glColor4fv(&b.color.values[4 * v]);
        if (b.texCoord.array) glTexCoord2fv(&b.texCoord.values[2 * v]);
        glVertex3fv(&b.positions[3 * v]);
    }
    if (end) glEnd();
}

// The runs before vertex `upTo` go into a buffer drawn at this point of the
// play (the list is closed here and the next opened), or, where that
// cannot be, to the list one by one. The batch stays as it is.
void flushBatch(contextRecord& record, size_t upTo) {
    gatheredBatch& b = record.batch;
    if (upTo == 0 || !recording) return;
    size_t stride = 3;
    for (const attributeTrack* t : b.tracks)
        if (t->array) stride += static_cast<size_t>(t->size);
    const size_t bytes = upTo * stride * sizeof(GLfloat);
    piece p;
    bool made = false;
    try {
        recording->pieces.reserve(recording->pieces.size() + 1);
        p.groups.assign(b.groups.begin(), b.groups.begin() + static_cast<ptrdiff_t>(b.groupCount));
        // Runs that begin at or after `upTo` are not this piece's.
        for (runGroup& g : p.groups) {
            size_t keep = 0;
            while (keep < g.firsts.size() && static_cast<size_t>(g.firsts[keep]) < upTo) ++keep;
            g.firsts.resize(keep);
            g.counts.resize(keep);
        }
        // The entry the list's pieces go into at its end: made now, before
        // the list is split, so that taking them needs no memory.
        {
            std::lock_guard<std::mutex> hold(recordsLock);
            record.compiled.try_emplace(recording->name);
        }
        p.next = glGenLists(1);
        if (p.next) p.buffer = takeBuffer(record, bytes, p.capacity);
        made = p.buffer != 0;
    } catch (const std::bad_alloc&) {
        made = false;
    }
    if (!made) {
        if (p.next) glDeleteLists(p.next, 1);
        for (size_t g = 0; g < b.groupCount; ++g)
            for (size_t r = 0; r < b.groups[g].firsts.size(); ++r) {
                const auto first = static_cast<size_t>(b.groups[g].firsts[r]);
                if (first < upTo)
                    replay(b, b.groups[g].mode, first, static_cast<size_t>(b.groups[g].counts[r]),
                           true);
            }
        return;
    }
    std::ptrdiff_t offset = 0;
    auto section = [&](const GLfloat* data, size_t floats) {
        record.gl.bufferSubData(kArrayBuffer, offset,
                                static_cast<ptrdiff_t>(floats * sizeof(GLfloat)), data);
        const std::ptrdiff_t at = offset;
        offset += static_cast<std::ptrdiff_t>(floats * sizeof(GLfloat));
        return at;
    };
    section(b.positions.data(), 3 * upTo);
    if (b.normal.array) p.normals = section(b.normal.values.data(), 3 * upTo);
    if (b.color.array) p.colors = section(b.color.values.data(), 4 * upTo);
    if (b.texCoord.array) p.texCoords = section(b.texCoord.values.data(), 2 * upTo);
    record.gl.bindBuffer(kArrayBuffer, 0);
    p.restoreNormal = b.normal.known;
    p.restoreColor = b.color.known;
    p.restoreTexCoord = b.texCoord.known;
    std::copy(b.normal.current, b.normal.current + 3, p.normal);
    std::copy(b.color.current, b.color.current + 4, p.color);
    std::copy(b.texCoord.current, b.texCoord.current + 2, p.texCoord);
    glEndList();
    glNewList(p.next, GL_COMPILE);
    recording->pieces.push_back(std::move(p));
}

// Every gathered run goes out; the batch starts again empty.
void flushAll(contextRecord& record) {
    flushBatch(record, record.batch.vertices());
    record.batch.clear();
}

// The open run cannot be gathered (an attribute it sets first after its
// first vertex, a vertex with its own w, no memory): the runs before it go
// out, and it goes to GL as given from here on, its vertices so far first.
void goImmediate(contextRecord& record) {
    gatheredBatch& b = record.batch;
    const size_t first = b.runFirst;
    const size_t count = b.vertices() - first;
    // The open run is not one of the batch's runs yet.
    flushBatch(record, first);
    replay(b, b.mode, first, count, false);
    b.clear();
    b.immediate = true;
}

void setAttribute(attributeTrack& a, const GLfloat* value) {
    contextRecord& record = *retainerOfThisThread();
    gatheredBatch& b = record.batch;
    if (b.immediate) {
        if (&a == &b.normal) glNormal3fv(value);
        if (&a == &b.color) glColor4fv(value);
        if (&a == &b.texCoord) glTexCoord2fv(value);
        return;
    }
    if (!b.open) {
        // Between runs: GL's own call, in the list after the runs so far.
        flushAll(record);
        if (&a == &b.normal) glNormal3fv(value);
        if (&a == &b.color) glColor4fv(value);
        if (&a == &b.texCoord) glTexCoord2fv(value);
        return;
    }
    if (!a.array && b.vertices() > 0) {
        if (b.vertices() > b.runFirst) {
            goImmediate(record);
            setAttribute(a, value);
            return;
        }
        // The runs before this one take GL's value: they go out first.
        const GLenum mode = b.mode;
        flushAll(record);
        b.open = true;
        b.mode = mode;
        b.runFirst = 0;
    }
    a.array = true;
    a.known = true;
    std::copy(value, value + a.size, a.current);
}

}  // namespace

listRecording::listRecording(GLuint name, const itemObject* object) {
    auto* state = new (std::nothrow) recordingState{name, object, {}};
    // Without room for its record the object compiles into its list alone.
    if (!state) return;
    outer_ = recording;
    recording = state;
    state_ = state;
}

listRecording::~listRecording() {
    auto* state = static_cast<recordingState*>(state_);
    if (!state) return;
    recording = static_cast<recordingState*>(outer_);
    if (!state->pieces.empty()) {
        contextRecord* record = currentRecord(true);
        if (record) {
            std::lock_guard<std::mutex> hold(recordsLock);
            // The first piece made the entry: the list, split where the
            // pieces begin, plays them.
            auto entry = record->compiled.find(state->name);
            if (entry != record->compiled.end()) {
                for (piece& p : entry->second) releasePiece(*record, p);
                entry->second = std::move(state->pieces);
            }
        }
    }
    delete state;
}

retainedRuns::retainedRuns(const itemObject* object) {
    if (!recording || recording->object != object || runsGathered()) return;
    contextRecord* record = currentRecord(true);
    if (!record || !record->usable) return;
    {
        std::lock_guard<std::mutex> hold(recordsLock);
        if (retainerClaimed.exchange(true)) return;
    }
    record->batch.clear();
    record->batch.open = false;
    record->batch.immediate = false;
    activeThread.store(GetCurrentThreadId(), std::memory_order_relaxed);
    activeRecord.store(record, std::memory_order_release);
    active_ = true;
}

retainedRuns::~retainedRuns() {
    if (!active_) return;
    contextRecord& record = *activeRecord.load(std::memory_order_relaxed);
    activeRecord.store(nullptr, std::memory_order_release);
    activeThread.store(0, std::memory_order_relaxed);
    // A run left open by a drawing that stopped part way goes as it is.
    gatheredBatch& b = record.batch;
    if (b.open && !b.immediate) {
        try {
            b.addRun(b.mode, b.runFirst, b.vertices() - b.runFirst);
        } catch (const std::bad_alloc&) {
            goImmediate(record);
        }
    }
    flushAll(record);
    record.batch.open = false;
    record.batch.immediate = false;
    std::lock_guard<std::mutex> hold(recordsLock);
    retainerClaimed.store(false);
}

bool retaining() {
    return retainerOfThisThread() != nullptr;
}

void retainedBegin(GLenum mode) {
    gatheredBatch& b = retainerOfThisThread()->batch;
    b.open = true;
    b.immediate = false;
    b.mode = mode;
    b.runFirst = b.vertices();
}

void retainedEnd() {
    gatheredBatch& b = retainerOfThisThread()->batch;
    if (b.immediate) {
        glEnd();
        b.immediate = false;
    } else {
        try {
            b.addRun(b.mode, b.runFirst, b.vertices() - b.runFirst);
        } catch (const std::bad_alloc&) {
            // The run still goes out, from the batch, one by one.
            goImmediate(*retainerOfThisThread());
            glEnd();
            b.immediate = false;
        }
    }
    b.open = false;
}

void retainedVertex(GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
    contextRecord& record = *retainerOfThisThread();
    gatheredBatch& b = record.batch;
    if (!b.immediate && !b.open) {
        // Outside a run, as GL takes it (and refuses it).
        flushAll(record);
        glVertex4f(x, y, z, w);
        return;
    }
    // A vertex with its own w, or one that needs GL's current value of an
    // attribute the batch draws from an array, goes as given.
    bool asGiven = w != 1;
    for (const attributeTrack* t : b.tracks)
        if (t->array && !t->known) asGiven = true;
    if (!b.immediate && asGiven) goImmediate(record);
    if (b.immediate) {
        if (w != 1)
            glVertex4f(x, y, z, w);
        else
            glVertex3f(x, y, z);
        return;
    }
    try {
        b.positions.push_back(x);
        b.positions.push_back(y);
        b.positions.push_back(z);
        for (attributeTrack* t : b.tracks)
            if (t->array)
                for (int i = 0; i < t->size; ++i) t->values.push_back(t->current[i]);
    } catch (const std::bad_alloc&) {
        // The vertices stay whole: every array as long as the positions.
        size_t kept = b.vertices();
        for (const attributeTrack* t : b.tracks)
            if (t->array) kept = std::min(kept, t->values.size() / static_cast<size_t>(t->size));
        b.positions.resize(3 * kept);
        for (attributeTrack* t : b.tracks)
            if (t->array) t->values.resize(static_cast<size_t>(t->size) * kept);
        goImmediate(record);
        glVertex3f(x, y, z);
    }
}

void retainedNormal(GLfloat x, GLfloat y, GLfloat z) {
    const GLfloat n[3] = {x, y, z};
    setAttribute(retainerOfThisThread()->batch.normal, n);
}

void retainedColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    const GLfloat c[4] = {r, g, b, a};
    setAttribute(retainerOfThisThread()->batch.color, c);
}

void retainedTexCoord(GLfloat s, GLfloat t) {
    const GLfloat st[2] = {s, t};
    setAttribute(retainerOfThisThread()->batch.texCoord, st);
}

bool retainArrays(GLenum mode, const GLfloat* vertices, const GLfloat* normals, int64_t first,
                  int64_t count) {
    contextRecord* retainer = retainerOfThisThread();
    if (!retainer || count <= 0) return false;
    contextRecord& record = *retainer;
    gatheredBatch& b = record.batch;
    if (b.open) return false;
    // Arrays leave GL's current normal as it was; vertices without normals
    // after a batch's normals would need it.
    if ((normals && !b.normal.array && b.vertices() > 0) ||
        (!normals && b.normal.array && !b.normal.known)) {
        flushAll(record);
    }
    const size_t at = b.vertices();
    try {
        const GLfloat* v = vertices + 3 * first;
        b.positions.insert(b.positions.end(), v, v + 3 * count);
        if (normals) {
            b.normal.array = true;
            const GLfloat* n = normals + 3 * first;
            b.normal.values.insert(b.normal.values.end(), n, n + 3 * count);
        } else if (b.normal.array) {
            for (int64_t k = 0; k < count; ++k)
                b.normal.values.insert(b.normal.values.end(), b.normal.current,
                                       b.normal.current + 3);
        }
        for (attributeTrack* t : {&b.color, &b.texCoord})
            if (t->array)
                for (int64_t k = 0; k < count; ++k)
                    t->values.insert(t->values.end(), t->current, t->current + t->size);
        b.addRun(mode, at, static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        b.positions.resize(3 * at);
        for (attributeTrack* t : b.tracks)
            if (t->array) t->values.resize(static_cast<size_t>(t->size) * at);
        flushAll(record);
        return false;
    }
    return true;
}

void callCompiledList(GLuint name) {
    glCallList(name);
    contextRecord* record = currentRecord(false);
    if (!record) return;
    const std::vector<piece>* pieces = nullptr;
    {
        std::lock_guard<std::mutex> hold(recordsLock);
        auto found = record->compiled.find(name);
        if (found != record->compiled.end()) pieces = &found->second;
    }
    if (!pieces) return;
    const bufferFunctions& gl = record->gl;
    for (const piece& p : *pieces) {
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        gl.bindBuffer(kArrayBuffer, p.buffer);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        auto at = [](std::ptrdiff_t offset) { return reinterpret_cast<const void*>(offset); };
        if (p.normals >= 0) {
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, 0, at(p.normals));
        } else {
            glDisableClientState(GL_NORMAL_ARRAY);
        }
        if (p.colors >= 0) {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_FLOAT, 0, at(p.colors));
        } else {
            glDisableClientState(GL_COLOR_ARRAY);
        }
        if (p.texCoords >= 0) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, at(p.texCoords));
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        glDisableClientState(GL_INDEX_ARRAY);
        glDisableClientState(GL_EDGE_FLAG_ARRAY);
        for (const runGroup& g : p.groups) {
            if (g.firsts.size() == 1)
                glDrawArrays(g.mode, g.firsts[0], g.counts[0]);
            else if (!g.firsts.empty())
                gl.multiDrawArrays(g.mode, g.firsts.data(), g.counts.data(),
                                   static_cast<GLsizei>(g.firsts.size()));
        }
        gl.bindBuffer(kArrayBuffer, 0);
        glPopClientAttrib();
        // GL's current values after drawing arrays are not defined: the
        // last the runs set, as the list would leave them.
        if (p.restoreNormal) glNormal3fv(p.normal);
        if (p.restoreColor) glColor4fv(p.color);
        if (p.restoreTexCoord) glTexCoord2fv(p.texCoord);
        glCallList(p.next);
    }
}

void deleteCompiledLists(GLuint first, GLsizei count) {
    if (count <= 0) return;
    glDeleteLists(first, count);
    contextRecord* record = currentRecord(false);
    if (!record) return;
    std::lock_guard<std::mutex> hold(recordsLock);
    auto& compiled = record->compiled;
    for (auto it = compiled.lower_bound(first);
         it != compiled.end() && it->first - first < static_cast<GLuint>(count);) {
        for (piece& p : it->second) releasePiece(*record, p);
        it = compiled.erase(it);
    }
}

void trimRetainedBuffers() {
    contextRecord* record = currentRecord(false);
    if (!record) return;
    std::lock_guard<std::mutex> hold(recordsLock);
    for (const spareBuffer& s : record->spares) record->gl.deleteBuffers(1, &s.name);
    record->spares.clear();
    // The record stays until its context goes: made again, it would look
    // its functions up and prime the allocator at every compile.
    releaseUnusedBatch();
}

GLenum takeGLError() {
    HGLRC context = wglGetCurrentContext();
    if (context) {
        std::lock_guard<std::mutex> hold(recordsLock);
        auto found = records().find(context);
        if (found != records().end() && found->second.heldError != GL_NO_ERROR) {
            const GLenum held = found->second.heldError;
            found->second.heldError = GL_NO_ERROR;
            return held;
        }
    }
    return glGetError();
}

void forgetRetainedContext(HGLRC context) {
    std::lock_guard<std::mutex> hold(recordsLock);
    records().erase(context);
    releaseUnusedBatch();
}

}  // namespace trivex
