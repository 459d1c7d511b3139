// Dialog controls, pop-up menus and alerts.
#pragma once

#include "hostsupport/ZULTypes.h"

extern "C" {

// Raised by SetItemText while it changes a control's text, so that the
// change does not count as the user's (IsItemHitNotification).
extern int settingItemText;

}  // extern "C"
