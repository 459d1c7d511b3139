// Procedures of the host's command language, as far as Vorn's recreation
// macros use them: "Window NAME() : SUBTYPE" and "Macro NAME(params)"
// headers ending at "End" or "EndMacro", their parameters and locals,
// "String" declarations whose values replace "$name" in the command text,
// "if(condition)" ... "endif" blocks and "return".
#pragma once

#include "Value.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vorn::lang {

// The parameters and locals of one running procedure.
class Frame {
public:
    // Null when the procedure has no local of that name.
    Value* find(const std::string& name);
    void set(const std::string& name, Value value);

private:
    std::map<std::string, Value> locals_;  // by upper-case name
};

// The frame of the running procedure; null at global scope (the command
// line, a module's command, the text of Execute).
Frame* currentFrame();

// Makes a frame current for its lifetime (null: global scope).
class FrameScope {
public:
    explicit FrameScope(Frame* frame);
    ~FrameScope();
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

private:
    Frame* saved_;
};

// One procedure of a procedure text.
struct Definition {
    enum class Kind { Window, Macro, Function };
    Kind kind = Kind::Macro;
    std::string name;
    std::vector<std::string> params;
    std::vector<std::string> body;  // the lines between the header and its end
    std::string text;               // the header to the end line, as written
};

// A procedure text cut into its procedures and the command lines outside
// them, in the order written.
struct TextPiece {
    bool isDefinition = false;
    Definition definition;
    std::string line;
};
int32_t splitProcedureText(const std::string& text, std::vector<TextPiece>& out);

// Runs a text as Execute does: its command lines in order, and a procedure
// written in it run in place, at once (so a module can run a macro of its
// own making). Nothing is kept in the procedure window.
int32_t runCommandText(const std::string& text);

// Loads a procedure text as Vorn loads an experiment's procedures: every
// procedure goes into the procedure window under its name, then the
// command lines outside them run in order.
int32_t loadProcedureText(const std::string& text);

// Calls the procedure of that name with the arguments; found is false (and
// nothing runs) when no Window or Macro of that name is in the procedure
// window.
int32_t callProcedure(const std::string& name, const std::vector<Value>& args, bool& found);

// The procedure of that name in the procedure window (any kind, a
// Function too); false when there is none.
bool findProcedure(const std::string& name, Definition& out);

}  // namespace vorn::lang
