// TickCount: sixtieths of a second since the host started, or a value that
// a test sets and advances by hand.
#include "vorn/Host.h"

#include <windows.h>

#include <atomic>

namespace vorn {
namespace {

std::atomic<bool> manual{false};
std::atomic<uint32_t> manualTicks{0};

}  // namespace

uint32_t tickCount() {
    if (manual) return manualTicks;
    return static_cast<uint32_t>(GetTickCount64() * 60 / 1000);
}

void setClock(uint32_t ticks) {
    manualTicks = ticks;
    manual = true;
}

void advanceClock(uint32_t ticks) {
    if (!manual) setClock(tickCount());
    manualTicks += ticks;
}

void useRealClock() {
    manual = false;
}

}  // namespace vorn
