/*
 * Keeps one table of user menu entries, fills it from the parsed operation and copies its texts
 * into a menu on request. The order of the table is the order in the menu, so the zero-based index
 * that runs a command is the entry's distance behind the menu's own items. A change to the table
 * reaches a menu only when rebuildUserMenuItems next runs on it.
 */
#include "UserMenu.h"

#include "ArgReaders.h"
#include "NameRules.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <string>
#include <vector>

namespace trivex {
namespace {

struct userMenuItem {
    char name[32];
    std::string text;
    std::string command;
};

// The table is built on the first call, so it does not depend on the order in which static objects
// are initialised.
std::vector<userMenuItem>& table() {
    static std::vector<userMenuItem> items;
    return items;
}

// The longest menu text and command.
constexpr size_t kMaxItemText = 255;

// Vorn's codes of TrivexMenu's parsing.
enum : int {
    ERR_KEYWORD_EXPECTED = 265,
    ERR_EQUALS_EXPECTED = 887,
    ERR_OPEN_BRACE_EXPECTED = 893,
    ERR_CLOSE_BRACE_EXPECTED = 141,
    ERR_TEXT_TOO_LONG = 21,
};

// Skips one comma if there is one, then reads the text. A text of 255 characters passes; one of
// 256 gives ERR_TEXT_TOO_LONG.
int readItemText(std::string& out) {
    if (PeekCmdChar() == ',') TakeCmdChar();
    if (int err = parseText(out)) return err;
    return out.size() > kMaxItemText ? ERR_TEXT_TOO_LONG : 0;
}

}  // namespace

int appendUserMenuItem(const char* name, const char* text, const char* command) {
    auto& items = table();
    if (static_cast<int32_t>(items.size()) >= kMaxUserMenuItems) return ERR_TOO_MANY_USER_MENUS;
    for (userMenuItem& item : items)
        if (namesEqual(item.name, name)) {
            item.text = text;
            item.command = command;
            return 0;
        }
    userMenuItem item{};
    copyName(item.name, name);
    item.text = text;
    item.command = command;
    items.push_back(std::move(item));
    return 0;
}

int deleteUserMenuItem(const char* name) {
    auto& items = table();
    for (auto it = items.begin(); it != items.end(); ++it)
        if (namesEqual(it->name, name)) {
            // Erasing invalidates the iterator, so the loop has to end here. Later entries move up
            // by one index.
            items.erase(it);
            break;
        }
    return 0;
}

int32_t userMenuItemCount() {
    return static_cast<int32_t>(table().size());
}

const char* userMenuItemText(int32_t k) {
    return k >= 0 && k < userMenuItemCount() ? table()[static_cast<size_t>(k)].text.c_str()
                                             : nullptr;
}

void rebuildUserMenuItems(void* menu) {
    if (!menu) return;
    // Trimming first keeps a repeated rebuild from adding the texts twice. Entry 0 then goes in
    // after item 24, entry 1 after item 25, and so on.
    TrimMenuAfterItem(menu, kOwnMenuItems);
    for (int32_t k = 0; k < userMenuItemCount(); ++k)
        insertmenuitem(menu, kOwnMenuItems + k, userMenuItemText(k));
}

void executeMenuItemCommand(int32_t k) {
    if (k < 0 || k >= userMenuItemCount()) return;
    ZULSilentCommand(table()[static_cast<size_t>(k)].command.c_str());
}

int parseTrivexMenu() {
    static const char* const keywords[] = {"APPENDITEM", "DELETEITEM", ""};
    int32_t keyword = -1;
    const int read = ParseCmdKeyword(keywords, &keyword);
    if (read == CMD_AT_END) return ERR_KEYWORD_EXPECTED;
    if (read) return read;
    if (PeekCmdChar() != '=') return ERR_EQUALS_EXPECTED;
    TakeCmdChar();
    char name[NAME_BUFFER_SIZE] = "";
    // The index counts within keywords: 1 is DELETEITEM, and what follows the braces check is
    // APPENDITEM.
    if (keyword == 1) {
        if (int err = ParseCmdName(name)) return err;
        return deleteUserMenuItem(name);
    }
    if (PeekCmdChar() != '{') return ERR_OPEN_BRACE_EXPECTED;
    TakeCmdChar();
    if (int err = ParseCmdName(name)) return err;
    std::string text, command;
    if (int err = readItemText(text)) return err;
    if (int err = readItemText(command)) return err;
    if (PeekCmdChar() != '}') return ERR_CLOSE_BRACE_EXPECTED;
    TakeCmdChar();
    // The table is touched only after the closing brace has been read, so a syntax error leaves it
    // unchanged.
    return appendUserMenuItem(name, text.c_str(), command.c_str());
}

}  // namespace trivex
