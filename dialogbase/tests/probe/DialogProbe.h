// The test module's dialogs as the tests call them: each export runs one
// dialog of the module on a record that says what to do and receives what
// the dialog saw and did.
#pragma once

#include <cstdint>

// Dialog templates of the module.
enum : int32_t {
    kValuesTemplate = 2000,
    kPopupsTemplate = 2001,
    kWavesTemplate = 2002,
    kTabsTemplate = 2003,
    kFirstPaneTemplate = 2004,
    kSecondPaneTemplate = 2005,
    kMissingTemplate = 2099,
};

// Controls of the values dialog.
enum : int32_t {
    kLevelEdit = 11,
    kCountEdit = 12,
    kModePopup = 13,
    kShowCheck = 14,
    kScaleEdit = 15
};
// Controls of the pop-up dialog, the wave dialog and the panes.
enum : int32_t { kListPopup = 21, kOtherPopup = 22, kNumberEdit = 23, kEmptyEdit = 24 };
enum : int32_t { kWavePopup = 31 };
enum : int32_t { kTitleEdit = 41, kNoteEdit = 51, kNoteCheck = 52 };

// The values dialog: a level from 0 to 1 shown with three decimals, a
// positive count, a mode pop-up, a check box and a scale. Its values are
// stored only when all of them are accepted.
struct ProbeValues {
    float level;
    int32_t count;
    int32_t mode;
    int32_t show;
    double scale;
    // The texts the fields showed at the start.
    char shownLevel[32];
    char shownScale[32];
    // Each refusal: the control, and whether it then had the focus with
    // its whole text selected.
    int32_t refusals;
    int32_t refusedId;
    int32_t refusedSelected;
};

// Texts that the pop-up dialog reads as numbers.
inline constexpr const char* kNumberTexts[12] = {" 2.5e3\t", "3-3", "abc", "2.5e3x", " ",  "-0x10",
                                                 "-1e999",   "NaN", ".5",  "5.",     "1e", "-"};

// The pop-up and number helpers, each result as the dialog saw it.
struct ProbePopups {
    int32_t countTwo;         // "GL_CLAMP;GL_REPEAT"
    int32_t countTrailing;    // "a;b;"
    int32_t countEmpty;       // ""
    int32_t shortCopyLength;  // an entry copied with a maximum below its length
    char shortCopy[16];
    int32_t fullCopyLength;
    char fullCopy[32];
    int32_t found;  // "GL_REPEAT"
    int32_t notFound;
    int32_t glSelected;  // GL_REPEAT's value plus 0.7
    int32_t glNoMatch;   // a value no entry names
    char fixed3[16];     // 1.5 with 3 decimals
    char fixed0[16];     // with 0
    char formatted[32];  // setFormatted "%08.2f"
    int32_t emptyRead;   // getInt on an empty field, its value untouched
    int32_t emptyValue;
    int32_t numberRead;  // getDouble on "2.5e3x"
    double numberValue;
    // Each of kNumberTexts read with readNumber: what the text is (0 empty,
    // 1 a number, 2 no number) and the value read over -5.
    int32_t textKinds[12];
    double textValues[12];
    int32_t missingAdd;  // a control the dialog lacks
    int32_t missingSelection;
    int32_t missingCount;
    // The dialog procedure's answers on a window bound to no object.
    int32_t objectlessInit;
    int32_t objectlessTimer;
    int32_t objectlessCommand;
};

// The wave pop-up: filled on a current wave (refWave in refFolder) or none,
// then read at OK.
struct ProbeWaves {
    int32_t typeMask;
    int32_t dimCount;
    int32_t sizes[5];  // ended by a negative number
    int32_t textWaves;
    int32_t withSizes;
    char refFolder[64];  // a data-folder path; empty: no current wave
    char refWave[32];
    int32_t readIntoNew;  // read into a new reference, not the current one
    // out
    int32_t fillResult;
    char entries[512];  // the entries, each ended by ';'
    int32_t selection;
    int32_t readResult;
    int32_t sameReference;  // the reference is the one the dialog began with
    int32_t hasReference;
    char readWave[32];
    int32_t readDimCount;
    int32_t readSizes[4];
    int32_t readHandleFound;  // readWavePopupHandle from no handle
};

// The tabbed dialog: a title on the first pane, a note on the second.
struct ProbeTabs {
    char templates[64];  // the template list for setupTabPanes
    int32_t setupResult;
    int32_t panesMade;
    int32_t finalTab;
    char title[64];
    char note[64];
    int32_t noteChecked;
};

#ifdef DIALOG_PROBE_MODULE
#define DIALOG_PROBE_API extern "C" __declspec(dllexport)
#else
#define DIALOG_PROBE_API extern "C"
#endif

// The dialog's result. reduced: the browser's form of the base.
DIALOG_PROBE_API int32_t probeValuesDialog(ProbeValues* values, int32_t reduced,
                                           int32_t templateId);
DIALOG_PROBE_API int32_t probePopupsDialog(ProbePopups* report);
DIALOG_PROBE_API int32_t probeWavesDialog(ProbeWaves* report);
DIALOG_PROBE_API int32_t probeTabsDialog(ProbeTabs* report);
