// Shows Glimsey's windows and dialogs in the stand-in's application frame,
// as Vorn shows them, long enough to be looked at or screenshotted
// (tests/screens/take-screens.sh); each ends by itself.
//   glimsey_screens player SECONDS   a movie written, then played in a player window
//   glimsey_screens sound SECONDS    a movie of sound alone in a player window
//   glimsey_screens open SECONDS     QT_GetMovieFile's open-file dialog
//   glimsey_screens compress SECONDS the compression dialog of a new movie
#include "GlimseyRecords.h"

#include "vorn/Host.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The caller spells out the whole signature, __cdecl included, as F. GetProcAddress returns an
// untyped address, so the compiler cannot catch a mismatch.
template <typename F>
F Export(HMODULE glimsey, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(glimsey, name)));
}

// Closes this thread's modal dialog (a dialog ends cancelled) or, with
// none, the frame, when the showing time is over.
void CALLBACK TimeIsUp(HWND, UINT, UINT_PTR, DWORD) {
    // GetActiveWindow sees only windows of the calling thread. That suffices, because the timer
    // callback runs on the thread that set the timer, inside whichever message loop is running
    // there, a dialog's own modal loop included.
    HWND active = GetActiveWindow();
    char name[64] = "";
    if (active) GetClassNameA(active, name, sizeof name);
    // "#32770" is the window class Windows gives its standard dialogs. With no active window the
    // name stays empty, and the quit branch is taken.
    if (std::strcmp(name, "#32770") == 0)
        PostMessageA(active, WM_COMMAND, IDCANCEL, 0);
    else
        PostQuitMessage(0);
}

// Draws one 320 by 240 picture: eight stripes of 40 pixels, then the frame number. userArg must
// point to an int that is still alive when this runs.
int32_t __cdecl Stripes(HDC dc, void* userArg, int32_t) {
    const int frame = *static_cast<int*>(userArg);
    const COLORREF colours[] = {RGB(200, 40, 40), RGB(40, 160, 60), RGB(40, 70, 200),
                                RGB(230, 200, 40)};
    for (int i = 0; i < 8; ++i) {
        // The colours move one stripe to the left with each frame: in frame 1 stripe 0 takes
        // colour 1 and stripe 3 takes (3 + 1) % 4 = 0.
        HBRUSH b = CreateSolidBrush(colours[(i + frame) % 4]);
        const RECT r{i * 40, 0, i * 40 + 40, 240};
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    SetBkMode(dc, TRANSPARENT);
    char text[32];
    std::snprintf(text, sizeof text, "frame %d", frame);
    TextOutA(dc, 20, 20, text, static_cast<int>(std::strlen(text)));
    return 0;
}

}  // namespace

// Any mode word other than compress, sound or open plays the striped movie. The exit code tells
// only how far the setup got (2 no library, 3 no initialisation, 4 no movie); later results are
// just printed.
int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "player";
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 8;
    const std::string bin = vorn::executableFolder();

    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\QuickTime Layer", 0, nullptr, 0, KEY_SET_VALUE,
                    nullptr, &key, nullptr);
    // The size counts the terminating NUL, as REG_SZ data should. The value stays in the user's
    // registry after the run.
    RegSetValueExA(key, "LibraryFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(bin.c_str()),
                   static_cast<DWORD>(bin.size() + 1));
    RegCloseKey(key);

    HMODULE glimsey = LoadLibraryA((bin + "glimsey.dll").c_str());
    if (!glimsey) return 2;
    auto init = Export<int32_t(__cdecl*)(HINSTANCE, HMODULE)>(glimsey, "QT_InitMovieStuff");
    auto quit = Export<int32_t(__cdecl*)()>(glimsey, "QT_QuitMovieStuff");
    auto create = Export<int32_t(__cdecl*)(char*, int32_t, int32_t, int32_t, uint32_t, int32_t,
                                           int32_t, int32_t)>(glimsey, "QT_DoNewMovieCreate");
    auto frame = Export<int32_t(__cdecl*)(void*, void*)>(glimsey, "QT_AddMovieFrame");
    auto audio = Export<int32_t(__cdecl*)(const void*, int32_t, int32_t, int32_t)>(
        glimsey, "QT_AddMovieAudio");
    auto close = Export<int32_t(__cdecl*)()>(glimsey, "QT_MyCloseMovie");
    auto play = Export<int32_t(__cdecl*)(HWND, const char*, int32_t, int32_t, int32_t)>(
        glimsey, "QT_PlayMovieFile");
    auto act = Export<int32_t(__cdecl*)(glimsey::MovieActionBlock*, void*, void*)>(
        glimsey, "QT_MyDoMyPlayMovieAction");
    auto pick = Export<int32_t(__cdecl*)(HWND, const char*, char*)>(glimsey, "QT_GetMovieFile");
    HMODULE self = GetModuleHandleA(nullptr);
    if (init(self, self) != 0) return 3;

    HWND frameWindow = static_cast<HWND>(vorn::openApplicationFrame());
    HWND client = static_cast<HWND>(vorn::clientWindow());
    const std::string folder = bin + "glimsey-out\\screens\\";
    CreateDirectoryA((bin + "glimsey-out").c_str(), nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string path = folder + "stripes.mov";
    // create takes a writable char*, so the path is padded with NULs to 256 bytes. Later c_str()
    // calls still read only up to the first NUL.
    path.resize(256, '\0');
    // Set before any dialog opens, since a modal dialog holds up main until it closes. With no
    // window given, the ticks arrive through this thread's message loop, and they repeat until the
    // program ends.
    SetTimer(nullptr, 0, static_cast<UINT>(seconds) * 1000, TimeIsUp);

    int result = 0;
    if (mode == "compress") {
        result = create(path.data(), 1, 320, 240, 0, 12, 0, 1);
        if (result == 0) close();
    } else if (mode == "sound") {
        // The sample rate sits in the upper 16 bits: 22050 << 16 is 1445068800, which fits an
        // unsigned 32-bit value.
        if (create(path.data(), 1, 320, 240, 22050u << 16, 12, 0, 0) != 0) return 4;
        const std::vector<int16_t> samples(2 * 22050, 0);
        audio(samples.data(), 22050, 2, 0);
        close();
        result = play(client, path.c_str(), 30, 20, 1);
        MSG m;
        // Ends on the WM_QUIT that TimeIsUp posts (0) and also on an error (-1).
        while (GetMessageA(&m, nullptr, 0, 0) > 0) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    } else {
        if (create(path.data(), 1, 320, 240, 0, 12, 0, 0) != 0) return 4;
        // Stripes gets the address of the loop counter, so it draws the number that i holds when
        // it is called, 0 to 11.
        for (int i = 0; i < 12; ++i) frame(&i, reinterpret_cast<void*>(Stripes));
        close();
        if (mode == "open") {
            // A file of another kind beside the movie: the first filter leaves it out.
            HANDLE other = CreateFileA((folder + "notes.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
            char chosen[256] = "";
            result = pick(frameWindow, folder.c_str(), chosen);
        } else {
            result = play(client, path.c_str(), 30, 20, 1);
            // The braces zero every other field, leaving the jump to frame 5 as the only action
            // set.
            glimsey::MovieActionBlock block{};
            block.doGoToFrame = 1;
            block.frameNumber = 5;
            act(&block, nullptr, nullptr);
            MSG m;
            while (GetMessageA(&m, nullptr, 0, 0) > 0) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        }
    }
    std::printf("%s: %d\n", mode.c_str(), result);
    // quit points into the library's code, so it must be called before FreeLibrary unloads it.
    quit();
    FreeLibrary(glimsey);
    return 0;
}
