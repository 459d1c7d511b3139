// ModifyTrivex on a scene: the items that address the scene's own lists
// (display entries, attributes, objects and their properties, the info
// window), the display-entry writer and the attribute-value reader; and
// RemoveFromTrivex.
#include "TrivexBase.h"

#include "ArgReaders.h"
#include "DisplayList.h"
#include "LightFog.h"
#include "NameRules.h"
#include "ObjectKinds.h"
#include "PropertyCommands.h"
#include "SceneCommands.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace trivex {
// The keyword is used as an index without a check, so it must be a position in kModifyKeywords.
// The callers pass a keyword just read from that table or one of the MOD_ constants.
std::string modifyListName(int32_t keyword) {
    return std::string(kModifyKeywords[keyword]) + "={...}";
}

// Reads "{first,second}". A nonzero emptyFirst is both the switch and the answer: it lets the
// first name be recognised as empty and is itself the code returned then. With 0 an empty first
// name goes to ParseCmdName like any other.
int parseNamePair(int32_t keyword, char* first, char* second, int emptyFirst) {
    if (PeekCmdChar() != '{') return ERR_BAD_VALUE;
    TakeCmdChar();
    if (emptyFirst && PeekCmdChar() == ',') return emptyFirst;
    if (emptyFirst && PeekCmdChar() == '"') {
        // The old name as a string: "" names nothing, as a bare "," does.
        char text[TEXT_BUFFER_SIZE] = "";
        if (int err = ParseCmdString(text)) return err;
        if (!text[0]) return emptyFirst;
        // The text buffer has its own size, so the length is checked before the copy. A name as
        // long as NAME_BUFFER_SIZE is refused too, because its terminator would no longer fit.
        if (std::strlen(text) >= NAME_BUFFER_SIZE) return ERR_BAD_OBJECT_NAME;
        std::strcpy(first, text);
    } else if (int err = ParseCmdName(first)) {
        return err;
    }
    // The comma is taken when it is there but not demanded; what follows goes to ParseCmdName in
    // either case.
    if (PeekCmdChar() == ',') TakeCmdChar();
    const int err = ParseCmdName(second);
    // The second name's error is not returned directly. judgeList gets it along with the expected
    // count of 2, and its verdict on the whole list is the answer.
    return judgeList(modifyListName(keyword).c_str(), 2, err);
}

// The caller has already read the first keyword, so the loop handles an item first and reads the
// next keyword afterwards. Items take effect as they are read: an error ends the command but
// leaves the work of the earlier items in place.
int runModifyItems(trivexBase& scene, int32_t keyword, modifyState& state) {
    for (;;) {
        // Must be noted before skipEqualSign moves past the sign; afterwards the item could no
        // longer tell "keyword" from "keyword=value".
        state.valueGiven = PeekCmdChar() == '=';
        skipEqualSign();
        const int err = scene.modifyItem(keyword, state);
        // kItemNotHandled is not an error here: the loop goes on to the next keyword.
        if (err != 0 && err != kItemNotHandled) return err;
        if (state.finished) return 0;
        if (PeekCmdChar() == ',') TakeCmdChar();
        const int read = ParseCmdKeyword(kModifyKeywords, &keyword);
        if (read == CMD_AT_END) break;
        if (read) return read;
    }
    // An operation that takes values only waits until its DATA item arrives. If the command ends
    // first, no entry was written for it, and that is reported instead of passing as success.
    return state.waiting ? ERR_MISSING_DATA : 0;
}

// The info window's panes are marked even when the result is an error, since items before the
// failing one may already have changed the scene.
int trivexBase::modify(int32_t keyword) {
    modifyState state;
    const int result = runModifyItems(*this, keyword, state);
    if (info) info->markForUpdate(PANE_DISPLAY | PANE_OBJECTS | PANE_ATTRIBUTES);
    return result;
}

// Carries out one item. Whatever must outlast the item, such as the position, the pending
// operation or the names given for later items, goes into the state, because the local buffers
// start empty on every call. The answer is 0, an error, or kItemNotHandled.
int trivexBase::modifyItem(int32_t keyword, modifyState& s) {
    char name[NAME_BUFFER_SIZE] = "";
    char second[NAME_BUFFER_SIZE] = "";
    int32_t n = 0;
    switch (keyword) {
        case MOD_CLEARDISPLAYLIST: return clearDisplayList();
        case MOD_SETDISPLAYLIST:
        case MOD_INSERTDISPLAYLIST:
            if (int err = parseWholeNumber(&n)) return err;
            // A negative number is read and accepted but changes nothing: the position and the
            // insert flag stay as they were.
            if (n >= 0) {
                s.position = n;
                s.insert = keyword == MOD_INSERTDISPLAYLIST;
            }
            return 0;
        case MOD_OBJECT:
            if (int err = ParseCmdName(name)) return err;
            // Once an attribute to apply has been named, an object item adds that attribute to the
            // object's set and makes no display entry. Nothing in this switch clears the flag, so
            // it holds for the later objects of the command too.
            if (s.applyAttribute) return addObjectAttribute(s.attributeName, name);
            return setDisplayEntry(s.position, s.insert, name, ENTRY_OBJECT, 0, -1);
        case MOD_ATTRIBUTE:
            if (int err = ParseCmdName(name)) return err;
            return setDisplayEntry(s.position, s.insert, name, ENTRY_ATTRIBUTE, 0, -1);
        case MOD_OPERATION: {
            char displayName[32] = "";
            int32_t count = 0, code = -1;
            if (!parseOperationKeyword(displayName, &count, &code)) return ERR_OPERATION_NAME_FIRST;
            // An operation without values is complete and is written at once. Any other count,
            // including the -16 of a matrix operation, is kept in the state until DATA supplies
            // the rest. A name given through MOD_OPNAME takes precedence over the operation's own.
            if (count == 0)
                return setDisplayEntry(s.position, s.insert, s.opName[0] ? s.opName : displayName,
                                       ENTRY_OPERATION, 0, code);
            s.waiting = true;
            copyName(s.operationName, displayName);
            s.operationCount = count;
            s.operationCode = code;
            return 0;
        }
        case MOD_DATA: {
            // DATA has a meaning only after an operation that is waiting for it. Clearing the flag
            // below means a second DATA needs a new operation first.
            if (!s.waiting) return ERR_DATA_FORMAT;
            const char* entryName = s.opName[0] ? s.opName : s.operationName;
            if (!entryName[0]) return ERR_OPERATION_NAME_FIRST;
            s.waiting = false;
            return setDisplayEntry(s.position, s.insert, entryName, ENTRY_OPERATION,
                                   s.operationCount, s.operationCode);
        }
        case MOD_APPLYATTRIBUTE:
            if (int err = ParseCmdName(s.attributeName)) return err;
            s.applyAttribute = true;
            return 0;
        case MOD_CLEARATTRIBUTELIST: return clearAttributeList();
        case MOD_CLEAROBJECTLIST: return clearObjectList();
        case MOD_SETOBJECTATTRIBUTE:
        case MOD_REMOVEOBJECTATTRIBUTE: {
            // The first name is the object and the second the attribute, the order in which the
            // object list's methods take them.
            if (int err = parseNamePair(keyword, name, second)) return err;
            int err = keyword == MOD_SETOBJECTATTRIBUTE
                          ? objects->addObjectAttribute(name, second)
                          : objects->removeObjectAttribute(name, second);
            // An attribute the scene holds that is not in the object's set:
            // the set is what is wrong, not the name.
            if (err == ERR_UNKNOWN_ATTRIBUTE && attributes && attributes->findByName(second))
                err = ERR_ATTRIBUTE_NOT_IN_SET;
            if (err) return err;
            // The object's compiled form is dropped before the scene is invalidated, so that it is
            // not used again with the former attribute set.
            display->discardCompiledObject(name);
            invalidate(0);
            return 0;
        }
        case MOD_SHOWINFO: return showInfoWindow();
        // Only remembers the name; the property items that follow pass it to modifyObject. It is
        // not looked up here.
        case MOD_MODIFYOBJECT: return ParseCmdName(s.objectName);
        case MOD_PROPERTY:
            if (!s.objectName[0]) return ERR_NAME_BEFORE_PROPERTY;
            return modifyObject(s.objectName);
        case MOD_INFOWINDOW: {
            if (PeekCmdChar() != '{') return ERR_BAD_VALUE;
            TakeCmdChar();
            // Pixels: whole numbers.
            double values[4] = {};
            if (int err = parseWholeList(modifyListName(keyword).c_str(), values, 4)) return err;
            int32_t frame[4] = {};
            // All four values are converted before the frame is touched, so one bad value moves
            // nothing. Without an info window the list is still read and checked, and then has no
            // effect.
            for (int i = 0; i < 4; ++i)
                if (!wholeNumberOf(values[i], &frame[i])) return ERR_BAD_PARAMETER;
            if (info) info->setFrame(frame[0], frame[1], frame[2], frame[3]);
            return 0;
        }
        case MOD_OPNAME: return ParseCmdName(s.opName);
        case MOD_FOG: return parseFog();
        case MOD_CLOSEINFO: closeChildWindow(nullptr); return 0;
        case MOD_SAVEGROUPMACRO:
            if (int err = ParseCmdName(name)) return err;
            return saveMacro(name);
        case MOD_MODIFYATTRIBUTE: {
            if (PeekCmdChar() != '{') return ERR_BAD_VALUE;
            // The brace and the name are taken here; setAttributeValues goes on reading the same
            // list from the values onward.
            TakeCmdChar();
            if (int err = ParseCmdName(name)) return err;
            return setAttributeValues(name);
        }
        case MOD_OBJECTTYPE:
        // The name is read and dropped, which brings the reader to the next item.
        case MOD_ATTRIBUTETYPE: return ParseCmdName(name);
        case MOD_STARTRECMACRO: {
            // While this flag is set, parseFog and parseLight skip their recompile. The number
            // after the keyword is optional and ignored; the test for '-' lets a negative one
            // through as well.
            recordingMacro = 1;
            const int next = PeekCmdChar();
            if (next == CMD_NUMBER_NEXT || next == '-') return readIgnoredNumber();
            return 0;
        }
        case MOD_ASPECTRATIO: MessageBeep(MB_OK); return kItemNotHandled;
        default: return kItemNotHandled;
    }
}

// A negative position appends; otherwise the entry is inserted at the position or replaces the one
// there. For an operation that takes values, the method itself reads them from the command, so the
// reader must stand at the value when it is called.
int trivexBase::setDisplayEntry(int32_t position, bool insert, const char* entryName,
                                int32_t entryKind, int32_t valueCount, int32_t code) {
    if (!entryName || !entryName[0]) return ERR_BAD_VALUE;
    if (entryKind <= 0 || entryKind > ENTRY_OPERATION) return ERR_NO_DATA_EXPECTED;
    // Position and insert are captured by reference on purpose: the search by name below may
    // change both, and the write must use the changed values.
    auto write = [&](const double* values, int32_t count, itemObject* matrix) {
        // A count of -16 yields 0 bytes: the entry then carries no numbers of its own, only the
        // count as a mark and the matrix object.
        const int32_t bytes = count > 0 ? count * static_cast<int32_t>(sizeof(double)) : 0;
        if (position < 0)
            return display->appendEntry(entryName, code, entryKind, values, bytes, count, matrix);
        if (insert)
            return display->insertEntry(position, entryName, code, entryKind, values, bytes, count,
                                        matrix);
        return display->setEntry(position, entryName, code, entryKind, values, bytes, count,
                                 matrix);
    };
    if (entryKind != ENTRY_OPERATION) return write(nullptr, 0, nullptr);

    // Appending an operation under a name already in the list replaces that entry. If the name is
    // found at 3, the position becomes 3 and insert is turned off, so setEntry(3, ...) is called.
    if (position < 0) {
        int32_t existing = -1;
        if (display->findByName(entryName, &existing) && existing >= 0) {
            position = existing;
            insert = false;
        }
    }
    if (valueCount == 0) return write(nullptr, 0, nullptr);
    if (valueCount == -16) {
        char objectName[NAME_BUFFER_SIZE] = "";
        if (int err = ParseCmdName(objectName)) return err;
        itemObject* matrix = objects->findByName(objectName);
        // The entry refers to the matrix object itself, so only an object of that kind will do.
        // The object list removes such entries when the object goes.
        if (!matrix || matrix->kind != KIND_MATRIX) return ERR_BAD_OBJECT_NAME;
        return write(nullptr, -16, matrix);
    }
    std::vector<double> values(static_cast<size_t>(valueCount), 0.0);
    if (valueCount == 1) {
        // Noted before the read, which may move past the brace; it is needed only to word the
        // notice if the read fails.
        const bool braced = PeekCmdChar() == '{';
        if (int err = parseConstantOrNumber(&values[0])) {
            // One value is written alone: the reader's answer, with the form
            // named in the history.
            if (braced) {
                char kindName[NAME_BUFFER_SIZE] = "";
                operationKindName(code, kindName);
                char line[200];
                std::snprintf(line, sizeof line,
                              "DATA of %.40s takes one value without braces (data=value), and "
                              "nothing is changed.\r",
                              kindName);
                ZULHistoryNotice(line);
            }
            return err;
        }
    } else {
        if (PeekCmdChar() != '{') return ERR_BRACE_EXPECTED;
        TakeCmdChar();
        if (int err = parseWholeList(modifyListName(MOD_DATA).c_str(), values.data(), valueCount))
            return err;
    }
    // The entry's line writes the values back: each must be a number it
    // keeps (a finite one), as the entry's dialog holds them too.
    for (double v : values)
        if (!numberKept(valueFormat::exactDouble, v)) return ERR_BAD_PARAMETER;
    // Values that GL does not take (a mode, capability, target or buffer
    // mask that is none of GL's, a size or plane out of its range) change
    // nothing, as GL's refusal of the call would: an entry this one would
    // replace stays as it is; a new entry is made with the values as given,
    // so that its line and the positions of the lines after it read back,
    // and every drawing passes it over.
    const int32_t refused =
        valueCount == operationValueCount(code) ? operationRefusedValue(code, values.data()) : -1;
    // The refused value is given as an index, so 0 already means the first value and only -1 means
    // none. The check is made only when the count is the one that belongs to the code.
    if (refused >= 0) {
        char kindName[NAME_BUFFER_SIZE] = "";
        operationKindName(code, kindName);
        notePassedOver(kindName, values[static_cast<size_t>(refused)]);
        // With 5 entries, a refused replacement at position 2 leaves that entry alone and still
        // answers 0. An insert, an append, or a position of 5 goes on to the write.
        if (!insert && position >= 0 && position < display->count()) return 0;
    }
    return write(values.data(), valueCount, nullptr);
}

// Expects the opening brace and the name to have been read already. The list is read into a copy
// of the present values, and the attribute changes only through setValues, after the whole list
// has been accepted.
int trivexBase::setAttributeValues(const char* attributeName) {
    attribute* item = attributes ? attributes->findByName(attributeName) : nullptr;
    if (!item) return ERR_UNKNOWN_ATTRIBUTE;
    std::vector<double> values(item->values, item->values + item->valueCount);
    // The values after the name, as AppendToTrivex reads an attribute's
    // list: one that closes early leaves the attribute's later values as
    // they are (a colour of three keeps its alpha); one value more is
    // refused before the attribute takes any.
    const std::string list =
        std::string(kModifyKeywords[MOD_MODIFYATTRIBUTE]) + "={" + attributeName + ",...}";
    if (int err = parseLeadingValues(list.c_str(), values.data(), item->valueCount)) return err;
    return item->setValues(values.data(), item->valueCount);
}

// The arguments are attribute first, object second, the reverse of objectList::addObjectAttribute.
// The attribute need not exist in the scene: only an empty name is refused here.
int trivexBase::addObjectAttribute(const char* attributeName, const char* objectName) {
    itemObject* object = objects->findByName(objectName);
    if (!object) return ERR_UNKNOWN_OBJECT;
    if (!attributeName || !attributeName[0]) return ERR_BAD_ATTRIBUTE_NAME;
    return object->addObjectAttribute(attributeName);
}

// Reads the fog's name and then keyword=value rows until the command ends, so no item of
// ModifyTrivex can follow a fog item. The object must already exist and be of the fog kind.
int trivexBase::parseFog() {
    char fogName[NAME_BUFFER_SIZE] = "";
    if (int err = ParseCmdName(fogName)) return err;
    itemObject* object = objects->findByName(fogName);
    if (!object || object->kind != KIND_FOG) return ERR_UNKNOWN_OBJECT;
    const propertySet& rows = fogProperties();
    for (;;) {
        if (PeekCmdChar() == ',') TakeCmdChar();
        int32_t keyword = -1;
        const int read = ParseCmdKeyword(rows.keywords(), &keyword);
        if (read == CMD_AT_END) break;
        if (read) return read;
        skipEqualSign();
        // A braced value is judged whole (the colour's list).
        const std::string list = std::string(rows.keywords()[keyword]) + "={...}";
        const bool braced = PeekCmdChar() == '{';
        if (int err = readRowValue(*object, rows, keyword, braced ? list.c_str() : nullptr))
            return err;
    }
    // Done once after all rows, not per row, and left out while a macro is being recorded.
    if (!recordingMacro) recompile();
    return 0;
}

// Null covers a missing object list, an unknown name and an object of another kind. parseLight
// relies on the kind test for its cast to light.
itemObject* trivexBase::findLight(const char* lightName) const {
    itemObject* object = objects ? objects->findByName(lightName) : nullptr;
    return object && object->kind == KIND_LIGHT ? object : nullptr;
}

int trivexBase::parseLight(const char* lightName) {
    itemObject* object = findLight(lightName);
    if (!object) return ERR_UNKNOWN_OBJECT;
    auto* l = static_cast<light*>(object);
    for (;;) {
        if (PeekCmdChar() == ',') TakeCmdChar();
        int32_t keyword = -1;
        const int read = ParseCmdKeyword(lightProperties().keywords(), &keyword);
        if (read == CMD_AT_END) break;
        if (read) return read;
        skipEqualSign();
        // The property keyword goes by name through the general object path, while the other
        // keywords are read by the light itself.
        const int err =
            keyword == LIGHT_PROPERTY ? modifyObject(lightName) : l->readLightItem(keyword);
        if (err) return err;
    }
    if (!recordingMacro) recompile();
    return 0;
}

// ---- RemoveFromTrivex ----

namespace {

// The values are positions in kRemoveKeywords, since ParseCmdKeyword answers with an index; the
// enum and the table must keep the same order.
enum removeKeyword : int32_t { REM_OBJECT, REM_ATTRIBUTE, REM_DISPLAYITEM, REM_DISPLAYITEMNUMBER };
const char* const kRemoveKeywords[] = {"OBJECT", "ATTRIBUTE", "DISPLAYITEM", "DISPLAYITEMNUMBER",
                                       ""};

}  // namespace

// Each removal is carried out as soon as it is read. An error stops the command there, and what
// was removed before it stays removed.
int trivexBase::parseRemove() {
    for (;;) {
        if (PeekCmdChar() == ',') TakeCmdChar();
        int32_t keyword = -1;
        const int read = ParseCmdKeyword(kRemoveKeywords, &keyword);
        if (read == CMD_AT_END) return 0;
        if (read) return read;
        skipEqualSign();
        char name[NAME_BUFFER_SIZE] = "";
        int err = 0;
        // Tested before the star, so "*" is taken as everything only for the keywords that expect
        // a name.
        if (keyword == REM_DISPLAYITEMNUMBER) {
            int32_t position = 0;
            err = parseWholeNumber(&position);
            if (err == 0) err = removeDisplayItem(position);
        } else if (PeekCmdChar() == '*') {
            TakeCmdChar();
            err = keyword == REM_OBJECT      ? removeObject("*")
                  : keyword == REM_ATTRIBUTE ? removeAttribute("*")
                                             : removeDisplayItemByName("*");
        } else if ((err = ParseCmdName(name)) == 0) {
            // Reached only when the name was read without error. Otherwise err still holds the
            // reader's answer from the condition above and is returned below.
            err = keyword == REM_OBJECT      ? removeObject(name)
                  : keyword == REM_ATTRIBUTE ? removeAttribute(name)
                                             : removeDisplayItemByName(name);
        }
        if (err) return err;
    }
}

}  // namespace trivex
