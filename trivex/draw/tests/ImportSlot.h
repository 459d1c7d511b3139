// An import of a module (an .exe or a .zul) pointed at another routine, so
// that a test sees or changes what the module asks of a DLL: the module
// calls each imported routine through its import table.
#pragma once

#include <windows.h>

#include <cstring>

namespace trivextest {

// The slot of the module's import table through which it calls the routine
// of the DLL; null when it imports no such routine by name.
inline void** importSlot(HMODULE module, const char* dll, const char* routine) {
    auto* base = reinterpret_cast<unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress) return nullptr;
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         d->Name; ++d) {
        if (_stricmp(reinterpret_cast<const char*>(base + d->Name), dll) != 0) continue;
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(
            base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), routine) == 0)
                return reinterpret_cast<void**>(&slots->u1.Function);
        }
    }
    return nullptr;
}

// Points an import slot at another routine for the life of the object.
class importSwap {
public:
    importSwap(void** slot, void* replacement) : slot_(slot) {
        if (!slot_) return;
        original_ = *slot_;
        write(replacement);
    }
    ~importSwap() {
        if (slot_) write(original_);
    }
    importSwap(const importSwap&) = delete;
    importSwap& operator=(const importSwap&) = delete;
    bool active() const { return slot_ != nullptr; }
    void* original() const { return original_; }

private:
    void write(void* value) {
        DWORD old = 0;
        VirtualProtect(slot_, sizeof(void*), PAGE_READWRITE, &old);
        *slot_ = value;
        VirtualProtect(slot_, sizeof(void*), old, &old);
    }

    void** slot_ = nullptr;
    void* original_ = nullptr;
};

}  // namespace trivextest
