// Pop-ups of the waves of the current data folder, and reading the wave
// that the user chose in one.
#include "dialogbase/MyDialog.h"

#include <cstdio>
#include <cstring>

namespace dialogbase {

namespace {

// The entry that names a wave of another folder: the object's current wave.
constexpr char kOtherFolderPrefix[] = "DF:";
// Entries longer than a wave name read as no wave.
constexpr int kLongestWaveEntry = 35;

bool namesOtherFolder(const char* text) {
    return std::strncmp(text, kOtherFolderPrefix, sizeof kOtherFolderPrefix - 1) == 0;
}

// Whether a wave's sizes agree with a list of required sizes (0 for any,
// ended by a negative number).
bool sizesMatch(const int32_t* required, const int32_t* sizes) {
    if (!required) return true;
    for (int i = 0; i < WAVE_SIZE_ARRAY_LENGTH && required[i] >= 0; ++i)
        if (required[i] != 0 && required[i] != sizes[i]) return false;
    return true;
}

}  // namespace

int dialogCore::fillWaves(int id, WaveHandle wave, FolderHandle* refFolder, int32_t typeMask,
                          int32_t dimCount, const int32_t* dimSizes, int textWaves,
                          bool checked) const {
    FolderHandle current = nullptr;
    if (int err = GetCurrentFolder(&current)) return err;
    FolderHandle waveFolder = current;
    if (wave) {
        if (int err = GetWaveFolder(wave, &waveFolder)) return err;
        if (refFolder) *refFolder = waveFolder;
        if (waveFolder != current) {
            char name[NAME_BUFFER_SIZE + 4] = "";
            if (int err = GetWaveNameText(wave, name)) return err;
            char entry[sizeof name + sizeof kOtherFolderPrefix + 1];
            std::snprintf(entry, sizeof entry, "%s %s", kOtherFolderPrefix, name);
            addPopupItem(id, entry);
        }
    }

    int32_t count = 0;
    if (int err = CountFolderObjects(current, OBJ_WAVE, &count)) return err;
    int added = 0;
    for (int32_t i = 0; i < count; ++i) {
        char name[NAME_BUFFER_SIZE + 4] = "";
        if (int err = GetFolderObjectAt(current, OBJ_WAVE, i, name, nullptr)) return err;
        const WaveHandle candidate = FindWaveByName(name);
        if (!candidate) return 1;
        int32_t n = 0;
        int32_t sizes[WAVE_SIZE_ARRAY_LENGTH] = {};
        if (int err = GetWaveDimSizes(candidate, &n, sizes)) return err;
        if (!sizesMatch(dimSizes, sizes)) continue;

        const int type = GetWaveNumType(candidate);
        if (type & typeMask) {
            if ((type & 1) && !(typeMask & 1)) continue;
            if (dimCount > 0 && n != dimCount) continue;
            if (addPopupItem(id, name) != 0 && checked) return -1;
        } else {
            if (!textWaves || type != 0) continue;
            addPopupItem(id, name);
        }
        ++added;
    }

    if (!wave) {
        if (added == 0 && getPopupCount(id) == 0) {
            addPopupItem(id, "None");
            setPopupSelection(id, 0);
        }
    } else if (waveFolder != current) {
        setPopupSelection(id, 0);
    } else {
        char name[NAME_BUFFER_SIZE + 4] = "";
        if (int err = GetWaveNameText(wave, name)) return err;
        setPopupSelection(id, findPopupItem(id, name));
    }
    if (added == 1) setPopupSelection(id, 0);
    return 0;
}

namespace {

// The selected entry's text; empty without a selection or for an entry too
// long to name a wave.
void selectedEntry(const dialogCore& d, int id, char* text) {
    text[0] = '\0';
    const int selected = d.getPopupSelection(id, nullptr);
    if (selected >= 0) d.getPopupItemText(id, selected, text, kLongestWaveEntry);
}

}  // namespace

int dialogCore::readWaveEntry(int id, bool existed, WaveHandle* wave, FolderHandle* folder,
                              int32_t* dimCount, int32_t* sizes) const {
    char text[kDialogTextSize];
    selectedEntry(*this, id, text);
    if (existed && namesOtherFolder(text)) return kKeepWave;
    // Without a current folder no wave can be found in it.
    if (GetCurrentFolder(folder) != 0) return kNoSuchWave;
    *wave = text[0] ? FindWaveByName(text) : nullptr;
    if (!*wave) return kNoSuchWave;
    return GetWaveDimSizes(*wave, dimCount, sizes);
}

int dialogCore::readWavePopupHandle(int id, WaveHandle* wave) const {
    char text[kDialogTextSize];
    selectedEntry(*this, id, text);
    if (*wave && namesOtherFolder(text)) return 0;
    *wave = text[0] ? FindWaveByName(text) : nullptr;
    return 0;
}

}  // namespace dialogbase
