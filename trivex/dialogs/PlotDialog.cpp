#include "PlotDialog.h"

#include "CtabScaling.h"
#include "NameRules.h"
#include "WaveRef.h"

#include <hostsupport/Waves.h>

#include <cstring>

namespace trivex {
namespace {

// Number types of the pop-ups: real numbers of every size.
constexpr int32_t kRealWaves = 126;
// The tables offered when Vorn's names cannot be had.
constexpr char kUsualTables[] =
    "Grays;Rainbow;YellowHot;BlueHot;BlueRedGreen;PlanetEarth;RedWhiteBlue;Terrain";

}  // namespace

void plotDialog::fillShapedWaves(int id, WaveHandle current,
                                 std::initializer_list<waveShape> shapes) const {
    clearPopup(id);
    bool first = true;
    for (const waveShape& shape : shapes) {
        // Only the first pass names the current wave, so that a wave of
        // another folder is listed once, first.
        fillWavePopupChecked(id, first ? current : nullptr, kRealWaves, shape.dims, shape.sizes, 0);
        first = false;
    }
    // A later pass may have added waves after the "None" of an empty first.
    char text[dialogbase::kDialogTextSize] = "";
    if (getPopupCount(id) > 1 && getPopupItemText(id, 0, text, -1) > 0 &&
        std::strcmp(text, "None") == 0)
        SendDlgItemMessageA(window, id, CB_DELETESTRING, 0, 0);

    if (!current) {
        setPopupSelection(id, getPopupCount(id) == 1 ? 0 : -1);
        return;
    }
    FolderHandle here = nullptr, there = nullptr;
    if (GetCurrentFolder(&here) == 0 && GetWaveFolder(current, &there) == 0 && here != there) {
        setPopupSelection(id, 0);  // its "DF:" entry
        return;
    }
    char name[NAME_BUFFER_SIZE + 4] = "";
    GetWaveNameText(current, name);
    setPopupSelection(id, findPopupItem(id, name));
}

int plotDialog::readWaveChoice(int id, const waveRef* current,
                               std::unique_ptr<waveRef>& chosen) const {
    int index = -1;
    getPopupSelection(id, &index);
    if (int err = copyWaveRef(current, chosen)) return err;
    if (index < 0) {
        if (chosen) return 0;
        flagInvalidItem(id);
        return 2;
    }
    waveRef* ref = chosen.release();
    const int err = readWavePopup(id, &ref);
    chosen.reset(ref);
    if (err) flagInvalidItem(id);
    return err;
}

void plotDialog::fillColorTables(int id, const char* selected) const {
    std::unique_ptr<char[]> names{colorTableNameList()};
    setPopupItems(id, names && names[0] ? names.get() : kUsualTables);
    selectColorTable(id, selected);
}

void plotDialog::selectColorTable(int id, const char* name) const {
    const int entry = findPopupItem(id, name);
    setPopupSelection(id, entry >= 0 ? entry : 0);
}

bool plotDialog::readColorTable(int id, char* name) const {
    int index = -1;
    if (getPopupSelection(id, &index) < 0 || index < 0) return false;
    char text[dialogbase::kDialogTextSize] = "";
    if (getPopupItemText(id, index, text, -1) <= 0) return false;
    copyName(name, text);
    return true;
}

}  // namespace trivex
