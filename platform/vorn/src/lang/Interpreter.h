// The command interpreter of the stand-in host.
#pragma once

#include "Cursor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn {
class ZulModule;
}

namespace vorn::data {
struct Wave;
}

namespace vorn::lang {

// The module whose operation or function produced the last error, so that
// a code 10000 + k is shown with that module's text.
void setLastErrorModule(ZulModule* module);
// The name of the last call that found no function or procedure, so that
// its error names what is missing; each statement starts without one.
void setUnknownCallName(const std::string& name);
// The text for a result of a command.
std::string errorText(int32_t code);

// The cursor of the old-style operation being parsed (null when none).
Cursor* parseCursor();

// Splits a command line into its statements.
std::vector<std::string> statements(const std::string& line);

// Assigns every point of a wave from the expression at the cursor, in
// which p, q, r, s are the point's indices and x, y, z, t its scaled
// positions.
int32_t assignWave(data::Wave& w, Cursor& c);

// Runs one statement; the cursor stands at its start.
int32_t runStatement(Cursor& c);

// Runs a template operation of a module: parses the rest of the command
// against the registered template, fills the parameter block and calls the
// execute routine. Provided by the template layer.
int32_t runTemplateOperation(ZulModule& module, int operationIndex, Cursor& c);

}  // namespace vorn::lang
