/*
 * Turns an error code into the text shown for it. errorText tries the sources from the most
 * specific to the most general: the module last recorded, the name of the unknown function, the
 * language's own table, then vornErrorText. The module and the name are kept per thread, so they
 * must be set on the same thread that later asks for the text.
 */
#include "Errors.h"

#include "Interpreter.h"
#include "vorn/Host.h"
#include "vorn/Module.h"

namespace vorn::lang {

// The texts are literals, so the pointer stays valid and must not be freed. The null for other
// codes is what sends errorText on to vornErrorText; a new language code without a case here takes
// that path too.
const char* languageErrorText(int32_t code) {
    switch (code) {
        case ERR_BAD_FLAG: return "Unknown flag.";
        case ERR_EXPECTED_EQUALS: return "Expected \"=\".";
        case ERR_NO_STRING_VAR: return "No such string variable.";
        case ERR_EXPECTED_NAME: return "Expected a name.";
        case ERR_EXPECTED_EXPRESSION: return "Expected an expression.";
        case ERR_UNKNOWN_NAME: return "Unknown name.";
        case ERR_SYNTAX: return "Syntax error.";
        case ERR_EXPECTED_CLOSE: return "Expected a closing bracket.";
        case ERR_EXPECTED_NUMBER: return "Expected a number.";
        case ERR_EXPECTED_STRING: return "Expected a string.";
        case ERR_UNKNOWN_FUNCTION: return "Unknown function.";
        case ERR_ARGUMENT_COUNT: return "Wrong number of arguments.";
        case ERR_EXPECTED_END: return "Expected the end of the command.";
        case ERR_FUNCTION_FAILED: return "The function failed.";
        case ERR_EXPECTED_COMMA: return "Expected a comma.";
        case ERR_MISSING_END: return "The procedure has no End.";
        case ERR_MISSING_ENDIF: return "An if has no endif.";
        case ERR_UNMATCHED_ENDIF: return "An endif has no if.";
        case ERR_CALLS_TOO_DEEP: return "Procedure calls are nested too deeply.";
        case ERR_NO_SUCH_WINDOW: return "There is no window of that name.";
        case ERR_NO_TARGET_WINDOW: return "There is no window to act on.";
        case ERR_NO_WINDOW_MACRO: return "The window gave no recreation macro.";
        case ERR_EXPRESSION_TOO_DEEP: return "The expression is nested too deeply.";
        case ERR_BAD_WINDOW_RECT:
            return "A window's rectangle is four numbers, left, top, right, bottom, each within "
                   "1e6 points either side of 0.";
        case ERR_NOT_PARSING: return "No command is being parsed.";
        case ERR_BAD_ITEM: return "A parse service was called without its output.";
        case ERR_TEMPLATE_BLOCK_SIZE:
            return "The operation's parameter block does not match its template.";
        case ERR_NO_SUCH_DESTINATION: return "No destination of the operation has that reference.";
        case ERR_FUNCTION_FORM:
            return "The function's parameters or result are not of the kind required.";
        case ERR_FUNCTION_NOT_CALLABLE: return "The function cannot be called from a plug-in.";
        default: return nullptr;
    }
}

namespace {
// This is a plain pointer that errorText calls through, so the module must outlive its stay here.
// Setting null takes it out of use.
thread_local ZulModule* lastErrorModule = nullptr;
thread_local std::string unknownCallName;
}  // namespace

void setLastErrorModule(ZulModule* module) {
    lastErrorModule = module;
}

void setUnknownCallName(const std::string& name) {
    unknownCallName = name;
}

std::string errorText(int32_t code) {
    // A code above the base goes to vornErrorText in the end if no module is recorded.
    if (code > PLUGIN_ERROR_BASE && lastErrorModule) return lastErrorModule->errorText(code);
    // This must come before the table, which has only the general "Unknown function." for the same
    // code. With the name "foo" the text begins "foo is not available"; with an empty name the
    // general text is used.
    if (code == ERR_UNKNOWN_FUNCTION && !unknownCallName.empty())
        return unknownCallName + " is not available: no function or procedure has that name.";
    if (const char* text = languageErrorText(code)) return text;
    return vornErrorText(code);
}

}  // namespace vorn::lang

namespace vorn {

std::string commandErrorText(int code) {
    return lang::errorText(code);
}

}  // namespace vorn
