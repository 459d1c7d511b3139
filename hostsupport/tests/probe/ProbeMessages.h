// The test messages that the probe module answers.
#pragma once

enum ProbeMessage {
    PROBE_ITEM = 100,                // result: GetZULItem(item 0)
    PROBE_CALLBACK = 101,            // items: code, n, n items; result: HostCallN's
    PROBE_READ_VERSION = 102,        // result: ReadHostVersion()
    PROBE_KEPT_VERSION = 103,        // result: hostVersion
    PROBE_MESSAGE_ROUND_TRIP = 104,  // SetZULMessage(item 0); result: GetZULMessage()
    PROBE_REF_WORD = 105,            // SetZULRefWord(item 0); result: GetZULRefWord()
    PROBE_STATUS = 106,              // result: GetZULStatus()
    PROBE_SET_TYPE = 107,            // SetZULType(item 0)
    PROBE_PREPARE_ONLY = 108,        // SetRecHandle(item 0), record left as it is
    PROBE_LEVEL = 109,               // result: the library level
};

enum { PROBE_BAD_REQUEST = 10099 };
