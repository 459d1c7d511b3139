/*
 * Copies waves out of the host before they are overwritten and can make them again from those
 * copies. Keep has Read fill a Copy and adds it to the list only once it is complete; PutBack
 * passes each copy to Write and then empties the list. Keep must therefore run before a wave is
 * changed, and a copy is identified by its wave handle, not by name. Read stops at the first
 * error, while Write carries on to restore as much as it can.
 */
#include "KeptWaves.h"

#include "GISHelpers.h"

#include "hostsupport/NumberTypes.h"
#include "hostsupport/Waves.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace cartulon {

namespace {

// The indices of the point at a linear index (dimension 0 varying fastest).
void PointIndices(const int32_t* sizes, int64_t linear, int32_t* indices) {
    // With sizes {3, 2, 0, 0}, linear 4 gives 4 % 3 = 1, then 4 / 3 = 1 and 1 % 2 = 1: indices {1,
    // 1, 0, 0}. An unused dimension has size 0 and counts as 1, which avoids a division by zero
    // and gives index 0.
    for (int d = 0; d < 4; ++d) {
        const int32_t size = sizes[d] > 0 ? sizes[d] : 1;
        indices[d] = static_cast<int32_t>(linear % size);
        linear /= size;
    }
}

std::string HandleBytes(HostHandle h) {
    const int32_t size = GetHandleSize(h);
    if (size <= 0) return {};
    // The length comes from the handle, so zero bytes within the text are kept.
    return std::string(*h, static_cast<size_t>(size));
}

}  // namespace

bool KeptWaves::Holds(WaveHandle wave) const {
    return std::any_of(kept.begin(), kept.end(), [wave](const Copy& c) { return c.wave == wave; });
}

void KeptWaves::Forget(WaveHandle wave) {
    kept.erase(
        std::remove_if(kept.begin(), kept.end(), [wave](const Copy& c) { return c.wave == wave; }),
        kept.end());
}

std::vector<std::string> KeptWaves::Names() const {
    std::vector<std::string> names;
    for (const Copy& c : kept) names.push_back(c.name);
    return names;
}

int KeptWaves::Keep(WaveHandle wave, FolderHandle folder) {
    // A second copy would hold what the load has written since, not the user's values, so the
    // first one stands and the call succeeds.
    if (!wave || Holds(wave)) return 0;
    try {
        Copy copy;
        copy.wave = wave;
        copy.folder = folder;
        char name[NAME_BUFFER_SIZE] = "";
        if (int err = GetWaveNameText(wave, name)) return err;
        copy.name = name;
        if (int err = Read(copy)) return err;
        // Reached only when everything was read; on an earlier return the local copy is dropped
        // and the list stays as it was.
        kept.push_back(std::move(copy));
    } catch (const std::bad_alloc&) {
        return VORN_ERR_NOMEM;
    }
    return 0;
}

int KeptWaves::Read(Copy& c) {
    WaveHandle w = c.wave;
    c.numType = GetWaveNumType(w);
    int32_t count = 0;
    int32_t sizes[WAVE_SIZE_ARRAY_LENGTH] = {};
    if (int err = GetWaveDimSizes(w, &count, sizes)) return err;
    // A wave without dimensions has no points; otherwise the sizes are multiplied, so 3 by 2 gives
    // 6.
    int64_t points = count > 0 ? 1 : 0;
    for (int d = 0; d < count && d < 4; ++d) {
        c.sizes[d] = sizes[d];
        points *= sizes[d];
    }
    if (c.numType == NT_TEXT) {
        OwnedHandle text(NewHandle(0));
        if (!text) return VORN_ERR_NOMEM;
        c.texts.reserve(static_cast<size_t>(points));
        // One handle serves all points, and its bytes are copied out before the next point is
        // fetched. The texts are stored in linear order, which Write turns back into indices the
        // same way.
        for (int64_t i = 0; i < points; ++i) {
            int32_t indices[4];
            PointIndices(c.sizes, i, indices);
            if (int err = GetTextWavePoint(w, indices, text.Get())) return err;
            c.texts.push_back(HandleBytes(text.Get()));
        }
    } else {
        // A wave of a kind whose values cannot be copied cannot be put back:
        // it is not overwritten.
        const int32_t size = numericElementSize(c.numType);
        if (size == 0) return VORN_ERR_UNSUPPORTED_NUMTYPE;
        c.data.resize(static_cast<size_t>(points * size));
        if (!c.data.empty()) std::memcpy(c.data.data(), GetWaveDataPtr(w), c.data.size());
    }
    if (TextHandle note = GetWaveNoteHandle(w)) {
        // Kept apart from the text, so that an empty note differs from no note at all.
        c.hasNote = true;
        c.note = HandleBytes(note);
    }
    for (int d = 0; d < 4; ++d)
        if (int err = GetWaveDimScale(w, d, &c.delta[d], &c.offset[d])) return err;
    if (int err = GetWaveDimScale(w, WAVE_DATA_DIMENSION, &c.fullScale[0], &c.fullScale[1]))
        return err;
    char text[TEXT_BUFFER_SIZE] = "";
    // Slot 4 holds the units of the data; slots 0 to 3 belong to the dimensions.
    for (int d = 0; d < 5; ++d) {
        if (int err = GetWaveDimUnits(w, d < 4 ? d : WAVE_DATA_DIMENSION, text)) return err;
        c.units[static_cast<size_t>(d)] = text;
    }
    // Index -1 is the dimension's own text, so it is asked for even when the size is 0. Only texts
    // that are not empty are stored.
    for (int d = 0; d < 4; ++d)
        for (int32_t index = -1; index < c.sizes[d]; ++index) {
            if (int err = GetWaveDimText(w, d, index, text)) return err;
            if (text[0]) c.dimTexts.push_back({d, index, text});
        }
    return 0;
}

int KeptWaves::Write(const Copy& c) {
    // Made anew under its name in its folder, the wave keeps its handle.
    WaveHandle w = nullptr;
    // Without a wave there is nothing to fill, so a failure here returns at once; later errors are
    // only noted.
    if (int err = CreateWaveDims(&w, c.name.c_str(), c.folder, c.sizes, c.numType, 1)) return err;
    if (!w) return 1;
    int first = 0;
    const auto note = [&first](int err) {
        if (err && !first) first = err;
    };
    if (c.numType == NT_TEXT) {
        for (size_t i = 0; i < c.texts.size(); ++i) {
            // A new text wave's points are empty already.
            if (c.texts[i].empty()) continue;
            OwnedHandle text;
            if (int err = StringToHandle(c.texts[i], text.Out())) {
                note(err);
                continue;
            }
            int32_t indices[4];
            PointIndices(c.sizes, static_cast<int64_t>(i), indices);
            note(SetTextWavePoint(w, indices, text.Get()));
        }
    } else if (!c.data.empty()) {
        // The wave was just made with the copy's sizes and number type, so its data takes the same
        // number of bytes.
        std::memcpy(GetWaveDataPtr(w), c.data.data(), c.data.size());
    }
    // A wave made anew has the scaling 1, 0 in each dimension.
    for (int d = 0; d < 4; ++d)
        if (c.delta[d] != 1 || c.offset[d] != 0)
            note(SetWaveDimScale(w, d, &c.delta[d], &c.offset[d]));
    // A full scale never set reads as 0 and 0, and stays unset.
    if (c.fullScale[0] != 0 || c.fullScale[1] != 0)
        note(SetWaveDimScale(w, WAVE_DATA_DIMENSION, &c.fullScale[0], &c.fullScale[1]));
    for (int d = 0; d < 5; ++d)
        if (!c.units[static_cast<size_t>(d)].empty())
            note(SetWaveDimUnits(w, d < 4 ? d : WAVE_DATA_DIMENSION,
                                 c.units[static_cast<size_t>(d)].c_str()));
    for (const DimText& t : c.dimTexts)
        note(SetWaveDimText(w, t.dimension, t.index, t.text.c_str()));
    if (c.hasNote) {
        OwnedHandle text;
        int err = StringToHandle(c.note, text.Out());
        if (!err) err = SetWaveNoteHandle(w, text.Get());
        // Once the wave has accepted the handle it must not be disposed of here; after an error
        // OwnedHandle keeps it.
        if (!err) text.Release();
        note(err);
    }
    note(NoteWaveModified(w));
    return first;
}

int KeptWaves::PutBack() {
    int first = 0;
    for (const Copy& c : kept)
        if (int err = Write(c); err && !first) first = err;
    // The copies go even after an error, so a second call restores nothing and returns 0.
    kept.clear();
    return first;
}

}  // namespace cartulon
