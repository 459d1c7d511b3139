// Error codes of the host's command language and their texts.
#pragma once

#include "vorn/LanguageErrors.h"

#include <cstdint>

namespace vorn::lang {

// The text of a language error, or null for a code that is not one.
const char* languageErrorText(int32_t code);

}  // namespace vorn::lang
