// The host callback: one table from callback code to host service. A code
// without a service is answered with a clear error and logged, so that a
// missing service shows at once.
#include "vorn/Host.h"
#include "vorn/Memory.h"
#include "vorn/Module.h"

#include "Services.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace vorn {
namespace {

std::map<int, ServiceProc>& builtInServices() {
    static auto* table = new std::map<int, ServiceProc>;
    return *table;
}

std::map<int, CallbackService>& overrides() {
    static auto* table = new std::map<int, CallbackService>;
    return *table;
}

std::vector<UnsupportedCallback>& unsupported() {
    static auto* log = new std::vector<UnsupportedCallback>;
    return *log;
}

// Worker threads of thread-safe modules may meet an unserved code too.
std::mutex& unsupportedLock() {
    static auto* m = new std::mutex;
    return *m;
}

ZULResult serve(ZulModule& module, int code, std::span<const ZULItem> items,
                bool threadRecord = false) {
    CallbackCall call{module, code, items, threadRecord};
    auto custom = overrides().find(code);
    if (custom != overrides().end()) return custom->second(call);
    auto service = builtInServices().find(code);
    if (service != builtInServices().end()) return service->second(call);
    {
        std::lock_guard guard(unsupportedLock());
        unsupported().push_back({code, module.fileName()});
    }
    appendHistory("Host: callback " + std::to_string(code) + " from " + module.fileName() +
                  " is not supported.\r");
    return VORN_ERR_CALLBACK_UNSUPPORTED;
}

// Copies the items out of a record: the service may move or resize it.
std::vector<ZULItem> recordItems(HostHandle handle) {
    const auto* r = reinterpret_cast<const ZULRecord*>(*handle);
    int n = r->itemCount;
    const int32_t room = (memory::handleSize(handle) - ZUL_RECORD_HEADER_SIZE) /
                         static_cast<int32_t>(sizeof(ZULItem));
    if (n > room) n = room;
    if (n > ZUL_MAX_ITEMS) n = ZUL_MAX_ITEMS;
    if (n < 0) n = 0;
    return std::vector<ZULItem>(r->itemList, r->itemList + n);
}

}  // namespace

ServiceRegistration::ServiceRegistration(int code, ServiceProc service) {
    if (!builtInServices().emplace(code, service).second) {
        // Two services for one code is a build mistake: stop at once.
        std::fprintf(stderr, "host: two services registered for callback %d\n", code);
        std::abort();
    }
}

ZULResult fillListHandle(const CallbackCall& call, const std::string& list) {
    HostHandle h = pointerItem<char*>(call, 0);
    if (!memory::isLiveHandle(h)) return VORN_ERR_NULL_HANDLE;
    memory::setHandleSize(h, static_cast<int32_t>(list.size()));
    if (memory::lastError() != 0) return memory::lastError();
    if (!list.empty()) std::memcpy(*h, list.data(), list.size());
    return 0;
}

void setCallbackService(int code, CallbackService service) {
    if (service)
        overrides()[code] = std::move(service);
    else
        overrides().erase(code);
}

void clearCallbackServices() {
    overrides().clear();
}

const std::vector<UnsupportedCallback>& unsupportedCallbacks() {
    return unsupported();
}

void clearUnsupportedCallbacks() {
    std::lock_guard guard(unsupportedLock());
    unsupported().clear();
}

extern "C" void ZUL_CDECL vornHostCallback(void* arg) {
    auto handle = static_cast<HostHandle>(arg);
    if (ZulModule* module = ZulModule::fromRecord(handle)) {
        const int code = reinterpret_cast<const ZULRecord*>(*handle)->messageCode;
        const std::vector<ZULItem> items = recordItems(handle);
        const ZULResult result = serve(*module, code, items);
        reinterpret_cast<ZULRecord*>(*handle)->resultCode = result;
        return;
    }
    // Otherwise a record built on a worker thread's stack.
    auto* tr = static_cast<ThreadCallbackRecord*>(arg);
    if (!tr || tr->structVersion != THREAD_CALLBACK_RECORD_VERSION) return;
    ZulModule* module = ZulModule::fromRecord(tr->recordHandle);
    if (!module) return;
    const int n =
        tr->itemCount < 0 ? 0 : (tr->itemCount > ZUL_MAX_ITEMS ? ZUL_MAX_ITEMS : tr->itemCount);
    tr->resultCode = serve(*module, tr->messageCode,
                           std::span<const ZULItem>(tr->itemPointer, static_cast<size_t>(n)), true);
}

}  // namespace vorn
