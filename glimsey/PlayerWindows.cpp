// Movie player windows: MDI children of Vorn's client window, each with a
// movie and its controller (play bar, editing, keyboard), kept sized to
// the controller and driven by Vorn through a MovieActionBlock: play,
// stop, go to a frame, step, ask the position, grab frame pixels, close.
#include "Glimsey.h"
#include "GlimseyCore.h"
#include "GlimseyRecords.h"
#include "QuickTimeGlue.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace glimsey {
namespace {

constexpr char kPlayerClass[] = "VornMovieChild";
constexpr int kClassNameLimit = 50;
constexpr int kIconResource = 101;
constexpr int16_t kControlBarHeight = 16;
constexpr int16_t kSoundOnlyWidth = 320;
constexpr int kMinGrowHeight = 64, kMinGrowWidth = 48;
constexpr int kMinMaxExtraHeight = 15;
constexpr OSType kVideoMediaType = FOUR_CHAR_CODE("vide");

enum EditCommand : WORD { CMD_UNDO = 1, CMD_CUT = 2, CMD_COPY = 3, CMD_PASTE = 4, CMD_CLEAR = 5 };

HWND gMdiClient = nullptr;
bool gClassRegistered = false;
int32_t gNextWindowNumber = 0;
bool gCreating = false;
bool gSizing = false;
Rect gGrowBounds{};
std::set<HWND> gOpenWindows;  // counted: opened successfully, not yet destroyed
std::set<HWND> gLiveWindows;  // every player window that has data

// Vorn's routines that receive grabbed pixels (32-bit ARGB).
using GrabOneProc = int32_t(__cdecl*)(void* pixels, int32_t width, int32_t height,
                                      int32_t rowBytes);
using GrabManyProc = int32_t(__cdecl*)(void* pixels, int32_t width, int32_t height,
                                       int32_t rowBytes, int32_t index);

Handle DataHandleOf(HWND w) {
    return reinterpret_cast<Handle>(GetWindowLongPtrA(w, GWLP_USERDATA));
}

PlayerWindowData* DataOf(HWND w) {
    Handle h = DataHandleOf(w);
    return h ? reinterpret_cast<PlayerWindowData*>(*h) : nullptr;
}

bool IsPlayerWindow(HWND w) {
    char name[kClassNameLimit + 1] = "";
    GetClassNameA(w, name, sizeof name);
    return std::strcmp(name, kPlayerClass) == 0;
}

void SizePlayerWindowToController(HWND w) {
    PlayerWindowData* d = DataOf(w);
    if (!d || !d->controller) return;
    GrafPtr port = GetNativeWindowPort(w);
    gSizing = true;
    Rect r{};
    MCGetControllerBoundsRect(d->controller, &r);
    if (r.right - r.left == 0) {
        r.left = 0;
        r.right = kSoundOnlyWidth;
    }
    SizeWindow(port, r.right, r.bottom, false);
    gSizing = false;
    MacSetPort(port);
}

// The controller's size changed: the window follows. The controller goes on
// with its own handling.
Boolean PlayerActionFilter(MovieController, int16_t action, void*, intptr_t refCon) {
    if ((action & 0xFFFF) == mcActionControllerSizeChanged && refCon) {
        auto h = reinterpret_cast<Handle>(refCon);
        SizePlayerWindowToController(
            static_cast<HWND>(reinterpret_cast<PlayerWindowData*>(*h)->window));
    }
    return false;
}

void PlayerMinMaxInfo(HWND w, MINMAXINFO* mm) {
    PlayerWindowData* d = DataOf(w);
    if (!d || !d->movie || !d->controller || !mm) return;
    const int frame = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
    mm->ptMinTrackSize.x = gGrowBounds.left + 2 * frame;
    Rect box{};
    GetMovieBox(d->movie, &box);
    if (box.bottom - box.top > 0) {
        mm->ptMinTrackSize.y = gGrowBounds.top + 2 * frame + caption + kMinMaxExtraHeight;
    } else {
        // Sound only: the window keeps the control bar's height.
        const int height = 2 * frame + caption + kMinMaxExtraHeight;
        mm->ptMinTrackSize.y = mm->ptMaxTrackSize.y = mm->ptMaxSize.y = height;
    }
}

// Hands a cut or copied movie to the scrap and lets it go.
void PutOnScrap(Movie m) {
    if (!m) return;
    PutMovieOnScrap(m, 0);
    DisposeMovie(m);
}

void EditCommand(MovieController mc, WORD command) {
    switch (command) {
        case CMD_UNDO: MCUndo(mc); break;
        case CMD_CUT: PutOnScrap(MCCut(mc)); break;
        case CMD_COPY: PutOnScrap(MCCopy(mc)); break;
        case CMD_PASTE: MCPaste(mc, nullptr); break;
        case CMD_CLEAR: MCClear(mc); break;
        default: break;
    }
}

LRESULT OnCreate(HWND w, LPARAM lp) {
    Handle h = NewHandleClear(sizeof(PlayerWindowData));
    if (!h) return -1;  // no window without its data
    auto* d = reinterpret_cast<PlayerWindowData*>(*h);
    d->window = w;
    d->windowId = gNextWindowNumber++;
    try {
        gLiveWindows.insert(w);
    } catch (...) {
        DisposeHandle(h);
        return -1;
    }
    SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(h));
    CreatePortAssociation(w, nullptr, 0);
    return DefMDIChildProcA(w, WM_CREATE, 0, lp);
}

// Releases the window's open file, controller, movie, data and port.
void OnDestroy(HWND w) {
    gOpenWindows.erase(w);
    gLiveWindows.erase(w);
    if (Handle h = DataHandleOf(w)) {
        auto* d = reinterpret_cast<PlayerWindowData*>(*h);
        if (d->fileRefNum != 0) CloseMovieFile(d->fileRefNum);
        if (d->controller) {
            MCSetActionFilterWithRefCon(d->controller, PlayerActionFilter, 0);
            DisposeMovieController(d->controller);
        }
        if (d->movie) DisposeMovie(d->movie);
        DisposeHandle(h);
        SetWindowLongPtrA(w, GWLP_USERDATA, 0);
    }
    if (GrafPtr port = GetNativeWindowPort(w)) DestroyPortAssociation(port);
}

LRESULT CALLBACK PlayerWindowProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    if (PlayerWindowData* d = DataOf(w); d && d->controller) {
        MSG m{w, message, wp, lp, 0, {0, 0}};
        EventRecord event{};
        WinEventToMacEvent(&m, &event);
        MCIsPlayerEvent(d->controller, &event);
    }
    switch (message) {
        case WM_CREATE: return OnCreate(w, lp);
        case WM_DESTROY: OnDestroy(w); return 0;
        case WM_SIZE:
            if (PlayerWindowData* d = DataOf(w); !gSizing && d && d->controller) {
                const Rect r{0, 0, static_cast<int16_t>(HIWORD(lp)),
                             static_cast<int16_t>(LOWORD(lp))};
                MCSetControllerBoundsRect(d->controller, &r);
            }
            break;
        case WM_GETMINMAXINFO: PlayerMinMaxInfo(w, reinterpret_cast<MINMAXINFO*>(lp)); return 0;
        case WM_WINDOWPOSCHANGING:
            if (gCreating) {
                // Shown only once it has been sized to its controller.
                reinterpret_cast<WINDOWPOS*>(lp)->flags &= ~SWP_SHOWWINDOW;
                return 0;
            }
            break;
        case WM_COMMAND:
            if (PlayerWindowData* d = DataOf(w); d && d->controller)
                EditCommand(d->controller, LOWORD(wp));
            break;
        default: break;
    }
    return DefMDIChildProcA(w, message, wp, lp);
}

bool RegisterPlayerClass() {
    if (gClassRegistered) return true;
    const ModuleHandles& m = Modules();
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PlayerWindowProc;
    wc.hInstance = m.classInstance;
    wc.hIcon = LoadIconA(m.iconModule, MAKEINTRESOURCEA(kIconResource));
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kPlayerClass;
    wc.hIconSm = static_cast<HICON>(LoadImageA(m.iconModule, MAKEINTRESOURCEA(kIconResource),
                                               IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    gClassRegistered = RegisterClassExA(&wc) != 0;
    // A class left behind by a copy of Glimsey that was unloaded without
    // stopping QuickTime names a window procedure that is gone: it is
    // replaced when none of its windows is left.
    if (!gClassRegistered && GetLastError() == ERROR_CLASS_ALREADY_EXISTS &&
        UnregisterClassA(kPlayerClass, m.classInstance))
        gClassRegistered = RegisterClassExA(&wc) != 0;
    return gClassRegistered;
}

void SetGrowBoxBounds() {
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    gGrowBounds.top =
        static_cast<int16_t>(std::max(kMinGrowHeight, GetSystemMetrics(SM_CYMINTRACK)));
    gGrowBounds.left =
        static_cast<int16_t>(std::max(kMinGrowWidth, GetSystemMetrics(SM_CXMINTRACK)));
    gGrowBounds.bottom = static_cast<int16_t>(desktop.bottom);
    gGrowBounds.right = static_cast<int16_t>(desktop.right);
}

// Opens the movie file into the new window and gives it a controller.
// Each object is stored in the window's data as soon as it is made, so that
// destroying the window releases whatever was made (the open file too).
bool OpenMovieInWindow(HWND w, const char* path) {
    MacSetPort(GetNativeWindowPort(w));
    if (!DataOf(w)) return false;
    SetWindowTextA(w, TitleOfPath(path).c_str());

    FSSpec spec;
    if (!MakeFileSpec(path, &spec)) return false;
    int16_t refNum = 0;
    if (OpenMovieFile(&spec, &refNum, fsRdWrPerm) != noErr &&
        OpenMovieFile(&spec, &refNum, fsRdPerm) != noErr)
        return false;
    DataOf(w)->fileRefNum = refNum;

    Movie movie = nullptr;
    int16_t resId = 0;
    const OSErr err = NewMovieFromFile(&movie, refNum, &resId, nullptr, newMovieActive, nullptr);
    if (movie) DataOf(w)->movie = movie;
    if (err || !movie) return false;
    DataOf(w)->resId = resId;

    Rect box{};
    GetMovieBox(movie, &box);
    MacOffsetRect(&box, static_cast<int16_t>(-box.left), static_cast<int16_t>(-box.top));
    if (box.right == 0) box.right = kSoundOnlyWidth;
    SetMovieBox(movie, &box);
    box.bottom = static_cast<int16_t>(box.bottom + kControlBarHeight);
    MovieController mc = NewMovieController(movie, &box, mcTopLeftMovie);
    if (!mc) return false;
    DataOf(w)->controller = mc;

    int32_t flags = 0;
    MCDoAction(mc, mcActionGetFlags, &flags);
    flags |= mcFlagSuppressMovieFrame | mcFlagsUseWindowPalette;
    MCDoAction(mc, mcActionSetFlags, reinterpret_cast<void*>(static_cast<intptr_t>(flags)));
    MCEnableEditing(mc, true);
    SetGrowBoxBounds();
    MCDoAction(mc, mcActionSetGrowBoxBounds, &gGrowBounds);
    MCDoAction(mc, mcActionSetKeysEnabled, reinterpret_cast<void*>(intptr_t{1}));
    MCSetActionFilterWithRefCon(mc, PlayerActionFilter,
                                reinterpret_cast<intptr_t>(DataHandleOf(w)));
    return true;
}

HWND FindFrontPlayerWindow() {
    if (!gMdiClient) return nullptr;
    for (HWND c = GetTopWindow(gMdiClient); c; c = GetWindow(c, GW_HWNDNEXT))
        if (IsPlayerWindow(c)) return c;
    return nullptr;
}

HWND FindPlayerWindowById(int32_t id) {
    if (!gMdiClient) return nullptr;
    for (HWND c = GetTopWindow(gMdiClient); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsPlayerWindow(c)) continue;
        const PlayerWindowData* d = DataOf(c);
        if (!d || d->windowId != id) continue;
        SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return c;
    }
    return nullptr;
}

void CloseMdiChild(HWND w) {
    HWND parent = GetParent(w);
    SendMessageA(parent, WM_MDIRESTORE, reinterpret_cast<WPARAM>(w), 0);
    SendMessageA(parent, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
}

int32_t BoxWidth(const Rect& r) {
    return r.right - r.left;
}
int32_t BoxHeight(const Rect& r) {
    return r.bottom - r.top;
}

// The current frame's pixels to grabOneProc; 0 without calling it when the
// movie has no picture there.
int32_t GrabCurrentFrame(Movie movie, GrabOneProc grabOne) {
    if (!grabOne) return paramErr;
    PicHandle picture = GetMoviePict(movie, GetMovieTime(movie, nullptr));
    if (!picture) return GLM_OK;
    Rect box{};
    GetMovieBox(movie, &box);
    int32_t result;
    {
        OwnedGWorld frame;
        SavedPort saved;
        if (NewGWorld(frame.Out(), 32, &box, nullptr, nullptr, 0) != noErr || !frame.Get()) {
            result = GLM_GRAB_NO_PICTURE;
        } else {
            PixMapHandle pixels = GetGWorldPixMap(frame.Get());
            LockPixels(pixels);
            Ptr base = GetPixBaseAddr(pixels);
            if (!base) {
                result = GLM_GRAB_NO_PIXELS;
            } else {
                SetGWorld(frame.Get(), nullptr);
                EraseRect(&box);
                DrawPicture(picture, &box);
                result =
                    grabOne(base, BoxWidth(box), BoxHeight(box), QTGetPixMapHandleRowBytes(pixels));
            }
        }
    }
    KillPicture(picture);
    return result;
}

// count successive frames, from the current time, to grabManyProc, after
// announcing them with (null, width, height, 0, -count). invalidTime when
// the movie ends before count frames were handed over.
int32_t GrabMovieFrames(Movie movie, int32_t count, GrabManyProc grabMany) {
    if (!grabMany) return paramErr;
    Rect box{};
    GetMovieBox(movie, &box);
    const int32_t width = BoxWidth(box), height = BoxHeight(box);
    if (int32_t answer = grabMany(nullptr, width, height, 0, -count))
        return static_cast<int16_t>(answer);

    CGrafPtr moviePort = nullptr;
    GDHandle movieDevice = nullptr;
    GetMovieGWorld(movie, &moviePort, &movieDevice);
    OwnedGWorld frame;
    SavedPort saved;
    if (NewGWorld(frame.Out(), 32, &box, nullptr, nullptr, 0) != noErr || !frame.Get())
        return GLM_GRAB_NO_PICTURE;
    PixMapHandle pixels = GetGWorldPixMap(frame.Get());
    LockPixels(pixels);
    Ptr base = GetPixBaseAddr(pixels);
    if (!base) return GLM_GRAB_NO_PIXELS;
    const int32_t rowBytes = QTGetPixMapHandleRowBytes(pixels);
    SetGWorld(frame.Get(), nullptr);
    const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBBackColor(&black);
    RGBForeColor(&white);
    EraseRect(&box);
    SetMovieGWorld(movie, frame.Get(), GetGWorldDevice(frame.Get()));

    int32_t code = GLM_OK;
    TimeValue t = GetMovieTime(movie, nullptr);
    const OSType video = kVideoMediaType;
    for (int32_t i = 0; i < count; ++i) {
        const int16_t flags = nextTimeStep | (i == 0 ? nextTimeEdgeOK : 0);
        TimeValue next = -1;
        GetMovieNextInterestingTime(movie, flags, 1, &video, t, 0, &next, nullptr);
        if ((code = GetMoviesError()) != noErr) break;
        // No frame after the last one: the series ends short, and says so,
        // rather than handing the first frames again as if they followed.
        if (next < 0) {
            code = invalidTime;
            break;
        }
        t = next;
        SetMovieTimeValue(movie, t);
        MoviesTask(movie, 0);
        grabMany(base, width, height, rowBytes, i);
    }
    SetMovieGWorld(movie, moviePort, movieDevice);
    return code;
}

// A new player window of the MDI client with the movie of a file
// (QT_PlayMovieFile).
int32_t OpenPlayerWindow(HWND mdiClient, const char* path, int32_t x, int32_t y, bool usePosition) {
    // A path the FSSpec cannot hold would name another file.
    if (std::strlen(path) > kMaxSpecPath) return GLM_CANNOT_OPEN_MOVIE;
    gMdiClient = mdiClient;
    const int left = usePosition ? x : CW_USEDEFAULT, top = usePosition ? y : CW_USEDEFAULT;
    if (!RegisterPlayerClass()) return GLM_NO_WINDOW_CLASS;

    gCreating = true;
    HWND w = CreateWindowExA(WS_EX_MDICHILD, kPlayerClass, "", 0, left, top, CW_USEDEFAULT,
                             CW_USEDEFAULT, mdiClient, nullptr, Modules().classInstance, nullptr);
    gCreating = false;
    if (!w) return GLM_CANNOT_OPEN_MOVIE;
    bool opened = false;
    try {
        opened = OpenMovieInWindow(w, path);
        if (opened) gOpenWindows.insert(w);
    } catch (...) {
        opened = false;
    }
    if (!opened) {
        SendMessageA(mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
        return GLM_CANNOT_OPEN_MOVIE;
    }
    SizePlayerWindowToController(w);
    ShowWindow(w, SW_SHOW);
    UpdateWindow(w);
    SetFocus(w);
    return GLM_OK;
}

BOOL CALLBACK CollectPlayerWindow(HWND w, LPARAM out) {
    if (IsPlayerWindow(w)) reinterpret_cast<std::vector<HWND>*>(out)->push_back(w);
    return TRUE;
}

}  // namespace

void ClosePlayerWindows() {
    // Each window leaves the set as it is destroyed.
    while (!gLiveWindows.empty()) {
        HWND w = *gLiveWindows.begin();
        gLiveWindows.erase(gLiveWindows.begin());
        if (IsWindow(w)) SendMessageA(GetParent(w), WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
    }
    gOpenWindows.clear();
    if (gClassRegistered) UnregisterClassA(kPlayerClass, Modules().classInstance);
    gClassRegistered = false;
    gMdiClient = nullptr;
}

}  // namespace glimsey

using namespace glimsey;

// Opens a movie file in a new player window of the MDI client.
GLIMSEY_EXPORT QT_PlayMovieFile(HWND mdiClient, const char* path, int32_t x, int32_t y,
                                int32_t usePosition) {
    if (!path) return paramErr;
    if (!glue::Started()) return GLM_CANNOT_OPEN_MOVIE;
    return Shielded([&] { return OpenPlayerWindow(mdiClient, path, x, y, usePosition != 0); });
}

// Acts on a player window as the block asks; see MovieActionBlock.
GLIMSEY_EXPORT QT_MyDoMyPlayMovieAction(MovieActionBlock* block, void* grabOneProc,
                                        void* grabManyProc) {
    if (!block) return paramErr;
    HWND w = block->useWindowId ? FindPlayerWindowById(block->windowId) : FindFrontPlayerWindow();
    if (!w) return GLM_NO_PLAYER_WINDOW;
    const PlayerWindowData* d = DataOf(w);
    if (!d || !d->movie || !d->controller) return GLM_INCOMPLETE_WINDOW;
    if (block->doClose) {
        CloseMdiChild(w);
        return GLM_OK;
    }
    const Movie movie = d->movie;
    const MovieController mc = d->controller;
    if (block->reportWindowId) block->windowId = d->windowId;

    if (block->doStop) StopMovie(movie);
    if (block->doRewind) GoToBeginningOfMovie(movie);
    if (block->doGoToEnd) GoToEndOfMovie(movie);
    int32_t result = GLM_OK;
    if (block->doGoToFrame) {
        StopMovie(movie);
        GoToBeginningOfMovie(movie);
        // Only the low 16 bits count, as a number of frames forward.
        const intptr_t frames = block->frameNumber & 0xFFFF;
        if (block->frameNumber > 0)
            result = MCDoAction(mc, mcActionStep, reinterpret_cast<void*>(frames));
    }
    if (block->doStep)
        result = MCDoAction(mc, mcActionStep,
                            reinterpret_cast<void*>(static_cast<intptr_t>(block->stepCount)));
    if (block->doGetPosition) {
        TimeRecord now{};
        GetMovieTime(movie, &now);
        block->position = now.scale ? static_cast<double>(now.value) / now.scale : 0.0;
    }
    if (block->doGrab) {
        result = block->grabCount > 0
                     ? GrabMovieFrames(movie, block->grabCount,
                                       reinterpret_cast<GrabManyProc>(grabManyProc))
                     : GrabCurrentFrame(movie, reinterpret_cast<GrabOneProc>(grabOneProc));
    }
    if (block->doPlay) StartMovie(movie);
    return result;
}

// Closes every player window among the client's descendants.
GLIMSEY_EXPORT QT_ZapAllMovies(HWND mdiClient) {
    if (gOpenWindows.empty()) return GLM_OK;
    return Shielded([&] {
        std::vector<HWND> windows;
        EnumChildWindows(mdiClient, CollectPlayerWindow, reinterpret_cast<LPARAM>(&windows));
        for (HWND w : windows)
            if (IsWindow(w)) CloseMdiChild(w);
        return GLM_OK;
    });
}
