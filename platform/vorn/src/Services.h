// Registration of the host's callback services. Each service file registers
// its codes at start-up; the host library is linked whole, so every file's
// registrations are present.
#pragma once

#include "vorn/Host.h"

#include <string>

namespace vorn {

using ServiceProc = ZULResult (*)(CallbackCall&);

struct ServiceRegistration {
    ServiceRegistration(int code, ServiceProc service);
};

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

// Replaces the contents of the list handle in item 0 with the text.
ZULResult fillListHandle(const CallbackCall& call, const std::string& list);

}  // namespace vorn

#define VORN_SERVICE_CONCAT2(a, b) a##b
#define VORN_SERVICE_CONCAT(a, b) VORN_SERVICE_CONCAT2(a, b)
// VORN_SERVICE(8, serveHistory);
#define VORN_SERVICE(code, proc) \
    static const ::vorn::ServiceRegistration VORN_SERVICE_CONCAT(vornService_, __LINE__)(code, proc)
