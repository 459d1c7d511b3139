// A test module that carries the wave readers, the recreation text and
// the item kinds of Trivex into the stand-in host: its old-style operation
// TrivexProbe runs one wave reader, or one object's property parser, on
// the rest of its command line and leaves what it read in variables;
// its exports store recreation texts and hand out the probe's object.
#include "BoxLimits.h"
#include "ColorTables.h"
#include "DrawObject.h"
#include "Item.h"
#include "ObjectKinds.h"
#include "Primitives.h"
#include "PropertyCommands.h"
#include "Quadrics.h"
#include "RecreationText.h"
#include "Surface.h"
#include "TrivexErrors.h"
#include "WaveRef.h"

#include <hostsupport/ZULHost.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace trivex::probe {
itemObject* makeSceneKind(const char* kindName);
itemObject* duplicateSceneKind(const itemObject& source);
}  // namespace trivex::probe

namespace {

using namespace trivex;

// The object that "TrivexProbe item" made last.
std::unique_ptr<itemObject> current;

// A new object of the kind named (as the object list names kinds; "base"
// for an object of the base class alone); null for another name.
itemObject* makeObject(const char* kindName) {
    const struct {
        const char* name;
        itemObject* (*make)();
    } kinds[] = {
        {"base", [] { return new itemObject; }},
        {"line", []() -> itemObject* { return new line; }},
        {"triangle", []() -> itemObject* { return new triangle; }},
        {"quad", []() -> itemObject* { return new quad; }},
        {"box", []() -> itemObject* { return new box; }},
        {"tetrahedron", []() -> itemObject* { return new tetrahedron; }},
        {"pieWedge", []() -> itemObject* { return new pieWedge; }},
        {"sphere", []() -> itemObject* { return new sphere; }},
        {"cylinder", []() -> itemObject* { return new cylinder; }},
        {"disk", []() -> itemObject* { return new disk; }},
        {"surface", []() -> itemObject* { return new surface; }},
    };
    itemObject* sceneKind = probe::makeSceneKind(kindName);
    for (const auto& k : kinds) {
        if (!sceneKind && std::strcmp(k.name, kindName) != 0) continue;
        itemObject* object = sceneKind ? sceneKind : k.make();
        for (int32_t bit = 1; bit <= KIND_TEXTURE; bit <<= 1) {
            char name[32];
            if (objectKindName(bit, name) == 0 && std::strcmp(name, kindName) == 0)
                object->setKind(bit);
        }
        object->setName("probe0");
        return object;
    }
    return nullptr;
}

// The duplicate of an object, by its kind's duplicate constructor.
template <typename Kind>
itemObject* copyAs(const itemObject& source) {
    return new Kind(static_cast<const Kind&>(source));
}
itemObject* duplicateObject(const itemObject& source) {
    switch (source.kind) {
        case KIND_LINE: return copyAs<line>(source);
        case KIND_TRIANGLE: return copyAs<triangle>(source);
        case KIND_QUAD: return copyAs<quad>(source);
        case KIND_BOX: return copyAs<box>(source);
        case KIND_TETRAHEDRON: return copyAs<tetrahedron>(source);
        case KIND_PIE_WEDGE: return copyAs<pieWedge>(source);
        case KIND_SPHERE: return copyAs<sphere>(source);
        case KIND_CYLINDER: return copyAs<cylinder>(source);
        case KIND_DISK: return copyAs<disk>(source);
        case KIND_SURFACE: return copyAs<surface>(source);
        default:
            if (itemObject* copy = probe::duplicateSceneKind(source)) return copy;
            return new itemObject(source);
    }
}

void store(const char* name, double value) {
    SetOrCreateNumVar(name, &value, 0);
}

// TrivexProbe limits wave layout (the limits start at -777..777) | text wave row
//   | item kind [property] (a new object, then its property parser on the
//     rest) | property rest (the parser of the object made last)
int runProbe() {
    char kind[NAME_BUFFER_SIZE] = "";
    if (int err = ParseCmdName(kind)) return err;
    int code = 0;
    if (!std::strcmp(kind, "item") || !std::strcmp(kind, "property")) {
        if (!std::strcmp(kind, "item")) {
            char kindName[NAME_BUFFER_SIZE] = "";
            if (int err = ParseCmdName(kindName)) return err;
            current.reset(makeObject(kindName));
            if (!current) return ERR_BAD_ITEM_TYPE;
        }
        if (!current) return ERR_UNKNOWN_OBJECT;
        if (PeekCmdChar() != 0 || !std::strcmp(kind, "property"))
            code = readObjectProperty(*current);
    } else if (!std::strcmp(kind, "limits")) {
        waveRef ref;
        ref.wave = ParseCmdWave();
        double layout = 0;
        if (!ref.wave || ParseCmdNumber(&layout)) return ERR_NO_WAVE;
        ref.limits.xMin = ref.limits.yMin = ref.limits.zMin = -777;
        ref.limits.xMax = ref.limits.yMax = ref.limits.zMax = 777;
        code = computeWaveLimits(&ref, static_cast<int32_t>(layout));
        const struct {
            const char* name;
            double value;
        } out[] = {{"probe_xMin", ref.limits.xMin},
                   {"probe_xMax", ref.limits.xMax},
                   {"probe_yMin", ref.limits.yMin},
                   {"probe_yMax", ref.limits.yMax},
                   {"probe_zMin", ref.limits.zMin},
                   {"probe_zMax", ref.limits.zMax},
                   {"probe_hasNaN", double(ref.limits.hasNaN)},
                   {"probe_dimCount", double(ref.dimCount)}};
        for (const auto& o : out) store(o.name, o.value);
    } else if (!std::strcmp(kind, "text")) {
        WaveHandle wave = ParseCmdWave();
        double row = 0;
        if (!wave || ParseCmdNumber(&row)) return ERR_NO_WAVE;
        char buffer[256] = "unchanged";
        code = getWaveText(wave, buffer, static_cast<int32_t>(row));
        SetOrCreateStrVar("probe_text", buffer, 0);
    }
    store("probe_code", code);
    return 0;
}

void ZUL_CDECL probeEntry() {
    SetZULResult(GetZULMessage() == MSG_COMMAND ? runProbe() : 0);
}

}  // namespace

// The text, written line by line (each line ends at "\n" in the given
// text), stored as a string variable or a text wave; 0 or the code.
extern "C" __declspec(dllexport) int ProbeStoreText(const char* text, const char* name,
                                                    int asWave) {
    recreationText out;
    if (int err = out.open()) return err;
    std::string all = text;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) {
            if (int err = out.appendText(all.substr(start).c_str())) return err;
            break;
        }
        if (int err = out.appendLine(all.substr(start, end - start).c_str())) return err;
        start = end + 1;
    }
    return asWave ? out.storeAsTextWave(name) : out.storeAsString(name);
}

// Appends a text of the given length n times and hands the result over:
// its length, or -1 when an append failed.
extern "C" __declspec(dllexport) int32_t
    ProbeGrow(int32_t length, int32_t times, int32_t* capacity) {
    recreationText out;
    if (out.open()) return -1;
    const std::string piece(static_cast<size_t>(length), 'x');
    for (int32_t i = 0; i < times; ++i)
        if (out.append(piece.c_str())) return -1;
    *capacity = out.capacity();
    TextHandle h = out.detach();
    const int32_t size = GetHandleSize(h);
    DisposeHandle(h);
    return size;
}

// Loads a colour table into out (at most capacity floats, spare triples
// included); the colour count, or -1 when the load gave nothing.
extern "C" __declspec(dllexport) int32_t
    ProbeColorTable(const char* name, int reverse, float* out, int32_t capacity) {
    int32_t count = -7;
    float* colors = loadColorTable(name, &count, reverse);
    if (!colors) return count == 0 ? -1 : -2;
    for (int32_t n = 3; n < 3 * count + 3 && n < capacity; ++n) out[n] = colors[n];
    delete[] colors;
    return count;
}

// The object that "TrivexProbe item" made last; it stays the probe's.
extern "C" __declspec(dllexport) itemObject* ProbeObject() {
    return current.get();
}

// A duplicate of an object, which the caller hands back to ProbeDelete;
// null when the duplicate constructor failed.
extern "C" __declspec(dllexport) itemObject* ProbeDuplicate(const itemObject* source) {
    itemObject* copy = duplicateObject(*source);
    if (copy && copy->incomplete) {
        delete copy;
        return nullptr;
    }
    return copy;
}

extern "C" __declspec(dllexport) void ProbeDelete(itemObject* object) {
    delete object;
}

// The object's own recreation lines, and with common set the lines of the
// properties every kind has after them, stored as a string variable; 0 or
// the first code.
// The drawing layer's operations on an object.
extern "C" __declspec(dllexport) void ProbeDrawObject(itemObject* object, drawContext* context) {
    drawObject(*object, context);
}
extern "C" __declspec(dllexport) void ProbeCompileObject(itemObject* object, int32_t position,
                                                         attributeApplier* display, int skipText,
                                                         drawContext* context) {
    compileObject(*object, position, display, skipText, context);
}
extern "C" __declspec(dllexport) void ProbeApplyMaterial(const itemObject* object) {
    applyObjectMaterial(*object);
}
extern "C" __declspec(dllexport) quadricShape* ProbeObjectQuadric(itemObject* object) {
    return objectQuadric(*object);
}

extern "C" __declspec(dllexport) int ProbeWriteLines(itemObject* object, int common,
                                                     const char* variable) {
    recreationText out;
    if (int err = out.open()) return err;
    if (int err = writeObjectLines(out, *object)) return err;
    if (common)
        if (int err = writeRowLines(out, *object, baseProperties(), object->name)) return err;
    return out.storeAsString(variable);
}

// The operations of an object's kind and attribute set that the lists
// call: "kind" sets the kind code, "add" and "remove" change the attribute
// set by name, "rename" renames an attribute (name "old,new"), "name" copies
// the name at the index into out. 0 or the operation's code.
extern "C" __declspec(dllexport) int ProbeObjectCall(itemObject* object, const char* operation,
                                                     const char* name, int32_t number, char* out) {
    const std::string op = operation;
    if (op == "kind") return object->setKind(number);
    if (op == "add") return object->addObjectAttribute(name);
    if (op == "remove") return object->removeObjectAttribute(name);
    if (op == "count") return object->objectAttributeCount();
    if (op == "name") return object->objectAttributeName(number, out);
    if (op == "clear") {
        object->clearObjectAttributes();
        return 0;
    }
    if (op == "rename") {
        const std::string names = name;
        const size_t comma = names.find(',');
        object->renameObjectAttribute(names.substr(0, comma).c_str(),
                                      names.substr(comma + 1).c_str());
        return 0;
    }
    return ERR_BAD_COMMAND;
}

// Gives the object a reference to the wave with the cached limits 1..2 on
// every axis and the wave's present change stamp as its own; 0 or ERR_NOMEM.
extern "C" __declspec(dllexport) int ProbeHoldWave(itemObject* object, WaveHandle wave) {
    auto* ref = new (std::nothrow) waveRef;
    if (!ref) return ERR_NOMEM;
    ref->wave = wave;
    ref->limits.xMin = ref->limits.yMin = ref->limits.zMin = 1;
    ref->limits.xMax = ref->limits.yMax = ref->limits.zMax = 2;
    delete object->waveRef;
    object->waveRef = ref;
    object->savedDataStamp = GetWaveChangeStamp(wave);
    return 0;
}

// Installs the item dialogs (null routines: none).
extern "C" __declspec(dllexport) void ProbeSetDialogs(const itemDialogs* dialogs) {
    setItemDialogs(dialogs ? *dialogs : itemDialogs{nullptr, nullptr});
}

// Widens a limits record's data by a wave reference whose cached limits
// are given (x min, x max, y min, y max, z min, z max).
extern "C" __declspec(dllexport) void ProbeExtendLimits(const double cached[6], double data[6]) {
    waveRef ref;
    ref.limits.xMin = cached[0], ref.limits.xMax = cached[1];
    ref.limits.yMin = cached[2], ref.limits.yMax = cached[3];
    ref.limits.zMin = cached[4], ref.limits.zMax = cached[5];
    boxLimits record;
    std::memcpy(record.data, data, sizeof record.data);
    ref.extendLimits(record);
    std::memcpy(data, record.data, sizeof record.data);
}

ZUL_MAIN(record) {
    ZULInit(record);
    SetZULEntry(probeEntry);
    SetZULResult(0);
    return 0;
}
