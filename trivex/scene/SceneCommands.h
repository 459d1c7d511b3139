// The command language's scene side: the ModifyTrivex keyword table with
// the keywords that address a window's current group scene, the state one
// ModifyTrivex command carries from item to item, and the readers of the
// operation and attribute keywords.
#pragma once

#include <cstdint>
#include <string>

namespace trivex {

class itemObject;

// ModifyTrivex's keywords, in table order.
enum modifyKeyword : int32_t {
    MOD_CLEAR,
    MOD_CLEARDISPLAYLIST,
    MOD_SETDISPLAYLIST,
    MOD_OBJECT,
    MOD_ATTRIBUTE,
    MOD_OPERATION,
    MOD_DATA,
    MOD_CLEARCOLOR,
    MOD_BACKRGB,
    MOD_STENCILINDEX,
    MOD_APPLYATTRIBUTE,
    MOD_DEFAULTLIGHT,
    MOD_AUTOSCALING,
    MOD_UPDATE,
    MOD_COMPILE,
    MOD_CLEARATTRIBUTELIST,
    MOD_CLEAROBJECTLIST,
    MOD_SETOBJECTATTRIBUTE,
    MOD_REMOVEOBJECTATTRIBUTE,
    MOD_SETROTATIONMATRIX,
    MOD_SETQUATERNION,
    MOD_INSERTDISPLAYLIST,
    MOD_SHOWINFO,
    MOD_MODIFYOBJECT,
    MOD_PROPERTY,
    MOD_LIGHT,
    MOD_SAVEPICT,
    MOD_DEBUG,
    MOD_INFOWINDOW,
    MOD_IDLEEVENTROTATION,
    MOD_STOPROTATION,
    MOD_ZOOMLEVEL,
    MOD_EULER,
    MOD_SCALINGMODE,
    MOD_STARTRECMACRO,
    MOD_ENDRECMACRO,
    MOD_TEST,
    MOD_OPNAME,
    MOD_MAKECOLORWAVE,
    MOD_ASPECTRATIO,
    MOD_USERLEVEL,
    MOD_FOG,
    MOD_OUTPUTRESFACTOR,
    MOD_LISTMODE,
    MOD_MASS,
    MOD_GOHOME,
    MOD_HOME,
    MOD_CLOSEINFO,
    MOD_BRINGTOFRONT,
    MOD_HOOKFUNCTION,
    MOD_HOOKEVENTS,
    MOD_LOCKMOUSEROTATION,
    MOD_SHOWAXISCUE,
    MOD_SETOUTERBOX,
    MOD_CRYSTALFLAG,
    MOD_CURRENTGROUPOBJECT,
    MOD_SAVEGROUPMACRO,
    MOD_MAKETRIPLETCOLORWAVE,
    MOD_SKIPHITTEST,
    MOD_NAMEDHOOK,
    MOD_EDIT,
    MOD_MODIFYATTRIBUTE,
    MOD_TRANSFORMATIONMODE,
    MOD_BEZIERSTEPS,
    MOD_THREADING,
    MOD_SETOBJECTNAME,
    MOD_SETATTRIBUTENAME,
    MOD_VERSION,
    MOD_AUTOSCALE,
    MOD_NAMEDHOOKSTR,
    MOD_SCALINGOPTION,
    MOD_USERSTRING,
    MOD_OBJECTTYPE,
    MOD_ATTRIBUTETYPE,
    MOD_KEYWORD_COUNT,
};

// The upper-case words, ended by an empty one.
extern const char* const kModifyKeywords[MOD_KEYWORD_COUNT + 1];
// A new object of a kind that is made from values or a name, and a new
// data object of a kind (made from a wave); null for a kind that the
// routine does not make. AppendObject.cpp.
itemObject* newObjectOfKind(int32_t kind);
itemObject* newDataObject(int32_t kind);

// True for the keywords that address the current group scene when the
// command begins with one of them.
bool appliesToGroup(int32_t keyword);

// What one ModifyTrivex command carries from item to item.
struct modifyState {
    // The display position of the next entry; -1 at the end.
    int32_t position = -1;
    bool insert = false;
    bool applyAttribute = false;
    char attributeName[32] = "";
    // The operation that waits for its DATA item.
    bool waiting = false;
    char operationName[32] = "";
    int32_t operationCount = 0;
    int32_t operationCode = -1;
    char opName[32] = "";
    char objectName[32] = "";
    // Set by an item after which the command ends at once with result 0.
    bool finished = false;
    // Whether the item's keyword stood before "=": a value follows then,
    // also where the item's value may be left out.
    bool valueGiven = false;
};

// An operation keyword: true with its value count (-16 for the matrix
// operations), its display name and its code; false at the end of the
// command or for any other word.
bool parseOperationKeyword(char* displayName, int32_t* valueCount, int32_t* code);
// An attribute keyword: true with its kind and value count; false
// otherwise.
bool parseAttributeKeyword(int32_t* valueCount, int32_t* kind);

// Reads an attribute's count values (more than 16 is ERR_UNSPECIFIED):
// one value alone, or a braced list of at most count values, those it
// leaves out keeping what they held (parseLeadingValues; list names it in
// a refusal); numbers or GL constant names. 0 or the reading code.
int parseAttributeValues(int32_t count, double* values, const char* list);

}  // namespace trivex

namespace trivex {

class trivexBase;

// The ModifyTrivex items from the first keyword (already read) to the end
// of the command, each handed to the scene; ERR_MISSING_DATA when an
// operation still waits for its values at the end.
int runModifyItems(trivexBase& scene, int32_t keyword, modifyState& state);

// "{name,name}": the two names of the pair item of the ModifyTrivex
// keyword; ERR_BAD_VALUE without "{", and the list judged whole
// (judgeList). With emptyFirst not 0, a pair whose first name is left out
// ("{,name}") answers that code.
int parseNamePair(int32_t keyword, char* first, char* second, int emptyFirst = 0);

// The name of a ModifyTrivex keyword's braced list in the texts of its
// refusal, e.g. "SETOUTERBOX={...}".
std::string modifyListName(int32_t keyword);

}  // namespace trivex

#include <string>

namespace trivex {

// A text as a quoted string of the command language: tab, line ends, the
// double quote and the backslash escaped, so that reading it back gives the
// same text.
std::string quotedLiteral(const char* text);

}  // namespace trivex
