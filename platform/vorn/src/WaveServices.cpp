// Callbacks of the wave services. Every service checks its items: a wave
// handle that the host does not know (null, killed, or never a wave) is an
// error, never a dereference. The services serve waves of every header
// format, and every change they make moves the wave's change stamp.
#include "hostsupport/NumberTypes.h"
#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Memory.h"
#include "vorn/WaveHeader.h"

#include "Services.h"
#include "Text.h"

#include <cmath>
#include <cstring>

namespace vorn {
namespace {

using namespace data;

// Dimension-size arrays passed to the host hold this many entries; the
// sizes of dimensions 0 to 3 come first.
constexpr int kSizeArrayLength = 11;
// Dimension number of the data values (units and full scale).
constexpr int32_t kDataDimension = -1;
// Text buffers of units and dimension texts hold 256 bytes, names 32.
constexpr size_t kTextBuffer = TEXT_BUFFER_SIZE;
constexpr size_t kNameBuffer = NAME_BUFFER_SIZE;
// Options of the destination-wave service.
enum : int32_t {
    // An existing wave is accepted only with DEST_MAY_EXIST, even when DEST_MUST_EXIST is given,
    // so requiring a wave takes both: 0x11. Adding DEST_CHANGE (3) reshapes the wave in place,
    // adding DEST_REMAKE (5) sends it through createWave, and with neither (1) it is returned as
    // it is. DEST_CHANGE and DEST_REMAKE exclude each other.
    DEST_MAY_EXIST = 1,
    DEST_CHANGE = 2,
    DEST_REMAKE = 4,
    DEST_UNAVAILABLE = 8,
    DEST_MUST_EXIST = 0x10,
};

// The item is the wave handle itself, looked up and not dereferenced here. The services therefore
// only have to test the result for null before using w->handle.
Wave* waveItem(const CallbackCall& call, size_t i) {
    return waveFromHandle(pointerItem<void>(call, i));
}

// The item is the address of the caller's handle variable and may be null. Services that make
// waves first store null through it, so that a failure does not leave an old handle there.
void storeHandle(const CallbackCall& call, size_t i, WaveHandle h) {
    if (auto* out = pointerItem<WaveHandle>(call, i)) *out = h;
}

// Sizes of dimensions 0 to 3 from a size array, ending at the first 0.
int32_t readSizes(const int32_t* array, std::array<int32_t, 4>& sizes) {
    // Clearing first makes the entries behind the first 0 read as 0: an array 3, 0, 5, 0 gives 3,
    // 0, 0, 0. Entries behind that 0 are not looked at, so a negative one there is no error. A
    // leading 0 is valid and means a wave without points.
    sizes = {};
    if (!array) return ERR_BAD_SIZES;
    for (size_t d = 0; d < 4; ++d) {
        if (array[d] < 0) return ERR_BAD_SIZES;
        if (array[d] == 0) break;
        sizes[d] = array[d];
    }
    return 0;
}

// The linear index of one element from an index array (one entry per
// dimension); a wave without points has no element.
int32_t linearIndex(WaveHandle h, const int32_t* indices, int64_t& linear) {
    if (!indices || wavePoints(h) <= 0) return ERR_INDEX_OUT_OF_RANGE;
    const auto sizes = waveDimSizes(h);
    linear = 0;
    // Dimension 0 varies fastest. With sizes 3 and 4, the indices 2 and 1 give 2 + 1 * 3 = 5. Only
    // as many entries are read as the wave has dimensions, so a one-dimensional wave needs just
    // one index.
    int64_t stride = 1;
    for (size_t d = 0; d < 4 && sizes[d] != 0; ++d) {
        if (indices[d] < 0 || indices[d] >= sizes[d]) return ERR_INDEX_OUT_OF_RANGE;
        linear += indices[d] * stride;
        stride *= sizes[d];
    }
    return 0;
}

// Why the numbers of a wave cannot be read or written; 0 when they can.
int32_t numericProblem(WaveHandle h) {
    // Type 0 is tested before the general numeric test, so that text waves get an error of their
    // own.
    const int32_t type = waveNumType(h);
    if (type == 0) return ERR_TEXT_WAVE;
    if (!isNumericWaveType(type)) return ERR_NON_NUMERIC_WAVE;
    return 0;
}

// The data dimension -1 passes only where the caller handles it apart; checks made before indexing
// the dimension texts pass false, since those have no entry for it.
bool validDimension(int32_t dim, bool dataToo) {
    return (dim >= 0 && dim < 4) || (dataToo && dim == kDataDimension);
}

// A delta of 0 or NaN would map every index to one place: it becomes 1.
double usableDelta(double delta) {
    return (delta == 0 || std::isnan(delta)) ? 1.0 : delta;
}

// Called once a change has been made; requests refused on the way do not get here.
void changed(Wave& w) {
    noteWaveModified(w);
}

// ---- finding and describing -------------------------------------------------

ZULResult noteModified(CallbackCall& call) {
    // Writes made straight through the address from dataPointer bypass the other services, so a
    // caller that makes them has to report them here for the change to show.
    Wave* w = waveItem(call, 0);
    if (!w) return ERR_NO_WAVE;
    changed(*w);
    return 0;
}

// Searches the current data folder. A missing name or wave gives 0, not an error code, because the
// result is the handle itself.
ZULResult findByName(CallbackCall& call) {
    const char* name = textItem(call, 0);
    Wave* w = name ? findWave(current(), name) : nullptr;
    return w ? reinterpret_cast<ZULResult>(w->handle) : 0;
}

// As findByName, but in the folder given; an unknown folder also gives 0.
ZULResult findInFolder(CallbackCall& call) {
    Folder* f = folderItem(call, 0);
    const char* name = textItem(call, 1);
    Wave* w = (f && name) ? findWave(*f, name) : nullptr;
    return w ? reinterpret_cast<ZULResult>(w->handle) : 0;
}

// An unknown wave has type -1.
ZULResult numType(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    return w ? waveNumType(w->handle) : -1;
}

// An unknown wave and a wave without points both give 0; numType tells them apart.
ZULResult pointCount(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    return w ? wavePoints(w->handle) : 0;
}

ZULResult nameText(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    char* buffer = pointerItem<char>(call, 1);
    // For an unknown wave an empty text is copied, so the caller does not mistake old buffer
    // content for a name.
    copyText(buffer, kNameBuffer, w ? w->name : std::string());
    return w ? 0 : ERR_NO_WAVE;
}

// The address points into the wave's present block, past the header. It must be fetched again
// after a service that may resize or kill the wave.
ZULResult dataPointer(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    return w ? reinterpret_cast<ZULResult>(waveData(w->handle)) : 0;
}

// Unknown waves give 0, while the stamps handed out by bumpWaveStamps start at 1.
ZULResult changeStamp(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    return w ? waveChangeStamp(w->handle) : 0;
}

ZULResult stateWord(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    return w ? waveStateWord(w->handle) : 0;
}

// The count has 16 bits and wraps to 0, so compare it with a kept count for being different, not
// for being larger.
ZULResult changeCount(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    return w ? waveModCount(w->handle) : 0;
}

ZULResult getXScale(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    if (!w) return ERR_NO_WAVE;
    double delta = 1, offset = 0, first = 0, second = 0;
    waveDimScale(w->handle, 0, delta, offset);
    // The result of waveFullScale is not passed on: a full scale never set is reported as 0 and 0.
    // Each of the four addresses may be null.
    waveFullScale(w->handle, first, second);
    if (auto* p = pointerItem<double>(call, 1)) *p = delta;
    if (auto* p = pointerItem<double>(call, 2)) *p = offset;
    if (auto* p = pointerItem<double>(call, 3)) *p = first;
    if (auto* p = pointerItem<double>(call, 4)) *p = second;
    return 0;
}

// Null items leave their value unchanged.
ZULResult setXScale(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    if (!w) return ERR_NO_WAVE;
    double delta = 1, offset = 0, first = 0, second = 0;
    // The setters write values in pairs, so the present ones are read first to fill in for null
    // items: with only a new offset, the old delta is written back unchanged.
    waveDimScale(w->handle, 0, delta, offset);
    waveFullScale(w->handle, first, second);
    const auto* newDelta = pointerItem<const double>(call, 1);
    const auto* newOffset = pointerItem<const double>(call, 2);
    const auto* newFirst = pointerItem<const double>(call, 3);
    const auto* newSecond = pointerItem<const double>(call, 4);
    if (newDelta || newOffset)
        setWaveDimScale(w->handle, 0, newDelta ? usableDelta(*newDelta) : delta,
                        newOffset ? *newOffset : offset);
    // Giving one of the two values is enough to set the full scale; if there was none before, the
    // other one becomes 0.
    if (newFirst || newSecond)
        setWaveFullScale(w->handle, newFirst ? *newFirst : first, newSecond ? *newSecond : second);
    changed(*w);
    return 0;
}

// For an unknown wave both texts are copied as empty before the error is returned.
ZULResult getUnits(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    char* xUnits = pointerItem<char>(call, 1);
    char* dataUnits = pointerItem<char>(call, 2);
    copyText(xUnits, kTextBuffer, w ? w->units[0] : std::string());
    copyText(dataUnits, kTextBuffer, w ? w->units[DATA_UNITS] : std::string());
    return w ? 0 : ERR_NO_WAVE;
}

ZULResult setUnits(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    if (!w) return ERR_NO_WAVE;
    // Cutting at 255 bytes leaves room for the terminating zero in the 256-byte buffers used by
    // getUnits. A null item keeps the old units, an empty text clears them.
    if (const char* x = textItem(call, 1)) w->units[0] = std::string(x).substr(0, kTextBuffer - 1);
    if (const char* d = textItem(call, 2))
        w->units[DATA_UNITS] = std::string(d).substr(0, kTextBuffer - 1);
    changed(*w);
    return 0;
}

// Returns the wave's own note handle, not a copy, so it still belongs to the wave. The result is 0
// both for a wave without a note and for an unknown wave.
ZULResult noteHandle(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    return w ? reinterpret_cast<ZULResult>(w->note) : 0;
}

// The wave takes the handle; a handle that is not a live block is refused
// (and stays the caller's).
ZULResult setNoteHandle(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    if (!w) return ERR_NO_WAVE;
    auto note = pointerItem<char*>(call, 1);
    // Null skips this test and is passed on to setWaveNote; only a non-null handle has to be a
    // live block.
    if (note && !memory::isLiveHandle(note)) return VORN_ERR_NULL_HANDLE;
    setWaveNote(*w, note);
    changed(*w);
    return 0;
}

ZULResult lockState(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    // An unknown wave reads as unlocked.
    return (w && w->locked) ? 1 : 0;
}

ZULResult setLockState(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    if (!w) return ERR_NO_WAVE;
    // Any non-zero word locks. The lock is not part of the wave's content, and this service does
    // not call changed().
    setWaveLocked(*w, wordItem(call, 1) != 0);
    return 0;
}

// ---- dimensions ---------------------------------------------------------------

ZULResult getDimSizes(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    auto* count = pointerItem<int32_t>(call, 1);
    auto* sizes = pointerItem<int32_t>(call, 2);
    // All 11 entries are cleared, so the caller's array must have that length although only the
    // first four can receive a size. This is done before the wave is checked, so an unknown wave
    // leaves zeros; the count is then not written.
    if (sizes) std::memset(sizes, 0, kSizeArrayLength * sizeof(int32_t));
    if (!w) return ERR_NO_WAVE;
    const auto dims = waveDimSizes(w->handle);
    if (sizes)
        for (size_t d = 0; d < 4; ++d) sizes[d] = dims[d];
    if (count) *count = waveDimCount(w->handle);
    return 0;
}

ZULResult setDimSizes(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    if (!w) return ERR_NO_WAVE;
    std::array<int32_t, 4> sizes;
    if (int32_t err = readSizes(pointerItem<const int32_t>(call, 2), sizes)) return err;
    // The last argument asks for the data to be kept; setDimSizesEx lets its caller choose. The
    // sizes have been checked by readSizes, so a bad array returns before the wave is touched.
    const int32_t err = redimensionWave(*w, wordItem(call, 1), sizes, true);
    if (err == 0) changed(*w);
    return err;
}

// The fourth word, when non-zero, clears the data as the wave changes shape.
ZULResult setDimSizesEx(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    if (!w) return ERR_NO_WAVE;
    std::array<int32_t, 4> sizes;
    if (int32_t err = readSizes(pointerItem<const int32_t>(call, 2), sizes)) return err;
    // The sense is turned round here: the caller's word means clear, the parameter means keep. A
    // word of 0 therefore behaves exactly like setDimSizes.
    const int32_t err = redimensionWave(*w, wordItem(call, 1), sizes, wordItem(call, 3) == 0);
    if (err == 0) changed(*w);
    return err;
}

ZULResult getDimScale(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    if (!w) return ERR_NO_WAVE;
    const int32_t dim = wordItem(call, 1);
    if (!validDimension(dim, true)) return ERR_NO_DIMENSION;
    double delta = 0, offset = 0;
    // For dimension -1 the two results carry the full scale, its first value in place of the delta
    // and its second in place of the offset.
    if (dim == kDataDimension)
        waveFullScale(w->handle, delta, offset);
    else
        waveDimScale(w->handle, dim, delta, offset);
    if (auto* p = pointerItem<double>(call, 2)) *p = delta;
    if (auto* p = pointerItem<double>(call, 3)) *p = offset;
    return 0;
}

ZULResult setDimScale(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    if (!w) return ERR_NO_WAVE;
    const int32_t dim = wordItem(call, 1);
    if (!validDimension(dim, true)) return ERR_NO_DIMENSION;
    const auto* newDelta = pointerItem<const double>(call, 2);
    const auto* newOffset = pointerItem<const double>(call, 3);
    double delta = 0, offset = 0;
    if (dim == kDataDimension) {
        // Full-scale values are written as given, without usableDelta: they are two values of
        // their own and not a step, so 0 is allowed. As in setXScale, the old pair is read first
        // to stand in for a null item.
        waveFullScale(w->handle, delta, offset);
        setWaveFullScale(w->handle, newDelta ? *newDelta : delta, newOffset ? *newOffset : offset);
    } else {
        waveDimScale(w->handle, dim, delta, offset);
        setWaveDimScale(w->handle, dim, newDelta ? usableDelta(*newDelta) : delta,
                        newOffset ? *newOffset : offset);
    }
    changed(*w);
    return 0;
}

// The number must have passed validDimension with the data dimension allowed: -1 is mapped to its
// own entry, and anything else is used as an index unchecked.
std::string& unitsOf(Wave& w, int32_t dim) {
    return w
        .units[dim == kDataDimension ? static_cast<size_t>(DATA_UNITS) : static_cast<size_t>(dim)];
}

ZULResult getDimUnits(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    const int32_t dim = wordItem(call, 1);
    char* buffer = pointerItem<char>(call, 2);
    // Emptying the buffer first covers both error returns below.
    copyText(buffer, kTextBuffer, std::string());
    if (!w) return ERR_NO_WAVE;
    if (!validDimension(dim, true)) return ERR_NO_DIMENSION;
    copyText(buffer, kTextBuffer, unitsOf(*w, dim));
    return 0;
}

ZULResult setDimUnits(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    if (!w) return ERR_NO_WAVE;
    const int32_t dim = wordItem(call, 1);
    if (!validDimension(dim, true)) return ERR_NO_DIMENSION;
    const char* units = textItem(call, 2);
    // A null text clears the units here, whereas setUnits leaves them alone for a null item.
    unitsOf(*w, dim) = std::string(units ? units : "").substr(0, kTextBuffer - 1);
    changed(*w);
    return 0;
}

// A dimension text: index -1 the dimension's own, 0 up to its size less one
// an element's.
int32_t checkDimTextItems(Wave& w, int32_t dim, int32_t index) {
    if (!validDimension(dim, false)) return ERR_NO_DIMENSION;
    // The dimension must be checked before it indexes the sizes. An absent dimension has size 0,
    // so only its own text, index -1, is accepted; with size 3 the indices -1 to 2 pass.
    const int32_t size = waveDimSizes(w.handle)[static_cast<size_t>(dim)];
    if (index < -1 || index >= size) return ERR_INDEX_OUT_OF_RANGE;
    return 0;
}

ZULResult getDimText(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    const int32_t dim = wordItem(call, 1);
    const int32_t index = wordItem(call, 2);
    char* buffer = pointerItem<char>(call, 3);
    // The buffer is emptied before the checks, so it stays empty on an error and also when the
    // element has no text, which is no error.
    copyText(buffer, kTextBuffer, std::string());
    if (!w) return ERR_NO_WAVE;
    if (int32_t err = checkDimTextItems(*w, dim, index)) return err;
    const auto& texts = w->dimTexts[static_cast<size_t>(dim)];
    auto it = texts.find(index);
    if (it != texts.end()) copyText(buffer, kTextBuffer, it->second);
    return 0;
}

ZULResult setDimText(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    if (!w) return ERR_NO_WAVE;
    const int32_t dim = wordItem(call, 1);
    const int32_t index = wordItem(call, 2);
    if (int32_t err = checkDimTextItems(*w, dim, index)) return err;
    const char* text = textItem(call, 3);
    auto& texts = w->dimTexts[static_cast<size_t>(dim)];
    // Clearing a text removes its entry instead of storing an empty one; countDimTexts counts
    // entries and would otherwise include it.
    if (!text || !*text)
        texts.erase(index);
    else
        texts[index] = std::string(text).substr(0, kTextBuffer - 1);
    changed(*w);
    return 0;
}

// ---- making, changing and killing --------------------------------------------

ZULResult create1D(CallbackCall& call) {
    // The handle is reset before any check, so each error return leaves null there.
    storeHandle(call, 0, nullptr);
    const char* name = textItem(call, 1);
    if (!name) return ERR_NAME_EXPECTED;
    const int32_t points = wordItem(call, 2);
    if (points < 0) return ERR_BAD_SIZES;
    Wave* made = nullptr;
    // A wave in the current folder with the points as its only dimension; 0 points give a wave
    // without dimensions. The flag from item 4 goes to the same parameter that prepareDestination
    // fills from DEST_MAY_EXIST. The made pointer is used only when the call succeeds.
    const int32_t err = createWave(current(), name, wordItem(call, 3), {points, 0, 0, 0},
                                   wordItem(call, 4) != 0, &made);
    if (err == 0) storeHandle(call, 0, made->handle);
    return err;
}

// The counterpart of create1D for up to four dimensions and a folder named by the caller. Items
// are the handle address, name, folder, size array, number type and the flag for createWave.
ZULResult createDims(CallbackCall& call) {
    storeHandle(call, 0, nullptr);
    const char* name = textItem(call, 1);
    Folder* f = folderItem(call, 2);
    if (!name) return ERR_NAME_EXPECTED;
    if (!f) return ERR_NO_FOLDER;
    std::array<int32_t, 4> sizes;
    if (int32_t err = readSizes(pointerItem<const int32_t>(call, 3), sizes)) return err;
    Wave* made = nullptr;
    const int32_t err =
        createWave(*f, name, wordItem(call, 4), sizes, wordItem(call, 5) != 0, &made);
    if (err == 0) storeHandle(call, 0, made->handle);
    return err;
}

ZULResult resize(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    if (!w) return ERR_NO_WAVE;
    const int32_t points = wordItem(call, 1);
    if (points < 0) return ERR_BAD_SIZES;
    // The new shape has one dimension whatever the old one was: asking for 12 points turns a 3 by
    // 4 wave into a single row of 12. The data are asked to be kept.
    const int32_t err = redimensionWave(*w, wordItem(call, 2), {points, 0, 0, 0}, true);
    if (err == 0) changed(*w);
    return err;
}

ZULResult kill(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    // The wave is not touched after deleteWave, as it may be gone by then; there is no change to
    // report either.
    return w ? deleteWave(*w) : ERR_NO_WAVE;
}

// Finds or makes an operation's destination wave: items data folder, name,
// destination reference, options, size array, number type, address of the
// wave handle, address of the created flag.
ZULResult prepareDestination(CallbackCall& call) {
    // Both results are reset before the first check, so every error return leaves a null handle
    // and a created flag of 0.
    storeHandle(call, 6, nullptr);
    auto* created = pointerItem<int32_t>(call, 7);
    if (created) *created = 0;
    Folder* f = folderItem(call, 0);
    const char* name = textItem(call, 1);
    const int32_t options = wordItem(call, 3);
    const auto* sizeArray = pointerItem<const int32_t>(call, 4);
    const int32_t type = wordItem(call, 5);
    if (!f) return ERR_NO_FOLDER;
    if (!name) return ERR_NAME_EXPECTED;
    if (options & DEST_UNAVAILABLE) return VORN_ERR_VORN_TOO_OLD;
    if ((options & DEST_CHANGE) && (options & DEST_REMAKE)) return ERR_DEST_OPTIONS;
    // A missing size array is allowed only with type -1, which asks for neither a shape nor a
    // type.
    if (!sizeArray && type != -1) return ERR_DEST_OPTIONS;
    Wave* w = findWave(*f, name);
    if (!w) {
        if (options & DEST_MUST_EXIST) return ERR_NO_WAVE;
    } else {
        // This runs before any change, so a wave of the same name is left alone unless the caller
        // allowed for it.
        if (!(options & DEST_MAY_EXIST)) return ERR_DEST_EXISTS;
        // The wave is wanted as it is: its shape and type are not compared with the request, the
        // size array is not read and no change is reported.
        if (!(options & (DEST_CHANGE | DEST_REMAKE))) {
            storeHandle(call, 6, w->handle);
            return 0;
        }
    }
    // From here on the wave is made or reshaped, and both need sizes; a call without an array can
    // succeed only through the return above.
    if (!sizeArray) return ERR_DEST_OPTIONS;
    std::array<int32_t, 4> sizes;
    if (int32_t err = readSizes(sizeArray, sizes)) return err;
    // DEST_CHANGE on an existing wave: it is reshaped under its own handle with the data asked to
    // be kept, and the created flag stays 0.
    if (w && !(options & DEST_REMAKE)) {
        const int32_t err = redimensionWave(*w, type, sizes, true);
        if (err != 0) return err;
        changed(*w);
        storeHandle(call, 6, w->handle);
        return 0;
    }
    // Recorded before createWave runs, because w must not be relied on afterwards.
    const bool existed = w != nullptr;
    Wave* made = nullptr;
    // Reached for a name not yet in the folder, and for an existing wave with DEST_REMAKE.
    const int32_t err = createWave(*f, name, type, sizes, (options & DEST_MAY_EXIST) != 0, &made);
    if (err != 0) return err;
    storeHandle(call, 6, made->handle);
    // Remaking an existing wave does not count as creating one, so the flag stays 0 in that case.
    if (created && !existed) *created = 1;
    return 0;
}

// ---- elements and whole arrays -------------------------------------------------

ZULResult dataOffset(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    if (!w) return ERR_NO_WAVE;
    if (waveNumType(w->handle) == NT_TEXT) return ERR_TEXT_WAVE;
    // The offset runs from the start of the handle's block to the first value and depends on the
    // header format, so it should be asked for per wave and not assumed.
    if (auto* out = pointerItem<int32_t>(call, 2)) *out = waveDataOffset(w->handle);
    return 0;
}

ZULResult getPoint(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    if (!w) return ERR_NO_WAVE;
    if (int32_t err = numericProblem(w->handle)) return err;
    int64_t i = 0;
    if (int32_t err = linearIndex(w->handle, pointerItem<const int32_t>(call, 1), i)) return err;
    auto* value = pointerItem<double>(call, 2);
    // The index has been checked by now, so a call without a value address still tells whether the
    // point exists.
    if (!value) return 0;
    const int32_t type = waveNumType(w->handle);
    // The lowest bit of the number type marks complex waves, and the rest names the type of one
    // part. Point 5 of a complex wave takes slots 10 and 11, its real part first.
    const bool complex = (type & 1) != 0;
    value[0] = readWaveValue(type & ~1, waveData(w->handle), complex ? 2 * i : i);
    // The second value is written for real waves too, as 0, so the caller must provide room for
    // two doubles.
    value[1] = complex ? readWaveValue(type & ~1, waveData(w->handle), 2 * i + 1) : 0.0;
    return 0;
}

ZULResult setPoint(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    if (!w) return ERR_NO_WAVE;
    if (int32_t err = numericProblem(w->handle)) return err;
    int64_t i = 0;
    if (int32_t err = linearIndex(w->handle, pointerItem<const int32_t>(call, 1), i)) return err;
    const auto* value = pointerItem<const double>(call, 2);
    // Without a value nothing is written and no change is reported.
    if (!value) return 0;
    const int32_t type = waveNumType(w->handle);
    const bool complex = (type & 1) != 0;
    writeWaveValue(type & ~1, waveData(w->handle), complex ? 2 * i : i, value[0]);
    // The second value is read only for complex waves; for real ones the caller may pass a single
    // double.
    if (complex) writeWaveValue(type & ~1, waveData(w->handle), 2 * i + 1, value[1]);
    changed(*w);
    return 0;
}

// The number of single values, with a complex point counting as two: 10 complex points give 20.
// Arrays for readDoubles and writeDoubles need this length, not the point count.
int64_t valueCount(WaveHandle h) {
    return static_cast<int64_t>(wavePoints(h)) * ((waveNumType(h) & NT_CMPLX) ? 2 : 1);
}

ZULResult readDoubles(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    if (!w) return ERR_NO_WAVE;
    if (int32_t err = numericProblem(w->handle)) return err;
    auto* values = pointerItem<double>(call, 1);
    if (!values) return 0;
    const int32_t element = waveNumType(w->handle) & ~1;
    const int64_t n = valueCount(w->handle);
    // Values come in storage order, the order linearIndex uses, with dimension 0 running fastest
    // and the parts of complex points next to each other.
    for (int64_t i = 0; i < n; ++i) values[i] = readWaveValue(element, waveData(w->handle), i);
    return 0;
}

ZULResult writeDoubles(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    if (!w) return ERR_NO_WAVE;
    if (int32_t err = numericProblem(w->handle)) return err;
    const auto* values = pointerItem<const double>(call, 1);
    if (!values) return 0;
    const int32_t element = waveNumType(w->handle) & ~1;
    const int64_t n = valueCount(w->handle);
    for (int64_t i = 0; i < n; ++i) writeWaveValue(element, waveData(w->handle), i, values[i]);
    // One report after the loop covers the whole array.
    changed(*w);
    return 0;
}

// The text slot of one point of a text wave, after checking every item.
int32_t textPoint(CallbackCall& call, Wave*& w, int64_t& i, HostHandle& text) {
    // Fills w, text and i in this order, and they are to be used only when the result is 0. Both
    // text services need a live handle of the caller's: getTextPoint writes into it, setTextPoint
    // reads from it.
    w = waveItem(call, 0);
    if (!w) return ERR_NO_WAVE;
    if (waveNumType(w->handle) != NT_TEXT) return ERR_NOT_TEXT_WAVE;
    text = pointerItem<char*>(call, 2);
    if (!memory::isLiveHandle(text)) return VORN_ERR_NULL_HANDLE;
    return linearIndex(w->handle, pointerItem<const int32_t>(call, 1), i);
}

ZULResult getTextPoint(CallbackCall& call) {
    Wave* w = nullptr;
    int64_t i = 0;
    HostHandle text = nullptr;
    if (int32_t err = textPoint(call, w, i, text)) return err;
    TextHandle slot = waveTextSlot(w->handle, i);
    // A slot is null until a text is set, as shapeWave fills new data with zeros; such a point
    // reads as empty text.
    const std::string value = slot ? memory::handleText(slot) : std::string();
    // The size of the caller's handle becomes the length of the text, with no terminating zero
    // added. An empty text leaves a block of size 0 and nothing to copy.
    memory::setHandleSize(text, static_cast<int32_t>(value.size()));
    if (memory::lastError() != 0) return memory::lastError();
    if (!value.empty()) std::memcpy(*text, value.data(), value.size());
    return 0;
}

ZULResult setTextPoint(CallbackCall& call) {
    Wave* w = nullptr;
    int64_t i = 0;
    HostHandle text = nullptr;
    if (int32_t err = textPoint(call, w, i, text)) return err;
    // The copy is made before the old text is disposed of, so running out of memory leaves the
    // point as it was. The wave gets the copy, and the caller keeps its own handle.
    TextHandle copy = memory::handleFromBytes(*text, static_cast<size_t>(memory::handleSize(text)));
    if (!copy) return VORN_ERR_NOMEM;
    memory::disposeHandle(waveTextSlot(w->handle, i));
    setWaveTextSlot(w->handle, i, copy);
    changed(*w);
    return 0;
}

// ---- further services --------------------------------------------------------

// Items wave, dimension, text: the index of the element with that dimension
// text, -1 when none has it.
ZULResult findDimText(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    if (!w) return ERR_NO_WAVE;
    const int32_t dim = wordItem(call, 1);
    const char* text = textItem(call, 2);
    if (!validDimension(dim, false)) return ERR_NO_DIMENSION;
    if (!text) return ERR_NAME_EXPECTED;
    // Index -1 holds the text of the dimension itself and is skipped; returning it would look the
    // same as finding nothing.
    for (const auto& [index, value] : w->dimTexts[static_cast<size_t>(dim)])
        if (index >= 0 && namesEqual(value, text)) return index;
    return -1;
}

// Items wave, dimension, address of a count: how many elements of the
// dimension have a text.
ZULResult countDimTexts(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    if (!w) return ERR_NO_WAVE;
    const int32_t dim = wordItem(call, 1);
    if (!validDimension(dim, false)) return ERR_NO_DIMENSION;
    int32_t n = 0;
    // Entries at -1, 0 and 4 count as 2, because the dimension's own text is left out.
    for (const auto& entry : w->dimTexts[static_cast<size_t>(dim)])
        if (entry.first >= 0) ++n;
    if (auto* out = pointerItem<int32_t>(call, 2)) *out = n;
    return 0;
}

// Items wave, new name: renames the wave in its folder.
ZULResult renameWave(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    if (!w) return ERR_NO_WAVE;
    const char* name = textItem(call, 1);
    if (!name) return ERR_NAME_EXPECTED;
    // The result of renameObject is returned as it is, so its refusal of a name reaches the
    // caller. This service itself does not call changed().
    return renameObject(*w->folder, KIND_WAVE, w->name, name);
}

// Items wave, address of a byte count: the size of the wave's data.
ZULResult dataBytes(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    if (!w) return ERR_NO_WAVE;
    // Computed from the real block size and not from points and type. For a text wave this counts
    // the slots that hold the text handles, not the characters of the texts.
    if (auto* out = pointerItem<int32_t>(call, 1))
        *out = memory::handleSize(w->handle) - waveDataOffset(w->handle);
    return 0;
}

// Item wave: the number of windows and operations that hold it.
ZULResult holders(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    return w ? w->useCount : 0;
}

// Item wave: the format word of its header, -1 for an unknown wave.
ZULResult headerFormat(CallbackCall& call) {
    Wave* w = waveItem(call, 0);
    return w ? waveFormat(w->handle) : -1;
}

// Each line ties a callback above to its service number, and no number is used twice here. The
// positions of the items a callback reads go with its number, so changing their order changes the
// service for those who call it.
VORN_SERVICE(1, noteModified);
VORN_SERVICE(7, findByName);
VORN_SERVICE(34, numType);
VORN_SERVICE(35, pointCount);
VORN_SERVICE(36, nameText);
VORN_SERVICE(37, dataPointer);
VORN_SERVICE(42, create1D);
VORN_SERVICE(43, resize);
VORN_SERVICE(44, kill);
VORN_SERVICE(50, getXScale);
VORN_SERVICE(51, setXScale);
VORN_SERVICE(52, getUnits);
VORN_SERVICE(53, setUnits);
VORN_SERVICE(54, noteHandle);
VORN_SERVICE(55, setNoteHandle);
VORN_SERVICE(77, createDims);
VORN_SERVICE(78, getDimSizes);
VORN_SERVICE(79, setDimSizes);
VORN_SERVICE(80, getDimScale);
VORN_SERVICE(81, setDimScale);
VORN_SERVICE(82, getDimUnits);
VORN_SERVICE(83, setDimUnits);
VORN_SERVICE(84, getDimText);
VORN_SERVICE(85, setDimText);
VORN_SERVICE(86, dataOffset);
VORN_SERVICE(87, getPoint);
VORN_SERVICE(88, setPoint);
VORN_SERVICE(89, readDoubles);
VORN_SERVICE(90, writeDoubles);
VORN_SERVICE(91, getTextPoint);
VORN_SERVICE(92, setTextPoint);
VORN_SERVICE(93, changeStamp);
VORN_SERVICE(94, stateWord);
VORN_SERVICE(95, changeCount);
VORN_SERVICE(96, setDimSizesEx);
VORN_SERVICE(157, findInFolder);
VORN_SERVICE(196, lockState);
VORN_SERVICE(197, setLockState);
VORN_SERVICE(205, findDimText);
VORN_SERVICE(206, countDimTexts);
VORN_SERVICE(207, renameWave);
VORN_SERVICE(208, dataBytes);
VORN_SERVICE(211, holders);
VORN_SERVICE(212, headerFormat);
VORN_SERVICE(223, prepareDestination);

}  // namespace
}  // namespace vorn
