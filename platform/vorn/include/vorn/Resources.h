// The module resources that Vorn reads without calling a plug-in: their
// decoding from raw bytes into typed descriptions, and reading them from a
// loaded module.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorn {

struct OperationEntry {  // ZULC
    std::string name;
    uint16_t category = 0;
};

struct FunctionEntry {  // ZULF
    std::string name;
    uint16_t category = 0;
    uint16_t resultType = 0;
    std::vector<uint16_t> paramTypes;
};

struct ModuleInfo {  // ZULI
    std::array<uint16_t, 5> words{};
};

struct MenuEntry {  // ZMN1
    uint16_t menuId = 0;
    uint16_t flags = 0;
};

struct MenuItemEntry {  // ZMI1
    uint16_t vornMenu = 0;
    std::string text;
    uint16_t submenuId = 0;
    uint16_t flags = 0;
};

struct WindowDefaults {  // WIND
    std::string title;
    std::array<int16_t, 4> rect{};
    std::array<uint16_t, 6> reserved{};
};

// Each decoder reads the whole resource; on malformed bytes it returns
// false and says why in *error.
bool decodeOperations(std::span<const uint8_t> bytes, std::vector<OperationEntry>& out,
                      std::string* error);
bool decodeFunctions(std::span<const uint8_t> bytes, std::vector<FunctionEntry>& out,
                     std::string* error);
bool decodeModuleInfo(std::span<const uint8_t> bytes, ModuleInfo& out, std::string* error);
bool decodeStringList(std::span<const uint8_t> bytes, std::vector<std::string>& out,
                      std::string* error);
bool decodeMenus(std::span<const uint8_t> bytes, std::vector<MenuEntry>& out, std::string* error);
bool decodeMenuItems(std::span<const uint8_t> bytes, std::vector<MenuItemEntry>& out,
                     std::string* error);
bool decodeWindowDefaults(std::span<const uint8_t> bytes, WindowDefaults& out, std::string* error);

// The raw bytes of resource (type, id) of a loaded module, in whatever
// language it is stored; nothing when the module has no such resource.
std::optional<std::vector<uint8_t>> rawResource(void* instance, const char* type, int id);
// Item index (from 1) of the module's STR# list id.
std::optional<std::string> readIndString(void* instance, int id, int index);

// Everything Vorn reads of a module. A resource that is absent stays empty;
// one that is malformed adds a line to problems.
struct ModuleResources {
    std::vector<OperationEntry> operations;
    std::vector<FunctionEntry> functions;
    std::optional<ModuleInfo> info;
    std::vector<std::string> errorTexts;   // STR# 1100
    std::vector<std::string> menuStrings;  // STR# 1101
    std::vector<MenuEntry> menus;
    std::vector<MenuItemEntry> menuItems;
    std::optional<WindowDefaults> window;
    std::vector<std::string> problems;
};
ModuleResources readModuleResources(void* instance);

}  // namespace vorn
