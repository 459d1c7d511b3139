/*
 * Pops up a colour menu at a point of a drawing port and turns the selection into a colour in rgb;
 * the mouse variant supplies the current port and mouse position.
 */
#include "ColorPopup.h"

#include <hostsupport/ZULHost.h>

#include <cstring>

namespace trivex {
namespace {

constexpr int32_t kColorMenuId = 1300;
constexpr int32_t kArrayRecordWordOffset = 164;
// The item code Vorn's colour routine takes: the selection's item, offset
// by its menu ID, kept to 16 bits.
constexpr int32_t kMenuIdBias = 748;

}  // namespace

int32_t popupColorMenuAt(void* port, const int16_t point[2], uint16_t rgb[3]) {
    void* savedPort = nullptr;
    GetPort(&savedPort);
    if (port) SetPort(port);
    int16_t where[2] = {point[0], point[1]};
    LocalToGlobal(where);

    void* menu = nullptr;
    int32_t result = -1;
    if (NewVornColorMenu(&menu, kColorMenuId, rgb) >= 1 && menu) {
        if (HostHandle record = ArrayMenuHndlFromMenuHandle(menu)) {
            // The four-byte write ends at byte 168, so a shorter record is left alone.
            if (GetHandleSize(record) >= kArrayRecordWordOffset + 4) {
                const int32_t zero = 0;
                std::memcpy(*record + kArrayRecordWordOffset, &zero, sizeof zero);
            }
            GetArrayMenuPalette(record);
        }
        const int32_t selection = MyPopUpSelect(menu, where[0], where[1], 0, 1);
        if (selection != 0) {
            const auto s = static_cast<uint32_t>(selection);
            // With 1300 in the high word, 32 x (1300 + 748) is 65536, which the mask drops: item 5
            // gives 5. A high word of 1301 would give 37.
            const uint32_t code = (s + 32u * ((s >> 16) + kMenuIdBias)) & 0xFFFFu;
            result = VornColorMenu(menu, static_cast<int32_t>(code), rgb);
        }
    }
    if (menu) DisposeMenu(menu);
    SetPort(savedPort);
    return result;
}

int32_t colorPopupAtMouse(uint16_t rgb[3]) {
    int16_t where[2] = {0, 0};
    GetMouse(where);
    // GetMouse answers in the current port's local coordinates, so that same port must go with the
    // point.
    void* port = nullptr;
    GetPort(&port);
    return popupColorMenuAt(port, where, rgb);
}

}  // namespace trivex
