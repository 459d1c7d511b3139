// The waves of the user's that a DLG load overwrites, each kept aside whole
// just before it is made anew, so that a load that fails can put every one
// back as it was: number type, sizes, values (or texts), scaling, data full
// scale, units, dimension texts and note. The wave keeps its handle.
#pragma once

#include "hostsupport/ZULHost.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace cartulon {

class KeptWaves {
public:
    // Keeps a copy of the wave of that folder, unless it is kept already.
    // 0, or VORN_ERR_NOMEM or Vorn's error: then nothing is kept, and the
    // wave must not be overwritten.
    int Keep(WaveHandle wave, FolderHandle folder);
    // Gives up the copy of a wave that was not changed after all.
    void Forget(WaveHandle wave);
    bool Holds(WaveHandle wave) const;
    // Puts every kept wave back and gives the copies up; 0 or the first
    // error (the other waves are still put back).
    int PutBack();
    // The names of the waves kept, as their folders know them.
    std::vector<std::string> Names() const;
    void Clear() { kept.clear(); }

private:
    struct DimText {
        int32_t dimension;
        int32_t index;  // -1: the dimension's own
        std::string text;
    };
    struct Copy {
        WaveHandle wave = nullptr;
        FolderHandle folder = nullptr;
        std::string name;
        int32_t numType = 0;
        int32_t sizes[4] = {0, 0, 0, 0};
        std::vector<char> data;          // numeric waves
        std::vector<std::string> texts;  // text waves, one per point
        bool hasNote = false;
        std::string note;
        double delta[4] = {1, 1, 1, 1}, offset[4] = {0, 0, 0, 0};
        double fullScale[2] = {0, 0};
        std::array<std::string, 5> units;  // dimensions 0 to 3, then the data
        std::vector<DimText> dimTexts;
    };
    static int Read(Copy& copy);
    static int Write(const Copy& copy);

    std::vector<Copy> kept;
};

}  // namespace cartulon
