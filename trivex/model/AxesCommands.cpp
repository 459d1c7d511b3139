#include "AxesCommands.h"

#include "ArgReaders.h"
#include "Axes.h"
#include "AxesProperties.h"
#include "PropertyCommands.h"
#include "RecreationText.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <string>
#include <type_traits>

namespace trivex {
namespace {

constexpr auto kVolumeGridCount =
    static_cast<int32_t>(std::extent_v<decltype(axes::volumeGridRecords)>);

// Reads the row's value once, then sets it in each target that forEach
// hands to its callback; 0 or the first failure.
template <class T, class ForEach>
int readAndSet(const propertyRow<T>& row, ForEach forEach) {
    // No one current value: a number the command leaves out stays NaN, and
    // each target keeps its own.
    propertyValue value;
    bool take = false;
    int err = readNewValue(row, false, value, &take);
    // The list is judged whole before any target takes the value.
    const std::string list = propertyListName(row.keyword);
    if (int judged = judgeList(list.c_str(), listCount(row.shape, row.count), err)) return judged;
    if (!take) return 0;
    return forEach([&row, &value](T& target) { return row.set(target, value); });
}

// The row of the word and the targets that the index addresses in it: 0,
// or the code of a refused address, a value or a setter.
int readAddressedProperty(axes& item, int32_t index, char* word) {
    if (const int row = FindKeywordIndex(kAxesOwnProperties.keywords(), word); row >= 0)
        return readAndSet(kAxesOwnProperties[row], [&item](auto set) { return set(item); });
    if (const int row = FindKeywordIndex(kAxesClippingProperties.keywords(), word); row >= 0)
        return readAndSet(kAxesClippingProperties[row],
                          [&item](auto set) { return set(static_cast<itemObject&>(item)); });

    if (const int row = FindKeywordIndex(kAxisEntryProperties.keywords(), word); row >= 0) {
        const propertyRow<axisEntry>& entryRow = kAxisEntryProperties[row];
        // A tick wave is one axis's own: the command names the axis.
        if (entryRow.shape == valueShape::wave && index < 0) return ERR_BAD_AXIS_NUMBER;
        const int32_t first = index < 0 ? 0 : index;
        const int32_t last = index < 0 ? item.entryCount : index + 1;
        return readAndSet(entryRow, [&item, first, last](auto set) {
            for (int32_t i = first; i < last; ++i)
                if (int err = set(item.entries[i])) return err;
            return 0;
        });
    }

    if (const int row = FindKeywordIndex(kAxesFaceProperties.keywords(), word); row >= 0) {
        if (index >= kFaceCount) return ERR_BAD_VALUE;
        const int32_t first = index < 0 ? 0 : index;
        const int32_t last = index < 0 ? kFaceCount : index + 1;
        return readAndSet(kAxesFaceProperties[row], [&item, first, last](auto set) {
            for (int32_t f = first; f < last; ++f)
                if (int err = set(item.planes[f])) return err;
            return 0;
        });
    }

    if (const int row = FindKeywordIndex(kVolumeGridProperties.keywords(), word); row >= 0)
        return readAndSet(kVolumeGridProperties[row], [&item, index](auto set) {
            for (int32_t g = 0; g < kVolumeGridCount; ++g)
                if (index < 0 || (index & (1 << g)))
                    if (int err = set(item.volumeGridRecords[g])) return err;
            return 0;
        });

    return VORN_ERR_BAD_KEYWORD;
}

// The rows of the object itself, each line's head in its row.
template <class T, std::size_t N>
int writeOwnLines(recreationText& text, const axes& item, const propertyRows<T, N>& rows) {
    const std::string target = objectTarget(item);
    for (const propertyRow<T>& row : rows)
        if (int err = writeRowLine(text, target, row, static_cast<const T&>(item))) return err;
    return 0;
}

// One line of a part: its index before the row's line.
template <class T>
int writePartLine(recreationText& text, const axes& item, int32_t index, const propertyRow<T>& row,
                  const T& part) {
    propertyValue value;
    row.get(part, value);
    const std::string head = ",property={" + std::to_string(index) + row.line;
    return writePropertyLine(text, objectTarget(item), head.c_str(), row.format, value);
}

// Every line of one part, in row order.
template <class T, std::size_t N>
int writePartLines(recreationText& text, const axes& item, int32_t index, const T& part,
                   const propertyRows<T, N>& rows) {
    for (const propertyRow<T>& row : rows)
        if (writesLine(row, part))
            if (int err = writePartLine(text, item, index, row, part)) return err;
    return 0;
}

// Box axes whose axes all keep the role bits they were made with.
bool keepsBoxRoles(const axes& item) {
    if (item.family != kAxisFamilyBox) return false;
    for (int32_t i = 0; i < item.entryCount; ++i)
        if (item.entries[i].axisType != ((1u << i) | kAxisFamilyBox)) return false;
    return true;
}

// Row by row: one line for all axes ("-1") when they all give the same
// values, else a line for each axis that writes it. The one axis of a
// custom axis writes its own index.
int writeEntryLines(recreationText& text, const axes& item) {
    if (!item.entries || item.entryCount <= 0) return 0;
    const bool oneLineForAll = item.family != kAxisFamilyCustom;
    const bool boxRoles = keepsBoxRoles(item);
    for (const propertyRow<axisEntry>& row : kAxisEntryProperties) {
        if (boxRoles && isRoleBitsRow(row)) continue;
        if (oneLineForAll && !row.lineForEachTarget && item.entriesAgree(row)) {
            if (writesLine(row, item.entries[0]))
                if (int err = writePartLine(text, item, -1, row, item.entries[0])) return err;
            continue;
        }
        for (int32_t i = 0; i < item.entryCount; ++i)
            if (writesLine(row, item.entries[i]))
                if (int err = writePartLine(text, item, i, row, item.entries[i])) return err;
    }
    return 0;
}

}  // namespace

int readAxesProperty(axes& item) {
    skipEqualSign();
    if (PeekCmdChar() != '{') return ERR_BAD_VALUE;
    TakeCmdChar();
    // Without an index the command addresses every axis, face or grid.
    int32_t index = -1;
    const int next = PeekCmdChar();
    if (next == CMD_NUMBER_NEXT || next == '-' || next == '+' || next == '.' ||
        (next >= '0' && next <= '9')) {
        // An index the whole-number rule refuses is no axis either.
        if (int err = parseInt(&index)) return err == ERR_BAD_PARAMETER ? ERR_BAD_AXIS_NUMBER : err;
        if (index < -1 || index >= item.entryCount) return ERR_BAD_AXIS_NUMBER;
    }
    char word[NAME_BUFFER_SIZE] = "";
    if (ParseCmdName(word) != 0) return VORN_ERR_BAD_KEYWORD;
    skipEqualSign();
    if (PeekCmdChar() == ',') TakeCmdChar();
    return readAddressedProperty(item, index, word);
}

int writeAxesLines(recreationText& text, const axes& item) {
    if (int err = writeOwnLines(text, item, kAxesOwnProperties)) return err;
    // Only box axes draw volume grids, and only theirs take every grid's
    // index: the grids of other axes, set through -1, write no lines.
    if (item.volumeGrids > 0 && item.family == kAxisFamilyBox)
        for (int32_t g = 0; g < kVolumeGridCount; ++g)
            if (item.volumeGrids & (1 << g))
                if (int err = writePartLines(text, item, 1 << g, item.volumeGridRecords[g],
                                             kVolumeGridProperties))
                    return err;
    if (item.family == kAxisFamilyBox)
        for (int32_t f = 0; f < kFaceCount; ++f)
            if (int err = writePartLines(text, item, f, item.planes[f], kAxesFaceProperties))
                return err;
    if (int err = writeOwnLines(text, item, kAxesClippingProperties)) return err;
    return writeEntryLines(text, item);
}

}  // namespace trivex
