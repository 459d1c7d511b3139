// The built-in commands of the host's command language.
#pragma once

#include "Cursor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::lang {

struct BuiltInCommand {
    const char* name;
    int32_t (*run)(Cursor& c);  // the cursor stands after the command's name
};

const BuiltInCommand* findBuiltInCommand(const std::string& name);

}  // namespace vorn::lang
