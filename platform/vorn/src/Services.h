// Registration of the host's callback services. Each service file registers
// its codes at start-up; the host library is linked whole, so every file's
// registrations are present.
#pragma once

#include "vorn/Data.h"
#include "vorn/Host.h"

#include <string>

namespace vorn {

using ServiceProc = ZULResult (*)(CallbackCall&);

struct ServiceRegistration {
    ServiceRegistration(int code, ServiceProc service);
};

// A help topic asked for, by a module (service 175) or by the command
// DisplayHelpTopic: the stand-in has no help files, so the request is
// recorded and the history says that the topic cannot be shown.
void showHelpTopic(const std::string& title, const std::string& topic, int32_t flags);

// Items of a callback, read safely: a missing item reads as 0.
inline const char* textItem(const CallbackCall& call, size_t i) {
    return i < call.items.size() ? reinterpret_cast<const char*>(call.items[i]) : nullptr;
}

inline int32_t wordItem(const CallbackCall& call, size_t i) {
    return i < call.items.size() ? static_cast<int32_t>(call.items[i]) : 0;
}

template <typename T>
inline T* pointerItem(const CallbackCall& call, size_t i) {
    return i < call.items.size() ? reinterpret_cast<T*>(call.items[i]) : nullptr;
}

// A folder item: null means the current data folder. A reference the host
// does not know (a folder killed since) yields null.
inline data::Folder* folderItem(const CallbackCall& call, size_t i) {
    void* ref = pointerItem<void>(call, i);
    return ref ? data::validFolder(ref) : &data::current();
}

// Replaces the contents of the list handle in item 0 with the text.
ZULResult fillListHandle(const CallbackCall& call, const std::string& list);

}  // namespace vorn

#define VORN_SERVICE_CONCAT2(a, b) a##b
#define VORN_SERVICE_CONCAT(a, b) VORN_SERVICE_CONCAT2(a, b)
// VORN_SERVICE(8, serveHistory);
#define VORN_SERVICE(code, proc) \
    static const ::vorn::ServiceRegistration VORN_SERVICE_CONCAT(vornService_, __LINE__)(code, proc)
