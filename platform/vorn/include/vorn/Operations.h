// Template operations as the host keeps them: what a module registered for
// an operation, and the ties of destination waves that running operations
// made.
#pragma once

#include "hostsupport/ZULTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class ZulModule;

// One registration of an operation, as the module made it.
struct OperationRegistration {
    std::string templateText;
    std::vector<std::string> numOutputs, strOutputs;
    int32_t blockSize;
    int(ZUL_CDECL* execute)(void*);
    int32_t options;
};

// The module's registration of an operation (the name compared without
// regard to case); none when the module never registered it.
std::optional<OperationRegistration> findOperation(const ZulModule& module,
                                                   const std::string& name);

// A tie made with SetDestWaveRef, as the host recorded it.
struct DestinationTie {
    std::string operation;
    std::string destination;  // the flag or parameter
    int32_t reference = 0;
    std::string wavePath;  // full path of the wave tied
};
// Every tie made since the last clear, oldest first.
const std::vector<DestinationTie>& destinationTies();
void clearDestinationTies();

}  // namespace vorn
