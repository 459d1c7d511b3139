/*
 * Loads a plug-in library, starts it through its exported main routine, and carries messages
 * between it and the host. The host and the module talk through one record, held in a memory
 * handle: sendMessage fills in a code and items, calls the routine the module left there, and
 * reads back the result. A registry under a mutex maps each record to its module, so that
 * callbacks and name lookups can find the module. Loading enters the module in the registry before
 * its main routine runs, and destruction takes it out only after the cleanup message and the
 * unload.
 */
#include "vorn/Module.h"

#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Memory.h"

#include "lang/OperationQueue.h"
#include "lang/Templates.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace vorn {
namespace {

// The pointers are not owned: load adds an entry and the destructor erases it, so an entry lasts
// no longer than its module.
struct Registry {
    std::mutex lock;
    std::unordered_map<HostHandle, ZulModule*> byRecord;
};

// Allocated once and never freed, so it is still usable by a module destroyed while the process
// exits.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

std::string leafName(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Formats a system error code as one line. System messages end in a line break, which is trimmed
// so the text can be embedded in a longer one; a code without a message, say 9999999, gives
// "Windows error 9999999".
std::string windowsErrorText(DWORD code) {
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                   text, sizeof text, nullptr);
    std::string s(text);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s.empty() ? "Windows error " + std::to_string(code) : s;
}

}  // namespace

// Returns null, with the reason in error if given, when the library, its main routine or the
// record cannot be had. A module whose main routine reports an error is still returned, so callers
// must check started() as well.
std::unique_ptr<ZulModule> ZulModule::load(const std::string& path, std::string* error) {
    std::unique_ptr<ZulModule> m(new ZulModule);
    m->path_ = path;
    m->fileName_ = leafName(path);

    HMODULE instance = LoadLibraryA(path.c_str());
    if (!instance) {
        if (error) *error = "cannot load " + path + ": " + windowsErrorText(GetLastError());
        return nullptr;
    }
    m->instance_ = instance;
    m->resources_ = readModuleResources(instance);
    auto entry =
        reinterpret_cast<ZULMainProc>(reinterpret_cast<void*>(GetProcAddress(instance, "main")));
    if (!entry) {
        if (error) *error = m->fileName_ + " exports no main routine";
        return nullptr;  // the destructor unloads it
    }
    for (const std::string& problem : m->resources_.problems)
        appendHistory("Plug-in " + m->fileName_ + ": damaged resource: " + problem + "\r");

    m->record_ = memory::newHandle(sizeof(ZULRecord));
    if (!m->record_) {
        if (error) *error = "no memory for the record of " + m->fileName_;
        return nullptr;
    }
    m->record().hostCallback = vornHostCallback;
    {
        // Registered before main runs, so that fromRecord already finds the module if main calls
        // the host back.
        Registry& r = registry();
        std::lock_guard guard(r.lock);
        r.byRecord[m->record_] = m.get();
    }

    m->mainReturn_ = entry(m->record_);
    m->startResult_ = m->record().resultCode;
    // Started means that main left a zero result and also set an entry routine; without the
    // routine there is nothing to send messages to.
    m->started_ = m->startResult_ == 0 && m->record().entryRoutine != nullptr;
    if (m->startResult_ != 0) {
        appendHistory("Plug-in " + m->fileName_ +
                      " did not start: " + m->errorText(m->startResult_) + "\r");
    }
    if (m->started_) installModuleMenus(*m);
    return m;
}

// The order matters: the cleanup message runs module code, so it must come before FreeLibrary, and
// the record is disposed last because both may still use it. This also runs for a load that failed
// halfway, hence the tests of each member.
ZulModule::~ZulModule() {
    if (started_) sendMessage(MSG_CLEANUP);
    removeModuleMenus(*this);
    lang::forgetRegistrations(*this);
    if (instance_) FreeLibrary(static_cast<HMODULE>(instance_));
    if (record_) {
        {
            Registry& r = registry();
            std::lock_guard guard(r.lock);
            r.byRecord.erase(record_);
        }
        memory::disposeHandle(record_);
    }
}

ZULResult ZulModule::sendMessage(int code, std::span<const ZULItem> items) {
    if (!record().entryRoutine) return VORN_ERR_CALLBACK_UNSUPPORTED;
    // A callback that could not have its full record may have left it short.
    if (memory::handleSize(record_) < static_cast<int32_t>(sizeof(ZULRecord))) {
        memory::setHandleSize(record_, sizeof(ZULRecord));
        if (memory::lastError() != 0) return VORN_ERR_NOMEM;
    }
    // Commands the module queues run once the outermost message is done.
    lang::BusyScope busy;
    ZULRecord& r = record();
    // Items beyond ZUL_MAX_ITEMS are dropped without an error. Slots past the new count keep old
    // values, so itemCount alone tells which are valid.
    const size_t n = std::min<size_t>(items.size(), ZUL_MAX_ITEMS);
    r.messageCode = static_cast<int16_t>(code);
    r.itemCount = static_cast<int16_t>(n);
    for (size_t i = 0; i < n; ++i) r.itemList[i] = items[i];
    // Cleared first, so a module that sets no result answers 0 rather than the previous message's
    // code.
    r.resultCode = 0;
    ZULEntryProc entryRoutine = r.entryRoutine;
    entryRoutine();
    // The record is fetched again instead of using r, since its block may have moved if the handle
    // was resized during the call.
    return record().resultCode;
}

// Sends a message while the module may still be handling another. The outer message's code, items
// and result are put back afterwards; other changes the module made to its record, such as a new
// entry routine, stay.
ZULResult ZulModule::sendNestedMessage(int code, std::initializer_list<ZULItem> items) {
    ZULRecord saved{};
    std::memcpy(&saved, *record_,
                std::min(sizeof saved, static_cast<size_t>(memory::handleSize(record_))));
    const ZULResult answer = sendMessage(code, items);
    ZULRecord& r = record();
    r.messageCode = saved.messageCode;
    r.itemCount = saved.itemCount;
    std::memcpy(r.itemList, saved.itemList, sizeof r.itemList);
    r.resultCode = saved.resultCode;
    return answer;
}

// Codes just above PLUGIN_ERROR_BASE index the module's own texts from 1: with three texts, base +
// 1 gives errorTexts[0] and base + 3 the last, while base + 4 falls through to the host's text.
std::string ZulModule::errorText(ZULResult code) const {
    if (code > PLUGIN_ERROR_BASE) {
        const auto k = static_cast<size_t>(code - PLUGIN_ERROR_BASE);
        if (k <= resources_.errorTexts.size()) return resources_.errorTexts[k - 1];
    }
    return vornErrorText(code);
}

// Counts the names of every registered module, started or not, whereas findFunction and
// findOperation pass over modules that did not start.
bool ZulModule::knowsCommandOrFunction(const std::string& name) {
    if (isBuiltInName(name)) return true;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    for (const auto& [record, module] : r.byRecord) {
        for (const OperationEntry& op : module->resources_.operations)
            if (data::namesEqual(op.name, name)) return true;
        for (const FunctionEntry& fn : module->resources_.functions)
            if (data::namesEqual(fn.name, name)) return true;
    }
    return false;
}

namespace {

// The started module whose list (its functions or its operations) has an
// entry of that name, with the entry's index; null when none has.
template <typename Entry>
ZulModule* findEntry(std::vector<Entry> ModuleResources::*list, const std::string& name,
                     int& index) {
    // index is written only on a match. The map has no set order, so if two started modules share
    // a name, either may be found.
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    for (const auto& [record, module] : r.byRecord) {
        if (!module->started()) continue;
        const std::vector<Entry>& entries = module->resources().*list;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (data::namesEqual(entries[i].name, name)) {
                index = static_cast<int>(i);
                return module;
            }
        }
    }
    return nullptr;
}

}  // namespace

ZulModule* ZulModule::findFunction(const std::string& name, int& index) {
    return findEntry(&ModuleResources::functions, name, index);
}

ZulModule* ZulModule::findOperation(const std::string& name, int& index) {
    return findEntry(&ModuleResources::operations, name, index);
}

bool ZulModule::anyModuleUsesWave(WaveHandle wave) {
    // The modules are asked outside the registry's lock: a module that
    // answers may call back into the host.
    std::vector<ZulModule*> started;
    {
        Registry& r = registry();
        std::lock_guard guard(r.lock);
        for (const auto& [record, module] : r.byRecord)
            if (module->started()) started.push_back(module);
    }
    for (ZulModule* module : started)
        if (module->sendNestedMessage(MSG_WAVE_IN_USE, {reinterpret_cast<ZULItem>(wave)}) != 0)
            return true;
    return false;
}

ZulModule* ZulModule::fromInstance(void* instance) {
    if (!instance) return nullptr;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    for (const auto& [record, module] : r.byRecord)
        if (module->instance() == instance) return module;
    return nullptr;
}

ZulModule* ZulModule::fromRecord(HostHandle record) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    auto it = r.byRecord.find(record);
    return it == r.byRecord.end() ? nullptr : it->second;
}

}  // namespace vorn
