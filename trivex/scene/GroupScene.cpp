/*
 * Gives a group item a scene of its own and passes the item's drawing, data reloads, wave queries,
 * resource release and recreation text on to that scene or its lists. The group owns the scene
 * from construction to destruction. If the scene cannot be made, the pointer stays null, the group
 * is marked incomplete, and these calls do nothing or return 0. A scene can also be saved as a
 * host procedure: a free name is found first, then the text is built and stored.
 */
#include "GroupScene.h"

#include "ObjectKinds.h"
#include "RecreationText.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace trivex {
namespace {

// The procedure lookup's options and answers.
constexpr int32_t kLookUpProcedure = 3;
constexpr int32_t kStoreProcedure = 5;
constexpr int kNoSuchProcedure = 253;
// The most numbered names tried for a free procedure name.
constexpr int32_t kProcedureNameTries = 10000;

// 0 and the first free procedure name from the base; a lookup that answers
// neither "taken" nor "free" ends the search with its code.
int freeProcedureName(const char* base, char* name) {
    TextHandle scratch = NewHandle(0);
    if (!scratch) return ERR_NOMEM;
    // Stays the result when every name tried is taken.
    int result = ERR_NAME_EXISTS;
    std::snprintf(name, 32, "%s", base);
    // Starts at -1 to try the bare base first: for "Plot" the tries run Plot, Plot0, Plot1, up to
    // Plot9999.
    for (int32_t n = -1; n < kProcedureNameTries; ++n) {
        if (n >= 0) std::snprintf(name, 32, "%s%d", base, n);
        const int answer = GetVornProcedure(name, scratch, kLookUpProcedure);
        if (answer == kNoSuchProcedure) {
            result = 0;
            break;
        }
        if (answer != 0) {
            result = answer;
            break;
        }
    }
    DisposeHandle(scratch);
    return result;
}

}  // namespace

int groupTrivex::saveMacro(const char* baseName) {
    char procedure[32];
    if (int err = freeProcedureName(baseName ? baseName : "", procedure)) return err;
    recreationText text;
    if (int err = text.open()) return err;
    char line[64];
    std::snprintf(line, sizeof line, "Macro %s(newGroupName)", procedure);
    const char* const head[] = {line, "\tString newGroupName",
                                "",   "\tAppendToTrivex group,name=$newGroupName",
                                "",   "\tModifyTrivex currentGroupObject=newGroupName"};
    for (const char* each : head)
        if (int err = text.appendLine(each)) return err;
    // Written between the head, which makes the new group current, and the tail, which sets "::"
    // again, so these lines act inside the new group.
    if (int err = writeListLines(text)) return err;
    const char* const tail[] = {"\tModifyTrivex currentGroupObject=\"::\"\r", "", "End"};
    for (const char* each : tail)
        if (int err = text.appendLine(each)) return err;
    TextHandle macro = text.detach();
    const int result = SetVornProcedure(procedure, macro, kStoreProcedure);
    // The detached text belongs to this function, so it goes whether or not storing succeeded.
    DisposeHandle(macro);
    return result;
}

// An empty nested scene with its lists; null when it cannot be had.
static groupTrivex* makeNestedScene() {
    auto* scene = new (std::nothrow) groupTrivex;
    if (!scene) return nullptr;
    if (scene->initialise(0, 0) != 0) {
        // A scene that fails to initialise is deleted here, so callers get either an initialised
        // one or null.
        delete scene;
        return nullptr;
    }
    return scene;
}

groupObject::groupObject() {
    setKind(KIND_GROUP);
    scene = makeNestedScene();
    if (!scene) incomplete = true;
}

groupObject::groupObject(const groupObject& source) : itemObject(source) {
    scene = makeNestedScene();
    if (!scene) {
        incomplete = true;
        return;
    }
    scene->setParent(source.scene ? source.scene->parent() : nullptr);
    scene->setName(name);
}

groupObject::~groupObject() {
    delete scene;
}

void groupObject::setName(const char* text) {
    itemObject::setName(text);
    // Passes on the stored name, not the argument, so the scene's name matches the item's.
    if (scene) scene->setName(name);
}

void groupObject::draw(drawContext* context) {
    if (!scene || !scene->displayItems()) return;
    glPushMatrix();
    // Picking is 0, so the nested entries load no names and a hit keeps the name of the group's
    // own entry. The play also points the context at the nested scaling, which the outer list sets
    // back afterwards.
    scene->displayItems()->play(0, context);
    glPopMatrix();
}

// Asking does the work: the call itself reloads the changed data.
int groupObject::dataChanged() const {
    return scene && scene->displayItems() && scene->displayItems()->reloadChangedData() ? 1 : 0;
}

int groupObject::openDialog(objectNameSpace* names) {
    (void)names;
    if (scene) scene->showInfoWindow();
    return 0;
}

int groupObject::usesWave(WaveHandle wave) const {
    return scene && scene->objectItems() ? scene->objectItems()->usesWave(wave) : 0;
}

void groupObject::releaseResources() {
    if (scene && scene->displayItems()) scene->displayItems()->releaseObjectResources();
}

int groupObject::writeRecreation(recreationText& text) {
    return scene ? scene->writeGroupRecreation(text) : 0;
}

}  // namespace trivex
