// The Component Manager: the layer's components in a fixed order, finding
// and opening them, and the registry of live instances, which every
// component function consults before it follows an instance.
#include "Internal.h"

#include <cstring>
#include <iterator>
#include <mutex>
#include <unordered_set>

// A Component handed to callers is the address of one of these entries in the table below, so the
// entries have to stay where they are. The open function is passed the entry's subtype, which lets
// one function serve several entries.
struct OpaqueComponent {
    ComponentDescription description;
    const char* name;
    ComponentInstance (*open)(OSType subType);
};

namespace {

constexpr OSType kApple = FOUR_CHAR_CODE("appl");
constexpr OSType kCompressionDialog = FOUR_CHAR_CODE("scdi");
constexpr OSType kImporter = FOUR_CHAR_CODE("grip");
constexpr OSType kExporter = FOUR_CHAR_CODE("grex");

// Gives OpenStandardCompression, which takes no subtype, the signature that the table needs.
ComponentInstance openCompression(OSType) {
    return qtl::OpenStandardCompression();
}

// Flags and mask are 0 for every entry. A search that asks for a flag bit and has it in its mask
// therefore finds nothing: (0 ^ 1) & 1 is not 0.
constexpr ComponentDescription describe(OSType type, OSType subType) {
    return ComponentDescription{type, subType, kApple, 0, 0};
}

// The order in which FindNextComponent finds them.
OpaqueComponent components[] = {
    {describe(kCompressionDialog, FOUR_CHAR_CODE("imag")), "Standard Image", openCompression},
    {describe(kImporter, FOUR_CHAR_CODE("BMPf")), "BMP", qtl::OpenGraphicsImporter},
    {describe(kImporter, FOUR_CHAR_CODE("GIFf")), "GIF", qtl::OpenGraphicsImporter},
    {describe(kImporter, FOUR_CHAR_CODE("JPEG")), "JPEG", qtl::OpenGraphicsImporter},
    {describe(kImporter, FOUR_CHAR_CODE("PNGf")), "PNG", qtl::OpenGraphicsImporter},
    {describe(kImporter, FOUR_CHAR_CODE("TIFF")), "TIFF", qtl::OpenGraphicsImporter},
    {describe(kExporter, FOUR_CHAR_CODE("BMPf")), "BMP", qtl::OpenGraphicsExporter},
    {describe(kExporter, FOUR_CHAR_CODE("GIFf")), "GIF", qtl::OpenGraphicsExporter},
    {describe(kExporter, FOUR_CHAR_CODE("JPEG")), "JPEG", qtl::OpenGraphicsExporter},
    {describe(kExporter, FOUR_CHAR_CODE("PICT")), "PICT", qtl::OpenGraphicsExporter},
    {describe(kExporter, FOUR_CHAR_CODE("PNGf")), "PNG", qtl::OpenGraphicsExporter},
    {describe(kExporter, FOUR_CHAR_CODE("TIFF")), "TIFF", qtl::OpenGraphicsExporter},
};

// The index of a component of the table, or -1.
ptrdiff_t indexOf(Component c) {
    // Compares addresses without following the pointer, so an arbitrary value from a caller gives
    // -1.
    for (size_t i = 0; i < std::size(components); ++i)
        if (c == &components[i]) return static_cast<ptrdiff_t>(i);
    return -1;
}

// Zero in the type, subtype or manufacturer of what is looked for matches
// anything; the flags are compared where the mask has bits.
bool matches(const ComponentDescription& have, const ComponentDescription& want) {
    return (want.componentType == 0 || want.componentType == have.componentType) &&
           (want.componentSubType == 0 || want.componentSubType == have.componentSubType) &&
           (want.componentManufacturer == 0 ||
            want.componentManufacturer == have.componentManufacturer) &&
           ((have.componentFlags ^ want.componentFlags) & want.componentFlagsMask) == 0;
}

// The start must not be negative. One equal to the table's length is fine: the loop does not run
// and the null result ends an enumeration.
Component findFrom(ptrdiff_t start, const ComponentDescription& want) {
    for (size_t i = static_cast<size_t>(start); i < std::size(components); ++i)
        if (matches(components[i].description, want)) return &components[i];
    return nullptr;
}

// The set is searched by address, so a pointer can be looked up before anything is read through
// it.
struct Instances {
    std::mutex lock;
    std::unordered_set<const OpaqueComponentInstance*> live;
};

Instances& instances() {
    static Instances* i = new Instances;  // lives until the process ends
    return *i;
}

// Opens the first component of that type and subtype (0: any subtype).
OSErr open(OSType type, OSType subType, ComponentInstance* ci) {
    *ci = nullptr;
    // With subtype 0 the first entry of that type is taken, so an importer request opens BMP. The
    // entry's own subtype, not the 0, is then passed on.
    Component c = findFrom(0, ComponentDescription{type, subType, 0, 0, 0});
    // A type of 0 would match the first entry of the table, so it is refused as well.
    if (c == nullptr || type == 0) return invalidComponentID;
    *ci = c->open(c->description.componentSubType);
    return *ci ? noErr : memFullErr;
}

}  // namespace

// Registration happens in the base class, so each kind of instance is covered. If a derived
// constructor throws, the base destructor runs and takes the entry out again.
OpaqueComponentInstance::OpaqueComponentInstance(OSType type, OSType subType)
    : type(type), subType(subType) {
    Instances& i = instances();
    std::lock_guard guard(i.lock);
    i.live.insert(this);
}

// Runs after the derived destructor, so an instance still counts as live while its own cleanup is
// under way. The mutex is not recursive: nothing may delete an instance while holding it.
OpaqueComponentInstance::~OpaqueComponentInstance() {
    Instances& i = instances();
    std::lock_guard guard(i.lock);
    i.live.erase(this);
}

namespace qtl {

// The set is consulted before ci->type is read, so a closed instance is not followed. Type 0
// accepts any kind. The lock is released on return, so the result is good only until the instance
// is closed.
OpaqueComponentInstance* LiveInstance(ComponentInstance ci, OSType type) {
    Instances& i = instances();
    std::lock_guard guard(i.lock);
    if (ci == nullptr || i.live.count(ci) == 0) return nullptr;
    return type == 0 || ci->type == type ? ci : nullptr;
}

}  // namespace qtl

extern "C" {

ComponentInstance OpenDefaultComponent(OSType type, OSType subType) {
    return qtl::Guarded<ComponentInstance>(nullptr, [&] {
        ComponentInstance ci;
        // The error code is dropped: open clears ci first, so the caller sees null for a failure.
        open(type, subType, &ci);
        return ci;
    });
}

OSErr OpenADefaultComponent(OSType type, OSType subType, ComponentInstance* ci) {
    if (ci == nullptr) return paramErr;
    return qtl::Guarded<OSErr>(memFullErr, [&]() -> OSErr { return open(type, subType, ci); });
}

OSErr CloseComponent(ComponentInstance ci) {
    OpaqueComponentInstance* live = qtl::LiveInstance(ci);
    if (live == nullptr) return static_cast<OSErr>(badComponentInstance);
    // LiveInstance has already released the lock that the destructor takes. The destructor is
    // virtual, so derived instances such as the movie controller are cleaned up fully through this
    // pointer.
    delete live;
    return noErr;
}

// Null starts at the first entry; otherwise the search resumes just after the previous one. After
// the GIF importer at index 2, a search for importers starts at index 3 and returns JPEG. An
// unknown previous component gives null.
Component FindNextComponent(Component previous, ComponentDescription* looking) {
    ComponentDescription any{};
    ptrdiff_t start = 0;
    if (previous) {
        ptrdiff_t at = indexOf(previous);
        if (at < 0) return nullptr;
        start = at + 1;
    }
    // Without a description, the zeroed one matches every entry, so the whole table can be walked.
    return findFrom(start, looking ? *looking : any);
}

// Each output is optional and is filled in turn, so an error from a later one leaves the earlier
// ones written.
OSErr GetComponentInfo(Component component, ComponentDescription* description, Handle name,
                       Handle info, Handle) {
    if (indexOf(component) < 0) return invalidComponentID;
    if (description) *description = component->description;
    // The name and the information as length-prefixed strings.
    if (name) {
        size_t length = std::strlen(component->name);
        // One length byte and room for 255 characters. "BMP" becomes a handle of 4 bytes: 3, B, M,
        // P.
        uint8_t text[256] = {static_cast<uint8_t>(length)};
        std::memcpy(text + 1, component->name, length);
        OSErr err = qtl::SetHandleBytes(name, text, length + 1);
        if (err != noErr) return err;
    }
    if (info) {
        // An empty length-prefixed string is the single byte 0.
        uint8_t empty = 0;
        OSErr err = qtl::SetHandleBytes(info, &empty, 1);
        if (err != noErr) return err;
    }
    return noErr;
}

}  // extern "C"
