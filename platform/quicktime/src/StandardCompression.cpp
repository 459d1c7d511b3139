// The standard compression component ('scdi' 'imag'): its preference
// flags, spatial and temporal settings, and the modal dialog in which the
// user chooses them, built in memory.
#include "Internal.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

namespace {

namespace ids = qtl::compression_dialog;

constexpr OSType kType = FOUR_CHAR_CODE("scdi");
constexpr CodecType kRaw = FOUR_CHAR_CODE("raw ");
constexpr CodecType kJpeg = FOUR_CHAR_CODE("jpeg");
// Positive, unlike the negative error codes, so a caller can tell a cancelled dialog from a
// failure.
constexpr ComponentResult kCancelled = 1;

// The settings of one open component. SCGetInfo and SCSetInfo copy them out and in, and the dialog
// replaces the spatial and temporal ones when it is closed with OK.
class StandardCompression : public OpaqueComponentInstance {
public:
    StandardCompression() : OpaqueComponentInstance(kType, FOUR_CHAR_CODE("imag")) {}
    int32_t preferences = 0;
    SCSpatialSettings spatial{kRaw, nullptr, 0, codecNormalQuality};
    // The frame rate is 16.16 fixed point: 10 << 16 is 655360, or 10 frames per second.
    SCTemporalSettings temporal{0, 10 << 16, 0};
};

// The cast is right only for instances opened with kType, which is why the type goes along with
// the lookup. The entry points answer null with badComponentInstance.
StandardCompression* live(ComponentInstance ci) {
    return static_cast<StandardCompression*>(qtl::LiveInstance(ci, kType));
}

struct Quality {
    const char* name;
    CodecQ value;
};
// Must stay in ascending order, as fill takes the last entry not above the current quality. The
// index here is also the index in the dialog's list.
constexpr Quality kQualities[] = {{"Least", 0x000}, {"Low", 0x100},  {"Normal", 0x200},
                                  {"High", 0x300},  {"Best", 0x3FF}, {"Lossless", 0x400}};

// What the dialog shows and, after OK, what the user chose.
struct Choice {
    // Read by the dialog to decide whether a key frame rate of zero is allowed; it is not copied
    // back to the component.
    int32_t preferences;
    SCSpatialSettings spatial;
    SCTemporalSettings temporal;
};

std::string fourChars(OSType code) {
    std::string s;
    // Takes the high byte first, so 0x6A706567 becomes "jpeg". Bytes outside printable ASCII are
    // shown as question marks.
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = static_cast<char>((code >> shift) & 0xFF);
        s += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return s;
}

// The codec types of the compressor list, in its order.
int codecCount(const Choice& c) {
    // A type other than the two built-in ones gets a third entry, so the dialog can show it and
    // keep it. Zero gets no entry of its own.
    return c.spatial.codecType != kRaw && c.spatial.codecType != kJpeg && c.spatial.codecType != 0
               ? 3
               : 2;
}
// Must match the order in which fill adds the names. The index has to be below codecCount.
CodecType codecAt(const Choice& c, int i) {
    return i == 0 ? kRaw : i == 1 ? kJpeg : c.spatial.codecType;
}

// ---- the dialog's template, written into memory ----

class Template {
public:
    // Appends in the machine's byte order, little-endian on Windows, which is what the template
    // format expects.
    void word(uint16_t w) { bytes_.append(reinterpret_cast<const char*>(&w), 2); }
    void dword(uint32_t d) { bytes_.append(reinterpret_cast<const char*>(&d), 4); }
    void text(const char* s) {
        // Template strings are UTF-16. Widening each byte is enough for the ASCII captions used
        // here, and the cast to uint8_t prevents sign extension.
        for (; *s; ++s) word(static_cast<uint8_t>(*s));
        word(0);
    }
    void align() {
        while (bytes_.size() % 4) bytes_ += '\0';
    }
    void dialog(const char* title, int16_t cx, int16_t cy, uint16_t items) {
        dword(DS_MODALFRAME | DS_SETFONT | DS_SHELLFONT | DS_CENTER | WS_POPUP | WS_CAPTION |
              WS_SYSMENU);
        dword(0);
        word(items);
        // The two zeros are the position; DS_CENTER places the dialog, so they have no effect.
        word(0);
        word(0);
        word(static_cast<uint16_t>(cx));
        word(static_cast<uint16_t>(cy));
        word(0);  // no menu
        word(0);  // the standard class
        text(title);
        // Because DS_SETFONT is set, Windows expects a point size and a font name right after the
        // title. Leaving them out would make it misread what follows.
        word(8);
        text("MS Shell Dlg");
    }
    // classAtom: 0x80 button, 0x81 edit, 0x82 static, 0x85 combo box.
    void item(uint16_t classAtom, const char* caption, uint32_t style, int16_t x, int16_t y,
              int16_t cx, int16_t cy, uint16_t id) {
        // Each item record must begin on a 4-byte boundary, and the text of the previous one can
        // end anywhere.
        align();
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0);
        word(static_cast<uint16_t>(x));
        word(static_cast<uint16_t>(y));
        word(static_cast<uint16_t>(cx));
        word(static_cast<uint16_t>(cy));
        word(id);
        // 0xFFFF announces that a predefined class atom follows instead of a class name.
        word(0xFFFF);
        word(classAtom);
        text(caption);
        word(0);  // no creation data
    }
    // The template's bytes (held on the heap, so suitably aligned).
    std::string bytes() {
        align();
        return bytes_;
    }

private:
    std::string bytes_;
};

constexpr uint16_t kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kCombo = 0x85;

std::string buildTemplate() {
    Template t;
    // The last argument must equal the number of item calls below, now 13; Windows reads exactly
    // that many records.
    t.dialog("Compression Settings", 200, 156, 13);
    t.item(kButton, "Compressor", BS_GROUPBOX, 7, 7, 186, 58, 0xFFFF);
    t.item(kStatic, "Compressor:", SS_LEFT, 15, 24, 52, 8, 0xFFFF);
    // The height of a combo box includes its dropped list, hence 80 units for a field that looks
    // one line high.
    t.item(kCombo, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 70, 22, 115, 80,
           ids::kCompressorList);
    t.item(kStatic, "Quality:", SS_LEFT, 15, 43, 52, 8, 0xFFFF);
    t.item(kCombo, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 70, 41, 115, 90,
           ids::kQualityList);
    t.item(kButton, "Motion", BS_GROUPBOX, 7, 71, 186, 56, 0xFFFF);
    t.item(kStatic, "Frames per second:", SS_LEFT, 15, 88, 80, 8, 0xFFFF);
    t.item(kEdit, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 100, 86, 44, 12, ids::kRateEdit);
    t.item(kStatic, "Key frame every", SS_LEFT, 15, 107, 80, 8, 0xFFFF);
    t.item(kEdit, "", ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | WS_TABSTOP, 100, 105, 44, 12,
           ids::kKeyFrameEdit);
    t.item(kStatic, "frames", SS_LEFT, 149, 107, 36, 8, 0xFFFF);
    t.item(kButton, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 86, 135, 50, 14, IDOK);
    t.item(kButton, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 143, 135, 50, 14, IDCANCEL);
    return t.bytes();
}

// ---- the dialog's behaviour ----

void fill(HWND dialog, const Choice& c) {
    HWND codecs = GetDlgItem(dialog, ids::kCompressorList);
    SendMessageA(codecs, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("None"));
    SendMessageA(codecs, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Photo - JPEG"));
    if (codecCount(c) == 3)
        SendMessageA(codecs, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(fourChars(c.spatial.codecType).c_str()));
    // With a codec type of 0 nothing matches, and the first entry, None, stays selected.
    int selected = 0;
    for (int i = 0; i < codecCount(c); ++i)
        if (codecAt(c, i) == c.spatial.codecType) selected = i;
    SendMessageA(codecs, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);

    HWND qualities = GetDlgItem(dialog, ids::kQualityList);
    int quality = 0;
    for (int i = 0; i < static_cast<int>(std::size(kQualities)); ++i) {
        SendMessageA(qualities, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kQualities[i].name));
        // A value between two entries shows the lower one: 0x250 selects Normal, as 0x300 is
        // already above it.
        if (kQualities[i].value <= c.spatial.spatialQuality) quality = i;
    }
    SendMessageA(qualities, CB_SETCURSEL, static_cast<WPARAM>(quality), 0);

    char text[32];
    // Dividing by 65.536 gives thousandths of a frame, which are rounded before printing. The
    // stored 1964114 becomes 29970 and is shown as 29.97, without the tail that 16.16 fixed point
    // would add.
    std::snprintf(text, sizeof text, "%.6g", std::round(c.temporal.frameRate / 65.536) / 1000);
    SetDlgItemTextA(dialog, ids::kRateEdit, text);
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(c.temporal.keyFrameRate));
    SetDlgItemTextA(dialog, ids::kKeyFrameEdit, text);
}

// Marks a field whose text is not allowed: a beep, the focus and its text selected.
bool refuse(HWND dialog, int id) {
    MessageBeep(MB_ICONEXCLAMATION);
    HWND field = GetDlgItem(dialog, id);
    SetFocus(field);
    SendMessageA(field, EM_SETSEL, 0, -1);
    return false;
}

// Reads the controls into the choice; false (and the field marked) when
// a number is not allowed.
bool read(HWND dialog, Choice* c) {
    // Both numbers are checked before anything is stored, so a refusal leaves the choice as it
    // was.
    char text[64] = {};
    GetDlgItemTextA(dialog, ids::kRateEdit, text, sizeof text);
    char* end = nullptr;
    double rate = std::strtod(text, &end);
    while (end && *end == ' ') ++end;
    // Refuses text without a number and anything but spaces after one. The range test is negated
    // so that NaN fails too; 32768 is out because 16.16 fixed point ends just below it.
    if (end == text || (end && *end) || !(rate > 0 && rate < 32768))
        return refuse(dialog, ids::kRateEdit);

    GetDlgItemTextA(dialog, ids::kKeyFrameEdit, text, sizeof text);
    long keyFrames = std::strtol(text, &end, 10);
    while (end && *end == ' ') ++end;
    // Zero is accepted only when the caller has set the preference flag for it.
    long least = (c->preferences & scAllowZeroKeyFrameRate) ? 0 : 1;
    if (end == text || (end && *end) || keyFrames < least || keyFrames > 0x7FFFFFFF)
        return refuse(dialog, ids::kKeyFrameEdit);

    LRESULT codec = SendDlgItemMessageA(dialog, ids::kCompressorList, CB_GETCURSEL, 0, 0);
    LRESULT quality = SendDlgItemMessageA(dialog, ids::kQualityList, CB_GETCURSEL, 0, 0);
    // A list with no selection answers -1, and the earlier value is then kept. The count is taken
    // before codecType changes, since the list's third entry depends on it.
    if (codec >= 0 && codec < codecCount(*c))
        c->spatial.codecType = codecAt(*c, static_cast<int>(codec));
    if (quality >= 0 && quality < static_cast<LRESULT>(std::size(kQualities)))
        c->spatial.spatialQuality = kQualities[quality].value;
    // The reverse of what fill shows: 29.97 * 65536 rounds to 1964114.
    c->temporal.frameRate = static_cast<Fixed>(std::lround(rate * 65536));
    c->temporal.keyFrameRate = static_cast<int32_t>(keyFrames);
    return true;
}

INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            // Keeps the pointer to the caller's Choice with the window, as WM_COMMAND does not
            // bring it along. The Choice must therefore live as long as the dialog.
            SetWindowLongPtrA(dialog, DWLP_USER, lParam);
            fill(dialog, *reinterpret_cast<Choice*>(lParam));
            return TRUE;
        case WM_COMMAND: {
            auto* choice = reinterpret_cast<Choice*>(GetWindowLongPtrA(dialog, DWLP_USER));
            if (LOWORD(wParam) == IDOK) {
                // Works on a copy. If read refuses a field, the caller's choice is unchanged and
                // the dialog stays open for a correction.
                Choice chosen = *choice;
                if (read(dialog, &chosen)) {
                    *choice = chosen;
                    EndDialog(dialog, IDOK);
                }
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        }
        default: return FALSE;
    }
}

}  // namespace

namespace qtl {

ComponentInstance OpenStandardCompression() {
    // Gives null when memory runs out instead of throwing.
    return new (std::nothrow) StandardCompression;
}

}  // namespace qtl

extern "C" {

// The type decides how many bytes are written, so info must have room for that whole record. An
// unknown type writes nothing.
ComponentResult SCGetInfo(ComponentInstance ci, OSType type, void* info) {
    StandardCompression* sc = live(ci);
    if (sc == nullptr) return badComponentInstance;
    if (info == nullptr) return paramErr;
    switch (type) {
        case scPreferenceFlagsType:
            std::memcpy(info, &sc->preferences, sizeof sc->preferences);
            break;
        case scSpatialSettingsType: std::memcpy(info, &sc->spatial, sizeof sc->spatial); break;
        case scTemporalSettingsType: std::memcpy(info, &sc->temporal, sizeof sc->temporal); break;
        default: return paramErr;
    }
    return noErr;
}

// Replaces one whole record at a time. To change a single field, get the record, alter it and set
// it again.
ComponentResult SCSetInfo(ComponentInstance ci, OSType type, void* info) {
    StandardCompression* sc = live(ci);
    if (sc == nullptr) return badComponentInstance;
    if (info == nullptr) return paramErr;
    switch (type) {
        case scPreferenceFlagsType:
            std::memcpy(&sc->preferences, info, sizeof sc->preferences);
            break;
        case scSpatialSettingsType: std::memcpy(&sc->spatial, info, sizeof sc->spatial); break;
        case scTemporalSettingsType: std::memcpy(&sc->temporal, info, sizeof sc->temporal); break;
        default: return paramErr;
    }
    return noErr;
}

ComponentResult SCRequestSequenceSettings(ComponentInstance ci) {
    StandardCompression* sc = live(ci);
    if (sc == nullptr) return badComponentInstance;
    return qtl::Guarded<ComponentResult>(memFullErr, [&]() -> ComponentResult {
        // The dialog edits this copy, so cancelling or failing leaves the component's settings
        // alone.
        Choice choice{sc->preferences, sc->spatial, sc->temporal};
        // Windows reads the template from this string's buffer, so it has to stay alive across the
        // call, which returns only once the dialog has closed.
        std::string bytes = buildTemplate();
        INT_PTR answer = DialogBoxIndirectParamA(
            GetModuleHandleA(nullptr), reinterpret_cast<const DLGTEMPLATE*>(bytes.data()),
            GetActiveWindow(), dialogProc, reinterpret_cast<LPARAM>(&choice));
        // -1 reports a dialog that could not be made and 0 an invalid owner window; neither is an
        // answer from the user.
        if (answer == -1 || answer == 0) return memFullErr;
        if (answer != IDOK) return kCancelled;
        sc->spatial = choice.spatial;
        sc->temporal = choice.temporal;
        return noErr;
    });
}

}  // extern "C"
