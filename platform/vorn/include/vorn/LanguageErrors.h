// Error codes of the host's command language.
#pragma once

#include <cstdint>

namespace vorn::lang {

enum : int32_t {
    ERR_BAD_FLAG = 9,
    ERR_EXPECTED_EQUALS = 11,
    ERR_EXPECTED_WAVE = 2,
    ERR_NO_STRING_VAR = 95,
    ERR_EXPECTED_NAME = 458,
    ERR_INDEX_RANGE = 414,
    ERR_STRING_TOO_LONG = 2006,
    ERR_EXPECTED_EXPRESSION = 9020,
    ERR_UNKNOWN_NAME = 9021,
    ERR_SYNTAX = 9022,
    ERR_EXPECTED_CLOSE = 9023,
    ERR_EXPECTED_NUMBER = 9024,
    ERR_EXPECTED_STRING = 9025,
    ERR_UNKNOWN_FUNCTION = 9026,
    ERR_ARGUMENT_COUNT = 9027,
    ERR_EXPECTED_END = 9028,
    ERR_FUNCTION_FAILED = 9029,
    ERR_EXPECTED_COMMA = 9030,
    // Procedures and their blocks.
    ERR_MISSING_END = 9031,      // a procedure header without its End
    ERR_MISSING_ENDIF = 9032,    // an if without its endif
    ERR_UNMATCHED_ENDIF = 9033,  // an endif without its if
    ERR_CALLS_TOO_DEEP = 9034,   // procedures calling one another without end
    // Windows named by commands.
    ERR_NO_SUCH_WINDOW = 9035,
    ERR_NO_TARGET_WINDOW = 9036,
    ERR_NO_WINDOW_MACRO = 9037,  // the window's module gave no recreation macro
    ERR_NOT_PARSING = 9050,      // a parse service called while no command is parsed
    ERR_BAD_ITEM = 9051,         // a parse service's output item is missing
    // A registration whose block size is not the one its template lays out.
    ERR_TEMPLATE_BLOCK_SIZE = 9060,
    // A destination reference word that no destination of the running
    // operation carries.
    ERR_NO_SUCH_DESTINATION = 9061,
    // A user function whose parameters or result are not those asked for,
    // and one that a module cannot call (a function of the procedure text).
    ERR_FUNCTION_FORM = 9062,
    ERR_FUNCTION_NOT_CALLABLE = 9063,
    // An expression whose brackets, signs, powers, indexes or calls nest
    // deeper than the host reads (kMaxExpressionLevels).
    ERR_EXPRESSION_TOO_DEEP = 9038,
    // A window rectangle (MoveWindow, Display/W=) that is not four finite
    // numbers.
    ERR_BAD_WINDOW_RECT = 9039,
    ERR_UNKNOWN_COMMAND = 9998,
};

// The deepest expression the host reads: its innermost operand is one
// level, and every bracket, sign, power, index, call and "$" around it one
// more. Each level takes stack, so that "((((...1...))))" nested without
// end would end the host; this many levels fit its stack with room to
// spare, on the 32-bit and the 64-bit build alike.
constexpr int kMaxExpressionLevels = 256;

}  // namespace vorn::lang
