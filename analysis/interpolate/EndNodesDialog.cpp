#include "EndNodesDialog.h"

#include "InterpolateResources.h"
#include "NodeMath.h"
#include "RunRules.h"
#include "WorkMemory.h"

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

// All four edits read as numbers that make two end nodes.
bool readEdits(HWND dialog, double values[4]) {
    for (int i = 0; i < 4; ++i)
        if (GetItemDouble(dialog, kEdits[i], &values[i]) != 0) return false;
    return CheckEndNode(values[0], values[1]) == 0 && CheckEndNode(values[2], values[3]) == 0;
}

void updateOK(HWND dialog) {
    double values[4];
    SetItemEnabled(dialog, IDOK, readEdits(dialog, values));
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
                if (!readEdits(dialog, values)) {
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
