/*
 * Turns the binary resources of a loaded module into typed lists and records. Raw bytes are looked
 * up by type and number and copied out, then a decoder walks them with a Reader that refuses to
 * run past the end. List decoders stop at an empty name or a zero word and accept only zero
 * padding after it, whereas the fixed records ignore what follows them. A failed decoder returns
 * false with a message giving the byte offset, and a list keeps the entries completed before the
 * damage. Reading a whole module gathers such messages and carries on with the next resource.
 */
#include "vorn/Resources.h"

#include "hostsupport/ZULTypes.h"

#include <windows.h>

namespace vorn {
namespace {

// A bounds-checked little-endian reader over one resource. Texts end at a
// zero byte; words follow them with no alignment.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool atEnd() const { return pos_ >= bytes_.size(); }
    size_t offset() const { return pos_; }

    // Moves past the terminator only on success. If no zero byte is found, the position and out
    // stay as they were, so a reported offset is where the unterminated text begins.
    bool text(std::string& out) {
        for (size_t i = pos_; i < bytes_.size(); ++i) {
            if (bytes_[i] == 0) {
                out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), i - pos_);
                pos_ = i + 1;
                return true;
            }
        }
        return false;
    }

    // Low byte first: 0x34 0x12 gives 0x1234. A single byte left over counts as a failure and is
    // not consumed.
    bool word(uint16_t& out) {
        if (pos_ + 2 > bytes_.size()) return false;
        out = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }

    // Only zero bytes may follow the end marker of a list.
    bool onlyZerosLeft() const {
        for (size_t i = pos_; i < bytes_.size(); ++i)
            if (bytes_[i] != 0) return false;
        return true;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

// Returns false so that a decoder can report and leave in one statement. Callers that don't want
// the message pass a null error.
bool fail(std::string* error, const char* what, const Reader& r) {
    if (error) *error = std::string(what) + " at byte " + std::to_string(r.offset());
    return false;
}

}  // namespace

// An empty name is the end marker, so no operation can have one. The bytes 'A' 'b' 00 03 00 00
// give one entry, "Ab" with category 3, and then the end.
bool decodeOperations(std::span<const uint8_t> bytes, std::vector<OperationEntry>& out,
                      std::string* error) {
    Reader r(bytes);
    out.clear();
    for (;;) {
        OperationEntry e;
        if (!r.text(e.name)) return fail(error, "ZULC: unterminated name", r);
        if (e.name.empty()) break;
        if (!r.word(e.category)) return fail(error, "ZULC: missing category", r);
        out.push_back(std::move(e));
    }
    if (!r.onlyZerosLeft()) return fail(error, "ZULC: bytes after the end of the list", r);
    return true;
}

// Two end markers are nested here: a zero word closes a function's parameter types and an empty
// name closes the list. After the name "F", the words 1, 4, 2, 0 mean category 1, result type 4
// and the single parameter type 2. A function without parameters still needs its zero word.
bool decodeFunctions(std::span<const uint8_t> bytes, std::vector<FunctionEntry>& out,
                     std::string* error) {
    Reader r(bytes);
    out.clear();
    for (;;) {
        FunctionEntry e;
        if (!r.text(e.name)) return fail(error, "ZULF: unterminated name", r);
        if (e.name.empty()) break;
        if (!r.word(e.category) || !r.word(e.resultType))
            return fail(error, "ZULF: missing category or result type", r);
        for (;;) {
            uint16_t type = 0;
            if (!r.word(type)) return fail(error, "ZULF: unterminated parameter list", r);
            if (type == 0) break;
            e.paramTypes.push_back(type);
        }
        // Added only once its parameter list is closed, so out never holds a half-read function.
        out.push_back(std::move(e));
    }
    if (!r.onlyZerosLeft()) return fail(error, "ZULF: bytes after the end of the list", r);
    return true;
}

// On failure, the words read so far have already been written to out.
bool decodeModuleInfo(std::span<const uint8_t> bytes, ModuleInfo& out, std::string* error) {
    Reader r(bytes);
    for (uint16_t& w : out.words)
        if (!r.word(w)) return fail(error, "ZULI: fewer than five words", r);
    return true;
}

bool decodeStringList(std::span<const uint8_t> bytes, std::vector<std::string>& out,
                      std::string* error) {
    Reader r(bytes);
    out.clear();
    for (;;) {
        std::string s;
        if (!r.text(s)) return fail(error, "STR#: unterminated text", r);
        if (s.empty()) break;
        out.push_back(std::move(s));
    }
    if (!r.onlyZerosLeft()) return fail(error, "STR#: bytes after the end of the list", r);
    return true;
}

// The id is read alone first because the end marker is a bare zero word with no flags behind it.
bool decodeMenus(std::span<const uint8_t> bytes, std::vector<MenuEntry>& out, std::string* error) {
    Reader r(bytes);
    out.clear();
    for (;;) {
        MenuEntry e;
        if (!r.word(e.menuId)) return fail(error, "ZMN1: missing end word", r);
        if (e.menuId == 0) break;
        if (!r.word(e.flags)) return fail(error, "ZMN1: missing flags", r);
        out.push_back(e);
    }
    if (!r.onlyZerosLeft()) return fail(error, "ZMN1: bytes after the end of the list", r);
    return true;
}

// The zero menu word ends the list, not the text, so an item with an empty text is valid. The
// words after the text may fall on odd offsets.
bool decodeMenuItems(std::span<const uint8_t> bytes, std::vector<MenuItemEntry>& out,
                     std::string* error) {
    Reader r(bytes);
    out.clear();
    for (;;) {
        MenuItemEntry e;
        if (!r.word(e.vornMenu)) return fail(error, "ZMI1: missing end word", r);
        if (e.vornMenu == 0) break;
        if (!r.text(e.text)) return fail(error, "ZMI1: unterminated item text", r);
        if (!r.word(e.submenuId) || !r.word(e.flags))
            return fail(error, "ZMI1: missing submenu or flags", r);
        out.push_back(std::move(e));
    }
    if (!r.onlyZerosLeft()) return fail(error, "ZMI1: bytes after the end of the list", r);
    return true;
}

bool decodeWindowDefaults(std::span<const uint8_t> bytes, WindowDefaults& out, std::string* error) {
    Reader r(bytes);
    if (!r.text(out.title)) return fail(error, "WIND: unterminated title", r);
    for (int16_t& c : out.rect) {
        uint16_t w = 0;
        if (!r.word(w)) return fail(error, "WIND: short rectangle", r);
        // Coordinates are signed: the word 0xFFF6 becomes -10.
        c = static_cast<int16_t>(w);
    }
    for (uint16_t& w : out.reserved)
        if (!r.word(w)) return fail(error, "WIND: short record", r);
    return true;
}

namespace {

// The last argument carries the address of the caller's WORD.
BOOL CALLBACK firstLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR found) {
    *reinterpret_cast<WORD*>(found) = language;
    return FALSE;  // the first one will do
}

}  // namespace

// Takes the resource in whichever language is enumerated first, so a module built for one language
// is read the same under any user locale. The bytes are copied, so the result doesn't depend on
// the module staying loaded.
std::optional<std::vector<uint8_t>> rawResource(void* instance, const char* type, int id) {
    HMODULE module = static_cast<HMODULE>(instance);
    LPCSTR name = MAKEINTRESOURCEA(id);
    // A marker for "none found": it is still there if the callback was never called.
    WORD language = 0xFFFF;
    EnumResourceLanguagesA(module, type, name, firstLanguage,
                           reinterpret_cast<LONG_PTR>(&language));
    if (language == 0xFFFF) return std::nullopt;
    HRSRC info = FindResourceExA(module, type, name, language);
    if (!info) return std::nullopt;
    HGLOBAL loaded = LoadResource(module, info);
    const DWORD size = SizeofResource(module, info);
    const auto* data = static_cast<const uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    // A null pointer is an error only when bytes were expected; an empty resource gives an empty
    // vector.
    if (!data && size) return std::nullopt;
    return std::vector<uint8_t>(data, data + size);
}

// The index counts from 1, as the range check shows: index 1 returns list[0], while 0 and anything
// beyond the list give no value.
std::optional<std::string> readIndString(void* instance, int id, int index) {
    auto bytes = rawResource(instance, "STR#", id);
    if (!bytes) return std::nullopt;
    std::vector<std::string> list;
    decodeStringList(*bytes, list, nullptr);  // a damaged list still yields its first items
    if (index < 1 || static_cast<size_t>(index) > list.size()) return std::nullopt;
    return list[static_cast<size_t>(index) - 1];
}

ModuleResources readModuleResources(void* instance) {
    ModuleResources res;
    // A resource that is absent leaves its target at the default and is not a problem; only one
    // that fails to decode adds a message.
    auto read = [&](const char* type, int id, auto decode, auto& target) {
        auto bytes = rawResource(instance, type, id);
        if (!bytes) return;
        std::string error;
        if (!decode(*bytes, target, &error)) res.problems.push_back(error);
    };
    // Adapts a record decoder to an optional target. The value is created just before decoding and
    // dropped again on failure, so a partly filled record is never left in the result.
    auto optional = [](auto decode) {
        return [decode](std::span<const uint8_t> b, auto& target, std::string* e) {
            target.emplace();
            if (decode(b, *target, e)) return true;
            target.reset();
            return false;
        };
    };
    read("ZULC", ZUL_RES_ID, decodeOperations, res.operations);
    read("ZULF", ZUL_RES_ID, decodeFunctions, res.functions);
    read("ZULI", ZUL_RES_ID, optional(decodeModuleInfo), res.info);
    read("STR#", ZUL_RES_ID, decodeStringList, res.errorTexts);
    read("STR#", ZUL_RES_STRINGS_MENU, decodeStringList, res.menuStrings);
    read("ZMN1", ZUL_RES_ID, decodeMenus, res.menus);
    read("ZMI1", ZUL_RES_ID, decodeMenuItems, res.menuItems);
    read("WIND", ZUL_RES_ID, optional(decodeWindowDefaults), res.window);
    return res;
}

}  // namespace vorn
