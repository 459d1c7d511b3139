// The list of every scene collection (objects, attributes, display entries,
// outline fonts, named hooks, user strings): a doubly linked list with a
// sentinel head, whose nodes own payloads derived from genericObject.
// Entries are addressed by position (from 0, not counting the sentinel);
// the list keeps no index of its own.
#pragma once

#include <cstdint>

namespace trivex {

// Root of every payload: a list deletes any payload through it.
class genericObject {
public:
    virtual ~genericObject() = default;
};

// What a node holds; recorded for the list's reader, never tested by the
// list itself.
enum NodeKind : int32_t {
    NODE_OBJECT = 1,
    NODE_ATTRIBUTE = 2,
    NODE_DISPLAY_OR_FONT = 4,
    NODE_NAMED_HOOK = 16,
    NODE_USER_STRING = 32,
};

struct listNode {
    genericObject* payload = nullptr;
    int32_t kind = 0;
    listNode* previous = nullptr;
    listNode* next = nullptr;

    int set(genericObject* newPayload, int32_t newKind);
    void deletePayload();
};

class linkedList {
public:
    linkedList();
    ~linkedList();
    linkedList(const linkedList&) = delete;
    linkedList& operator=(const linkedList&) = delete;

    // The node at a position; null past the end or for a negative one.
    listNode* findItem(int32_t position) const;
    // Links the node after the tail; 0.
    int append(listNode* node);
    // Links the node before the node at the position, or appends it at or
    // past the end; 0, ERR_BAD_LINK_POSITION for a negative position,
    // ERR_BAD_LINK without a node.
    int insertAt(int32_t position, listNode* node);
    // Unlinks and deletes the node at the position with its payload; 0,
    // ERR_BAD_LINK for a negative position or one past the count. The
    // position equal to the count names no node: nothing happens, 0.
    int removeAt(int32_t position);
    // Unlinks and deletes the node with its payload; ERR_BAD_LINK without a
    // node or on an empty list.
    int remove(listNode* node);
    // Deletes every node with its payload, tail first; the count left (0
    // after a normal run).
    int32_t clear();

    int32_t count() const { return count_; }
    listNode* head() const { return head_; }
    listNode* tail() const { return tail_; }

private:
    void unlink(listNode* node);

    listNode* head_;
    listNode* tail_;
    int32_t count_ = 0;
};

// The holder of a list and nothing else (attributes, fonts, named hooks,
// user strings); its destructor clears the list and deletes it.
class listHolder {
public:
    listHolder() : list(new linkedList) {}
    ~listHolder() { delete list; }
    listHolder(const listHolder&) = delete;
    listHolder& operator=(const listHolder&) = delete;

    linkedList* list;
};

// How the lists report damage: a check of the process heap and a reporter
// of a one-line text. The plug-in uses the run-time library's heap check and
// Vorn's history (with a beep); tests may put their own in place.
struct listDiagnostics {
    bool (*heapIntact)();
    void (*report)(const char* line);
};
void setListDiagnostics(const listDiagnostics& diagnostics);
listDiagnostics defaultListDiagnostics();

}  // namespace trivex

namespace trivex {

// A payload with a name: objects, attributes and display entries, which the
// lists find by name without regard to case.
class namedObject : public genericObject {
public:
    char name[32] = "";
};

// The first payload of the list whose name equals the given one without
// regard to case; null when none has it.
namedObject* findNamed(const linkedList& list, const char* name);

}  // namespace trivex
