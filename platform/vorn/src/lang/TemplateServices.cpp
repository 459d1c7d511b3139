// Callbacks of template operations: registration (187), the output
// variables of the running operation (188, 189), destination waves (209),
// and the resolution of a wave range into points (41).
#include "Templates.h"

#include "Errors.h"
#include "../Services.h"
#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Module.h"
#include "vorn/WaveHeader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace vorn::lang {
namespace {

enum : uint16_t { CATEGORY_TEMPLATE = 0x40 };

struct RegistrationStore {
    std::mutex lock;
    std::vector<std::shared_ptr<const Registration>> list;
};

RegistrationStore& store() {
    static auto* s = new RegistrationStore;
    return *s;
}

// Operations run on the main thread, but a module's worker thread may call
// the output services meanwhile: the stack is read under its lock.
struct RunningStack {
    std::mutex lock;
    std::vector<RunningOperation*> list;
};

RunningStack& runningStack() {
    static auto* stack = new RunningStack;
    return *stack;
}

std::vector<DestinationTie>& ties() {
    static auto* log = new std::vector<DestinationTie>;
    return *log;
}

bool sameModule(const Registration& r, const ZulModule& m) {
    return r.module == &m && r.record == m.recordHandle() && r.instance == m.instance() &&
           r.path == m.path();
}

// Forgets registrations of modules that are no longer loaded.
void dropUnloaded(std::vector<std::shared_ptr<const Registration>>& list) {
    std::erase_if(list,
                  [](const auto& r) { return ZulModule::fromRecord(r->record) != r->module; });
}

ZULResult refuse(const CallbackCall& call, const std::string& what, const std::string& why,
                 ZULResult code) {
    appendHistory("Host: " + call.module.fileName() + " cannot register " + what + ": " + why +
                  ".\r");
    return code;
}

// "V_Flag;V_peakX;" into names; false when a name is not a standard name.
bool splitNames(const char* list, std::vector<std::string>& out, std::string& bad) {
    out.clear();
    if (!list) return true;
    const std::string text(list);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string name = text.substr(start, end - start);
        if (!name.empty()) {
            if (!data::isStandardName(name)) {
                bad = name;
                return false;
            }
            out.push_back(name);
        }
        start = end + 1;
    }
    return true;
}

bool listsTemplateOperation(const ZulModule& m, const std::string& name) {
    for (const OperationEntry& op : m.resources().operations)
        if (data::namesEqual(op.name, name)) return (op.category & CATEGORY_TEMPLATE) != 0;
    return false;
}

// 187: template, numeric outputs, string outputs, block size, execute
// routine, options.
ZULResult registerOperation(CallbackCall& call) {
    const char* text = textItem(call, 0);
    const auto execute = reinterpret_cast<OperationProc>(call.items.size() > 4 ? call.items[4] : 0);
    if (!text) return refuse(call, "an operation", "its template is missing", ERR_SYNTAX);

    auto r = std::make_shared<Registration>();
    r->templateText = text;
    std::string error;
    if (!parseTemplate(text, r->layout, &error))
        return refuse(call, "\"" + std::string(text) + "\"", "bad template: " + error, ERR_SYNTAX);
    const std::string& name = r->layout.name;
    if (!listsTemplateOperation(call.module, name))
        return refuse(call, name, "its ZULC resource does not list it as a template operation",
                      ERR_UNKNOWN_COMMAND);
    if (!execute) return refuse(call, name, "no execute routine", VORN_ERR_NULL_HANDLE);
    std::string bad;
    if (!splitNames(textItem(call, 1), r->numOutputs, bad) ||
        !splitNames(textItem(call, 2), r->strOutputs, bad))
        return refuse(call, name, "\"" + bad + "\" is not a variable name", data::ERR_BAD_NAME);
    r->blockSize = wordItem(call, 3);
    if (r->blockSize < 0 || static_cast<size_t>(r->blockSize) != r->layout.blockSize)
        return refuse(call, name,
                      "it gives a parameter block of " + std::to_string(r->blockSize) +
                          " bytes, but its template lays out " +
                          std::to_string(r->layout.blockSize) + " bytes",
                      ERR_TEMPLATE_BLOCK_SIZE);
    r->execute = execute;
    r->options = wordItem(call, 5);
    r->module = &call.module;
    r->record = call.module.recordHandle();
    r->instance = call.module.instance();
    r->path = call.module.path();
    r->afterStart = call.module.started();

    RegistrationStore& s = store();
    std::lock_guard guard(s.lock);
    dropUnloaded(s.list);
    // A module in its main whose identity already made registrations after
    // a start is a new load at the same addresses: forget the old load's.
    if (!call.module.started() && std::any_of(s.list.begin(), s.list.end(), [&](const auto& old) {
            return sameModule(*old, call.module) && old->afterStart;
        }))
        std::erase_if(s.list, [&](const auto& old) { return sameModule(*old, call.module); });
    std::erase_if(s.list, [&](const auto& old) {
        return sameModule(*old, call.module) && data::namesEqual(old->layout.name, name);
    });
    s.list.push_back(std::move(r));
    return 0;
}

// The running operation of the calling module on the calling thread.
RunningOperation* callersOperation(const CallbackCall& call) {
    RunningOperation* op = runningOperation();
    return op && op->module == &call.module ? op : nullptr;
}

bool listed(const std::vector<std::string>& names, const char* name) {
    return name && std::any_of(names.begin(), names.end(),
                               [&](const std::string& n) { return data::namesEqual(n, name); });
}

// 188: name, address of the value. The variable is set in the current data
// folder, made there if the routine changed the current folder since.
ZULResult setOutputNumVar(CallbackCall& call) {
    const char* name = textItem(call, 0);
    const double* value = pointerItem<const double>(call, 1);
    RunningOperation* op = callersOperation(call);
    if (!op || !listed(op->registration->numOutputs, name)) return data::ERR_NO_NUMVAR;
    if (!value) return ERR_EXPECTED_NUMBER;
    data::Folder& f = data::current();
    data::NumVar* v = data::findNumVar(f, name);
    if (!v)
        if (int32_t err = data::createNumVar(f, name, false, &v)) return err;
    v->re = *value;
    v->im = 0;
    data::noteChange(f, data::CHANGE_VALUES);
    return 0;
}

// 189: name, NUL-terminated text.
ZULResult setOutputStrVar(CallbackCall& call) {
    const char* name = textItem(call, 0);
    const char* text = textItem(call, 1);
    RunningOperation* op = callersOperation(call);
    if (!op || !listed(op->registration->strOutputs, name)) return data::ERR_NO_STRVAR;
    if (!text) return ERR_EXPECTED_STRING;
    data::Folder& f = data::current();
    data::StrVar* v = data::findStrVar(f, name);
    if (!v)
        if (int32_t err = data::createStrVar(f, name, &v)) return err;
    data::setStrVarText(*v, text);
    data::noteChange(f, data::CHANGE_VALUES);
    return 0;
}

// 209: wave, destination reference word. A word of 0 (a command the module
// parsed itself) ties nothing and succeeds.
ZULResult setDestWaveRef(CallbackCall& call) {
    data::Wave* w = data::waveFromHandle(pointerItem<void>(call, 0));
    const int32_t reference = wordItem(call, 1);
    if (!w) return data::ERR_NO_WAVE;
    if (reference == 0) return 0;
    RunningOperation* op = callersOperation(call);
    if (!op) return ERR_NO_SUCH_DESTINATION;
    for (Destination& d : op->destinations) {
        if (d.reference != reference) continue;
        d.tied = w->handle;
        recordDestinationTie({op->registration->layout.name, d.flag, reference,
                              data::folderPath(*w->folder, 3) + w->name});
        return 0;
    }
    return ERR_NO_SUCH_DESTINATION;
}

// 41: the range-resolution block. Inputs: start and end (doubles at 0 and 8),
// the point-numbers word at 20, the wave handle at 28; three mode words that
// the stand-in does not examine. Outputs after the handle: the lower and the
// higher point, clipped to the wave's rows, and whether the range ran from
// high to low. Point numbers and X values (by the scaling of the rows) are
// rounded to the nearest point.
ZULResult resolveWaveRange(CallbackCall& call) {
    auto* block = pointerItem<char>(call, 0);
    if (!block) return VORN_ERR_NULL_HANDLE;
    double start = 0, end = 0;
    int32_t points = 0;
    HostHandle handle = nullptr;
    std::memcpy(&start, block, sizeof start);
    std::memcpy(&end, block + 8, sizeof end);
    std::memcpy(&points, block + 20, sizeof points);
    std::memcpy(&handle, block + 28, sizeof handle);
    char* outputs = block + 28 + sizeof handle + 4;

    data::Wave* w = data::waveFromHandle(handle);
    if (!w) return data::ERR_NO_WAVE;
    if (std::isnan(start) || std::isnan(end)) return data::ERR_INDEX_OUT_OF_RANGE;
    const int32_t rows = waveDimSizes(w->handle)[0];
    if (rows <= 0) return data::ERR_TOO_FEW_POINTS;
    if (!points) {
        double delta = 1, offset = 0;
        waveDimScale(w->handle, 0, delta, offset);
        if (delta == 0 || !std::isfinite(delta)) return data::ERR_INDEX_OUT_OF_RANGE;
        start = (start - offset) / delta;
        end = (end - offset) / delta;
    }
    const int32_t reversed = start > end ? 1 : 0;
    auto clip = [rows](double p) {
        p = std::floor(p + 0.5);
        if (!(p > 0)) return int32_t{0};
        if (p > rows - 1) return rows - 1;
        return static_cast<int32_t>(p);
    };
    const int32_t first = clip(std::min(start, end));
    const int32_t last = clip(std::max(start, end));
    std::memcpy(outputs, &first, sizeof first);
    std::memcpy(outputs + 4, &last, sizeof last);
    std::memcpy(outputs + 8, &reversed, sizeof reversed);
    return 0;
}

VORN_SERVICE(41, resolveWaveRange);
VORN_SERVICE(187, registerOperation);
VORN_SERVICE(188, setOutputNumVar);
VORN_SERVICE(189, setOutputStrVar);
VORN_SERVICE(209, setDestWaveRef);

}  // namespace

void forgetRegistrations(const ZulModule& module) {
    RegistrationStore& s = store();
    std::lock_guard guard(s.lock);
    std::erase_if(s.list, [&](const auto& r) { return sameModule(*r, module); });
}

std::shared_ptr<const Registration> findRegistration(const ZulModule& module,
                                                     const std::string& operation) {
    RegistrationStore& s = store();
    std::lock_guard guard(s.lock);
    for (const auto& r : s.list)
        if (sameModule(*r, module) && data::namesEqual(r->layout.name, operation)) return r;
    return nullptr;
}

RunningOperation* runningOperation() {
    RunningStack& s = runningStack();
    std::lock_guard guard(s.lock);
    if (s.list.empty() || s.list.back()->thread != std::this_thread::get_id()) return nullptr;
    return s.list.back();
}

void pushRunningOperation(RunningOperation* op) {
    RunningStack& s = runningStack();
    std::lock_guard guard(s.lock);
    s.list.push_back(op);
}

void popRunningOperation() {
    RunningStack& s = runningStack();
    std::lock_guard guard(s.lock);
    s.list.pop_back();
}

void recordDestinationTie(const DestinationTie& tie) {
    ties().push_back(tie);
}

}  // namespace vorn::lang

namespace vorn {

std::optional<OperationRegistration> findOperation(const ZulModule& module,
                                                   const std::string& name) {
    std::shared_ptr<const lang::Registration> r = lang::findRegistration(module, name);
    if (!r) return std::nullopt;
    return OperationRegistration{r->templateText, r->numOutputs, r->strOutputs,
                                 r->blockSize,    r->execute,    r->options};
}

const std::vector<DestinationTie>& destinationTies() {
    return lang::ties();
}

void clearDestinationTies() {
    lang::ties().clear();
}

}  // namespace vorn
