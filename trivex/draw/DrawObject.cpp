/*
 * Routes operations on a scene object to the code for its kind: the kind field picks a class, a
 * dynamic_cast confirms it, and most operations try the object's selfDrawing interface when there
 * is no match. For a display list, prepareObjectForList does what must happen outside any list,
 * and compileObject then applies the attributes and goes through drawObject and drawObjectText.
 * The release function is registered ahead of drawing, so that an object's destructor can give
 * back what was made in GL.
 */
#include "DrawObject.h"

#include "AxesDraw.h"
#include "ColorScaleDraw.h"
#include "DrawContext.h"
#include "IsoSurfaceDraw.h"
#include "Item.h"
#include "LightFogDraw.h"
#include "Matrix4x4Draw.h"
#include "ObjectKinds.h"
#include "PathDraw.h"
#include "PrimitivesDraw.h"
#include "QuadricsDraw.h"
#include "ScatterDraw.h"
#include "StringItemDraw.h"
#include "SurfaceDraw.h"
#include "TextureDraw.h"
#include "VoxelgramDraw.h"

#include <windows.h>

#include <GL/gl.h>

namespace trivex {
namespace {

// Calls the kind's operation when the object is of the kind's class; false
// when it is not.
template <typename Kind, typename Operation, typename... Arguments>
bool callAs(itemObject& object, Operation operation, Arguments... arguments) {
    // The pointer form of the cast gives null on a mismatch instead of throwing. The result tells
    // only whether the class matched; whatever the operation itself returns is dropped.
    auto* item = dynamic_cast<Kind*>(&object);
    if (item) operation(*item, arguments...);
    return item != nullptr;
}

selfDrawing* selfDrawingOf(itemObject& object) {
    // A cast across to a sibling base: selfDrawing is not derived from itemObject, so this finds
    // it only in a class that inherits both, and gives null for the rest.
    return dynamic_cast<selfDrawing*>(&object);
}

// What an object's destructor gives back of what its drawing made in GL.
void destroyDrawResources(itemObject& object) {
    // Narrower than releaseObjectResources: scatters and selfDrawing objects are not handled here,
    // and a texture goes through deleteTextureName instead of releaseTexture.
    switch (object.kind) {
        case KIND_SPHERE:
        case KIND_CYLINDER:
        case KIND_DISK: callAs<quadricObject>(object, releaseQuadric); break;
        case KIND_TEXTURE: callAs<texture>(object, deleteTextureName); break;
        default: break;
    }
}

// Before the drawing makes anything in GL for an object.
void holdDrawResources() {
    setDrawResourceRelease(destroyDrawResources);
}

// The kind's drawing; false when the object is not of its kind's class.
bool drawKind(itemObject& object, drawContext* context) {
    // A new kind needs its own case here. Without one it returns false, and drawObject then draws
    // it only if it is a selfDrawing.
    switch (object.kind) {
        case KIND_LIGHT: return callAs<light>(object, drawLight, context);
        case KIND_FOG: return callAs<fog>(object, drawFog, context);
        case KIND_MATRIX: return callAs<matrix4x4>(object, drawMatrix, context);
        case KIND_FREE_AXES_CUE: return callAs<freeAxesCue>(object, drawFreeAxesCue, context);
        case KIND_SPHERE: return callAs<sphere>(object, drawSphere, context);
        case KIND_CYLINDER: return callAs<cylinder>(object, drawCylinder, context);
        case KIND_DISK: return callAs<disk>(object, drawDisk, context);
        case KIND_TEXTURE: return callAs<texture>(object, drawTexture, context);
        case KIND_LINE: return callAs<line>(object, drawLine, context);
        case KIND_TRIANGLE: return callAs<triangle>(object, drawTriangle, context);
        case KIND_QUAD: return callAs<quad>(object, drawQuad, context);
        case KIND_BOX: return callAs<box>(object, drawBox, context);
        case KIND_TETRAHEDRON: return callAs<tetrahedron>(object, drawTetrahedron, context);
        case KIND_PIE_WEDGE: return callAs<pieWedge>(object, drawPieWedge, context);
        case KIND_PATH: return callAs<path>(object, drawPath, context);
        case KIND_RIBBON: return callAs<ribbon>(object, drawRibbon, context);
        case KIND_SURFACE: return callAs<surface>(object, drawSurface, context);
        case KIND_ISOSURFACE: return callAs<isoSurface>(object, drawIsoSurface, context);
        case KIND_VOXELGRAM: return callAs<voxelgram>(object, drawVoxelgram, context);
        case KIND_COLOR_SCALE: return callAs<colorScale>(object, drawColorScale, context);
        case KIND_AXES: return callAs<axes>(object, drawAxes, context);
        case KIND_SCATTER: return callAs<scatter>(object, drawScatterObject, context);
        case KIND_STRING: return callAs<stringItem>(object, drawString, context);
        default: return false;
    }
}

}  // namespace

void drawObject(itemObject& object, drawContext* context) {
    holdDrawResources();
    // The object's own draw is a fallback only, so an object that matches its kind's class is not
    // drawn a second time through selfDrawing.
    if (drawKind(object, context)) return;
    if (selfDrawing* own = selfDrawingOf(object)) own->draw(context);
}

void drawObjectText(itemObject& object, drawContext* context) {
    // The text comes after the object's drawing popped its state (the
    // axes' grid planes), drawn directly or after its list.
    retakeColorMaterial();
    // Stays false for kinds without text of their own, so a sphere, for example, goes on to the
    // selfDrawing test and ends there with nothing drawn.
    bool done = false;
    switch (object.kind) {
        case KIND_COLOR_SCALE:
            done = callAs<colorScale>(object, drawColorScaleText, context);
            break;
        case KIND_AXES: done = callAs<axes>(object, drawAxesText, context); break;
        case KIND_SCATTER: done = callAs<scatter>(object, drawScatterText, context); break;
        default: break;
    }
    if (done) return;
    if (selfDrawing* own = selfDrawingOf(object)) own->drawText(context);
}

void compileObject(itemObject& object, int32_t position, attributeApplier* display, int skipText,
                   drawContext* context) {
    // Set before the attributes and the drawing, so it is already in place while both run. It may
    // be null, in which case no attributes are applied.
    object.compilingList = display;
    // Decided once, so that the pop at the end matches the push even if applying an attribute
    // alters the object's list of names.
    const bool pushed = object.attributeNames != nullptr;
    if (pushed) {
        // GL_CURRENT_BIT saves the current colour, normal and texture coordinates. Other state
        // that an attribute sets, such as a line width, is not restored by the pop.
        glPushAttrib(GL_CURRENT_BIT);
        // An attribute that the scene no longer holds is passed over.
        for (attributeNameNode* node = object.attributeNames; node; node = node->next)
            if (display) display->applyAttribute(node->name, &object, position);
    }
    drawObject(object, context);
    // Drawn before the pop, so a colour set by the object's attributes is still in force when the
    // text starts.
    if (!skipText) drawObjectText(object, context);
    if (pushed) glPopAttrib();
}

void prepareObjectForList(itemObject& object) {
    if (object.kind != KIND_TEXTURE) return;
    holdDrawResources();
    callAs<texture>(object, uploadTextureBeforeList);
}

int compileObjectExtraList(itemObject& object, uint32_t listName) {
    if (object.kind == KIND_VOXELGRAM) {
        // Cast by hand because callAs would drop the int that the caller needs. A failed cast
        // falls through to the selfDrawing test below.
        if (auto* item = dynamic_cast<voxelgram*>(&object)) {
            holdDrawResources();
            return compileVoxelCubeList(*item, listName);
        }
    }
    if (object.kind == KIND_SCATTER) {
        if (auto* item = dynamic_cast<scatter*>(&object))
            return compileScatterMarkerList(*item, listName);
    }
    if (selfDrawing* own = selfDrawingOf(object)) return own->compileExtraList(listName);
    return 0;
}

quadricShape* objectQuadric(itemObject& object) {
    // The mask admits any of the three kinds in one test; the cast that follows is what guarantees
    // the class before quadricOf is called.
    if (object.kind & (KIND_SPHERE | KIND_CYLINDER | KIND_DISK)) {
        if (auto* item = dynamic_cast<quadricObject*>(&object)) {
            holdDrawResources();
            return quadricOf(*item);
        }
    }
    if (selfDrawing* own = selfDrawingOf(object)) return own->quadric();
    return nullptr;
}

void releaseObjectQuadric(itemObject& object) {
    // Unlike releaseObjectResources, this has no selfDrawing fallback, so nested content is not
    // released here.
    if (object.kind & (KIND_SPHERE | KIND_CYLINDER | KIND_DISK))
        callAs<quadricObject>(object, releaseQuadric);
}

void applyObjectMaterial(const itemObject& object) {
    glEnable(GL_COLOR_MATERIAL);
    // GL accepts a shininess from 0 to 128. A value outside that range, such as -1, leaves the
    // current shininess as it is and avoids a GL error.
    if (object.shininess >= 0 && object.shininess <= 128)
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, static_cast<GLfloat>(object.shininess));
    // Zero means that a face has no setting, and this default applies only when neither has one.
    // With front 0 and back GL_DIFFUSE it is skipped, and only the GL_BACK call below is made.
    if (object.colorMaterialFront == 0 && object.colorMaterialBack == 0)
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    if (object.colorMaterialFront != 0)
        glColorMaterial(GL_FRONT, static_cast<GLenum>(object.colorMaterialFront));
    // The back setting counts on its own too, not only after a front one.
    if (object.colorMaterialBack != 0)
        glColorMaterial(GL_BACK, static_cast<GLenum>(object.colorMaterialBack));
}

void releaseObjectResources(itemObject& object) {
    bool done = false;
    switch (object.kind) {
        case KIND_SPHERE:
        case KIND_CYLINDER:
        case KIND_DISK: done = callAs<quadricObject>(object, releaseQuadric); break;
        case KIND_TEXTURE: done = callAs<texture>(object, releaseTexture); break;
        case KIND_SCATTER: done = callAs<scatter>(object, releaseScatterResources); break;
        default: break;
    }
    // Once the kind's own release has run, the selfDrawing release is skipped. Kinds without a
    // case, and objects that failed the cast, go on to it.
    if (done) return;
    if (selfDrawing* own = selfDrawingOf(object)) own->releaseResources();
}

}  // namespace trivex
