/*
 * Keeps two linked lists of name and text pairs, hook functions and user strings, through one set
 * of templates. hookFields and stringFields tell positionOf, setEntry and writeEntries how to
 * reach each payload type's name and text, so both lists search, change and write alike. Hooks are
 * also run: callHooks looks each function up, checks its form and then calls it, in that order,
 * because the check and the call both work on the block that the lookup filled.
 */
#include "HookLists.h"

#include "NameRules.h"
#include "RecreationText.h"
#include "SceneCommands.h"
#include "TrivexErrors.h"

#include <hostsupport/NumConvert.h>
#include <hostsupport/ZULHost.h>

#include <cstring>
#include <new>

namespace trivex {
namespace {

// The two payloads seen alike: a name and a text, the bug notes of a node
// that lost its payload, and the node kind.
struct hookFields {
    using entry = hookFunctionData;
    static constexpr int32_t kind = NODE_NAMED_HOOK;
    static constexpr const char* lostPayload = "Trivex Bug: missing link data.\r";
    static const char* name(const entry& e) { return e.hookName; }
    static char* name(entry& e) { return e.hookName; }
    static const char* text(const entry& e) { return e.functionName; }
    // setHook refuses 512 characters or more before the name gets here, so the bound of 511 cuts
    // nothing.
    static void assign(entry& e, const char* text) { copyName(e.functionName, text, 511); }
};

struct stringFields {
    using entry = useDataObject;
    static constexpr int32_t kind = NODE_USER_STRING;
    static constexpr const char* lostPayload = "Trivex Bug: missing myLink data.\r";
    static const char* name(const entry& e) { return e.stringName; }
    static char* name(entry& e) { return e.stringName; }
    static const char* text(const entry& e) { return e.text.c_str(); }
    static void assign(entry& e, const char* text) { e.text = text; }
};

template <typename Fields>
typename Fields::entry* payloadOf(const listNode* node) {
    // The cast is unchecked: a list must hold payloads of one type and be read with the matching
    // Fields.
    return static_cast<typename Fields::entry*>(node->payload);
}

// The position of the entry of that name (compared exactly), or -1; a node
// without payload is reported with the note and ends the search.
template <typename Fields>
int32_t positionOf(const linkedList& list, const char* name, const char* lostPayload) {
    int32_t position = 0;
    // The walk starts after the head node, so position 0 is the first real entry, the same count
    // that findItem and removeAt are given.
    for (listNode* node = list.head()->next; node; node = node->next, ++position) {
        const auto* entry = payloadOf<Fields>(node);
        if (!entry) {
            ZULHistoryNotice(lostPayload);
            return -1;
        }
        if (std::strcmp(Fields::name(*entry), name) == 0) return position;
    }
    return -1;
}

// An empty or null text means removal. With entries a, b, c, setting b to "" finds position 1 and
// removes it; setting d to "f" finds -1 and appends.
template <typename Fields>
int setEntry(linkedList& list, const char* name, const char* text) {
    if (!name || !name[0]) return ERR_BAD_COMMAND;
    const bool clear = !text || !text[0];
    const int32_t position = positionOf<Fields>(list, name, Fields::lostPayload);
    try {
        if (position >= 0) {
            if (clear) return list.removeAt(position) ? ERR_NOMEM : 0;
            Fields::assign(*payloadOf<Fields>(list.findItem(position)), text);
            return 0;
        }
        if (clear) return 0;
        auto* entry = new typename Fields::entry;
        copyName(Fields::name(*entry), name);
        Fields::assign(*entry, text);
        // The non-throwing form lets a failure be handled here, where the entry belongs to no node
        // yet and has to be deleted by hand.
        auto* node = new (std::nothrow) listNode;
        if (!node) {
            delete entry;
            return ERR_NOMEM;
        }
        node->set(entry, Fields::kind);
        return list.append(node);
    } catch (const std::bad_alloc&) {
        return ERR_NOMEM;
    }
}

// The format's first %s takes the name as it is, the second the text with the quotes that
// quotedLiteral adds. Lines written before an error or a lost payload stay in out.
template <typename Fields>
int writeEntries(const linkedList& list, const char* format, recreationText& out) {
    for (listNode* node = list.head()->next; node; node = node->next) {
        const auto* entry = payloadOf<Fields>(node);
        if (!entry) {
            ZULHistoryNotice(Fields::lostPayload);
            return 0;
        }
        const std::string literal = quotedLiteral(Fields::text(*entry));
        if (int err = out.appendLineFormatted(format, Fields::name(*entry), literal.c_str()))
            return err;
    }
    return 0;
}

}  // namespace

int checkHookForm(userFunctionInfo& info, int32_t parameterType) {
    int32_t resultType = 0;
    return CheckUserFunctionForm(info.bytes, 1, &parameterType, &resultType, HOOK_RESULT_NUMBER);
}

int findHookFunction(const char* name, int32_t parameterType, userFunctionInfo& info) {
    if (int err = FindUserFunction(name, info.bytes)) return err;
    return checkHookForm(info, parameterType);
}

// The call takes an array with one slot per parameter, here a single pointer, which only has to
// live until the call returns.
int invokeHookFunction(userFunctionInfo& info, void* parameter, double* result) {
    void* block[1] = {parameter};
    return InvokeUserFunction(info.bytes, block, result);
}

int namedHookList::setHook(const char* hookName, const char* functionName) {
    // A name of 511 characters still fits with its terminator. A null name skips the test and
    // removes the hook in setEntry.
    if (functionName && std::strlen(functionName) >= sizeof hookFunctionData::functionName)
        return ERR_NAME_TOO_LONG;
    return setEntry<hookFields>(*list, hookName, functionName);
}

// The answer is written only after a successful call, so the caller must set it beforehand.
int namedHookList::callHooks(hookEventRecord& record, int32_t* answer) {
    int status = 0;
    for (listNode* node = list->head()->next; node; node = node->next) {
        const hookFunctionData* hook = payloadOf<hookFields>(node);
        if (!hook) {
            ZULHistoryNotice(hookFields::lostPayload);
            break;
        }
        userFunctionInfo info{};
        status = FindUserFunction(hook->functionName, info.bytes);
        // The lookup's code stays in status: if the last hook is the one not found, that code is
        // returned although earlier hooks ran, while a later successful call replaces it with 0.
        if (status) continue;
        status = checkHookForm(info, HOOK_PARAM_STRUCTURE);
        if (status) return status;
        double result = 0;
        status = invokeHookFunction(info, &record, &result);
        if (status) return status;
        *answer = TruncateToInt32(result);
    }
    return status;
}

int namedHookList::writeRecreation(recreationText& text) const {
    return writeEntries<hookFields>(*list, "ModifyTrivex namedHookStr={%s,%s}", text);
}

int userStringList::setString(const char* stringName, const char* text) {
    return setEntry<stringFields>(*list, stringName, text);
}

int userStringList::storeString(char* stringName) {
    // Names are compared exactly and stored in lower case, so "MyNote" has to become "mynote"
    // before the search. The caller's buffer must be writable.
    lowerCaseInPlace(stringName);
    const int32_t position =
        positionOf<stringFields>(*list, stringName, "Trivex Bug: missing userData link.\r");
    const useDataObject* entry =
        position >= 0 ? payloadOf<stringFields>(list->findItem(position)) : nullptr;
    // The variable is written even when no entry is found, so a text from an earlier query does
    // not linger.
    return SetOrCreateStrVar("S_TrivexUserString", entry ? entry->text.c_str() : "", 1);
}

int userStringList::writeRecreation(recreationText& text) const {
    return writeEntries<stringFields>(*list, "\tModifyTrivex userString={%s,%s}", text);
}

}  // namespace trivex
