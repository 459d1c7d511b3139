/*
 * Text grows piece by piece in one host handle and is then handed over or copied into a string
 * variable or a text wave. open must succeed before the first append, which refuses to work
 * without a handle. The line routines all go through append, so growth and memory failures are
 * dealt with there. The text has no closing zero byte, so its end is known only from used_.
 */
#include "RecreationText.h"

#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace trivex {

int escapeQuotedText(const char* text, char* destination, int32_t size) {
    if (size <= 0) return 2006;
    destination[0] = 0;
    if (!text) return 0;
    int32_t written = 0;
    // One byte is held back for the closing zero, which is written even when escaping fails.
    const int err = AddBackslashEscapes(text, static_cast<int32_t>(std::strlen(text)), destination,
                                        size - 1, &written);
    destination[written >= 0 && written < size ? written : size - 1] = 0;
    return err;
}

namespace {

constexpr int32_t kGrowStep = 512;

}  // namespace

recreationText::~recreationText() {
    if (handle_) DisposeHandle(handle_);
}

int recreationText::open() {
    if (handle_) DisposeHandle(handle_);
    used_ = 0;
    capacity_ = 0;
    handle_ = NewHandle(kGrowStep);
    if (!handle_) return ERR_NOMEM;
    capacity_ = kGrowStep;
    return 0;
}

int recreationText::append(const char* text) {
    if (!handle_) return ERR_NOMEM;
    const auto length = static_cast<int32_t>(text ? std::strlen(text) : 0);
    // One byte always stays free, hence >=. With 500 of 512 bytes used, 12 more give 0 / 512 + 1 =
    // 1 step (1024 bytes), and 600 more give 588 / 512 + 1 = 2 steps (1536 bytes).
    if (used_ + length >= capacity_) {
        // Every piece of a macro is shorter than one step; longer texts
        // (hook and user-string texts) take as many steps as they need.
        const int32_t steps = (used_ + length - capacity_) / kGrowStep + 1;
        const int32_t wanted = capacity_ + steps * kGrowStep;
        SetHandleSize(handle_, wanted);
        // capacity_ changes only after the resize has succeeded, so a failure leaves the text and
        // both counts as they were.
        if (int err = MemError()) return err;
        capacity_ = wanted;
    }
    if (length) std::memcpy(*handle_ + used_, text, static_cast<size_t>(length));
    used_ += length;
    return 0;
}

int recreationText::appendLineFormatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so the second pass over a long line needs its own copy.
    va_copy(again, args);
    char small[256];
    const int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    int err = 0;
    if (length < 0) {
        err = ERR_NOMEM;
    } else if (length < static_cast<int>(sizeof small)) {
        err = appendLine(small);
    } else {
        std::string line(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(line.data(), line.size(), format, again);
        err = appendLine(line.c_str());
    }
    va_end(again);
    return err;
}

int recreationText::appendLine(const char* line) {
    if (int err = append(line)) return err;
    return append("\r");
}

TextHandle recreationText::detach() {
    if (handle_ && GetHandleSize(handle_) > used_) SetHandleSize(handle_, used_);
    TextHandle out = handle_;
    // The destructor must not dispose of what the caller now owns; append fails from here on until
    // open is called again.
    handle_ = nullptr;
    capacity_ = used_ = 0;
    return out;
}

int recreationText::storeAsString(const char* variableName) const {
    try {
        std::string text(handle_ ? *handle_ : "", static_cast<size_t>(used_));
        for (char& c : text)
            if (c == '\r') c = ';';
        return SetOrCreateStrVar(variableName, text.c_str(), 0);
    } catch (const std::bad_alloc&) {
        return ERR_NOMEM;
    }
}

int recreationText::storeAsTextWave(const char* waveName) const {
    try {
        std::string text(handle_ ? *handle_ : "", static_cast<size_t>(used_));
        int32_t items = 0;
        // Rows are counted by separators: "a;b\rc" gives 2, the rows a and b, and ";;" gives two
        // empty rows.
        for (char& c : text) {
            if (c == '\t') c = ' ';
            if (c == '\r' || c == ';') ++items;
        }
        WaveHandle wave = nullptr;
        const int32_t sizes[4] = {items, 0, 0, 0};
        if (int err = CreateWaveDims(&wave, waveName, nullptr, sizes, 0, 1)) return err;
        size_t start = 0;
        for (int32_t row = 0; row < items; ++row) {
            // A separator is always found, because the loop runs once for each one counted above.
            const size_t end = text.find_first_of("\r;", start);
            TextHandle item = NewHandle(static_cast<int32_t>(end - start));
            if (!item) return ERR_NOMEM;
            if (end > start) std::memcpy(*item, text.data() + start, end - start);
            const int32_t indices[4] = {row, 0, 0, 0};
            const int err = SetTextWavePoint(wave, indices, item);
            DisposeHandle(item);
            if (err) return err;
            start = end + 1;
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return ERR_NOMEM;
    }
}

}  // namespace trivex
