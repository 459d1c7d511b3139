/*
 * Keeps a doubly linked list that owns its nodes and their payloads. A sentinel node stands before
 * the first item, so an empty list has its tail at the sentinel and insertion needs no special
 * case for the front. The count leaves the sentinel out. Heap checks and reports go through one
 * replaceable pair of routines shared by all lists.
 */
#include "LinkedList.h"

#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <malloc.h>
#include <windows.h>

namespace trivex {
namespace {

bool runtimeHeapIntact() {
    const int state = _heapchk();
    return state == _HEAPOK || state == _HEAPEMPTY;
}

void historyReport(const char* line) {
    MessageBeep(MB_OK);
    ZULHistoryNotice(line);
}

listDiagnostics diagnostics{runtimeHeapIntact, historyReport};

}  // namespace

listDiagnostics defaultListDiagnostics() {
    return {runtimeHeapIntact, historyReport};
}

// Both routines are called without a null test, so both must be set.
void setListDiagnostics(const listDiagnostics& d) {
    diagnostics = d;
}

// Does not delete an earlier payload; deletePayload has to run first if the node still owns one.
int listNode::set(genericObject* newPayload, int32_t newKind) {
    payload = newPayload;
    kind = newKind;
    return 0;
}

void listNode::deletePayload() {
    delete payload;
    payload = nullptr;
}

// The tail is initialised from the head, so head_ must be declared before tail_ in the class.
linkedList::linkedList() : head_(new listNode), tail_(head_) {}

linkedList::~linkedList() {
    clear();
    // A destructor must not throw: a damaged heap is reported and the list
    // goes on to free its sentinel.
    bool intact = diagnostics.heapIntact();
    delete head_;
    head_ = tail_ = nullptr;
    // The check stands before the && so that it runs even when the first one failed; at most one
    // report follows.
    intact = diagnostics.heapIntact() && intact;
    if (!intact) diagnostics.report("BUG: damaged heap\r");
}

// Position 0 is the node after the sentinel; a position past the end gives null.
listNode* linkedList::findItem(int32_t position) const {
    if (position < 0) return nullptr;
    listNode* node = head_->next;
    for (int32_t i = 0; node && i < position; ++i) node = node->next;
    return node;
}

int linkedList::append(listNode* node) {
    if (!node) return ERR_BAD_LINK;
    node->previous = tail_;
    node->next = nullptr;
    tail_->next = node;
    tail_ = node;
    ++count_;
    return 0;
}

int linkedList::insertAt(int32_t position, listNode* node) {
    if (position < 0) return ERR_BAD_LINK_POSITION;
    if (!node) return ERR_BAD_LINK;
    listNode* at = findItem(position);
    // With three items, position 3 or 10 both append.
    if (!at) return append(node);
    node->next = at;
    node->previous = at->previous;
    at->previous->next = node;
    at->previous = node;
    ++count_;
    return 0;
}

// Deletes the payload and the node too, so the caller's pointer is dead afterwards. Removing the
// only item puts the tail back on the sentinel.
void linkedList::unlink(listNode* node) {
    if (node->previous) node->previous->next = node->next;
    if (node->next) node->next->previous = node->previous;
    if (node == tail_) tail_ = node->previous;
    node->deletePayload();
    delete node;
    --count_;
}

int linkedList::removeAt(int32_t position) {
    if (position < 0 || position > count_) return ERR_BAD_LINK;
    if (listNode* node = findItem(position)) unlink(node);
    return 0;
}

int linkedList::remove(listNode* node) {
    if (!node || count_ == 0 || node == head_) return ERR_BAD_LINK;
    unlink(node);
    return 0;
}

int32_t linkedList::clear() {
    while (tail_ != head_ && count_ > 0) {
        if (!tail_) {
            diagnostics.report("BUG: bad link\r");
            return count_;
        }
        listNode* old = tail_;
        // Read before the node is deleted; working from the tail keeps the remaining chain whole
        // at each step.
        tail_ = old->previous;
        if (tail_) tail_->next = nullptr;
        old->deletePayload();
        delete old;
        --count_;
    }
    if (!tail_) {
        diagnostics.report("BUG: bad link\r");
        return count_;
    }
    return count_;
}

}  // namespace trivex

#include "NameRules.h"

namespace trivex {

// Payloads of other types, and null ones, give a null cast and are skipped. The first match wins,
// and the list still owns it.
namedObject* findNamed(const linkedList& list, const char* name) {
    for (listNode* node = list.head()->next; node; node = node->next) {
        auto* named = dynamic_cast<namedObject*>(node->payload);
        if (named && namesEqual(named->name, name)) return named;
    }
    return nullptr;
}

}  // namespace trivex
