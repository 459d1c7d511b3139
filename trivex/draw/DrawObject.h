// The drawing of an object of any kind: the operations through which the
// display list, the plot window and the dialogs reach the drawing of every
// kind. Each dispatches by the object's kind to that kind's drawing; an
// object whose class is not its kind's (a plain item) draws nothing.
#pragma once

#include <cstdint>

namespace trivex {

class attributeApplier;
class itemObject;
class quadricShape;
struct drawContext;

// Draws the object's geometry at the current GL state.
void drawObject(itemObject& object, drawContext* context);
// Draws the object's text (tick labels, axis labels, a colour scale's
// labels, a scatter's text markers), which stays outside compiled lists.
void drawObjectText(itemObject& object, drawContext* context);
// Compiles the object at its display position: applies its own attributes
// through the display (inside a push and pop of the current colour), then
// draws it, and its text unless skipText is set.
void compileObject(itemObject& object, int32_t position, attributeApplier* display, int skipText,
                   drawContext* context);
// What the object makes in GL before its list is compiled, outside any
// list: a texture's upload.
void prepareObjectForList(itemObject& object);
// A voxelgram compiles its cube, a scatter of one marker shape that marker,
// into the given list; 1 when it used it, 0 otherwise.
int compileObjectExtraList(itemObject& object, uint32_t listName);
// The quadric of a sphere, cylinder or disk, made when there is none (null
// for other kinds and when GLU cannot make one).
quadricShape* objectQuadric(itemObject& object);
// Lets go of the quadric of a sphere, cylinder or disk, with the style
// that quadric attributes gave it, as the object's own draw does at its
// end; an object of another kind keeps what it holds.
void releaseObjectQuadric(itemObject& object);
// Turns on GL_COLOR_MATERIAL with the object's shininess and colour-material
// faces.
void applyObjectMaterial(const itemObject& object);
// Lets go of what the object's drawing holds in GL: a quadric, a scatter's
// marker quadric, a texture to upload again, a group's nested objects.
void releaseObjectResources(itemObject& object);

// An object of a class above the drawing layer (the scene's group object,
// which plays its nested scene) draws itself: it derives from this as well
// as from itemObject, and the operations above call it for every object
// that is not of its kind's class.
class selfDrawing {
public:
    virtual void draw(drawContext* context) = 0;
    virtual void drawText(drawContext* context) { (void)context; }
    virtual int compileExtraList(uint32_t listName) {
        (void)listName;
        return 0;
    }
    virtual quadricShape* quadric() { return nullptr; }
    virtual void releaseResources() {}

protected:
    ~selfDrawing() = default;
};

}  // namespace trivex
