// The names of the OpenGL 1.1 and GLU constants, for command lines that
// write a constant by name ("GL_DEPTH_TEST") and for messages that show one.
// Host-free.
#pragma once

#include <cstdint>
#include <span>

namespace trivex {

struct glConstant {
    const char* name;
    uint32_t value;
};

// Every entry, in table order: sorted by the fourth character of the name
// (ascending character code, so the "GL_" names come before the "GLU_"
// names), and within one fourth character alphabetically with "_" before
// digits and letters.
std::span<const glConstant> glConstantTable();

// Upper-cases the name in place and looks it up: 0 with the value stored,
// or ERR_UNKNOWN_GL_CONSTANT (the value untouched). The whole name must
// match; a name shorter than four characters is never found.
int lookupGLConstant(char* name, uint32_t* value);

// Copies the name of the first entry in table order with the value into
// name (at least 64 bytes); leaves it untouched when no entry has the value.
// True when a name was copied.
bool glConstantName(uint32_t value, char* name);

}  // namespace trivex
