/*
 * Stores named texts in a caller's list, with one entry type for hooks and user strings alike.
 * setNamedText replaces, removes or appends an entry, findNamedText looks one up and
 * writeNamedTexts turns the list into macro lines; all three pass over nodes without a payload.
 */
#include "HookStrings.h"

#include "NameRules.h"
#include "RecreationText.h"
#include "SceneCommands.h"
#include "TrivexErrors.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace trivex {
namespace {

namedText* entryOf(const listNode* node) {
    return static_cast<namedText*>(node->payload);
}

}  // namespace

int setNamedText(listHolder& list, const char* name, const char* text) {
    if (!name || !name[0]) return ERR_BAD_COMMAND;
    const bool clear = !text || !text[0];
    int32_t position = 0;
    // Skipped nodes are counted too, because removeAt needs the node's place in the whole list.
    for (listNode* node = list.list->head()->next; node; node = node->next, ++position) {
        namedText* entry = entryOf(node);
        if (!entry || std::strcmp(entry->name, name) != 0) continue;
        if (clear) return list.list->removeAt(position);
        try {
            entry->text = text;
        } catch (const std::bad_alloc&) {
            // A failed assignment leaves the old text as it was.
            return ERR_NOMEM;
        }
        return 0;
    }
    if (clear) return 0;
    auto* entry = new (std::nothrow) namedText;
    auto* node = new (std::nothrow) listNode;
    if (!entry || !node) {
        // Either allocation may have failed; deleting a null pointer does nothing, so one branch
        // covers both.
        delete entry;
        delete node;
        return ERR_NOMEM;
    }
    // The text is copied before the node is linked, so a failure leaves the list untouched.
    try {
        entry->text = text;
    } catch (const std::bad_alloc&) {
        delete entry;
        delete node;
        return ERR_NOMEM;
    }
    copyName(entry->name, name);
    node->set(entry, 0);
    return list.list->append(node);
}

// The pointer leads into the entry itself and is good only until that entry is removed.
const std::string* findNamedText(const listHolder& list, const char* name) {
    for (listNode* node = list.list->head()->next; node; node = node->next)
        if (namedText* entry = entryOf(node); entry && std::strcmp(entry->name, name) == 0)
            return &entry->text;
    return nullptr;
}

int writeNamedTexts(const listHolder& list, const char* format, recreationText& text) {
    for (listNode* node = list.list->head()->next; node; node = node->next) {
        const namedText* entry = entryOf(node);
        if (!entry) continue;
        const std::string literal = quotedLiteral(entry->text.c_str());
        if (int err = text.appendLineFormatted(format, entry->name, literal.c_str())) return err;
    }
    return 0;
}

}  // namespace trivex
