/*
 * Looks up a colour table by name, reads its entries in one call and scales them into a float
 * array; a failed lookup, allocation or read returns null and leaves the count at 0.
 */
#include "ColorTables.h"

#include <hostsupport/ZULHost.h>

#include <memory>
#include <new>

namespace trivex {

float* loadColorTable(const char* name, int32_t* count, int reverse) {
    if (!name || !count) return nullptr;
    *count = 0;
    void* table = nullptr;
    if (FindColorTable(name, &table) != 0 || !table) return nullptr;
    char tableName[NAME_BUFFER_SIZE] = "";
    int32_t n = 0;
    if (DescribeColorTable(table, tableName, &n) != 0 || n <= 0) return nullptr;
    std::unique_ptr<ColorTableEntry[]> entries(new (std::nothrow) ColorTableEntry[n]);
    // The trailing () zeroes the array, so the spare end triples hold 0 until a caller fills them.
    std::unique_ptr<float[]> colors(new (std::nothrow) float[3 * static_cast<size_t>(n) + 6]());
    if (!entries || !colors || GetColorTableColors(table, 0, n - 1, 0, entries.get()) != 0)
        return nullptr;
    for (int32_t i = 0; i < n; ++i) {
        // With n = 4, entry 0 lands in triple 1, or in triple 4 when reversed; triples 0 and 5 are
        // never written.
        float* triple = colors.get() + 3 * (reverse ? n - i : i + 1);
        triple[0] = static_cast<float>(entries[i].red / 65535.0);
        triple[1] = static_cast<float>(entries[i].green / 65535.0);
        triple[2] = static_cast<float>(entries[i].blue / 65535.0);
    }
    *count = n;
    return colors.release();
}

}  // namespace trivex
