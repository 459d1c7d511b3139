/*
 * Clears the caller's record first, then checks a block's two leading words before copying it.
 */
#include "PrefsRecord.h"

#include <algorithm>
#include <cstring>

namespace vistrel {

void copyStoredPrefs(const char* block, size_t length, browserPrefs& copy) {
    std::memset(&copy, 0, sizeof copy);
    if (!block || length < 2 * sizeof(int32_t)) return;
    int32_t sizeWord = 0;
    int32_t version = 0;
    // memcpy reads the word whatever the block's alignment.
    std::memcpy(&sizeWord, block, sizeof sizeWord);
    std::memcpy(&version, block + sizeof sizeWord, sizeof version);
    if (sizeWord != kPrefsSize || version != kPrefsVersion) return;
    // A matching block of only 1000 bytes fills 1000; the rest stays zero.
    const size_t n = std::min({sizeof copy, static_cast<size_t>(sizeWord), length});
    std::memcpy(&copy, block, n);
}

}  // namespace vistrel
