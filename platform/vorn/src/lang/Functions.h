// Functions of the command language: built-in ones, and the external
// functions of loaded modules.
#pragma once

#include "Cursor.h"
#include "Value.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vorn::data {
struct Wave;
}

namespace vorn::lang {

class Evaluator;

// pi, NaN, Inf.
std::optional<double> constantValue(const std::string& name);

// Calls the function; the cursor stands after its "(" and is left after
// the closing ")". When no function or procedure has the name, the result
// is ERR_UNKNOWN_FUNCTION and the name as written (shown, when given) is
// kept for the error's text.
int32_t callFunction(const std::string& name, Cursor& c, Evaluator& e, Value& out,
                     const std::string& shown = std::string());

// Whether a built-in function of that name exists.
bool isBuiltInFunction(const std::string& name);

// One point of a wave by its indices (the text of a text wave).
int32_t readWavePoint(const data::Wave& w, const std::array<int32_t, 4>& index, double& re,
                      double& im, std::string* text);
int32_t writeWavePoint(data::Wave& w, const std::array<int32_t, 4>& index, double re, double im,
                       const std::string* text);

}  // namespace vorn::lang
