// The browser's object list as the user and procedures meet it: its rows
// read from tree view 15, presses of the left button sent to the control
// with the cursor placed there (StillDown follows a scripted drag),
// modifier keys held through injected input, and expressions of the
// command language evaluated through Print.
#pragma once

#include "VistrelFixture.h"
#include "vorn/TreeViews.h"

#include <commctrl.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace vistreltest {

// Keys held (injected) for a scope, released whatever the test's outcome.
class HeldKeys {
public:
    // A press that Wine drops (the first Alt after Vorn's frame was shown
    // and hidden again) is sent again.
    HeldKeys(std::initializer_list<BYTE> keys) : keys_(keys) {
        for (BYTE k : keys_)
            for (int attempt = 0; attempt < 3 && !(GetAsyncKeyState(k) & 0x8000); ++attempt)
                send(k, 0);
    }
    ~HeldKeys() {
        for (BYTE k : keys_) send(k, KEYEVENTF_KEYUP);
    }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    // The key messages are taken from the queue but not dispatched (an Alt
    // alone would start Vorn's menu mode); Wine keeps an asked key state
    // for up to 50 ms.
    static void send(BYTE key, DWORD flags) {
        keybd_event(key, 0, flags, 0);
        Sleep(60);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            if (m.message < WM_KEYFIRST || m.message > WM_KEYLAST) DispatchMessageA(&m);
    }
    std::vector<BYTE> keys_;
};

// What a Print command printed, and its error code.
struct Printed {
    int err = 0;
    std::string text;
};

// A stored record with every show filter on, the echo on, and the words
// of the test.
inline Record recordWith(std::initializer_list<std::pair<size_t, int32_t>> words) {
    Record r = Record::fresh();
    for (size_t offset : {56, 60, 64}) r.set(offset, 1);
    r.set(2244, 1);  // echo commands
    for (const auto& [offset, value] : words) r.set(offset, value);
    return r;
}

inline void setText(Record& r, size_t offset, const std::string& text) {
    std::memcpy(r.bytes.data() + offset, text.c_str(), text.size() + 1);
}

constexpr size_t kShowWaves = 56;
constexpr size_t kShowVariables = 60;
constexpr size_t kUpdateOnlyInFront = 68;
constexpr size_t kSortOrder = 140;
constexpr size_t kSaveOnlyDisplayedTypes = 364;
constexpr size_t kHistoryOptions = 368;
constexpr size_t kCommand3 = 1184;

class ObjectListTest : public VistrelTest {
protected:
    static HWND tree() { return item(15); }

    // An item's text, in the object list's tree view or another one.
    static std::string textOf(HTREEITEM it, HWND control = tree()) {
        return vorn::test::treeItemText(control, it);
    }
    // A tree view's items in display order (expanded folders entered).
    static std::vector<HTREEITEM> items(HWND control = tree()) {
        std::vector<HTREEITEM> out;
        HTREEITEM it = vorn::test::treeItem(control, nullptr, TVGN_ROOT);
        while (it) {
            out.push_back(it);
            it = vorn::test::treeItem(control, it, TVGN_NEXTVISIBLE);
        }
        return out;
    }
    // The full path of a row as the list shows it: the texts of the row and
    // of the rows above it, joined by colons.
    static std::string shownPath(HTREEITEM it) {
        std::string path = textOf(it);
        for (HTREEITEM up = vorn::test::treeItem(tree(), it, TVGN_PARENT); up;
             up = vorn::test::treeItem(tree(), up, TVGN_PARENT))
            path = textOf(up) + ":" + path;
        return path;
    }
    static std::vector<std::string> rows(HWND control = tree()) {
        std::vector<std::string> out;
        for (HTREEITEM it : items(control)) out.push_back(textOf(it, control));
        return out;
    }
    static HTREEITEM rowItem(size_t row) {
        const std::vector<HTREEITEM> all = items();
        EXPECT_LT(row, all.size());
        return row < all.size() ? all[row] : nullptr;
    }
    static int imageOf(size_t row) {
        TVITEMA tv{};
        tv.mask = TVIF_IMAGE;
        tv.hItem = rowItem(row);
        SendMessageA(tree(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
        return tv.iImage;
    }
    // The rows shown selected (the drop-highlight mark).
    static std::vector<int> markedRows() {
        std::vector<int> out;
        const std::vector<HTREEITEM> all = items();
        for (size_t i = 0; i < all.size(); ++i) {
            const auto state = SendMessageA(tree(), TVM_GETITEMSTATE,
                                            reinterpret_cast<WPARAM>(all[i]), TVIS_DROPHILITED);
            if (state & TVIS_DROPHILITED) out.push_back(static_cast<int>(i));
        }
        return out;
    }
    // A row's text rectangle in the control's client coordinates.
    static RECT textRect(size_t row) {
        RECT r{};
        const HTREEITEM it = rowItem(row);
        std::memcpy(&r, &it, sizeof it);  // the item goes in, the rectangle comes out
        SendMessageA(tree(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    static POINT onText(size_t row) {
        const RECT r = textRect(row);
        return {r.left + 3, (r.top + r.bottom) / 2};
    }
    // The marker column is a strip of the control's frame left of its
    // client area: its points have negative client x.
    static constexpr int kMarkerColumn = 18;
    static POINT inMarkerColumn(size_t row) { return {6 - kMarkerColumn, onText(row).y}; }
    // A row's expand button lies one indent left of its image and text.
    static POINT expandButton(size_t row) {
        const RECT r = textRect(row);
        return {r.left - 25, (r.top + r.bottom) / 2};
    }
    static vorn::DragStep at(POINT client, bool down = true) {
        ClientToScreen(tree(), &client);
        return {client.x, client.y, down};
    }
    // A press of the left button at a point of the control; StillDown then
    // takes the steps of the drag (none: the button is up at once).
    static void press(POINT client, std::vector<vorn::DragStep> steps = {}) {
        POINT screen = client;
        ClientToScreen(tree(), &screen);
        SetCursorPos(screen.x, screen.y);
        vorn::scriptDrag(std::move(steps));
        SendMessageA(tree(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    }
    static void click(size_t row) { press(onText(row)); }

    // The value that Print shows for an expression, and the error.
    static Printed print(const std::string& expression) {
        vorn::clearHistory();
        Printed p;
        p.err = run("Print " + expression);
        std::string h = vorn::history();
        const size_t start = h.rfind("\r", h.size() >= 2 ? h.size() - 2 : 0);
        h = start == std::string::npos ? h : h.substr(start + 1);
        while (!h.empty() && (h.back() == '\r' || h.back() == '\n')) h.pop_back();
        while (!h.empty() && h.front() == ' ') h.erase(h.begin());
        p.text = p.err ? std::string() : h;
        return p;
    }
    static std::string selection(double index) {
        const Printed p = print("GetBrowserSelection(" + std::to_string(index) + ")");
        EXPECT_EQ(p.err, 0) << index;
        return p.text;
    }
    static Printed line(const std::string& path) {
        return print("GetBrowserLine(" + quoted(path) + ")");
    }

    // Red pixels in the marker column of a row, as the control shows them
    // once it has painted itself and its frame again (the frame must be
    // shown for the control to have pixels).
    static int redPixelsInMarkerColumn(size_t row) {
        RedrawWindow(tree(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
        const RECT r = textRect(row);
        return redPixels(tree(), {-kMarkerColumn, r.top, 0, r.bottom});
    }

public:
    static bool isRed(COLORREF c) {
        return c != CLR_INVALID && GetRValue(c) > 180 && GetGValue(c) < 90 && GetBValue(c) < 90;
    }
    // The pixels of a window as it shows them, at points of its client
    // coordinates, read through its window DC, so that its frame (left of
    // the client area: negative x) can be read too.
    class Pixels {
    public:
        explicit Pixels(HWND w) : w_(w), dc_(GetWindowDC(w)) {
            RECT frame{};
            GetWindowRect(w, &frame);
            ClientToScreen(w, &origin_);
            origin_.x -= frame.left;
            origin_.y -= frame.top;
        }
        ~Pixels() { ReleaseDC(w_, dc_); }
        Pixels(const Pixels&) = delete;
        Pixels& operator=(const Pixels&) = delete;
        COLORREF at(int x, int y) const { return GetPixel(dc_, x + origin_.x, y + origin_.y); }

    private:
        HWND w_;
        HDC dc_;
        POINT origin_{0, 0};
    };

protected:
    // Red pixels of an area of a window (client coordinates), as the window
    // shows them.
    static int redPixels(HWND w, const RECT& area) {
        const Pixels pixels(w);
        int red = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) red += isRed(pixels.at(x, y));
        return red;
    }
    // Vorn's frame shown for a scope, so that the controls have pixels.
    struct ShownFrame {
        ShownFrame() {
            ShowWindow(frame(), SW_SHOW);
            UpdateWindow(frame());
        }
        ~ShownFrame() { ShowWindow(frame(), SW_HIDE); }
        static HWND frame() { return static_cast<HWND>(vorn::frameWindow()); }
    };

    // ---- the browser at work ---------------------------------------------------------
    // The browser open on the root with its rows built.
    void openBrowser() {
        ASSERT_TRUE(openFromMenu());
        idle();
    }
    static int modify(const std::string& keywords) { return run("ModifyBrowser " + keywords); }
    // The command lines Vistrel sent to Vorn (callback 181), oldest first.
    static std::vector<std::string> sent() {
        std::vector<std::string> out;
        for (const vorn::CommandLine& c : vorn::commandLog())
            if (c.callback == 181 && c.module == "vistrel.zul") out.push_back(c.text);
        return out;
    }
    // The texts of the alerts and dialogs shown, oldest first.
    static std::vector<std::string> alerts() {
        std::vector<std::string> out;
        for (const vorn::SeenDialog& d : vorn::seenDialogs()) out.push_back(d.message);
        return out;
    }
    // The rows of these objects selected (added to the selection), by full
    // path.
    void select(const std::vector<std::string>& paths) {
        std::string list;
        for (const std::string& p : paths) list += p + ";";
        ASSERT_EQ(modify("SELECTLIST=" + vorn::test::quoted(list)), 0);
    }
    // The first row showing that name.
    static size_t rowOf(const std::string& name) {
        const std::vector<std::string> all = rows();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == name) return i;
        ADD_FAILURE() << "no row " << name;
        return 0;
    }
    // A drag of the selected rows from one row's text onto another's.
    static void drag(const std::string& from, const std::string& onto) {
        const POINT start = onText(rowOf(from));
        const POINT end = onText(rowOf(onto));
        std::vector<vorn::DragStep> steps;
        for (int i = 1; i <= 4; ++i)
            steps.push_back(
                at({start.x + (end.x - start.x) * i / 4, start.y + (end.y - start.y) * i / 4}));
        steps.push_back(at(end));
        steps.push_back(at(end, false));
        press(start, steps);
    }

    // Opens the browser with a stored record's settings.
    HWND openWith(const Record& r) {
        restartWith(r);
        return openFromMenu();
    }
};

}  // namespace vistreltest
