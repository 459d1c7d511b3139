// History and command lines: thin routines over the host callback.
#include "hostsupport/ZULHost.h"

int ZULHistoryNotice(const char* text) {
    return static_cast<int>(HostCall1(CB_HISTORY, ToItem(text)));
}

int ZULCommand(const char* command) {
    return static_cast<int>(HostCall1(CB_COMMAND, ToItem(command)));
}

int ZULSilentCommand(const char* command) {
    return static_cast<int>(HostCall1(CB_SILENT_COMMAND, ToItem(command)));
}

int ZULCommand2(const char* command, int32_t option1, int32_t option2) {
    return static_cast<int>(HostCall3(CB_COMMAND2, ToItem(command), ToItem(option1),
                                      ToItem(option2)));
}

int ZULCommand3(const char* command, int32_t option1, int32_t option2, int32_t option3) {
    return static_cast<int>(HostCall4(CB_COMMAND3, ToItem(command), ToItem(option1),
                                      ToItem(option2), ToItem(option3)));
}
