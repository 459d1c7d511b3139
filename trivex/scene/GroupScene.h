// The nested scene that a group object holds, and the group object itself:
// an item whose drawing plays the nested scene's display list. Group scenes
// nest to any depth; requests to redraw travel up to the window.
#pragma once

#include "DrawObject.h"
#include "Item.h"
#include "TrivexBase.h"

namespace trivex {

class groupTrivex : public trivexBase {
public:
    // Writes the host procedure "Macro <free name>(newGroupName)" that
    // rebuilds the group's content inside a new group object; the free name
    // is the base name, else the base name followed by the first number
    // from 0 that names no procedure. The host's result of storing it, or
    // the code of writing the text.
    int saveMacro(const char* baseName) override;
};

class groupObject : public itemObject, public selfDrawing {
public:
    // Makes the nested scene (without an info window); the group is
    // incomplete when it cannot be made.
    groupObject();
    // A copy holds a new, empty nested scene of its own: each group deletes
    // the scene it holds. The copy is incomplete when it cannot be made.
    groupObject(const groupObject& source);
    ~groupObject() override;

    void setName(const char* text) override;
    // Plays the nested display list inside a matrix push and pop.
    void draw(drawContext* context) override;
    int writeRecreation(recreationText& text) override;
    // 1 when any object of the group reloaded changed data.
    int dataChanged() const override;
    // Shows the nested scene's info window; 0.
    int openDialog(objectNameSpace* names) override;
    int32_t objectSize() const override { return static_cast<int32_t>(sizeof(groupObject)); }
    int usesWave(WaveHandle wave) const override;
    void releaseResources() override;

    groupTrivex* scene = nullptr;
};

}  // namespace trivex
