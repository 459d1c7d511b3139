// A test module that carries Trivex's declared tables into the stand-in
// host: the property rows of every kind (and of the axes' parts), and the
// ModifyTrivex keywords with the window's setting rows. A test walks them
// so that a row added later is tried without the test being edited.
#include "AxesProperties.h"
#include "Item.h"
#include "LightFog.h"
#include "ObjectKinds.h"
#include "SceneCommands.h"
#include "WindowSettings.h"

#include <hostsupport/ZULHost.h>

#include <cstring>
#include <memory>
#include <string>

#define PROBE_EXPORT extern "C" __declspec(dllexport)

namespace {

using namespace trivex;

// How a command gives the numbers of a shape: "list" as numbers after the
// keyword and a comma, "braced" inside braces; null for a shape that holds
// no numbers.
const char* syntaxOf(valueShape shape) {
    switch (shape) {
        case valueShape::listNumbers:
        case valueShape::plainNumbers:
        case valueShape::ignoredNumber:
        case valueShape::color:
        case valueShape::optionalNumbers:
        case valueShape::numberRun:
        case valueShape::optionallyBracedNumbers: return "list";
        case valueShape::bracedNumbers:
        case valueShape::rgbaColor: return "braced";
        default: return nullptr;
    }
}

// "KEYWORD syntax count form\n" for a row of numbers; form is "rgba" for a
// colour of four that three numbers give too (the alpha kept), else
// "whole".
void describe(std::string& out, const char* keyword, valueShape shape, int32_t count) {
    const char* syntax = syntaxOf(shape);
    if (!syntax || count <= 0) return;
    const bool rgba = count == 4 && (shape == valueShape::rgbaColor ||
                                     shape == valueShape::optionallyBracedNumbers);
    out += keyword;
    out += ' ';
    out += syntax;
    out += ' ';
    out += std::to_string(count);
    out += rgba ? " rgba" : " whole";
    out += '\n';
}

template <class T, std::size_t N>
void describeRows(std::string& out, const propertyRows<T, N>& rows) {
    for (const propertyRow<T>& row : rows) describe(out, row.keyword, row.shape, row.count);
}

itemObject* newObject(int32_t kind) {
    itemObject* object = newObjectOfKind(kind);
    return object ? object : newDataObject(kind);
}

void ZUL_CDECL probeEntry() {
    SetZULResult(0);
}

int copyOut(const std::string& text, char* buffer, int32_t size) {
    if (static_cast<int32_t>(text.size()) >= size) return -1;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

}  // namespace

// The rows of numbers of a table: a kind's property rows by its kind code;
// for the axes (KIND_AXES) their own rows and clipping, and by the codes
// 1, 2 and 3 of part their axes', faces' and volume grids' rows; the fog's
// rows of ModifyTrivex fog=. 0, or -1 when the text does not fit or the
// kind has no table here.
PROBE_EXPORT int ProbeKindRows(int32_t kind, int32_t part, char* buffer, int32_t size) {
    std::string out;
    if (kind == KIND_AXES) {
        switch (part) {
            case 0:
                describeRows(out, kAxesOwnProperties);
                describeRows(out, kAxesClippingProperties);
                break;
            case 1: describeRows(out, kAxisEntryProperties); break;
            case 2: describeRows(out, kAxesFaceProperties); break;
            case 3: describeRows(out, kVolumeGridProperties); break;
            default: return -1;
        }
        return copyOut(out, buffer, size);
    }
    if (kind == KIND_FOG && part == 1) {
        const propertySet& rows = fogProperties();
        for (int32_t row = 0; row < rows.rowCount(); ++row)
            describe(out, rows.keywords()[row], rows.shape(row), rows.count(row));
        return copyOut(out, buffer, size);
    }
    const std::unique_ptr<itemObject> object(newObject(kind));
    if (!object || part != 0) return -1;
    const propertySet& rows = object->properties();
    for (int32_t row = 0; row < rows.rowCount(); ++row)
        describe(out, rows.keywords()[row], rows.shape(row), rows.count(row));
    return copyOut(out, buffer, size);
}

// Every ModifyTrivex keyword, one a line: "KEYWORD syntax count" for a
// setting of the window whose row takes numbers, the keyword alone for
// any other. 0, or -1 when the text does not fit.
PROBE_EXPORT int ProbeModifyKeywords(char* buffer, int32_t size) {
    std::string out;
    for (int32_t keyword = 0; keyword < MOD_KEYWORD_COUNT; ++keyword) {
        const propertyRow<plotWindow>* row = windowSettings::find(keyword);
        const std::string before = out;
        if (row) describe(out, row->keyword, row->shape, row->count);
        if (out == before) out += std::string(kModifyKeywords[keyword]) + '\n';
    }
    return copyOut(out, buffer, size);
}

ZUL_MAIN(record) {
    ZULInit(record);
    SetZULEntry(probeEntry);
    SetZULResult(0);
    return 0;
}
