// The procedure window's procedures: what modules store (callback 179) and
// read (177, 178), and the window-recreation dialog (176) that asks whether
// a closing window's recreation macro is to be kept.
#include "vorn/Host.h"
#include "vorn/Memory.h"
#include "vorn/Module.h"

#include "Frame.h"
#include "Services.h"
#include "Text.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace vorn {
namespace {

// A name that the procedure lookup does not know.
constexpr ZULResult kNoSuchProcedure = 253;

struct Procedures {
    // The key is the name passed through upper, so lookups ignore case, while the pair keeps the
    // name as last spelled. Storing "Fit" and then "FIT" leaves one entry with the second spelling
    // and the second text.
    std::map<std::string, std::pair<std::string, std::string>> byKey;  // upper name: name, text
};

// Allocated on first use and not deleted, so the map stays usable even while static objects are
// destroyed at exit.
Procedures& procedures() {
    static auto* p = new Procedures;
    return *p;
}

// A semicolon follows each name, the last one too: procedures A and B give "A;B;", and an empty
// store gives an empty text.
ZULResult procedureList(CallbackCall& call) {
    std::string list;
    for (const std::string& name : procedureNames()) list += name + ";";
    return fillListHandle(call, list);
}

// The checks run in a fixed order: an unknown name yields 253 even if the text handle is null as
// well. The handle ends up exactly as long as the text, with no terminating zero, so its size is
// the only mark of the end.
ZULResult getProcedure(CallbackCall& call) {
    const char* name = textItem(call, 0);
    auto* text = pointerItem<char*>(call, 1);
    if (!name) return VORN_ERR_NULL_HANDLE;
    const auto found = procedureText(name);
    if (!found) return kNoSuchProcedure;
    if (!text) return VORN_ERR_NULL_HANDLE;
    // Resize first and dereference the handle afterwards: the block may move when it grows. The
    // outcome is read from lastError, and nothing is copied after a failure.
    memory::setHandleSize(text, static_cast<int32_t>(found->size()));
    if (memory::lastError()) return memory::lastError();
    if (!found->empty()) std::memcpy(*text, found->data(), found->size());
    return 0;
}

ZULResult setProcedure(CallbackCall& call) {
    const char* name = textItem(call, 0);
    auto* text = pointerItem<char*>(call, 1);
    // The handle must be known to be live before handleText reads through it.
    if (!name || !text || !memory::isLiveHandle(text)) return VORN_ERR_NULL_HANDLE;
    setProcedureText(name, memory::handleText(text));
    return 0;
}

// ---- the window-recreation dialog --------------------------------------------------

struct RecreationRun {
    // The caller's buffer, not owned. It supplies the first text of the edit field and receives
    // the edited one, so it must hold NAME_BUFFER_SIZE bytes.
    char* name;
};

INT_PTR CALLBACK recreationProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Still null for messages that arrive before WM_INITDIALOG has stored the pointer.
    auto* run = reinterpret_cast<RecreationRun*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            SetWindowLongPtrA(dialog, DWLP_USER, lParam);
            run = reinterpret_cast<RecreationRun*>(lParam);
            // One less than the buffer, which leaves room for the terminating zero.
            SendDlgItemMessageA(dialog, RECREATION_NAME, EM_LIMITTEXT, NAME_BUFFER_SIZE - 1, 0);
            SetDlgItemTextA(dialog, RECREATION_NAME, run->name);
            return TRUE;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            int answer = -1;
            switch (id) {
                case RECREATION_SAVE: answer = 1; break;
                case RECREATION_REPLACE: answer = 2; break;
                case RECREATION_NO_SAVE: answer = 3; break;
                case RECREATION_CANCEL: answer = 0; break;
                // Other commands, such as the edit field's change notifications, must not end the
                // dialog.
                default: return FALSE;
            }
            // Cancel leaves the caller's name untouched. The other three answers write it back, No
            // Save included.
            if (answer != 0 && run)
                GetDlgItemTextA(dialog, RECREATION_NAME, run->name, NAME_BUFFER_SIZE);
            EndDialog(dialog, answer);
            return TRUE;
        }
        default: return FALSE;
    }
}

// An in-memory dialog template, built item by item.
class TemplateWriter {
public:
    // Call this once, before any item: item() finds the count through countAt_, which is an offset
    // from the start of the buffer. The point size and the font name must follow the title because
    // DS_SETFONT is set.
    void dialog(const char* title, short cx, short cy) {
        align(4);
        DLGTEMPLATE t{};
        t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        t.cx = cx;
        t.cy = cy;
        bytes(&t, sizeof t);
        word(0);  // no menu
        word(0);  // the standard class
        text(title);
        word(8);
        text("MS Sans Serif");
        countAt_ = offsetof(DLGTEMPLATE, cdit);
    }
    // Appends one control and raises the template's item count to match. Windows expects each item
    // on a four-byte boundary, hence the align. The word 0xFFFF says that a predefined class
    // number follows instead of a class name, and the closing zero word means no creation data.
    void item(WORD klass, const char* caption, WORD id, DWORD style, short x, short y, short cx,
              short cy) {
        align(4);
        DLGITEMTEMPLATE i{};
        i.style = style | WS_CHILD | WS_VISIBLE;
        i.x = x;
        i.y = y;
        i.cx = cx;
        i.cy = cy;
        i.id = id;
        bytes(&i, sizeof i);
        word(0xFFFF);
        word(klass);
        text(caption);
        word(0);
        WORD count;
        // The count is patched by offset because appending may have moved the buffer. Six items
        // leave it at 6.
        std::memcpy(&count, data_.data() + countAt_, sizeof count);
        ++count;
        std::memcpy(data_.data() + countAt_, &count, sizeof count);
    }
    // The pointer is good only until the writer grows again or is destroyed.
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(data_.data()); }

private:
    // Pads with zeros up to a multiple of n: with n = 4, a size of 30 grows to 32.
    void align(size_t n) {
        while (data_.size() % n) data_.push_back(0);
    }
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        data_.insert(data_.end(), b, b + n);
    }
    void word(WORD w) { bytes(&w, sizeof w); }
    // Templates hold 16-bit characters. Going through unsigned char stops sign extension, so the
    // byte 0xE9 becomes 0x00E9 and not 0xFFE9.
    void text(const char* s) {
        for (; *s; ++s) word(static_cast<WORD>(static_cast<unsigned char>(*s)));
        word(0);
    }
    std::vector<unsigned char> data_;
    size_t countAt_ = 0;
};

enum : WORD { CLASS_BUTTON = 0x80, CLASS_EDIT = 0x81, CLASS_STATIC = 0x82 };

// Returns 1 for Save, 2 for Replace, 3 for No Save and 0 for Cancel. A null name and a dialog that
// could not be made also give 0, so the caller sees them as a cancel. The template and run can
// live on the stack because the call returns only after the dialog has ended.
ZULResult recreationDialog(CallbackCall& call) {
    char* name = pointerItem<char>(call, 0);
    if (!name) return 0;
    TemplateWriter t;
    t.dialog("Close Window", 220, 66);
    t.item(CLASS_STATIC, "Save window recreation macro as:", 0xFFFF, SS_LEFT, 7, 7, 206, 10);
    t.item(CLASS_EDIT, "", RECREATION_NAME, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 20, 206,
           13);
    t.item(CLASS_BUTTON, "Save", RECREATION_SAVE, BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 45, 46, 14);
    t.item(CLASS_BUTTON, "Replace", RECREATION_REPLACE, BS_PUSHBUTTON | WS_TABSTOP, 59, 45, 46, 14);
    t.item(CLASS_BUTTON, "No Save", RECREATION_NO_SAVE, BS_PUSHBUTTON | WS_TABSTOP, 111, 45, 46,
           14);
    t.item(CLASS_BUTTON, "Cancel", RECREATION_CANCEL, BS_PUSHBUTTON | WS_TABSTOP, 163, 45, 50, 14);
    RecreationRun run{name};
    const INT_PTR answer = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), t.get(),
                                                   static_cast<HWND>(frameWindow()), recreationProc,
                                                   reinterpret_cast<LPARAM>(&run));
    return answer < 0 ? 0 : static_cast<ZULResult>(answer);
}

VORN_SERVICE(176, recreationDialog);
VORN_SERVICE(177, procedureList);
VORN_SERVICE(178, getProcedure);
VORN_SERVICE(179, setProcedure);

}  // namespace

void resetProcedures() {
    procedures().byKey.clear();
}

// No value means an unknown name; a procedure stored with an empty text gives an empty string
// instead.
std::optional<std::string> procedureText(const std::string& name) {
    const auto it = procedures().byKey.find(upper(name));
    if (it == procedures().byKey.end()) return std::nullopt;
    return it->second.second;
}

void setProcedureText(const std::string& name, const std::string& text) {
    procedures().byKey[upper(name)] = {name, text};
}

// The order is that of the upper-case keys, not of storing, though the names come back as they
// were spelled.
std::vector<std::string> procedureNames() {
    std::vector<std::string> names;
    for (const auto& [key, entry] : procedures().byKey) names.push_back(entry.first);
    return names;
}

}  // namespace vorn
