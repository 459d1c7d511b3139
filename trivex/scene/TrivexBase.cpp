#include "TrivexBase.h"

#include "NameRules.h"
#include "TrivexErrors.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace trivex {
namespace {

infoWindowMaker infoMaker = nullptr;

}  // namespace

void setInfoWindowMaker(infoWindowMaker maker) {
    infoMaker = maker;
}

infoWindow* makeInfoWindow() {
    return infoMaker ? infoMaker() : nullptr;
}

trivexBase::trivexBase() = default;

trivexBase::~trivexBase() {
    if (objects) objects->closeGroupChildWindows(nullptr);
    delete objects;
    delete display;
    delete attributes;
    objects = nullptr;
    display = nullptr;
    attributes = nullptr;
    delete info;
    info = nullptr;
}

void trivexBase::setName(const char* text) {
    copyName(name, text, sizeof name - 1);
    modified = 1;
}

void trivexBase::invalidate(int32_t level) {
    if (level == 0) {
        recompilePending = 2;
        if (info) info->updateMarkedPanes();
    }
    if (parentScene) parentScene->invalidate(level);
}

int trivexBase::recompile() {
    if (display) display->eraseCompiledLists();
    compileNeeded = 1;
    autoscaleNeeded = 1;
    recompilePending = 0;
    return 1;
}

void trivexBase::closeChildWindow(void* window) {
    if (info && (!window || info->windowHandle() == window)) {
        delete info;
        info = nullptr;
        return;
    }
    if (objects) objects->closeGroupChildWindows(window);
}

int trivexBase::periodicStep() {
    if (info) info->idleUpdatePanes();
    if (recompilePending) recompile();
    if (objects) objects->stepGroups();
    return 0;
}

int trivexBase::ownsWindow(void* window) const {
    if (info && info->windowHandle() == window) return 1;
    return objects ? objects->groupOwnsWindow(window) : 0;
}

int trivexBase::windowMessage(void*, int32_t, const ZULItem*) {
    return 0;
}

int trivexBase::initialise(int32_t, int32_t showInfo) {
    objects = new (std::nothrow) objectList;
    if (!objects) return 1;
    objects->ownerScene = this;
    display = new (std::nothrow) displayList;
    if (!display) return 1;
    display->ownerScene = this;
    attributes = new (std::nothrow) attributeList;
    if (!attributes) return 1;
    if (int err = display->setLists(objects, attributes)) return err;
    compileNeeded = 0;
    if (showInfo) return showInfoWindow();
    return 0;
}

int trivexBase::clearDisplayList() {
    if (display) display->clear();
    return 0;
}

int trivexBase::modifyObject(const char* objectName) {
    itemObject* object = objects ? objects->findByName(objectName) : nullptr;
    if (!object) return ERR_UNKNOWN_OBJECT;
    const int result = object->parseProperty();
    if (result == 0 && !recordingMacro) recompile();
    return result;
}

int trivexBase::reloadChangedData() {
    return display ? display->reloadChangedData() : 0;
}

int trivexBase::redraw() {
    return parentScene ? parentScene->redraw() : 0;
}

int trivexBase::showInfoWindow(const int32_t*) {
    if (info) {
        info->show();
        BringWindowToTop(static_cast<HWND>(info->windowHandle()));
        return 0;
    }
    info = makeInfoWindow();
    if (!info) return 1;
    if (int err = info->attachLists(display, objects, attributes, this)) return err;
    char path[256];
    getScenePath(path, sizeof path);
    char title[300];
    std::snprintf(title, sizeof title, "%s Info", path);
    info->setTitle(title);
    return 0;
}

void trivexBase::getScenePath(char* buffer, int32_t size) const {
    if (!buffer || size <= 0) return;
    std::string path = name;
    for (const trivexBase* up = parentScene; up; up = up->parentScene)
        path = std::string(up->name) + ":" + path;
    if (static_cast<int32_t>(path.size()) >= size) {
        buffer[0] = '\0';
        return;
    }
    std::strcpy(buffer, path.c_str());
}

}  // namespace trivex
