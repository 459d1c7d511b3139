// User functions as modules reach them: the lookup (callback 193), the
// check of their form (194) and the call (195). Tests define the functions
// in C++; the lookup also knows the functions of the procedure text, which
// a module can find but not call.
#include "vorn/Host.h"
#include "vorn/LanguageErrors.h"
#include "vorn/Memory.h"

#include "Services.h"
#include "Text.h"

#include <cstring>
#include <map>

namespace vorn {

void resetUserFunctions();

namespace {

struct UserFunction {
    std::vector<int32_t> parameterTypes;
    int32_t resultType = 0;
    UserFunctionBody body;
};

std::map<std::string, UserFunction>& functions() {
    static auto* f = new std::map<std::string, UserFunction>;
    return *f;
}

// What the lookup writes into the module's information block: a marker,
// whether the function is one of the C++ functions (0 for a function of
// the procedure text) and its upper-case name.
constexpr uint32_t kInfoMarker = 0x55464E31;  // "UFN1"
struct FunctionInfo {
    uint32_t marker;
    int32_t callable;
    char name[32];
};

// A user function of the procedure text is a line "Function name(...)".
bool declaresFunction(const std::string& text, const std::string& name) {
    const std::string wanted = "FUNCTION " + upper(name) + "(";
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string line = upper(text.substr(start, end - start));
        line.erase(0, line.find_first_not_of(" \t"));
        if (line.rfind(wanted, 0) == 0) return true;
        start = end + 1;
    }
    return false;
}

// The C++ function that an information block names; null for a function of
// the procedure text or a block that the lookup did not fill.
const UserFunction* functionOf(const void* block, ZULResult* err) {
    const auto* info = static_cast<const FunctionInfo*>(block);
    *err = 0;
    if (!info || info->marker != kInfoMarker) {
        *err = lang::ERR_UNKNOWN_FUNCTION;
        return nullptr;
    }
    const auto it = functions().find(info->name);
    if (!info->callable || it == functions().end()) {
        *err = lang::ERR_FUNCTION_NOT_CALLABLE;
        return nullptr;
    }
    return &it->second;
}

ZULResult findUserFunction(CallbackCall& call) {
    const char* name = textItem(call, 0);
    auto* info = pointerItem<FunctionInfo>(call, 1);
    if (!name || !info) return VORN_ERR_NULL_HANDLE;
    const std::string key = upper(name);
    if (key.size() >= sizeof info->name) return lang::ERR_UNKNOWN_FUNCTION;
    bool callable = functions().count(key) != 0;
    bool found = callable;
    for (const std::string& procedure : procedureNames())
        if (!found) found = declaresFunction(procedureText(procedure).value_or(""), name);
    if (!found) return lang::ERR_UNKNOWN_FUNCTION;
    std::memset(info, 0, sizeof *info);
    info->marker = kInfoMarker;
    info->callable = callable ? 1 : 0;
    std::memcpy(info->name, key.c_str(), key.size() + 1);
    return 0;
}

ZULResult checkUserFunctionForm(CallbackCall& call) {
    ZULResult err = 0;
    const UserFunction* f = functionOf(pointerItem<void>(call, 0), &err);
    if (!f) return err;
    const int32_t count = wordItem(call, 1);
    const auto* types = pointerItem<const int32_t>(call, 2);
    auto* resultType = pointerItem<int32_t>(call, 3);
    if (resultType) *resultType = f->resultType;
    if (count != static_cast<int32_t>(f->parameterTypes.size())) return lang::ERR_FUNCTION_FORM;
    for (int32_t i = 0; i < count; ++i)
        if (!types || types[i] != f->parameterTypes[i]) return lang::ERR_FUNCTION_FORM;
    if (f->resultType != wordItem(call, 4)) return lang::ERR_FUNCTION_FORM;
    return 0;
}

ZULResult invokeUserFunction(CallbackCall& call) {
    ZULResult err = 0;
    const UserFunction* f = functionOf(pointerItem<void>(call, 0), &err);
    if (!f) return err;
    const auto* block = pointerItem<const unsigned char>(call, 1);
    auto* result = pointerItem<double>(call, 2);
    if (!block && !f->parameterTypes.empty()) return VORN_ERR_NULL_HANDLE;
    // The body may redefine functions; it runs from its own copy.
    const UserFunction function = *f;
    std::vector<UserArgument> arguments(function.parameterTypes.size());
    std::vector<HostHandle> passed;
    size_t at = 0;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (function.parameterTypes[i] == USER_NUMBER) {
            std::memcpy(&arguments[i].number, block + at, sizeof(double));
            at += sizeof(double);
            continue;
        }
        void* slot = nullptr;
        std::memcpy(&slot, block + at, sizeof slot);
        at += sizeof slot;
        if (function.parameterTypes[i] == USER_STRING) {
            auto h = static_cast<HostHandle>(slot);
            if (h && memory::isLiveHandle(h)) {
                arguments[i].text = memory::handleText(h);
                passed.push_back(h);
            }
        } else {
            arguments[i].address = slot;
        }
    }
    const double value = function.body ? function.body(arguments) : 0.0;
    for (HostHandle h : passed) memory::disposeHandle(h);
    if (result) *result = value;
    return 0;
}

VORN_SERVICE(193, findUserFunction);
VORN_SERVICE(194, checkUserFunctionForm);
VORN_SERVICE(195, invokeUserFunction);

}  // namespace

void defineUserFunction(const std::string& name, std::vector<int32_t> parameterTypes,
                        int32_t resultType, UserFunctionBody body) {
    functions()[upper(name)] = {std::move(parameterTypes), resultType, std::move(body)};
}

void resetUserFunctions() {
    functions().clear();
}

}  // namespace vorn
