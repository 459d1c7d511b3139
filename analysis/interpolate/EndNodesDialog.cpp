#include "EndNodesDialog.h"

#include "InterpolateResources.h"
#include "NodeMath.h"
#include "RunRules.h"
#include "WorkMemory.h"

#include "hostsupport/NumberText.h"

#include <windows.h>

#include <cmath>

namespace interp {
namespace {

struct EndNodesContext {
    WaveHandle xWave;
    WaveHandle yWave;
    double* endNodes;
};

constexpr int kEdits[4] = {IDC_START_X, IDC_START_Y, IDC_END_X, IDC_END_Y};
constexpr const char* kEditNames[4] = {"Start Node X", "Start Node Y", "End Node X", "End Node Y"};

enum EditsRead { EDITS_NODES, EDITS_NO_NODES, EDITS_NOT_NUMBER };

// Whether the four edits read as numbers that make two end nodes; an edit
// whose text is no number goes into *refused (its index).
EditsRead readEdits(HWND dialog, double values[4], int* refused = nullptr) {
    bool numbers = true;
    for (int i = 0; i < 4; ++i) {
        const int read = ReadItemNumber(dialog, kEdits[i], &values[i]);
        if (read == NUMBER_TEXT_NOT_NUMBER) {
            if (refused) *refused = i;
            return EDITS_NOT_NUMBER;
        }
        numbers = numbers && read == NUMBER_TEXT_NUMBER;
    }
    if (!numbers) return EDITS_NO_NODES;
    return CheckEndNode(values[0], values[1]) == 0 && CheckEndNode(values[2], values[3]) == 0
               ? EDITS_NODES
               : EDITS_NO_NODES;
}

// OK is on while the edits make two end nodes, and while an edit holds a
// text that is no number, which OK then refuses.
void updateOK(HWND dialog) {
    double values[4];
    SetItemEnabled(dialog, IDOK, readEdits(dialog, values) != EDITS_NO_NODES);
}

void showValues(HWND dialog, const double values[4]) {
    for (int i = 0; i < 4; ++i) SetItemDouble(dialog, kEdits[i], &values[i]);
}

INT_PTR CALLBACK endNodesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* context = reinterpret_cast<EndNodesContext*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            SetWindowLongPtrA(dialog, DWLP_USER, lParam);
            context = reinterpret_cast<EndNodesContext*>(lParam);
            PlaceWindowInClient(dialog, nullptr);
            showValues(dialog, context->endNodes);
            updateOK(dialog);
            return TRUE;
        case WM_COMMAND: {
            const int item = LOWORD(wParam);
            const int code = HIWORD(wParam);
            if (!context) return FALSE;
            if (item == IDOK) {
                double values[4];
                int refused = 0;
                const EditsRead read = readEdits(dialog, values, &refused);
                if (read == EDITS_NOT_NUMBER) {
                    RefuseItemText(dialog, kEdits[refused], kEditNames[refused],
                                   NUMBER_TEXT_NOT_NUMBER_REASON);
                    return TRUE;
                }
                if (read != EDITS_NODES) {
                    MessageBeep(0);
                    return TRUE;
                }
                for (int i = 0; i < 4; ++i) context->endNodes[i] = values[i];
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            if (item == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            if (!IsItemHitNotification(dialog, item, code)) return TRUE;
            if (item == IDC_LOAD_FROM_DATA) {
                double values[4];
                if (EndNodesFromData(context->xWave, context->yWave, values))
                    showValues(dialog, values);
            }
            updateOK(dialog);
            return TRUE;
        }
        default: return FALSE;
    }
}

// A real wave's values as doubles; null for a complex or text wave.
double* readRealWave(WaveHandle wave, int32_t* count) {
    const int32_t type = GetWaveNumType(wave);
    if (type == 0 || (type & 1)) return nullptr;
    *count = GetWavePointCount(wave);
    double* values = AllocDoubles(static_cast<std::size_t>(*count));
    if (values && ReadWaveAsDoubles(wave, values) != 0) {
        FreeDoubles(values);
        return nullptr;
    }
    return values;
}

}  // namespace

bool EndNodesFromData(WaveHandle xWave, WaveHandle yWave, double endNodes[4]) {
    int32_t n = 0;
    double* y = readRealWave(yWave, &n);
    if (!y) return false;
    double* x = nullptr;
    if (xWave) {
        int32_t xCount = 0;
        x = readRealWave(xWave, &xCount);
        if (!x) {
            FreeDoubles(y);
            return false;
        }
        if (xCount < n) n = xCount;
    } else {
        x = AllocDoubles(static_cast<std::size_t>(n));
        if (!x) {
            FreeDoubles(y);
            return false;
        }
        double delta = 1.0, offset = 0.0;
        GetWaveXScale(yWave, &delta, &offset, nullptr, nullptr);
        for (int32_t i = 0; i < n; ++i) x[i] = offset + i * delta;
    }
    // Pairs with a NaN or an infinity take no part (a NaN key would also
    // upset the sort).
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) continue;
        x[kept] = x[i];
        y[kept] = y[i];
        ++kept;
    }
    n = kept;
    HeapSortKeyed(n, x, y, nullptr);
    const bool found =
        FindEndPoints(x, y, n, &endNodes[0], &endNodes[1], &endNodes[2], &endNodes[3]);
    FreeDoubles(x);
    FreeDoubles(y);
    return found;
}

int RunEndNodesDialog(void* owner, WaveHandle xWave, WaveHandle yWave, double endNodes[4]) {
    EndNodesContext context{xWave, yWave, endNodes};
    return static_cast<int>(DialogBoxParamA(
        static_cast<HINSTANCE>(GetThisZULModule()), MAKEINTRESOURCEA(IDD_END_NODES),
        static_cast<HWND>(owner), endNodesDialogProc, reinterpret_cast<LPARAM>(&context)));
}

}  // namespace interp
