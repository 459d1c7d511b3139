#include "VertexRun.h"

#include "RetainedVertices.h"
#include "VectorRecord.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace trivex {
namespace {

// The gatherings that live, and the gathered runs open on any thread:
// while both are none, every call is GL's own at the cost of one load.
std::atomic<int> gatherings{0};
std::atomic<int> openRuns{0};

// One attribute of the gathered vertices: its current value and, once the
// run has set it, its value at every vertex (the vertices before the first
// setting take the value GL held when the run began).
template <int Size, GLenum Query>
struct gatheredAttribute {
    GLfloat current[Size] = {};
    bool set = false;
    std::vector<GLfloat> values;

    void take(const GLfloat* value, size_t vertices) {
        if (!set) {
            set = true;
            glGetFloatv(Query, current);
            values.clear();
            for (size_t k = 0; k < vertices; ++k)
                values.insert(values.end(), current, current + Size);
        }
        for (int i = 0; i < Size; ++i) current[i] = value[i];
    }
    void addVertex() {
        if (set) values.insert(values.end(), current, current + Size);
    }
    void release() {
        set = false;
        values = {};
    }
};

// The run a thread gathers: its mode, its vertices (x, y, z, w) and their
// normals, colours and texture coordinates (s, t, r, q).
struct gatheredRun {
    bool open = false;
    GLenum mode = GL_POINTS;
    std::vector<GLfloat> positions;
    gatheredAttribute<3, GL_CURRENT_NORMAL> normal;
    gatheredAttribute<4, GL_CURRENT_COLOR> color;
    gatheredAttribute<4, GL_CURRENT_TEXTURE_COORDS> texCoord;

    size_t vertices() const { return positions.size() / 4; }
    void vertex(GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
        positions.insert(positions.end(), {x, y, z, w});
        normal.addVertex();
        color.addVertex();
        texCoord.addVertex();
    }
    void setNormal(GLfloat x, GLfloat y, GLfloat z) {
        const GLfloat n[3] = {x, y, z};
        normal.take(n, vertices());
    }
    void setColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
        const GLfloat c[4] = {r, g, b, a};
        color.take(c, vertices());
    }
    void setTexCoord(GLfloat s, GLfloat t) {
        const GLfloat c[4] = {s, t, 0, 1};
        texCoord.take(c, vertices());
    }
    void draw() const;
    void release() {
        positions = {};
        normal.release();
        color.release();
        texCoord.release();
    }
};

// Each thread's run, made at the thread's first gathered run. The thread's
// variable is a plain pointer and the runs belong to the module, freed when
// it is unloaded: a thread_local with a destructor makes the runtime hold a
// reference on the module until the thread ends, so that the host's
// FreeLibrary on its own thread would leave the module loaded, with all of
// its state, after the first EPS or PDF export.
struct gatheredRuns {
    std::mutex lock;
    std::vector<std::unique_ptr<gatheredRun>> runs;
};
gatheredRuns allRuns;
thread_local gatheredRun* run = nullptr;

gatheredRun& threadRun() {
    if (!run) {
        std::lock_guard guard(allRuns.lock);
        run = allRuns.runs.emplace_back(std::make_unique<gatheredRun>()).get();
    }
    return *run;
}

// The run that this thread gathers now, or null when the calls go to GL. A
// run begun gathered is gathered to its end.
gatheredRun* gathering() {
    return openRuns.load(std::memory_order_relaxed) > 0 && run && run->open ? run : nullptr;
}

// Where a run's calls go: the gathered run, the retained batch, or GL.
// GL keeps a vertex's position, normal, colour and texture coordinate in
// single precision: a double it is given becomes the float rounded here.
void roadVertex(GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
    if (gatheredRun* r = gathering())
        r->vertex(x, y, z, w);
    else if (retaining())
        retainedVertex(x, y, z, w);
    else if (w == 1)
        glVertex3f(x, y, z);
    else
        glVertex4f(x, y, z, w);
}
void roadNormal(GLfloat x, GLfloat y, GLfloat z) {
    if (gatheredRun* r = gathering())
        r->setNormal(x, y, z);
    else if (retaining())
        retainedNormal(x, y, z);
    else
        glNormal3f(x, y, z);
}
void roadColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    if (gatheredRun* r = gathering())
        r->setColor(red, green, blue, alpha);
    else if (retaining())
        retainedColor(red, green, blue, alpha);
    else
        glColor4f(red, green, blue, alpha);
}
void roadTexCoord(GLfloat s, GLfloat t) {
    if (gatheredRun* r = gathering())
        r->setTexCoord(s, t);
    else if (retaining())
        retainedTexCoord(s, t);
    else
        glTexCoord2f(s, t);
}

// A GL_QUADS run goes to GL as GL_TRIANGLES, each quad a, b, c, d as the
// triangles (a, b, d) and (b, c, d). Mesa draws a quad otherwise inside a
// compiled list than directly (split along the other diagonal under smooth
// shading, and with other fog and texture values across it), so that a
// face across which colours, fog, a positional light or a texture vary
// was shaded otherwise with lists than without; triangles are drawn alike
// on both roads. Both end at d, whose colour GL gives a flat-shaded quad.
// Each corner takes the normal, colour and texture coordinate the run had
// set when it was given (until the run sets one, GL's current one): a run
// sets what varies over a quad from its first corner on. The triangles'
// shared edge would show only in a line polygon mode, which no scene sets.
struct quadCorner {
    GLfloat position[4];
    GLfloat normal[3];
    GLfloat color[4];
    GLfloat texCoord[2];
    unsigned set;
};

struct quadAssembly {
    enum : unsigned { kNormal = 1, kColor = 2, kTexCoord = 4 };
    bool open = false;
    // The attributes the run has set and their values now; `changed`: set
    // since the last quad went to GL.
    unsigned set = 0;
    bool changed = false;
    GLfloat normal[3] = {};
    GLfloat color[4] = {};
    GLfloat texCoord[2] = {};
    quadCorner corners[4] = {};
    int count = 0;

    void start() {
        set = 0;
        changed = false;
        count = 0;
    }
    void setNormal(GLfloat x, GLfloat y, GLfloat z) {
        normal[0] = x, normal[1] = y, normal[2] = z;
        set |= kNormal;
        changed = true;
    }
    void setColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
        color[0] = r, color[1] = g, color[2] = b, color[3] = a;
        set |= kColor;
        changed = true;
    }
    void setTexCoord(GLfloat s, GLfloat t) {
        texCoord[0] = s, texCoord[1] = t;
        set |= kTexCoord;
        changed = true;
    }
    void emitAttributes(unsigned which, const GLfloat* n, const GLfloat* c, const GLfloat* st) {
        if (which & kNormal) roadNormal(n[0], n[1], n[2]);
        if (which & kColor) roadColor(c[0], c[1], c[2], c[3]);
        if (which & kTexCoord) roadTexCoord(st[0], st[1]);
    }
    void vertex(GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
        quadCorner& corner = corners[count];
        corner = {{x, y, z, w},
                  {normal[0], normal[1], normal[2]},
                  {color[0], color[1], color[2], color[3]},
                  {texCoord[0], texCoord[1]},
                  set};
        if (++count < 4) return;
        count = 0;
        static constexpr int kTriangles[6] = {0, 1, 3, 1, 2, 3};
        for (int k : kTriangles) {
            const quadCorner& c = corners[k];
            emitAttributes(c.set, c.normal, c.color, c.texCoord);
            roadVertex(c.position[0], c.position[1], c.position[2], c.position[3]);
        }
        changed = false;
    }
    // At the run's end: GL's current values are those the run set last,
    // also after corners of an incomplete quad (which GL draws no more than
    // it draws an incomplete quad).
    void finish() {
        if (changed) emitAttributes(set, normal, color, texCoord);
    }
};

std::atomic<int> openQuadRuns{0};
thread_local quadAssembly quads;

// The quad run this thread assembles, or null.
quadAssembly* assembling() {
    return openQuadRuns.load(std::memory_order_relaxed) > 0 && quads.open ? &quads : nullptr;
}

// A quad run that a failed drawing left open assembles no more.
void dropQuadRun() {
    if (openQuadRuns.load(std::memory_order_relaxed) == 0 || !quads.open) return;
    quads.open = false;
    openQuadRuns.fetch_sub(1);
}

// A run's vertex or attribute: to the quad it assembles, or on its road.
void toVertex(GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
    if (quadAssembly* q = assembling())
        q->vertex(x, y, z, w);
    else
        roadVertex(x, y, z, w);
}
void toNormal(GLfloat x, GLfloat y, GLfloat z) {
    if (quadAssembly* q = assembling())
        q->setNormal(x, y, z);
    else
        roadNormal(x, y, z);
}
void toColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    if (quadAssembly* q = assembling())
        q->setColor(red, green, blue, alpha);
    else
        roadColor(red, green, blue, alpha);
}
void toTexCoord(GLfloat s, GLfloat t) {
    if (quadAssembly* q = assembling())
        q->setTexCoord(s, t);
    else
        roadTexCoord(s, t);
}

void gatheredRun::draw() const {
    const auto count = static_cast<GLsizei>(vertices());
    if (count > 0) {
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(4, GL_FLOAT, 0, positions.data());
        if (normal.set) {
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, 0, normal.values.data());
        }
        if (color.set) {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_FLOAT, 0, color.values.data());
        }
        if (texCoord.set) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(4, GL_FLOAT, 0, texCoord.values.data());
        }
        glDrawArrays(mode, 0, count);
        glPopClientAttrib();
    }
    // GL's current values after drawing arrays are not defined: the last
    // the run set, as after glEnd.
    if (normal.set) glNormal3fv(normal.current);
    if (color.set) glColor4fv(color.current);
    if (texCoord.set) glTexCoord4fv(texCoord.current);
}

}  // namespace

vertexRunGathering::vertexRunGathering() {
    gatherings.fetch_add(1);
}

vertexRunGathering::~vertexRunGathering() {
    gatherings.fetch_sub(1);
    // A run still open here was left by a drawing that failed part way: it
    // is dropped undrawn, or its vertices would swallow those of every
    // later immediate run.
    if (run && run->open) {
        run->open = false;
        openRuns.fetch_sub(1);
    }
    if (run) run->release();
    dropQuadRun();
}

bool runsGathered() {
    return gatherings.load(std::memory_order_relaxed) > 0;
}

void runBegin(GLenum mode) {
    dropQuadRun();
    if (mode == GL_QUADS) {
        quads.open = true;
        openQuadRuns.fetch_add(1);
        quads.start();
        mode = GL_TRIANGLES;
    }
    if (!runsGathered()) {
        if (retaining())
            retainedBegin(mode);
        else
            glBegin(mode);
        return;
    }
    gatheredRun& r = threadRun();
    r.open = true;
    openRuns.fetch_add(1);
    r.mode = mode;
    r.positions.clear();
    r.normal.set = false;
    r.color.set = false;
    r.texCoord.set = false;
}

void runEnd() {
    if (quadAssembly* q = assembling()) {
        q->finish();
        dropQuadRun();
    }
    gatheredRun* r = gathering();
    if (!r) {
        if (retaining())
            retainedEnd();
        else
            glEnd();
        return;
    }
    r->open = false;
    openRuns.fetch_sub(1);
    // The page takes the state the run is drawn in (a polygon offset or a
    // fog set inside an object's drawing).
    recordDrawState();
    r->draw();
}

void runVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    toVertex(x, y, z, 1);
}
void runVertex3fv(const GLfloat* v) {
    toVertex(v[0], v[1], v[2], 1);
}
void runVertex3d(GLdouble x, GLdouble y, GLdouble z) {
    toVertex(static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z), 1);
}
void runVertex3dv(const GLdouble* v) {
    runVertex3d(v[0], v[1], v[2]);
}
void runVertex4fv(const GLfloat* v) {
    toVertex(v[0], v[1], v[2], v[3]);
}

void runNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    toNormal(x, y, z);
}
void runNormal3fv(const GLfloat* n) {
    toNormal(n[0], n[1], n[2]);
}
void runNormal3d(GLdouble x, GLdouble y, GLdouble z) {
    toNormal(static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z));
}
void runNormal3dv(const GLdouble* n) {
    runNormal3d(n[0], n[1], n[2]);
}

void runColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    toColor(red, green, blue, 1);
}
void runColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    toColor(red, green, blue, alpha);
}
void runColor4fv(const GLfloat* c) {
    toColor(c[0], c[1], c[2], c[3]);
}
void runColor3dv(const GLdouble* c) {
    runColor4d(c[0], c[1], c[2], 1);
}
void runColor4d(GLdouble red, GLdouble green, GLdouble blue, GLdouble alpha) {
    toColor(static_cast<GLfloat>(red), static_cast<GLfloat>(green), static_cast<GLfloat>(blue),
            static_cast<GLfloat>(alpha));
}
void runColor4dv(const GLdouble* c) {
    runColor4d(c[0], c[1], c[2], c[3]);
}

void runTexCoord2f(GLfloat s, GLfloat t) {
    toTexCoord(s, t);
}
void runTexCoord2fv(const GLfloat* st) {
    toTexCoord(st[0], st[1]);
}

}  // namespace trivex
