// What the dialogs of the data-driven plots (surface, path and ribbon) have
// in common beyond the property-dialog family: wave pop-ups that list waves
// of one or more shapes and are read into a working reference, and the
// pop-up of Vorn's colour tables.
#pragma once

#include "PropertyDialog.h"

#include <initializer_list>
#include <memory>

namespace trivex {

struct waveRef;

// A shape of wave a pop-up lists: the dimension count and the required
// sizes (0 for any), ended by a negative number.
struct waveShape {
    int32_t dims;
    int32_t sizes[5];
};

class plotDialog : public propertyDialog {
protected:
    // Fills the pop-up with the real numeric waves of the current data
    // folder that have one of the shapes. The current wave is selected when
    // it is listed (or shown as "DF: name" from another folder); when it is
    // not listed nothing is selected, so that OK keeps it.
    void fillShapedWaves(int id, WaveHandle current, std::initializer_list<waveShape> shapes) const;

    // The reference that the pop-up's selection gives, as a new working
    // reference in *chosen (the object's own stays untouched): nothing
    // selected keeps a copy of the current reference; otherwise the named
    // wave. 0, or a non-zero code with the pop-up flagged (no wave chosen,
    // or the wave is gone).
    int readWaveChoice(int id, const waveRef* current, std::unique_ptr<waveRef>& chosen) const;

    // Vorn's colour-table names (a short list of the usual ones when they
    // cannot be had), the given one selected (the first entry when it is
    // not there).
    void fillColorTables(int id, const char* selected) const;
    // The selected table's name into name (32 bytes); false (name kept)
    // without a selection.
    bool readColorTable(int id, char* name) const;
    void selectColorTable(int id, const char* name) const;
};

}  // namespace trivex
