// The list of every scene collection: positions, links, ownership of the
// payloads, and damage reported without throwing.
#include "LinkedList.h"
#include "TrivexErrors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace trivex;

// Checks the list through what a caller can see: result codes, the order of the payload numbers,
// the count of deletions and the lines reported. The hooks installed by the fixture capture
// nothing, so they reach reports and heapIntact here at namespace scope. SetUp resets these two
// and deleted before each test, which lets a test compare them with absolute values.
std::vector<std::string> reports;
bool heapIntact = true;

int deleted = 0;

// A payload that counts its deletions and carries a number.
class counted : public genericObject {
public:
    explicit counted(int v) : value(v) {}
    ~counted() override { ++deleted; }
    int value;
};

// Node and payload are separate allocations. A successful insert hands both to the list; after a
// refusal the caller still has to free both.
listNode* nodeOf(int v) {
    auto* n = new listNode;
    n->set(new counted(v), NODE_OBJECT);
    return n;
}

// The cast is unchecked, so this works only on lists whose payloads are all counted and not null.
std::vector<int> values(const linkedList& list) {
    std::vector<int> out;
    for (int32_t i = 0; i < list.count(); ++i)
        out.push_back(static_cast<counted*>(list.findItem(i)->payload)->value);
    return out;
}

class LinkedListTest : public ::testing::Test {
protected:
    void SetUp() override {
        reports.clear();
        heapIntact = true;
        deleted = 0;
        // The first hook answers whether the heap is intact, the second receives each report line.
        // Lists local to a test are destroyed before TearDown, so their destructors still report
        // here.
        setListDiagnostics(
            {[] { return heapIntact; }, [](const char* line) { reports.push_back(line); }});
    }
    void TearDown() override { setListDiagnostics(defaultListDiagnostics()); }
};

TEST_F(LinkedListTest, EmptyList) {
    linkedList list;
    EXPECT_EQ(list.findItem(0), nullptr);
    EXPECT_EQ(list.findItem(-1), nullptr);
    // Position 0 equals the count of an empty list, which removeAt accepts without removing
    // anything; 1 lies past it and is refused.
    EXPECT_EQ(list.removeAt(0), 0);
    EXPECT_EQ(list.removeAt(1), ERR_BAD_LINK);
    // The stray node lives on the stack and belongs to no list, so remove has to refuse it before
    // freeing anything.
    listNode stray;
    EXPECT_EQ(list.remove(&stray), ERR_BAD_LINK);
    EXPECT_EQ(list.remove(nullptr), ERR_BAD_LINK);
    EXPECT_EQ(list.clear(), 0);
    EXPECT_EQ(list.insertAt(0, nodeOf(1)), 0);
    EXPECT_EQ(values(list), std::vector<int>{1});
}

TEST_F(LinkedListTest, InsertAndRemoveByPosition) {
    linkedList list;
    for (int v : {1, 2, 3}) list.append(nodeOf(v));
    EXPECT_EQ(list.insertAt(1, nodeOf(9)), 0);
    EXPECT_EQ(values(list), (std::vector<int>{1, 9, 2, 3}));
    EXPECT_EQ(list.insertAt(4, nodeOf(5)), 0);   // at the count: appended
    EXPECT_EQ(list.insertAt(40, nodeOf(6)), 0);  // past it: appended
    EXPECT_EQ(values(list), (std::vector<int>{1, 9, 2, 3, 5, 6}));
    // A refused node stays the caller's.
    listNode* refused = nodeOf(0);
    EXPECT_EQ(list.insertAt(-1, refused), ERR_BAD_LINK_POSITION);
    // This runs the destructor of counted, the first of the two deletions expected at the end.
    refused->deletePayload();
    delete refused;
    EXPECT_EQ(list.insertAt(0, nullptr), ERR_BAD_LINK);
    EXPECT_EQ(list.removeAt(6), 0);  // the count names no node
    EXPECT_EQ(list.count(), 6);
    EXPECT_EQ(list.removeAt(7), ERR_BAD_LINK);
    EXPECT_EQ(list.removeAt(-1), ERR_BAD_LINK);
    EXPECT_EQ(list.removeAt(1), 0);
    EXPECT_EQ(values(list), (std::vector<int>{1, 2, 3, 5, 6}));
    EXPECT_EQ(deleted, 2);  // the refused node's payload, and 9
}

TEST_F(LinkedListTest, RemovingTheTailMovesItBack) {
    linkedList list;
    for (int v : {1, 2, 3}) list.append(nodeOf(v));
    list.remove(list.tail());
    EXPECT_EQ(static_cast<counted*>(list.tail()->payload)->value, 2);
    // Appending links through the tail, so a tail still pointing at the removed node would lose 4
    // or write to freed memory.
    list.append(nodeOf(4));
    EXPECT_EQ(values(list), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(list.tail()->next, nullptr);
}

TEST_F(LinkedListTest, PayloadTakenOutSurvivesRemoval) {
    auto* keep = new counted(7);
    {
        linkedList list;
        auto* n = new listNode;
        n->set(keep, NODE_OBJECT);
        list.append(n);
        list.append(nodeOf(8));
        // Removal deletes whatever payload the node still holds; clearing the pointer first keeps
        // the object alive and leaves it to the test.
        n->payload = nullptr;
        EXPECT_EQ(list.remove(n), 0);
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 1);  // the other payload, with the list
    EXPECT_EQ(keep->value, 7);
    delete keep;
}

TEST_F(LinkedListTest, DamagedHeapIsReportedNotThrown) {
    {
        linkedList list;
        list.append(nodeOf(1));
        // Set after the append, so the damage is first seen during destruction. The payload is
        // still deleted, and exactly one line is reported.
        heapIntact = false;
    }  // a throwing destructor would end the process here
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(reports, std::vector<std::string>{"BUG: damaged heap\r"});
}

TEST_F(LinkedListTest, BrokenChainStopsClearing) {
    linkedList list;
    for (int v : {1, 2}) list.append(nodeOf(v));
    // Fetched while the chain is whole, because the test later frees this node itself.
    listNode* first = list.findItem(0);
    // Only the backward link is cut; the forward link from the first node still stands.
    list.tail()->previous = nullptr;
    EXPECT_EQ(list.clear(), 1);
    EXPECT_EQ(reports, std::vector<std::string>{"BUG: bad link\r"});
    // Mend the chain so that the list can go.
    list.head()->next = nullptr;
    first->deletePayload();
    delete first;
}

TEST_F(LinkedListTest, NamedPayloadsAreFoundWithoutRegardToCase) {
    linkedList list;
    for (const char* name : {"Surface0", "axes"}) {
        auto* named = new namedObject;
        std::strcpy(named->name, name);
        auto* n = new listNode;
        n->set(named, NODE_OBJECT);
        list.append(n);
    }
    ASSERT_NE(findNamed(list, "AXES"), nullptr);
    EXPECT_STREQ(findNamed(list, "surface0")->name, "Surface0");
    // Whole names must match: "Surface" is merely a prefix of "Surface0".
    EXPECT_EQ(findNamed(list, "Surface"), nullptr);
}

}  // namespace
