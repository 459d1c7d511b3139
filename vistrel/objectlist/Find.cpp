// Finding objects by name in the object list: the next match becomes the
// only selection and is scrolled into view, or every match is selected.
// Names are matched against the find text: contained in the name, equal to
// it (whole word), or, with one "*", a prefix followed by a suffix.
#include "ItemsList.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>

namespace vistrel {
namespace {

// Runs the two name searches of the object list. Both take the pattern from the caller or from the
// selected row, set up a nameMatcher and walk the node tree depth first from findStart, testing
// each shown node until the search stops. findNext resumes after the position of the first
// selected row and stops at one match, while selectAllMatching goes through the whole subtree.
// Both clear the old selection before walking, so whatever depends on it has to be read first. A
// matcher needs setPattern before setMatchFlags, because the flags fold the stored patterns in
// place.
constexpr int32_t kFindWaves = 0x1;
constexpr int32_t kFindVariables = 0x2;
constexpr int32_t kFindStrings = 0x4;
constexpr int32_t kFindFolders = 0x8;
// The four kind bits together (1 + 2 + 4 + 8), so masking the search flags with it gives the
// matcher's kindMask directly.
constexpr int32_t kAllKinds = 0xF;
constexpr int32_t kCaseSensitive = 0x10;
constexpr int32_t kWholeWord = 0x20;
constexpr int32_t kWrapAround = 0x80;
constexpr int32_t kWildcard = 0x100;
constexpr int32_t kCurrentFolderOnly = 0x200;

void upperCase(char* text) {
    upperCaseBytes(text, std::strlen(text));
}

// The node's ancestors, nearest last.
int collapsedAncestors(treeNode* node, treeNode** out, int room) {
    // out[0] is the parent and the last entry the outermost ancestor, expanded or not; the caller
    // checks that. At most room entries are written, and on a deeper node the outermost ones are
    // left out.
    int n = 0;
    for (treeNode* p = node->data.parent; p && n < room; p = p->data.parent) out[n++] = p;
    return n;
}

}  // namespace

// Splits at the first star: "wave*_x" gives the halves "wave" and "_x", and wholePattern keeps the
// full text. Without a star both halves stay empty.
void nameMatcher::setPattern(const char* text) {
    prefixPattern[0] = suffixPattern[0] = '\0';
    std::snprintf(wholePattern, sizeof wholePattern, "%s", text);
    starred = std::strchr(text, '*') != nullptr;
    if (const char* star = std::strchr(text, '*')) {
        // A half longer than its buffer is cut, leaving one byte for the terminator that memcpy
        // does not add.
        const size_t n = static_cast<size_t>(star - text) < sizeof prefixPattern - 1
                             ? static_cast<size_t>(star - text)
                             : sizeof prefixPattern - 1;
        std::memcpy(prefixPattern, text, n);
        prefixPattern[n] = '\0';
        std::snprintf(suffixPattern, sizeof suffixPattern, "%s", star + 1);
    }
}

// Unless case matters, the patterns are folded to upper case once here, and matches folds each
// name the same way.
void nameMatcher::setMatchFlags(int32_t options) {
    matchFlags = options;
    if (options & kCaseSensitive) return;
    upperCase(prefixPattern);
    upperCase(suffixPattern);
    upperCase(wholePattern);
}

// Returns 1 for a match. Without kCaseSensitive the name is upper-cased in the caller's buffer, so
// callers pass a copy and never the node's own text.
int nameMatcher::matches(char* name, int32_t kind) {
    if (kindMask != kAllKinds) {
        if (kind == NODE_WAVE && !(kindMask & kFindWaves)) return 0;
        if (kind == NODE_VARIABLE && !(kindMask & kFindVariables)) return 0;
        if (kind == NODE_STRING && !(kindMask & kFindStrings)) return 0;
        if ((kind == NODE_FOLDER || kind == NODE_FOLDER_EXPANDED) && !(kindMask & kFindFolders))
            return 0;
    }
    const bool caseSensitive = (matchFlags & kCaseSensitive) != 0;
    // The wildcard rules hold for a text with a "*" only: the options'
    // wildcard bit may be left from an earlier text.
    if ((matchFlags & kWildcard) && starred) {
        auto plain = [](const char* p) {
            const auto c = static_cast<unsigned char>(p[0]);
            return c >= 1 && c <= 127;
        };
        if (plain(prefixPattern) && plain(suffixPattern)) {
            if (!caseSensitive) upperCase(name);
            // Each half is looked for anywhere in the name, and the first hit of the prefix must
            // start before that of the suffix: for "data*_x", "mydata1_x" has them at 2 and 7 and
            // matches.
            const char* prefix = std::strstr(name, prefixPattern);
            const char* suffix = std::strstr(name, suffixPattern);
            return prefix && suffix && prefix < suffix ? 1 : 0;
        }
        // With one half empty the other becomes the whole pattern for the tests below, so "wave*"
        // looks for "wave". A lone "*" leaves an empty pattern, which strstr finds in every name.
        if (!prefixPattern[0])
            std::snprintf(wholePattern, sizeof wholePattern, "%s", suffixPattern);
        if (!suffixPattern[0])
            std::snprintf(wholePattern, sizeof wholePattern, "%s", prefixPattern);
    }
    if (!caseSensitive) upperCase(name);
    if (matchFlags & kWholeWord) return std::strcmp(name, wholePattern) == 0 ? 1 : 0;
    return std::strstr(name, wholePattern) ? 1 : 0;
}

// The walk position of a node: every node counts, collapsed folders'
// contents included, the root being 0; -1 when it is not in the tree.
int32_t itemsList::walkPosition(const treeNode* wanted) const {
    // Counts depth first: with a folder A holding w1, followed by w2, the positions are A 1, w1 2
    // and w2 3.
    int32_t position = 0;
    bool found = false;
    auto visit = [&](auto& self, const treeNode* n) -> void {
        for (; n && !found; n = n->next) {
            if (n == wanted) {
                found = true;
                return;
            }
            ++position;
            if (n->data.isFolder() && n->data.childCount > 0) self(self, n->firstChild);
        }
    };
    if (!rootNode) return -1;
    if (rootNode == wanted) return 0;
    ++position;
    visit(visit, rootNode->firstChild);
    return found ? position : -1;
}

// The first selected row's name as the find text; false without one.
bool itemsList::takeSelectedName(char* findText) {
    int32_t row = 0;
    char name[sizeof(nodeRecord::nodeName)] = "";
    treeNode* node = nullptr;
    treeNode* folder = nullptr;
    if (firstSelectedRow(&row, name, &node, &folder) != 0) return false;
    // findText must have room for TEXT_BUFFER_SIZE bytes; its former content is replaced.
    std::snprintf(findText, TEXT_BUFFER_SIZE, "%s", name);
    return true;
}

// The node a current-folder-only search starts at; the root otherwise.
treeNode* itemsList::findStart(int32_t flags) {
    // Falls back to the root when the current folder can't be had or has no node. The result is
    // null only when there is no root node.
    if (!(flags & kCurrentFolderOnly)) return rootNode;
    FolderHandle current = nullptr;
    if (GetCurrentFolder(&current) != 0 || !current) return rootNode;
    treeNode* node = nodeOfFolder(current);
    if (!node) return rootNode;
    revealNode(node);
    return node;
}

// Mode 2 searches for the selected row's name, and mode 0 ignores the old position. Modes 1 and 3
// may wrap around, and mode 3 reports through setResultFlag instead of a beep. Returns 0 on a
// match, otherwise -1.
int itemsList::findNext(int32_t mode, char* findText, int32_t flags) {
    if (editing) endEditing(nullptr, nullptr);
    if (mode == 2 && !takeSelectedName(findText)) return -1;
    {
        int32_t row = 0;
        char name[sizeof(nodeRecord::nodeName)] = "";
        treeNode* node = nullptr;
        treeNode* folder = nullptr;
        // Has to come before deselectAll, which clears the selection that marks where to resume.
        lastFoundRow = firstSelectedRow(&row, name, &node, &folder) == 0 ? walkPosition(node) : 0;
        if (lastFoundRow < 0) lastFoundRow = 0;
    }
    deselectAll();
    int result = -1;
    for (int pass = 0; pass < 2; ++pass) {
        treeNode* start = findStart(flags);
        if (!start) break;
        nameMatcher matcher;
        matcher.setPattern(findText);
        matcher.kindMask = flags & kAllKinds;
        matcher.setMatchFlags(flags);
        int32_t position = start == rootNode ? 0 : walkPosition(start);
        // position counts every node and is compared with lastFoundRow; row leaves out the
        // contents of collapsed folders already passed.
        int32_t row = position;
        treeNode* found = nullptr;
        auto test = [&](treeNode* n) {
            if (!isShownKind(n->data.nodeKind)) return false;
            // Only nodes after the old position qualify. With nothing selected that position is 0,
            // so outside mode 0 the root itself is skipped.
            if (mode != 0 && position <= lastFoundRow) return false;
            char name[sizeof(nodeRecord::nodeName)];
            std::memcpy(name, n->data.nodeName, sizeof name);
            return matcher.matches(name, n->data.nodeKind) != 0;
        };
        auto walk = [&](auto& self, treeNode* n) -> void {
            for (; n && !found; n = n->next) {
                if (test(n)) {
                    found = n;
                    return;
                }
                ++position;
                ++row;
                if (n->data.isFolder() && n->data.childCount > 0) {
                    const int32_t entered = row;
                    self(self, n->firstChild);
                    if (found) return;
                    // Nothing matched in this collapsed folder, so its contents are taken off the
                    // row count again. After a match inside it they stay counted, because the
                    // folder is about to be expanded.
                    if (!n->data.isExpanded()) row = entered;
                }
            }
        };
        if (test(start)) {
            found = start;
        } else {
            ++position;
            ++row;
            // Starting at the first child keeps the walk below start; its siblings are not
            // visited.
            walk(walk, start->firstChild);
        }
        if (found) {
            lastFoundRow = row;
            selectNode(found);
            treeNode* ancestors[64];
            // Runs from the outermost ancestor inwards, so each folder is expanded after the one
            // that holds it.
            for (int i = collapsedAncestors(found, ancestors, 64) - 1; i >= 0; --i)
                if (!ancestors[i]->data.isExpanded()) expandNode(-1, ancestors[i]);
            // Called only to reveal the current folder again; the node it returns is not needed.
            if (flags & kCurrentFolderOnly) findStart(flags);
            if (found->data.treeItem)
                SendMessageA(treeWindow, TVM_SELECTITEM, TVGN_FIRSTVISIBLE,
                             reinterpret_cast<LPARAM>(found->data.treeItem));
            syncTopRow();
            browser->enableButtons();
            if (mode == 3) browser->setResultFlag(0);
            result = 0;
            break;
        }
        // A second pass makes sense only if the first one skipped nodes. If the sole match is the
        // selected node at position 5, the first pass finds nothing after it and the second,
        // starting from 0, finds it again.
        const bool again = (mode == 1 || mode == 3) && lastFoundRow > 0 && (flags & kWrapAround);
        if (!again) {
            if (mode == 3)
                browser->setResultFlag(-1);
            else
                MessageBeep(MB_ICONWARNING);
            break;
        }
        lastFoundRow = 0;
    }
    // Reached with or without a match, since the old selection is gone in both cases.
    placeMarker(1);
    update();
    browser->showSelectionInPanes();
    return result;
}

// Here it is mode 3 that takes the selected row's name. Returns 0 if anything matched; otherwise
// it beeps, returns -1 and leaves nothing selected.
int itemsList::selectAllMatching(int32_t mode, char* findText, int32_t flags) {
    if (editing) endEditing(nullptr, nullptr);
    if (mode == 3 && !takeSelectedName(findText)) return -1;
    deselectAll();
    treeNode* start = findStart(flags);
    if (!start) return -1;
    nameMatcher matcher;
    matcher.setPattern(findText);
    matcher.kindMask = flags & kAllKinds;
    matcher.setMatchFlags(flags);
    treeNode* first = nullptr;
    auto consider = [&](treeNode* n) {
        if (!isShownKind(n->data.nodeKind)) return;
        char name[sizeof(nodeRecord::nodeName)];
        std::memcpy(name, n->data.nodeName, sizeof name);
        if (!matcher.matches(name, n->data.nodeKind)) return;
        selectNode(n);
        // The first match in walk order is the one revealed at the end.
        if (!first) first = n;
    };
    auto walk = [&](auto& self, treeNode* n) -> void {
        for (; n; n = n->next) {
            consider(n);
            if (n->data.isFolder() && n->data.childCount > 0) self(self, n->firstChild);
        }
    };
    // start is tested by itself because the walk covers only what lies below it.
    consider(start);
    walk(walk, start->firstChild);
    if (!first) {
        MessageBeep(MB_ICONWARNING);
        return -1;
    }
    revealNode(first);
    browser->enableButtons();
    return 0;
}

}  // namespace vistrel
