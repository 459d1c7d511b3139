// Template operations of the modules: the templates they register, the
// layout of the runtime parameter block each template gives, and the state
// of the operation calls that are running.
#pragma once

#include "Errors.h"

#include "hostsupport/ZULTypes.h"
#include "vorn/Operations.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vorn {
class ZulModule;
}

namespace vorn::data {
class Folder;
}

namespace vorn::lang {

enum class ValueType { Number, String, Wave, Name, FolderAndName, WaveRange };

// Widths in the block on this target: a handle slot is pointer-sized.
constexpr size_t kWordSize = 4;
constexpr size_t kHandleSize = sizeof(HostHandle);
constexpr size_t kNumberSize = 8;
constexpr size_t kNameSize = 32;
constexpr size_t kTrailerSize = 8;
size_t valueWidth(ValueType type);

struct TemplateValue {
    ValueType type = ValueType::Number;
    std::string name;
    std::string modifiers;  // of a dataFolderAndName: "real" in "{xDest,real}"
    bool optional = false;  // may be left out of the command
    size_t offset = 0;      // of the value in the block
    size_t setOffset = 0;   // of its set word
};

// A flag or a parameter: its present word, its values, their set words.
struct TemplateItem {
    std::string flag;            // upper-case flag word; empty for a parameter
    bool optional = false;       // a parameter in brackets
    bool valueOptional = false;  // a flag written "/F[=...]"
    bool braced = false;         // values in a "{ }" group
    std::vector<TemplateValue> values;
    size_t presentOffset = 0;
};

struct OperationTemplate {
    std::string name;
    std::vector<TemplateItem> flags;
    std::vector<TemplateItem> params;
    size_t trailerOffset = 0;
    size_t blockSize = 0;
};

// Reads a template text and lays out its block; false with the reason in
// *error when the text is not a template.
bool parseTemplate(const std::string& text, OperationTemplate& out, std::string* error);

typedef int(ZUL_CDECL* OperationProc)(void* block);

struct Registration {
    // The module that registered it; all four must still match for the
    // registration to count, so that a module loaded later at the same
    // addresses never finds another's registrations.
    ZulModule* module = nullptr;
    HostHandle record = nullptr;
    void* instance = nullptr;
    std::string path;
    // Made after the module had started (not from its main). When main
    // registers again under the same identity, such a registration shows
    // that the module was loaded anew, and the old ones are dropped.
    bool afterStart = false;

    std::string templateText;
    OperationTemplate layout;
    std::vector<std::string> numOutputs;
    std::vector<std::string> strOutputs;
    int32_t blockSize = 0;
    OperationProc execute = nullptr;
    int32_t options = 0;
};

// Forgets every registration of a module that is being unloaded, so that a
// module loaded later at the same addresses starts with none.
void forgetRegistrations(const ZulModule& module);

// The registration of one of the module's operations; null when the module
// never registered it.
std::shared_ptr<const Registration> findRegistration(const ZulModule& module,
                                                     const std::string& operation);

// A dataFolderAndName value of a running call: its reference word (its set
// word in the block) and the wave the module tied to it, if any.
struct Destination {
    int32_t reference = 0;
    std::string flag;  // the flag it came from, or the parameter's name
    data::Folder* folder = nullptr;
    std::string name;
    WaveHandle tied = nullptr;
};

// A template operation being executed. Calls nest when an execute routine
// runs a command of its own.
struct RunningOperation {
    ZulModule* module = nullptr;
    std::shared_ptr<const Registration> registration;
    std::thread::id thread;
    std::vector<Destination> destinations;
};
// The innermost running operation when it runs on the calling thread (the
// only thread that may touch it); null otherwise.
RunningOperation* runningOperation();
void pushRunningOperation(RunningOperation* op);
void popRunningOperation();

// Notes a tie made with SetDestWaveRef (see destinationTies()).
void recordDestinationTie(const DestinationTie& tie);

}  // namespace vorn::lang
