// Template operations: the registered templates of the modules.
#include "Errors.h"
#include "Interpreter.h"

namespace vorn::lang {

int32_t runTemplateOperation(ZulModule&, int, Cursor&) {
    return ERR_UNKNOWN_COMMAND;  // no template is registered yet
}

}  // namespace vorn::lang
