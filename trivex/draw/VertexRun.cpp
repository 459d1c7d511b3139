#include "VertexRun.h"

#include "RetainedVertices.h"

#include <atomic>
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

thread_local gatheredRun run;

// The run that this thread gathers now, or null when the calls go to GL. A
// run begun gathered is gathered to its end.
gatheredRun* gathering() {
    return openRuns.load(std::memory_order_relaxed) > 0 && run.open ? &run : nullptr;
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
    if (run.open) {
        run.open = false;
        openRuns.fetch_sub(1);
    }
    run.release();
}

bool runsGathered() {
    return gatherings.load(std::memory_order_relaxed) > 0;
}

void runBegin(GLenum mode) {
    if (!runsGathered()) {
        if (retaining())
            retainedBegin(mode);
        else
            glBegin(mode);
        return;
    }
    run.open = true;
    openRuns.fetch_add(1);
    run.mode = mode;
    run.positions.clear();
    run.normal.set = false;
    run.color.set = false;
    run.texCoord.set = false;
}

void runEnd() {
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
    r->draw();
}

void runVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    if (gatheredRun* r = gathering())
        r->vertex(x, y, z, 1);
    else if (retaining())
        retainedVertex(x, y, z, 1);
    else
        glVertex3f(x, y, z);
}
void runVertex3fv(const GLfloat* v) {
    if (gatheredRun* r = gathering())
        r->vertex(v[0], v[1], v[2], 1);
    else if (retaining())
        retainedVertex(v[0], v[1], v[2], 1);
    else
        glVertex3fv(v);
}
void runVertex3d(GLdouble x, GLdouble y, GLdouble z) {
    if (gatheredRun* r = gathering())
        r->vertex(static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z), 1);
    else if (retaining())
        retainedVertex(static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z),
                       1);
    else
        glVertex3d(x, y, z);
}
void runVertex3dv(const GLdouble* v) {
    if (gatheredRun* r = gathering())
        r->vertex(static_cast<GLfloat>(v[0]), static_cast<GLfloat>(v[1]),
                  static_cast<GLfloat>(v[2]), 1);
    else if (retaining())
        retainedVertex(static_cast<GLfloat>(v[0]), static_cast<GLfloat>(v[1]),
                       static_cast<GLfloat>(v[2]), 1);
    else
        glVertex3dv(v);
}
void runVertex4fv(const GLfloat* v) {
    if (gatheredRun* r = gathering())
        r->vertex(v[0], v[1], v[2], v[3]);
    else if (retaining())
        retainedVertex(v[0], v[1], v[2], v[3]);
    else
        glVertex4fv(v);
}

void runNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    if (gatheredRun* r = gathering())
        r->setNormal(x, y, z);
    else if (retaining())
        retainedNormal(x, y, z);
    else
        glNormal3f(x, y, z);
}
void runNormal3fv(const GLfloat* n) {
    if (gatheredRun* r = gathering())
        r->setNormal(n[0], n[1], n[2]);
    else if (retaining())
        retainedNormal(n[0], n[1], n[2]);
    else
        glNormal3fv(n);
}
void runNormal3d(GLdouble x, GLdouble y, GLdouble z) {
    if (gatheredRun* r = gathering())
        r->setNormal(static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z));
    else if (retaining())
        retainedNormal(static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z));
    else
        glNormal3d(x, y, z);
}
void runNormal3dv(const GLdouble* n) {
    if (gatheredRun* r = gathering())
        r->setNormal(static_cast<GLfloat>(n[0]), static_cast<GLfloat>(n[1]),
                     static_cast<GLfloat>(n[2]));
    else if (retaining())
        retainedNormal(static_cast<GLfloat>(n[0]), static_cast<GLfloat>(n[1]),
                       static_cast<GLfloat>(n[2]));
    else
        glNormal3dv(n);
}

void runColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    if (gatheredRun* r = gathering())
        r->setColor(red, green, blue, 1);
    else if (retaining())
        retainedColor(red, green, blue, 1);
    else
        glColor3f(red, green, blue);
}
void runColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    if (gatheredRun* r = gathering())
        r->setColor(red, green, blue, alpha);
    else if (retaining())
        retainedColor(red, green, blue, alpha);
    else
        glColor4f(red, green, blue, alpha);
}
void runColor4fv(const GLfloat* c) {
    if (gatheredRun* r = gathering())
        r->setColor(c[0], c[1], c[2], c[3]);
    else if (retaining())
        retainedColor(c[0], c[1], c[2], c[3]);
    else
        glColor4fv(c);
}
void runColor3dv(const GLdouble* c) {
    if (gatheredRun* r = gathering())
        r->setColor(static_cast<GLfloat>(c[0]), static_cast<GLfloat>(c[1]),
                    static_cast<GLfloat>(c[2]), 1);
    else if (retaining())
        retainedColor(static_cast<GLfloat>(c[0]), static_cast<GLfloat>(c[1]),
                      static_cast<GLfloat>(c[2]), 1);
    else
        glColor3dv(c);
}
void runColor4d(GLdouble red, GLdouble green, GLdouble blue, GLdouble alpha) {
    if (gatheredRun* r = gathering())
        r->setColor(static_cast<GLfloat>(red), static_cast<GLfloat>(green),
                    static_cast<GLfloat>(blue), static_cast<GLfloat>(alpha));
    else if (retaining())
        retainedColor(static_cast<GLfloat>(red), static_cast<GLfloat>(green),
                      static_cast<GLfloat>(blue), static_cast<GLfloat>(alpha));
    else
        glColor4d(red, green, blue, alpha);
}
void runColor4dv(const GLdouble* c) {
    if (gatheredRun* r = gathering())
        r->setColor(static_cast<GLfloat>(c[0]), static_cast<GLfloat>(c[1]),
                    static_cast<GLfloat>(c[2]), static_cast<GLfloat>(c[3]));
    else if (retaining())
        retainedColor(static_cast<GLfloat>(c[0]), static_cast<GLfloat>(c[1]),
                      static_cast<GLfloat>(c[2]), static_cast<GLfloat>(c[3]));
    else
        glColor4dv(c);
}

void runTexCoord2f(GLfloat s, GLfloat t) {
    if (gatheredRun* r = gathering())
        r->setTexCoord(s, t);
    else if (retaining())
        retainedTexCoord(s, t);
    else
        glTexCoord2f(s, t);
}
void runTexCoord2fv(const GLfloat* st) {
    if (gatheredRun* r = gathering())
        r->setTexCoord(st[0], st[1]);
    else if (retaining())
        retainedTexCoord(st[0], st[1]);
    else
        glTexCoord2fv(st);
}

}  // namespace trivex
