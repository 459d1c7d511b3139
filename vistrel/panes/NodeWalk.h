// The depth-first walk over a list's node tree that the row queries, the
// selection operations and the rubber band share. It keeps the folders it
// entered on a pointer stack, so that it returns to a folder's next sibling
// after the folder's last child, and it knows for each node whether the
// node is displayed and at which row.
#pragma once

#include "ListBase.h"

namespace vistrel {

class nodeWalk {
public:
    // entireTree walks into collapsed folders as well; otherwise the walk
    // follows display order and enters only expanded, shown folders.
    nodeWalk(const listBase& list, bool entireTree)
        : list_(list), entireTree_(entireTree), node_(list.rootNode) {
        if (node_) row_ = 0;
    }
    // A walk of one subtree: it starts on start (depth 0, row 0) and has
    // left the subtree when depth() is back at 0.
    nodeWalk(const listBase& list, bool entireTree, treeNode* start)
        : list_(list), entireTree_(entireTree), node_(start) {
        if (node_) row_ = 0;
    }

    // The node the walk stands on; null at the end (or when the folder
    // stack could not grow: the walk then ends early).
    treeNode* node() const { return node_; }
    // The node's row in display order, -1 when it is not displayed.
    int32_t row() const { return node_ && displayed() ? row_ : -1; }
    // Nesting below the root: 0 for the root, 1 for its children.
    int32_t depth() const { return depth_; }
    bool failed() const { return failed_; }

    void advance() {
        if (!node_) return;
        if (enters(node_)) {
            if (stack_.pushPointer(node_) != 0) {
                failed_ = true;
                node_ = nullptr;
                return;
            }
            if (!opens(node_)) ++closed_;
            ++depth_;
            node_ = node_->firstChild;
        } else {
            while (node_ && !node_->next) {
                node_ = static_cast<treeNode*>(stack_.popPointer());
                if (node_) {
                    --depth_;
                    if (!opens(node_)) --closed_;
                }
            }
            if (node_) node_ = node_->next;
        }
        if (node_ && displayed()) ++row_;
    }

    // A folder whose rows are displayed when the folder itself is.
    bool opens(const treeNode* n) const {
        return n->data.isExpanded() && list_.isShownKind(n->data.nodeKind);
    }
    // A folder with children that the walk goes into.
    bool enters(const treeNode* n) const {
        if (!n->data.isFolder() || n->data.childCount <= 0 || !n->firstChild) return false;
        return entireTree_ || opens(n);
    }

private:
    bool displayed() const {
        return closed_ == 0 && (node_ == list_.rootNode || list_.isShownKind(node_->data.nodeKind));
    }

    const listBase& list_;
    bool entireTree_;
    treeNode* node_;
    pointerStack stack_;
    int32_t closed_ = 0;  // entered folders whose contents are not displayed
    int32_t row_ = -1;
    int32_t depth_ = 0;
    bool failed_ = false;
};

}  // namespace vistrel
