// Depth-first steps over an object list's node tree through the nodes'
// parent links, and the folders that hold its rows.
#pragma once

#include "BrowserUtils.h"

#include <hostsupport/ZULHost.h>

#include <cstddef>
#include <cstdint>

namespace vistrel {

// Whether a walk may descend into a folder node.
inline bool hasChildren(const treeNode* node) {
    return node->data.isFolder() && node->data.childCount > 0 && node->firstChild;
}
inline bool expandedWithChildren(const treeNode* node) {
    return node->data.isExpanded() && hasChildren(node);
}

// The node after `node` in depth-first order below `top` (which is never
// left): its first child when `enter` is true and it has one, else the
// next sibling of the node or of its nearest ancestor below `top`. Null at
// the end.
inline treeNode* stepAfter(const treeNode* top, const treeNode* node, bool enter) {
    if (enter && node->firstChild) return node->firstChild;
    while (node && node != top) {
        if (node->next) return node->next;
        node = node->data.parent;
    }
    return nullptr;
}

// Every kind of folder row counts as a folder.
inline int32_t kindClass(int32_t kind) {
    return (kind & ~NODE_EXPANDED_BIT) == NODE_FOLDER ? NODE_FOLDER : kind;
}

// A path of a folder and a quoted name fits here.
constexpr size_t kFullPathSize = FOLDER_PATH_BUFFER_SIZE + 2 * NAME_BUFFER_SIZE;

}  // namespace vistrel
