/*
 * Defines the flag that SetItemText raises while it writes text.
 */
#include "hostsupport/ZULHost.h"

int settingItemText = 0;
