// Routines of the probe module that run the library's scoped owners, so that
// tests can watch what each gives back when its scope ends.
#pragma once

#include "hostsupport/ZULTypes.h"

extern "C" {

// Makes `folder` current through a ScopedCurrentFolder and leaves the
// scope: with Enter's error when it fails, else with `leaveWith` (after
// Restore() when `restoreFirst`). *saved is what the owner remembered,
// *inside the folder current just before the return.
int ProbeScopedFolder(FolderHandle folder, int restoreFirst, int leaveWith, FolderHandle* saved,
                      FolderHandle* inside);

// Runs an OwnedHandle along one road (PROBE_OWNED_...); held[0] and held[1]
// receive the handles it held on the way.
int ProbeOwnedHandle(int road, HostHandle held[2]);

// Holds `h` in a LockedHandle (old library levels only): *stateInside is
// its state inside the scope, *dataInside what Data() gave.
int ProbeLockedHandle(HostHandle h, int8_t* stateInside, char** dataInside);

}  // extern "C"

enum ProbeOwnedRoad {
    PROBE_OWNED_SCOPE_ENDS = 0,  // held to the end: disposed
    PROBE_OWNED_RELEASED,        // released: lives on
    PROBE_OWNED_RESET,           // reset to a second handle: both disposed
    PROBE_OWNED_MOVED_OUT,       // moved into a new owner that releases it
    PROBE_OWNED_MOVED_OVER,      // moved over an owner of a second handle
    PROBE_OWNED_FILLED,          // held[0] filled through Out() by PtrToHand
};
