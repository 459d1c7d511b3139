// A plot window's named hooks (a hook name and the user function that
// receives the window's events as a record) and its user strings (a name
// and a free text for user procedures), both kept in insertion order, and
// the record that named hooks receive.
#pragma once

#include "LinkedList.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace trivex {

class recreationText;

// One named hook.
class hookFunctionData : public genericObject {
public:
    char hookName[32] = "";
    char functionName[512] = "";
};

// One user string. The text is kept whole: USERSTRING takes texts of any
// length, GetTrivex hands them back in a string variable and the
// recreation macro writes them out, so no step needs a bound.
class useDataObject : public genericObject {
public:
    char stringName[32] = "";
    std::string text;
};

// What a named hook function receives by address: little-endian, no
// padding, 172 bytes on every target.
#pragma pack(push, 1)
struct hookEventRecord {
    int32_t version;
    char windowName[32];
    char eventName[32];
    int32_t width;
    int32_t height;
    int32_t mouseX;
    int32_t mouseY;
    double xmin, xmax, ymin, ymax, zmin, zmax;
    double eulerA, eulerB, eulerC;
    double wheelDx, wheelDy;
};
#pragma pack(pop)
static_assert(offsetof(hookEventRecord, windowName) == 4);
static_assert(offsetof(hookEventRecord, eventName) == 36);
static_assert(offsetof(hookEventRecord, width) == 68);
static_assert(offsetof(hookEventRecord, mouseX) == 76);
static_assert(offsetof(hookEventRecord, mouseY) == 80);
static_assert(offsetof(hookEventRecord, xmin) == 84);
static_assert(offsetof(hookEventRecord, eulerA) == 132);
static_assert(offsetof(hookEventRecord, wheelDx) == 156);
static_assert(sizeof(hookEventRecord) == 172);

// The block in which the host's lookup describes a user function.
struct userFunctionInfo {
    alignas(8) unsigned char bytes[1024];
};

// Parameter types of hook functions, and their numeric result type.
enum : int32_t {
    HOOK_PARAM_STRUCTURE = 0x1200,
    HOOK_PARAM_STRING = 0x2000,
    HOOK_RESULT_NUMBER = 4,
};

// Checks that the user function that the lookup described takes one
// parameter of the type and answers a number: 0 or the check's code.
int checkHookForm(userFunctionInfo& info, int32_t parameterType);
// Finds the user function and checks that it takes one parameter of the
// type and answers a number: 0, or the lookup's or the check's code.
int findHookFunction(const char* name, int32_t parameterType, userFunctionInfo& info);
// Calls it with the one pointer-sized parameter; 0 or the host's code.
int invokeHookFunction(userFunctionInfo& info, void* parameter, double* result);

class namedHookList : public listHolder {
public:
    // ModifyTrivex NAMEDHOOK and NAMEDHOOKSTR: a non-empty function name
    // replaces the hook's function or appends the hook, an empty one
    // removes it (nothing when there is none). ERR_BAD_COMMAND for an empty
    // hook name, ERR_NAME_TOO_LONG for a function name of 512 characters or
    // more, 1 without memory.
    int setHook(const char* hookName, const char* functionName);
    // Calls every hook's function with the record's address: a function
    // that is not found is skipped, a wrong form or a failed call ends the
    // walk. The last hook's status; the answer is the last function's
    // result, truncated.
    int callHooks(hookEventRecord& record, int32_t* answer);
    // One "ModifyTrivex namedHookStr={name,"function"}" line per hook.
    int writeRecreation(recreationText& text) const;
    int32_t count() const { return list->count(); }
};

class userStringList : public listHolder {
public:
    // ModifyTrivex USERSTRING (the name already lower-case): as setHook;
    // ERR_BAD_COMMAND for an empty name, 1 without memory.
    int setString(const char* stringName, const char* text);
    // GetTrivex USERSTRING: lower-cases the name in place and stores the
    // text of that name, or "" when there is none, in the global string
    // variable S_TrivexUserString.
    int storeString(char* stringName);
    // One "\tModifyTrivex userString={name,"text"}" line per string.
    int writeRecreation(recreationText& text) const;
};

}  // namespace trivex
