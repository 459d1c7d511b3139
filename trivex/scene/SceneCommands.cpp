/*
 * Turns the words of a ModifyTrivex command into codes and values, and plain text into quoted
 * literals. The operation and attribute keyword tables are built once, on first use, from the kind
 * names in code order, so the index that ParseCmdKeyword finds is itself the kind code. A keyword
 * reader yields a value count, and parseAttributeValues reads that many numbers at most. The
 * readers share one position in the command, so they have to be called in the order of its text.
 */
#include "SceneCommands.h"

#include "ArgReaders.h"
#include "AttributeList.h"
#include "DisplayList.h"
#include "NameRules.h"
#include "RecreationText.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <cstring>

namespace trivex {

// A word's position is its modifyKeyword value: DATA is the seventh word and MOD_DATA is 6. A word
// added here needs its enumerator at the same place, or the words after it answer the wrong code.
const char* const kModifyKeywords[MOD_KEYWORD_COUNT + 1] = {
    "CLEAR",
    "CLEARDISPLAYLIST",
    "SETDISPLAYLIST",
    "OBJECT",
    "ATTRIBUTE",
    "OPERATION",
    "DATA",
    "CLEARCOLOR",
    "BACKRGB",
    "STENCILINDEX",
    "APPLYATTRIBUTE",
    "DEFAULTLIGHT",
    "AUTOSCALING",
    "UPDATE",
    "COMPILE",
    "CLEARATTRIBUTELIST",
    "CLEAROBJECTLIST",
    "SETOBJECTATTRIBUTE",
    "REMOVEOBJECTATTRIBUTE",
    "SETROTATIONMATRIX",
    "SETQUATERNION",
    "INSERTDISPLAYLIST",
    "SHOWINFO",
    "MODIFYOBJECT",
    "PROPERTY",
    "LIGHT",
    "SAVEPICT",
    "DEBUG",
    "INFOWINDOW",
    "IDLEEVENTROTATION",
    "STOPROTATION",
    "ZOOMLEVEL",
    "EULER",
    "SCALINGMODE",
    "STARTRECMACRO",
    "ENDRECMACRO",
    "TEST",
    "OPNAME",
    "MAKECOLORWAVE",
    "ASPECTRATIO",
    "USERLEVEL",
    "FOG",
    "OUTPUTRESFACTOR",
    "LISTMODE",
    "MASS",
    "GOHOME",
    "HOME",
    "CLOSEINFO",
    "BRINGTOFRONT",
    "HOOKFUNCTION",
    "HOOKEVENTS",
    "LOCKMOUSEROTATION",
    "SHOWAXISCUE",
    "SETOUTERBOX",
    "CRYSTALFLAG",
    "CURRENTGROUPOBJECT",
    "SAVEGROUPMACRO",
    "MAKETRIPLETCOLORWAVE",
    "SKIPHITTEST",
    "NAMEDHOOK",
    "EDIT",
    "MODIFYATTRIBUTE",
    "TRANSFORMATIONMODE",
    "BEZIERSTEPS",
    "THREADING",
    "SETOBJECTNAME",
    "SETATTRIBUTENAME",
    "VERSION",
    "AUTOSCALE",
    "NAMEDHOOKSTR",
    "SCALINGOPTION",
    "USERSTRING",
    "OBJECTTYPE",
    "ATTRIBUTETYPE",
    "",
};

// A keyword without a case answers false, so a new one that works on the group scene has to be
// added here.
bool appliesToGroup(int32_t keyword) {
    switch (keyword) {
        case MOD_CLEARDISPLAYLIST:
        case MOD_SETDISPLAYLIST:
        case MOD_OBJECT:
        case MOD_ATTRIBUTE:
        case MOD_OPERATION:
        case MOD_DATA:
        case MOD_APPLYATTRIBUTE:
        case MOD_CLEARATTRIBUTELIST:
        case MOD_CLEAROBJECTLIST:
        case MOD_SETOBJECTATTRIBUTE:
        case MOD_REMOVEOBJECTATTRIBUTE:
        case MOD_INSERTDISPLAYLIST:
        case MOD_SHOWINFO:
        case MOD_MODIFYOBJECT:
        case MOD_PROPERTY:
        case MOD_INFOWINDOW:
        case MOD_OPNAME:
        case MOD_FOG:
        case MOD_CLOSEINFO:
        case MOD_SAVEGROUPMACRO:
        case MOD_MODIFYATTRIBUTE:
        case MOD_OBJECTTYPE:
        case MOD_ATTRIBUTETYPE: return true;
        default: return false;
    }
}

namespace {

// The keyword tables of the operation and attribute kinds: their names
// upper-cased, in code order.
struct kindTable {
    // The entries of table point into words of the same instance; a copied kindTable would still
    // point at the original.
    char words[32][32] = {};
    const char* table[33] = {};

    template <typename NameOf>
    kindTable(int32_t count, NameOf nameOf) {
        int32_t n = 0;
        // Stopping at 32 keeps table[32] free for the empty word that ends the table: a count of
        // 40 would enter codes 0 to 31 only.
        for (int32_t code = 0; code < count && n < 32; ++code, ++n) {
            nameOf(code, words[n]);
            upperCaseInPlace(words[n]);
            table[n] = words[n];
        }
        table[n] = "";
    }
};

const kindTable& operationTable() {
    static const kindTable table(OP_KIND_COUNT,
                                 [](int32_t code, char* out) { operationKindName(code, out); });
    return table;
}

// Attribute kinds from 0 ("none", which reads no values) to the last.
constexpr int32_t kAttributeKindCount = ATTR_ALPHA_TEST_FUNC + 1;

const kindTable& attributeTable() {
    static const kindTable table(kAttributeKindCount,
                                 [](int32_t code, char* out) { attributeKindName(code, out); });
    return table;
}

constexpr int32_t kMaxAttributeValues = 16;

}  // namespace

bool parseOperationKeyword(char* displayName, int32_t* valueCount, int32_t* code) {
    int32_t index = -1;
    // On failure the three outputs stay untouched.
    if (ParseCmdKeyword(operationTable().table, &index) != 0 || index < 0) return false;
    operationKindName(index, displayName);
    const int32_t count = operationValueCount(index);
    *valueCount = (index == OP_LOAD_MATRIX || index == OP_MULTIPLY_MATRIX) ? -16 : count;
    *code = index;
    return true;
}

bool parseAttributeKeyword(int32_t* valueCount, int32_t* kind) {
    int32_t index = -1;
    if (ParseCmdKeyword(attributeTable().table, &index) != 0 || index < 0) return false;
    *kind = index;
    *valueCount = attributeValueCount(index);
    return true;
}

int parseAttributeValues(int32_t count, double* values, const char* list) {
    if (count > kMaxAttributeValues) return ERR_UNSPECIFIED;
    skipEqualSign();
    if (count == 1) return parseConstantOrNumber(&values[0]);
    // The brace is taken only once it is seen, so any other character stays unread when the
    // refusal is returned.
    if (PeekCmdChar() != '{') return ERR_BRACE_EXPECTED;
    TakeCmdChar();
    // A list that closes early leaves the values after it as they were
    // (the kind's defaults): a colour of three numbers keeps its alpha.
    return parseLeadingValues(list, values, count);
}

}  // namespace trivex

namespace trivex {

std::string quotedLiteral(const char* text) {
    const size_t length = std::strlen(text ? text : "");
    // Each byte takes at most two, and the zero byte one more.
    std::string escaped(length * 2 + 1, '\0');
    escapeQuotedText(text ? text : "", escaped.data(), static_cast<int32_t>(escaped.size()));
    // Cuts the unused rest of the buffer, found by the zero byte. For a"b the buffer has 7 bytes
    // and the escaped text 4, which makes 6 characters with the outer quotes.
    escaped.resize(std::strlen(escaped.c_str()));
    return "\"" + escaped + "\"";
}

}  // namespace trivex
