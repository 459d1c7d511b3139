// What the process holds, for tests that check that a module gives back
// what it takes (compare the counts after many open and close cycles with
// those after the first few):
//
//   ... open and close the window 3 times (caches and first-use state) ...
//   const vorn::test::GuiObjects before = vorn::test::guiObjects();
//   ... open and close the window 20 times ...
//   EXPECT_EQ(vorn::test::guiObjects(), before);
//
// guiObjects counts the window system's objects. Windows answers through
// GetGuiResources. Wine answers 0 there, so under Wine the GDI objects are
// counted in the process's GDI handle table, and the USER objects
// (windows, menus, icons and cursors) by asking for each possible handle.
// The two ways count differently: compare counts of one run only.
//
// heapBytesInUse adds up the busy blocks of every heap of the process
// (where malloc, new and the system's own allocations live).
//
// Header-only: every test program that links vornhost can use it.
#pragma once

#include <windows.h>

#include <winternl.h>

#include <cstddef>
#include <cstdint>

namespace vorn::test {

struct GuiObjects {
    uint32_t gdi = 0;   // pens, brushes, fonts, bitmaps, palettes, regions, DCs
    uint32_t user = 0;  // windows, menus, icons, cursors (and more on Windows)

    bool operator==(const GuiObjects& o) const { return gdi == o.gdi && user == o.user; }
    bool operator!=(const GuiObjects& o) const { return !(*this == o); }
};

namespace guiobjects {

inline bool underWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Wine keeps a process's GDI handles in a table of 65536 entries that the
// PEB's GdiSharedHandleTable points at; an entry of a live object has a
// non-zero type. The entry's layout is the same in 32- and 64-bit processes.
struct GdiTableEntry {
    uint64_t object;
    uint32_t owner;
    uint16_t unique;
    uint8_t type;
    uint8_t flags;
    uint64_t user;
};
static_assert(sizeof(GdiTableEntry) == 24, "a GDI handle table entry is 24 bytes");
constexpr uint32_t kGdiTableEntries = 0x10000;

inline uint32_t wineGdiObjects() {
    constexpr size_t kGdiTableInPeb = sizeof(void*) == 8 ? 0xF8 : 0x94;
    using QueryProcess = NTSTATUS(WINAPI*)(HANDLE, PROCESSINFOCLASS, void*, ULONG, ULONG*);
    const auto query = reinterpret_cast<QueryProcess>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION info{};
    if (!query || query(GetCurrentProcess(), ProcessBasicInformation, &info, sizeof info, nullptr))
        return 0;
    const auto* peb = reinterpret_cast<const char*>(info.PebBaseAddress);
    const auto* table = *reinterpret_cast<const GdiTableEntry* const*>(peb + kGdiTableInPeb);
    uint32_t n = 0;
    if (table)
        for (uint32_t i = 0; i < kGdiTableEntries; ++i) n += table[i].type != 0;
    return n;
}

inline BOOL CALLBACK countWindow(HWND, LPARAM count) {
    ++*reinterpret_cast<uint32_t*>(count);
    return TRUE;
}

inline BOOL CALLBACK countWindowAndChildren(HWND w, LPARAM count) {
    countWindow(w, count);
    EnumChildWindows(w, countWindow, count);
    return TRUE;
}

// Wine's USER handles are an index (even numbers from 0x20) with a
// generation in the high word; a handle without the high word stands for
// whatever object that index holds. Menus and icons or cursors are found by
// index (a free index answers without asking the server); the windows, all
// the process's threads' top-level and message-only windows with their
// children, by enumeration.
inline uint32_t wineUserObjects() {
    using FrameInfo = HCURSOR(WINAPI*)(HCURSOR, DWORD, DWORD, DWORD*, DWORD*);
    const auto frameInfo = reinterpret_cast<FrameInfo>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("user32.dll"), "GetCursorFrameInfo")));
    uint32_t n = 0;
    for (uintptr_t index = 0x20; index < 0x10000; index += 2) {
        DWORD rate = 0, steps = 0;
        if (IsMenu(reinterpret_cast<HMENU>(index)) ||
            (frameInfo && frameInfo(reinterpret_cast<HCURSOR>(index), 0, 0, &rate, &steps)))
            ++n;
    }
    const DWORD process = GetCurrentProcessId();
    const HWND parents[] = {GetDesktopWindow(), HWND_MESSAGE};
    for (HWND parent : parents) {
        for (HWND w = FindWindowExA(parent, nullptr, nullptr, nullptr); w;
             w = FindWindowExA(parent, w, nullptr, nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner == process) countWindowAndChildren(w, reinterpret_cast<LPARAM>(&n));
        }
    }
    return n;
}

}  // namespace guiobjects

inline GuiObjects guiObjects() {
    GuiObjects c{GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS),
                 GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS)};
    if (guiobjects::underWine()) {
        if (c.gdi == 0) c.gdi = guiobjects::wineGdiObjects();
        if (c.user == 0) c.user = guiobjects::wineUserObjects();
    }
    return c;
}

// Nothing is allocated while the heaps are walked, so that the walk does
// not count itself.
inline size_t heapBytesInUse() {
    HANDLE heaps[256];
    const DWORD n = GetProcessHeaps(256, heaps);
    size_t bytes = 0;
    for (DWORD h = 0; h < n && h < 256; ++h) {
        if (!HeapLock(heaps[h])) continue;
        PROCESS_HEAP_ENTRY e{};
        while (HeapWalk(heaps[h], &e))
            if (e.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += e.cbData;
        HeapUnlock(heaps[h]);
    }
    return bytes;
}

}  // namespace vorn::test
