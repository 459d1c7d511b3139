// Binding of the routines that Vorn's executable exports. A plug-in calls
// them as ordinary functions; each forwards to the export found by name in
// the executable that loaded the module.
#include "hostsupport/ZULHost.h"

#include <windows.h>
// The print spooler's SetPort (SetPortA or SetPortW) is not Vorn's routine.
#undef SetPort

namespace {

// Lets a plug-in call Vorn's exported routines without linking to them. The export lists are
// expanded twice: once to declare a null function pointer per routine, and once to look each
// routine up by name in the running executable. Wrappers get the table through host(), which binds
// it on first use, then test the pointer they need and call it. If the export is absent they do
// nothing or answer with null, 0, an error code or cleared outputs. A routine must therefore be in
// one of the lists before a wrapper can use it.
#define ZUL_DECLARE_POINTER(name, result, params) result(ZUL_CDECL* name) params = nullptr;
// Members carry the names of the exports, so one list entry serves for declaration, lookup and
// call. A null member means that the export was not found or that binding has not run yet.
struct HostExports {
    VORN_EXPORT_LIST(ZUL_DECLARE_POINTER)
    VORN_DIALOG_EXPORT_LIST(ZUL_DECLARE_POINTER)
};
#undef ZUL_DECLARE_POINTER

// The null member initialisers let this be initialised at compile time. Pointers bound during
// another file's static set-up are thus not wiped by a later initialisation.
HostExports exports;
// Records that binding has run, not that it found everything. Absent exports stay null and host()
// does not search for them again.
bool bound = false;

// F is deduced from the slot, so an export is cast to the signature its list entry declares.
// Nothing checks that signature against the host, so the entry has to match it exactly. The flag
// complete is only cleared here and never set, so one absent name decides the final answer while
// the other slots stay usable.
template <typename F>
void bindOne(HMODULE exe, F& slot, const char* name, bool& complete) {
    // The step through void* avoids a direct cast between unlike function pointer types, which
    // some compilers warn about.
    slot = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(exe, name)));
    if (!slot) complete = false;
}

// The routines may be used before ZULInit (a test, or a module's static
// set-up); bind on first use then.
const HostExports& host() {
    // BindHostExports sets the flag itself, so later calls cost one test. This is why wrappers can
    // call host() twice, once for the test and once for the call.
    if (!bound) BindHostExports();
    return exports;
}

}  // namespace

// Returns false if at least one name was not found, yet still marks the table as bound so that the
// wrappers can use their fallbacks. Another call repeats all the lookups and overwrites the slots.
bool BindHostExports() {
    // A null name means the program's executable, not the module this code is built into. The
    // handle is not counted, so it must not be freed.
    HMODULE exe = GetModuleHandleA(nullptr);
    bool complete = true;
// The list entry gives both the member and its text: NewHandle becomes bindOne(exe,
// exports.NewHandle, "NewHandle", complete).
#define ZUL_BIND(name, result, params) bindOne(exe, exports.name, #name, complete);
    VORN_EXPORT_LIST(ZUL_BIND)
    VORN_DIALOG_EXPORT_LIST(ZUL_BIND)
#undef ZUL_BIND
    bound = true;
    return complete;
}

// The caller's null check for a failed allocation covers an absent export too.
HostHandle NewHandle(int32_t size) {
    return host().NewHandle ? host().NewHandle(size) : nullptr;
}

void DisposeHandle(HostHandle h) {
    if (host().DisposeHandle) host().DisposeHandle(h);
}

// A size of 0 may also mean that the export is absent, so it does not prove the handle empty.
int32_t GetHandleSize(HostHandle h) {
    return host().GetHandleSize ? host().GetHandleSize(h) : 0;
}

// Nothing is returned, so a caller that depends on the new size has to check it, for example with
// MemError.
void SetHandleSize(HostHandle h, int32_t size) {
    if (host().SetHandleSize) host().SetHandleSize(h, size);
}

int32_t MemError() {
    // Without the export no memory routine can have worked.
    return host().MemError ? host().MemError() : VORN_ERR_NOMEM;
}

// Without the export no copy can be made: a memory error.
int HandToHand(HostHandle* h) {
    return host().HandToHand ? host().HandToHand(h) : VORN_ERR_NOMEM;
}

int PtrAndHand(const void* data, HostHandle h, int32_t length) {
    return host().PtrAndHand ? host().PtrAndHand(data, h, length) : VORN_ERR_NOMEM;
}

// The fallback clears the output, so the caller does not go on with an unset handle. A null out is
// tolerated on that path, whereas the host gets it as it is.
int PtrToHand(const void* data, HostHandle* out, int32_t length) {
    if (!host().PtrToHand) {
        if (out) *out = nullptr;
        return VORN_ERR_NOMEM;
    }
    return host().PtrToHand(data, out, length);
}

#if ZUL_OLD_LEVEL
// Code that saves the state and restores it later still runs without the exports: it reads 0 here,
// and HSetState ignores it.
int8_t HGetState(HostHandle h) {
    return host().HGetState ? host().HGetState(h) : 0;
}

void HSetState(HostHandle h, int8_t state) {
    if (host().HSetState) host().HSetState(h, state);
}

void MoveHHi(HostHandle h) {
    if (host().MoveHHi) host().MoveHHi(h);
}

void HLock(HostHandle h) {
    if (host().HLock) host().HLock(h);
}
#endif

void* NewPtr(int32_t size) {
    return host().NewPtr ? host().NewPtr(size) : nullptr;
}

void DisposePtr(void* p) {
    if (host().DisposePtr) host().DisposePtr(p);
}

// If the export is absent, nothing is copied and no error is reported; dest keeps its old bytes.
void BlockMove(const void* source, void* dest, int32_t count) {
    if (host().BlockMove) host().BlockMove(source, dest, count);
}

// The fallback is a clock that stands at 0. Code that waits for ticks to pass sees no progress,
// and SpinCursor then never makes its callback.
uint32_t TickCount() {
    return host().TickCount ? host().TickCount() : 0;
}

// The answer is in ticks of a sixtieth of a second: 30 / 60 s = 500 ms.
uint32_t GetDblTime() {
    // Without the host, the customary 500 ms.
    return host().GetDblTime ? host().GetDblTime() : 30;
}

// The two coordinates are cleared before the host is asked, so they are defined even if the export
// is absent.
void GetMouse(int16_t* where) {
    if (!where) return;
    where[0] = where[1] = 0;
    if (host().GetMouse) host().GetMouse(where);
}

int32_t StillDown() {
    return host().StillDown ? host().StillDown() : 0;
}

void* GetVornModule(void* unused) {
    return host().GetVornModule ? host().GetVornModule(unused) : nullptr;
}

void* GetZULModule(HostHandle record) {
    return host().GetZULModule ? host().GetZULModule(record) : nullptr;
}

void* GetVornClientHWND(void* unused) {
    return host().GetVornClientHWND ? host().GetVornClientHWND(unused) : nullptr;
}

intptr_t HandleZULWinMessage(void* module, void* window, uint32_t message, uintptr_t wParam,
                             intptr_t lParam, int32_t flag) {
    if (!host().HandleZULWinMessage) return 0;
    return host().HandleZULWinMessage(module, window, message, wParam, lParam, flag);
}

// The buffer is left alone if the export is absent. GetZULIndString relies on emptying it first.
void GetWinIndString(void* module, int32_t resourceId, int32_t index, char* buffer) {
    if (host().GetWinIndString) host().GetWinIndString(module, resourceId, index, buffer);
}

// The length is in bytes and is the caller's to work out. FinishDialogCmd passes strlen, which
// leaves out the terminator.
int32_t SetScrapData(int32_t length, uint32_t kind, const void* data) {
    return host().SetScrapData ? host().SetScrapData(length, kind, data) : VORN_ERR_NOMEM;
}

void* QVGetMenuFromModule(void* module, int32_t resourceId) {
    return host().QVGetMenuFromModule ? host().QVGetMenuFromModule(module, resourceId) : nullptr;
}

int32_t insertmenuitem(void* menu, int32_t afterItem, const char* text) {
    return host().insertmenuitem ? host().insertmenuitem(menu, afterItem, text) : 0;
}

int32_t setmenuitemtext(void* menu, int32_t item, const char* text) {
    return host().setmenuitemtext ? host().setmenuitemtext(menu, item, text) : 0;
}

// The fallback of 0 makes a loop over the menu's items end at once.
int32_t CountMItems(void* menu) {
    return host().CountMItems ? host().CountMItems(menu) : 0;
}

int32_t DeleteMenuItem(void* menu, int32_t item) {
    return host().DeleteMenuItem ? host().DeleteMenuItem(menu, item) : 0;
}

void EnableItem(void* menu, int32_t item) {
    if (host().EnableItem) host().EnableItem(menu, item);
}

void DisableItem(void* menu, int32_t item) {
    if (host().DisableItem) host().DisableItem(menu, item);
}

// The fallback stores null, so a caller that saves the port and later restores it with SetPort
// holds a defined value. A null argument is caught only on that path.
void GetPort(void** port) {
    if (host().GetPort) {
        host().GetPort(port);
    } else if (port) {
        *port = nullptr;
    }
}

// Needs the #undef after windows.h. With the macro in force, this definition would be renamed and
// no longer be the wrapper callers expect.
void SetPort(void* port) {
    if (host().SetPort) host().SetPort(port);
}

// Works on the point in place; without the export the coordinates stay local.
void LocalToGlobal(int16_t* point) {
    if (host().LocalToGlobal) host().LocalToGlobal(point);
}

// The output is cleared before the export is tested, so it is null both when the export is absent
// and when the host returns without storing a menu.
int32_t NewVornColorMenu(void** menu, int32_t menuId, const uint16_t* rgb) {
    if (menu) *menu = nullptr;
    return host().NewVornColorMenu ? host().NewVornColorMenu(menu, menuId, rgb) : 0;
}

HostHandle ArrayMenuHndlFromMenuHandle(void* menu) {
    return host().ArrayMenuHndlFromMenuHandle ? host().ArrayMenuHndlFromMenuHandle(menu) : nullptr;
}

void GetArrayMenuPalette(HostHandle arrayMenu) {
    if (host().GetArrayMenuPalette) host().GetArrayMenuPalette(arrayMenu);
}

int32_t MyPopUpSelect(void* menu, int32_t top, int32_t left, int32_t startItem, int32_t flags) {
    return host().MyPopUpSelect ? host().MyPopUpSelect(menu, top, left, startItem, flags) : 0;
}

// The fallback returns 0 and leaves rgb as it was, so give it a usable colour before the call.
int32_t VornColorMenu(void* menu, int32_t item, uint16_t* rgb) {
    return host().VornColorMenu ? host().VornColorMenu(menu, item, rgb) : 0;
}

void DisposeMenu(void* menu) {
    if (host().DisposeMenu) host().DisposeMenu(menu);
}

int32_t SetStandardFileWinPath(const char* path) {
    return host().SetStandardFileWinPath ? host().SetStandardFileWinPath(path) : VORN_ERR_NOMEM;
}

// An absent export gives an empty string together with the error code. The host gets no buffer
// size, so folder must have room for a full Windows path.
int32_t GetStandardFileWinPath(char* folder) {
    if (!host().GetStandardFileWinPath) {
        if (folder) folder[0] = '\0';
        return VORN_ERR_NOMEM;
    }
    return host().GetStandardFileWinPath(folder);
}

// Without the exports no folder has numbers: the outputs are cleared.
int32_t GetVRefNumAndDirIDFromWinMacDirPath(const char* dirPath, int32_t* vRefNum, int32_t* dirID) {
    // This code, unlike the memory error used above, tells the caller that the running Vorn lacks
    // the routine. Null output pointers are accepted on this path.
    if (!host().GetVRefNumAndDirIDFromWinMacDirPath) {
        if (vRefNum) *vRefNum = 0;
        if (dirID) *dirID = 0;
        return VORN_ERR_VORN_TOO_OLD;
    }
    return host().GetVRefNumAndDirIDFromWinMacDirPath(dirPath, vRefNum, dirID);
}

// Has the same fallback as the directory lookup above, with leafName emptied as a third output.
int32_t GetVRefNumDirIDAndLeafNameFromWinMacPathAndLeafName(const char* path, int32_t* vRefNum,
                                                            int32_t* dirID, char* leafName) {
    if (!host().GetVRefNumDirIDAndLeafNameFromWinMacPathAndLeafName) {
        if (vRefNum) *vRefNum = 0;
        if (dirID) *dirID = 0;
        if (leafName) leafName[0] = '\0';
        return VORN_ERR_VORN_TOO_OLD;
    }
    return host().GetVRefNumDirIDAndLeafNameFromWinMacPathAndLeafName(path, vRefNum, dirID,
                                                                      leafName);
}

int32_t QVGetLastError(void) {
    return host().QVGetLastError ? host().QVGetLastError() : VORN_ERR_NOMEM;
}

// Without the export even an input of 0 comes back as VORN_ERR_NOMEM, so call this only after a
// Windows call has failed.
int32_t WindowsErrorToVornError(int32_t windowsError) {
    return host().WindowsErrorToVornError ? host().WindowsErrorToVornError(windowsError)
                                          : VORN_ERR_NOMEM;
}

void* GetWindowPtrFromHWND(void* window) {
    return host().GetWindowPtrFromHWND ? host().GetWindowPtrFromHWND(window) : nullptr;
}

void BeginUpdate(void* window) {
    if (host().BeginUpdate) host().BeginUpdate(window);
}

void EndUpdate(void* window) {
    if (host().EndUpdate) host().EndUpdate(window);
}

int32_t QVDoingDialog(void) {
    return host().QVDoingDialog ? host().QVDoingDialog() : 0;
}

// ---- dialogs and tab controls ------------------------------------------------
// Without Vorn's routines a dialog stays where Windows put it and its tabs
// are drawn by Windows alone.

void CenterHWND(void* window) {
    if (host().CenterHWND) host().CenterHWND(window);
}

void getfontname(int32_t fontNumber, char* name) {
    if (host().getfontname)
        host().getfontname(fontNumber, name);
    else if (name)
        name[0] = '\0';
}

// The host exports the variable itself; its address is found by name.
int32_t HostDefaultFontNumber(void) {
    // GetProcAddress finds exported data as well as functions, so the address is read as a 16-bit
    // number and not called. The variable is not in the export table; it is looked up on each
    // call, which also picks up a changed value.
    const auto* number = reinterpret_cast<const int16_t*>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "gGenevaFontNumber")));
    return number ? *number : 0;
}

int32_t ptinrect(const int16_t* point, const int16_t* rect) {
    return host().ptinrect ? host().ptinrect(point, rect) : 0;
}

void ShowSimpleBalloon(const char* text, const int16_t* rect) {
    if (host().ShowSimpleBalloon) host().ShowSimpleBalloon(text, rect);
}

int32_t SubclassTabControl(void* tabControl) {
    return host().SubclassTabControl ? host().SubclassTabControl(tabControl) : 0;
}

int32_t SetTabControlLabel(void* tabControl, int32_t tab, const char* label) {
    return host().SetTabControlLabel ? host().SetTabControlLabel(tabControl, tab, label) : 0;
}

int32_t TabControlLabelSize(void* tabControl, int32_t tab, int32_t flags) {
    return host().TabControlLabelSize ? host().TabControlLabelSize(tabControl, tab, flags) : 0;
}

int32_t SetTabAllEnabled(void* tabControl) {
    return host().SetTabAllEnabled ? host().SetTabAllEnabled(tabControl) : 0;
}

int32_t SetTabEnabled(void* tabControl, int32_t tab, int32_t enabled) {
    return host().SetTabEnabled ? host().SetTabEnabled(tabControl, tab, enabled) : 0;
}

int32_t InvalTabControlIndicators(void* tabControl) {
    return host().InvalTabControlIndicators ? host().InvalTabControlIndicators(tabControl) : 0;
}

// A 0 may be the host's own answer or mean that the export is absent; the caller cannot tell them
// apart.
intptr_t MeasureOrDrawTabControl(void* window, uint32_t message, uintptr_t wParam,
                                 intptr_t lParam) {
    if (!host().MeasureOrDrawTabControl) return 0;
    return host().MeasureOrDrawTabControl(window, message, wParam, lParam);
}

intptr_t TabPaneProcHelper(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!host().TabPaneProcHelper) return 0;
    return host().TabPaneProcHelper(window, message, wParam, lParam);
}

// ---- drawing ports ------------------------------------------------------------------

void MoveTo(int16_t h, int16_t v) {
    // No port is passed, so where this acts depends on the port the host has current.
    if (host().MoveTo) host().MoveTo(h, v);
}

void QVLineTo(int16_t h, int16_t v) {
    if (host().QVLineTo) host().QVLineTo(h, v);
}

void Line(int16_t dh, int16_t dv) {
    if (host().Line) host().Line(dh, dv);
}

void RGBForeColor(const uint16_t* rgb) {
    if (host().RGBForeColor) host().RGBForeColor(rgb);
}

void EraseRect(const int16_t* rect) {
    if (host().EraseRect) host().EraseRect(rect);
}

void QVFrameRect(const int16_t* rect) {
    if (host().QVFrameRect) host().QVFrameRect(rect);
}

void QVOffsetRect(int16_t* rect, int16_t dh, int16_t dv) {
    if (host().QVOffsetRect) host().QVOffsetRect(rect, dh, dv);
}

// The order is left, top, right, bottom, while MyPopUpSelect takes top before left. Without the
// export the rectangle is not filled in, so its old contents remain.
void QVSetRect(int16_t* rect, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (host().QVSetRect) host().QVSetRect(rect, left, top, right, bottom);
}

void InsetRect(int16_t* rect, int16_t dh, int16_t dv) {
    if (host().InsetRect) host().InsetRect(rect, dh, dv);
}

// Without the export no port can be made: a memory error.
int32_t NewInitOSPortWin(OSPortWin* block, const int16_t* rect, int32_t flags, int32_t reserved,
                         int32_t depth, void* palette) {
    // The block is not written on this path, so the caller must look at the code before using it.
    if (!host().NewInitOSPortWin) return VORN_ERR_NOMEM;
    return host().NewInitOSPortWin(block, rect, flags, reserved, depth, palette);
}

void DisposOSPort(OSPortWin* block) {
    if (host().DisposOSPort) host().DisposOSPort(block);
}

void DisposOSImage(void* image) {
    if (host().DisposOSImage) host().DisposOSImage(image);
}

// There is no status to return, so both outputs are cleared first and a null base tells the caller
// that there is no pixel data.
void GetColorData(void** base, int32_t* rowStride) {
    if (base) *base = nullptr;
    if (rowStride) *rowStride = 0;
    if (host().GetColorData) host().GetColorData(base, rowStride);
}
