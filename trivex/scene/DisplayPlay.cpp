// The play of a display list: its entries turned into OpenGL calls in list
// order, objects drawn from their compiled GL lists or directly, picking
// names, the six clip planes of the user box, and the switch between
// compiled and immediate drawing.
#include "AttributeList.h"
#include "DisplayList.h"
#include "DrawContext.h"
#include "DrawObject.h"
#include "GLStacks.h"
#include "Matrix4x4.h"
#include "Matrix4x4Draw.h"
#include "ObjectKinds.h"
#include "ObjectList.h"
#include "QuadricShape.h"
#include "RetainedVertices.h"
#include "TrivexBase.h"
#include "TrivexErrors.h"
#include "VectorRecord.h"

#include <hostsupport/NumConvert.h>
#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <string>

namespace trivex {
namespace {

constexpr int32_t kUserBoxMode = 8;
constexpr int32_t kQuadricKinds = KIND_SPHERE | KIND_CYLINDER | KIND_DISK;

// An integer GL argument: the value truncated toward zero.
GLint intArg(const displayListData* entry, int32_t index) {
    return TruncateToInt32(entry->valueAt(index));
}

GLenum enumArg(const displayListData* entry, int32_t index) {
    return static_cast<GLenum>(intArg(entry, index));
}

double attributeValue(const attribute* a, int32_t index) {
    return a->values && index < a->valueCount ? a->values[index] : 0;
}

// What drawing one entry's object gives back, drawn from its list or
// directly: the current colour, normal and texture coordinate, and whether
// colour material is on (the object's drawing, and a group's whole scene,
// turn it on).
// The three values are given to GL again after the pop: Mesa's pop does
// not always reach what is drawn next (a sphere after a group that set red
// and drew a box came out red). The context holds one saved colour-material state, which
// the objects of a group's scene save into in turn: this entry's own comes
// back before it is restored.
class objectStateScope {
public:
    explicit objectStateScope(drawContext* context) : context(context) {
        glGetFloatv(GL_CURRENT_COLOR, color);
        glGetFloatv(GL_CURRENT_NORMAL, normal);
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coordinate);
        glPushAttrib(GL_CURRENT_BIT);
        saveAndEnableColorMaterial(context);
        if (context) saved = context->colorMaterialState;
    }
    ~objectStateScope() {
        if (context) context->colorMaterialState = saved;
        restoreColorMaterial(context);
        glPopAttrib();
        glColor4fv(color);
        glNormal3fv(normal);
        glTexCoord4fv(coordinate);
        retakeColorMaterial();
    }
    objectStateScope(const objectStateScope&) = delete;
    objectStateScope& operator=(const objectStateScope&) = delete;

private:
    drawContext* context;
    int32_t saved = 0;
    GLfloat color[4] = {};
    GLfloat normal[3] = {};
    GLfloat coordinate[4] = {};
};

// The six box planes, held while a group's scene plays: their equations
// as GL keeps them (in eye coordinates, glGetClipPlane), given back with
// an identity model-view matrix, so that they stand where they stood, and
// each switched on or off as it was (a disable entry of the list may have
// switched one of them off while the list's flag says they are on).
class heldBoxPlanes {
public:
    explicit heldBoxPlanes(bool hold) : held(hold) {
        if (!held) return;
        for (int plane = 0; plane < 6; ++plane) {
            const auto name = static_cast<GLenum>(GL_CLIP_PLANE0 + plane);
            glGetClipPlane(name, equations[plane]);
            enabled[plane] = glIsEnabled(name);
        }
    }
    ~heldBoxPlanes() {
        if (!held) return;
        GLint mode = GL_MODELVIEW;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        glMatrixMode(GL_MODELVIEW);
        GLdouble matrix[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, matrix);
        glLoadIdentity();
        for (int plane = 0; plane < 6; ++plane) {
            const auto name = static_cast<GLenum>(GL_CLIP_PLANE0 + plane);
            glClipPlane(name, equations[plane]);
            if (enabled[plane])
                glEnable(name);
            else
                glDisable(name);
        }
        glLoadMatrixd(matrix);
        glMatrixMode(static_cast<GLenum>(mode));
    }
    heldBoxPlanes(const heldBoxPlanes&) = delete;
    heldBoxPlanes& operator=(const heldBoxPlanes&) = delete;

private:
    bool held;
    GLdouble equations[6][4] = {};
    GLboolean enabled[6] = {};
};

GLenum enumValue(const attribute* a, int32_t index) {
    return static_cast<GLenum>(TruncateToInt32(attributeValue(a, index)));
}

void materialColor(const attribute* a, GLenum parameter) {
    GLfloat color[4];
    for (int32_t i = 0; i < 4; ++i) color[i] = static_cast<GLfloat>(attributeValue(a, i));
    glMaterialfv(enumValue(a, 4), parameter, color);
}

}  // namespace

itemObject* displayList::shownObject(const displayListData* entry) const {
    if (!entry || entry->entryKind != ENTRY_OBJECT || !objects) return nullptr;
    return objects->findByName(entry->name);
}

int displayList::play(int32_t picking, drawContext* context) {
    // The drawing pass has set the depth test and more since an export's
    // recording began.
    recordDrawState();
    // The capabilities the entries may enable are this GL's.
    readRunningGLLimits();
    if (showAxisCue) drawAxisCue();
    if (context) context->scaling = &scaling;
    // The entries' pushes and pops are kept to the list's own levels (see
    // pushTaken, popTaken); what they leave pushed, and the matrix mode
    // they leave, the floor takes back at the end, so that every play, the
    // group's pop after it and the window's next play start where this one
    // did.
    stackAccount played;
    int result = 0;
    {
        const glStackFloor floor;
        const glStackDepths limits = glStackDepths::limits();
        for (int i = 0; i < kPlayStacks; ++i) {
            played.floor[i] = floor.depths().depth[i];
            played.limit[i] = limits.depth[i];
        }
        stackAccount* const outer = account;
        account = &played;
        const int32_t n = count();
        for (int32_t position = 0; position < n && result == 0; ++position) {
            result = executeEntry(position, picking, context);
            // An entry may leave a new line width, point size or blending
            // (an attribute, an enable, a pop) for the entries after it.
            recordDrawState();
        }
        account = outer;
        // The planes of the user box belong to the objects of this list only.
        if ((scalingMode & kUserBoxMode) && boxClipOn) disableBoxClipPlanes();
        const glStackDepths end = glStackDepths::now();
        for (int i = 0; i < kPlayStacks; ++i)
            played.balance.left[i] =
                end.depth[i] > played.floor[i] ? end.depth[i] - played.floor[i] : 0;
    }
    recordDrawState();
    tellStackBalance(played.balance);
    return result;
}

bool displayList::pushTaken(int stack) {
    if (!account) return true;
    // A push that the stack has no room for is refused, as GL refuses it;
    // its pop, which would otherwise take a level pushed before it, is
    // passed over with it.
    if (glStackDepth(static_cast<glStack>(stack)) < account->limit[stack]) return true;
    ++account->balance.refused[stack];
    ++account->pending[stack];
    return false;
}

void displayList::pushAttributeLevel(uint32_t mask) {
    if (!account) return;
    pushedLevel level;
    level.lighting = (mask & GL_LIGHTING_BIT) != 0;
    if (level.lighting) readMaterials(level.materials);
    account->pushed.push_back(level);
}

void displayList::popAttributeLevel() {
    // The same materials after the pop whether the objects since the push
    // were drawn from compiled lists or directly (see issueMaterials).
    if (!account || account->pushed.empty()) return;
    const pushedLevel level = account->pushed.back();
    account->pushed.pop_back();
    if (level.lighting) issueMaterials(level.materials);
}

bool displayList::popTaken(int stack) {
    if (!account) return true;
    if (account->pending[stack] > 0) {
        --account->pending[stack];
        return false;
    }
    // A pop with no level of the list's own to take would take one that
    // the drawing pass (or the group around this scene) pushed: passed
    // over.
    if (glStackDepth(static_cast<glStack>(stack)) > account->floor[stack]) return true;
    ++account->balance.extraPops[stack];
    return false;
}

namespace {

// The attribute levels that drawing an object pushes at most: its entry's,
// one for its own attribute set, and those of its kind's drawing (the
// axes' grid planes inside the axes' own level; the colour scale, the free
// axes cue and a texture one each).
GLint objectAttributeLevels(const itemObject& object) {
    const GLint levels = object.attributeNames ? 2 : 1;
    switch (object.kind) {
        case KIND_AXES: return levels + 2;
        case KIND_COLOR_SCALE:
        case KIND_FREE_AXES_CUE:
        case KIND_TEXTURE: return levels + 1;
        default: return levels;
    }
}

}  // namespace

bool displayList::stacksHoldObject(const itemObject& object) {
    if (!account) return true;
    bool room = glStackDepth(STACK_ATTRIBUTES) + objectAttributeLevels(object) <=
                account->limit[STACK_ATTRIBUTES];
    // A group also pushes the current matrix around its scene.
    if (room && object.kind == KIND_GROUP) {
        const glStack matrix = currentMatrixStack();
        room = glStackDepth(matrix) < account->limit[matrix];
    }
    if (!room) ++account->balance.notDrawn;
    return room;
}

void displayList::tellStackBalance(const stackBalance& balance) {
    if (balance == toldBalance) return;
    toldBalance = balance;
    static constexpr const char* kStackNames[kPlayStacks] = {
        "modelview matrix", "projection matrix", "texture matrix", "attribute"};
    std::string said;
    auto add = [&said](const char* format, int32_t count, const char* stack) {
        char part[160];
        std::snprintf(part, sizeof part, format, static_cast<int>(count), stack);
        said += said.empty() ? " " : "; ";
        said += part;
    };
    for (int i = 0; i < kPlayStacks; ++i) {
        if (balance.left[i])
            add("%d %s level(s) pushed and not popped (popped at its end)", balance.left[i],
                kStackNames[i]);
        if (balance.extraPops[i])
            add("%d %s pop(s) with no push of its own before (passed over)", balance.extraPops[i],
                kStackNames[i]);
        if (balance.refused[i])
            add("%d %s push(es) beyond GL's stack (passed over with their pops)",
                balance.refused[i], kStackNames[i]);
    }
    if (balance.notDrawn)
        add("%d object(s) nested deeper than GL's stacks hold (not drawn)", balance.notDrawn, "");
    // Balanced again: nothing to say. Otherwise one line per change, not
    // one per drawing.
    if (said.empty()) return;
    char path[256] = "";
    if (ownerScene) ownerScene->getScenePath(path, sizeof path);
    const std::string line =
        "Trivex: drawing the display list of " + std::string(path) + ":" + said + ".\r";
    ZULHistoryNotice(line.c_str());
}

int displayList::executeEntry(int32_t position, int32_t picking, drawContext* context) {
    listNode* node = list.findItem(position);
    if (!node) return 0;
    auto* entry = static_cast<displayListData*>(node->payload);
    if (!entry) return 0;
    itemObject* object = objects ? objects->findByName(entry->name) : nullptr;
    // An object nested deeper than GL's stacks hold would overflow them,
    // and its pops then take levels pushed before it: it is not drawn.
    if (object && entry->entryKind == ENTRY_OBJECT && !stacksHoldObject(*object)) return 0;

    // The user box: the planes are switched on, with their equations, for
    // a clipped object while they are off, and off for an unclipped one
    // while they are on. Given in the frame of the first clipped object,
    // they stay there until an unclipped one: the operations before it
    // place the box with the scene, those after it move objects within
    // the box.
    if (object && (scalingMode & kUserBoxMode)) {
        if (!boxClipOn && object->clipped)
            enableBoxClipPlanes();
        else if (boxClipOn && !object->clipped)
            disableBoxClipPlanes();
    }

    // An object leaves the current colour, normal and texture coordinate
    // as it found them, played from its list as drawn directly: what the
    // next object draws in is what the entries before it set, not what the
    // last vertex of the object before it happened to carry; and the
    // colour material takes that colour again (see retakeColorMaterial).
    if (object && !picking && entry->glList != -1 && object->listState == 0 && listMode == 1) {
        const objectStateScope scope(context);
        const auto glName = static_cast<GLuint>(entry->glList);
        if (glIsList(glName))
            callCompiledList(glName);
        else
            ZULHistoryNotice("BUG: missing display list\r");
        // Text is drawn outside the compiled list, at its current place.
        if (entry->entryKind == ENTRY_OBJECT) drawObjectText(*object, context);
        // The list holds the quadric as the entries before it styled it:
        // the quadric they styled for this draw goes, as a direct draw
        // lets it go, and no later compile takes its style over.
        releaseObjectQuadric(*object);
        return 0;
    }

    switch (entry->entryKind) {
        case ENTRY_OBJECT: {
            if (!object) return 0;
            if (picking) glLoadName(static_cast<GLuint>(position + 1));
            const objectStateScope scope(context);
            // A group's scene switches GL's planes on and off, and gives
            // them in its own frames, behind this list's flag: while that
            // flag is on, each plane is given back after it as it was, its
            // equation and whether it is on.
            const heldBoxPlanes held(object->kind == KIND_GROUP && (scalingMode & kUserBoxMode) &&
                                     boxClipOn);
            const int result = compileObject(object, position, 0, context);
            // A group plays its own scene's list through the context: the
            // objects after it are drawn through this list's scaling again.
            if (context) context->scaling = &scaling;
            return result;
        }
        case ENTRY_ATTRIBUTE:
            // An entry names its attribute: one whose attribute went (its
            // list cleared) is passed over, as an object entry is, until an
            // attribute of that name comes again.
            if (!attributes || !attributes->findByName(entry->name)) return 0;
            return applyAttribute(entry->name, nullptr, position);
        case ENTRY_OPERATION: return applyOperation(entry, 0);
        default: return ERR_BAD_ITEM_TYPE;
    }
}

int displayList::applyOperation(displayListData* entry, int32_t) {
    // An entry with a value GL does not take is passed over, as GL would
    // refuse its call: the entries around it draw as they would without it.
    if (!entry || isPassedOver(entry)) return 0;
    auto v = [entry](int32_t i) { return entry->valueAt(i); };
    switch (entry->opCode) {
        case OP_TRANSLATE: glTranslated(v(0), v(1), v(2)); break;
        case OP_ROTATE: glRotated(v(0), v(1), v(2), v(3)); break;
        case OP_SCALE: glScaled(v(0), v(1), v(2)); break;
        case OP_LOAD_IDENTITY: glLoadIdentity(); break;
        case OP_MATRIX_MODE: glMatrixMode(enumArg(entry, 0)); break;
        case OP_LOOK_AT: gluLookAt(v(0), v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8)); break;
        case OP_LOAD_MATRIX:
        case OP_MULTIPLY_MATRIX: {
            // The values come from the entry's matrix object; an entry
            // without one changes nothing.
            const itemObject* matrix = entry->matrixObject;
            if (!matrix || matrix->kind != KIND_MATRIX) break;
            const auto* m = static_cast<const matrix4x4*>(matrix);
            if (entry->opCode == OP_LOAD_MATRIX)
                loadMatrix(*m);
            else
                multiplyMatrix(*m);
            break;
        }
        case OP_FRUSTUM:
        case OP_PERSPECTIVE:
        case OP_ORTHO:
        case OP_CLEAR_COLOR:
        case OP_DEPTH_RANGE:
            // The drawing pass applies the projections and the clear colour
            // in steps of their own.
            break;
        case OP_VIEWPORT:
            glViewport(intArg(entry, 0), intArg(entry, 1), intArg(entry, 2), intArg(entry, 3));
            break;
        case OP_PUSH_MATRIX:
            if (pushTaken(currentMatrixStack())) glPushMatrix();
            break;
        case OP_POP_MATRIX:
            if (popTaken(currentMatrixStack())) glPopMatrix();
            break;
        case OP_PUSH_ATTRIBUTE:
            if (pushTaken(STACK_ATTRIBUTES)) {
                const auto mask = static_cast<GLbitfield>(intArg(entry, 0));
                pushAttributeLevel(mask);
                glPushAttrib(mask);
            }
            break;
        case OP_POP_ATTRIBUTE:
            if (popTaken(STACK_ATTRIBUTES)) {
                glPopAttrib();
                popAttributeLevel();
            }
            break;
        case OP_ENABLE: glEnable(enumArg(entry, 0)); break;
        case OP_DISABLE: glDisable(enumArg(entry, 0)); break;
        case OP_FLUSH: glFlush(); break;
        case OP_FINISH: glFinish(); break;
        case OP_CLEAR: glClear(static_cast<GLbitfield>(intArg(entry, 0))); break;
        case OP_COLOR_MATERIAL:
            glColorMaterial(enumArg(entry, 0), enumArg(entry, 1));
            glEnable(GL_COLOR_MATERIAL);
            break;
        case OP_MAIN_TRANSFORM:
            // A plot window applies its rotation; a group scene does nothing.
            if (ownerScene) ownerScene->applyViewTransform();
            break;
        case OP_FRONT_FACE: glFrontFace(enumArg(entry, 0)); break;
        case OP_HINT: glHint(enumArg(entry, 0), enumArg(entry, 1)); break;
        case OP_LIGHT_MODEL:
            if (enumArg(entry, 0) == GL_LIGHT_MODEL_AMBIENT) {
                const GLfloat color[4] = {static_cast<GLfloat>(v(1)), static_cast<GLfloat>(v(2)),
                                          static_cast<GLfloat>(v(3)), static_cast<GLfloat>(v(4))};
                glLightModelfv(GL_LIGHT_MODEL_AMBIENT, color);
            } else {
                glLightModeli(enumArg(entry, 0), intArg(entry, 1));
            }
            break;
        case OP_SHADING_MODEL: glShadeModel(enumArg(entry, 0)); break;
        case OP_CLEAR_TEXTURE:
            if (glIsEnabled(GL_TEXTURE_2D)) glDisable(GL_TEXTURE_2D);
            if (glIsEnabled(GL_TEXTURE_1D)) glDisable(GL_TEXTURE_1D);
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
            break;
        case OP_CLIP_PLANE: {
            // A plane the running GL has (any other is passed over with
            // the entry); an entry enables its plane through an enable
            // entry of its own.
            const GLint plane = intArg(entry, 0);
            const GLdouble equation[4] = {v(1), v(2), v(3), v(4)};
            glClipPlane(static_cast<GLenum>(GL_CLIP_PLANE0 + plane), equation);
            break;
        }
        case OP_DATA_TRANSLATE:
            glTranslated((v(0) - scaling.xOrigin) * scaling.xScale - scaling.xShift,
                         (v(1) - scaling.yOrigin) * scaling.yScale - scaling.yShift,
                         (v(2) - scaling.zOrigin) * scaling.zScale - scaling.zShift);
            break;
        default: break;
    }
    return 0;
}

int displayList::applyAttribute(const char* attributeName, itemObject* object, int32_t position) {
    const attribute* a = attributes ? attributes->findByName(attributeName) : nullptr;
    if (!a) return ERR_BAD_ATTRIBUTE_NAME;
    auto v = [a](int32_t i) { return attributeValue(a, i); };
    // An attribute with a value GL does not take is passed over, as GL
    // would refuse its call.
    if (a->valueCount >= attributeValueCount(a->kind) &&
        attributeRefusedValue(a->kind, a->values) >= 0)
        return 0;
    switch (a->kind) {
        case ATTR_COLOR: safeColor4d(v(0), v(1), v(2), v(3)); break;
        case ATTR_AMBIENT: materialColor(a, GL_AMBIENT); break;
        case ATTR_DIFFUSE: materialColor(a, GL_DIFFUSE); break;
        case ATTR_SPECULAR: materialColor(a, GL_SPECULAR); break;
        case ATTR_EMISSION: materialColor(a, GL_EMISSION); break;
        case ATTR_SHININESS:
            glMaterialf(enumValue(a, 1), GL_SHININESS, static_cast<GLfloat>(v(0)));
            break;
        case ATTR_BLEND_FUNC:
            glEnable(GL_BLEND);
            glBlendFunc(enumValue(a, 0), enumValue(a, 1));
            break;
        case ATTR_POINT_SIZE: setPointSize(static_cast<GLfloat>(v(0))); break;
        case ATTR_LINE_WIDTH: setLineWidth(static_cast<GLfloat>(v(0))); break;
        case ATTR_QUADRIC_DRAW_STYLE:
        case ATTR_QUADRIC_ORIENTATION:
        case ATTR_QUADRIC_NORMALS: {
            // The given object's own quadric, else that of the first sphere,
            // cylinder or disk shown from the position on.
            quadricShape* quadric = object ? objectQuadric(*object) : nullptr;
            for (listNode* node = list.findItem(position < 0 ? 0 : position); node && !quadric;
                 node = node->next) {
                itemObject* shown = shownObject(static_cast<displayListData*>(node->payload));
                if (shown && (shown->kind & kQuadricKinds)) quadric = objectQuadric(*shown);
            }
            if (!quadric) return ERR_NO_QUADRIC;
            const GLenum value = enumValue(a, 0);
            if (a->kind == ATTR_QUADRIC_DRAW_STYLE)
                quadric->setDrawStyle(value);
            else if (a->kind == ATTR_QUADRIC_ORIENTATION)
                quadric->setOrientation(value);
            else
                quadric->setNormals(value);
            break;
        }
        case ATTR_ALPHA_TEST_FUNC:
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(enumValue(a, 0), static_cast<GLclampf>(v(1)));
            break;
        default: break;
    }
    return 0;
}

int displayList::compileObject(itemObject* object, int32_t position, int32_t compiling,
                               drawContext* context) {
    if (!object) return ERR_UNKNOWN_OBJECT;
    // While compiling, text stays out of the list: the play draws it after
    // calling the list.
    ::trivex::compileObject(*object, position, this, compiling, context);
    // A drawing that stopped leaves its code in the context.
    if (!context || !context->failure) return 0;
    const int failure = context->failure;
    context->failure = 0;
    return failure;
}

void displayList::enableBoxClipPlanes() {
    const double shifts[3] = {scaling.xShift, scaling.yShift, scaling.zShift};
    for (int plane = 0; plane < 6; ++plane) {
        GLdouble equation[4] = {0, 0, 0, shifts[plane / 2]};
        equation[plane / 2] = (plane % 2) ? -1 : 1;
        const auto name = static_cast<GLenum>(GL_CLIP_PLANE0 + plane);
        glClipPlane(name, equation);
        glEnable(name);
    }
    boxClipOn = 1;
}

void displayList::disableBoxClipPlanes() {
    for (int plane = 0; plane < 6; ++plane) glDisable(static_cast<GLenum>(GL_CLIP_PLANE0 + plane));
    boxClipOn = 0;
}

void displayList::setListMode(int32_t mode) {
    if (mode == listMode) return;
    listMode = mode;
    if (mode != 0 || listCount <= 0) return;
    deleteCompiledLists(static_cast<GLuint>(firstList), listCount);
    // Nothing is compiled now: the lists' vertex buffers go, and the
    // gathering arrays with them when no other window holds buffers.
    trimRetainedBuffers();
    for (listNode* node = list.head()->next; node; node = node->next)
        if (auto* entry = static_cast<displayListData*>(node->payload)) entry->glList = -1;
    char line[96];
    std::snprintf(line, sizeof line, "setListMode start=%d end=%d\r", static_cast<int>(firstList),
                  static_cast<int>(listCount));
    ZULHistoryNotice(line);
    // The names are free again: a later erase must not delete lists that
    // others have been given under them since.
    firstList = 0;
    listCount = 0;
}

}  // namespace trivex
