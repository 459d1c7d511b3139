// The current-folder popup above the object list and the folder path list
// it shows: the root, then the ancestors of the shown folder from the top
// down, the shown folder last.
#pragma once

#include "Pane.h"

#include <hostsupport/ZULHost.h>

#include <cstdint>

namespace vistrel {

struct pathNode {
    pathNode* nextEntry = nullptr;
    pathNode* previousEntry = nullptr;
    FolderHandle folder = nullptr;
    int32_t folderId = 0;
};

class folderPath {
public:
    folderPath() = default;
    ~folderPath();
    folderPath(const folderPath&) = delete;
    folderPath& operator=(const folderPath&) = delete;

    // The head stands for the root folder (ID word 0); every node after it
    // is freed.
    void resetPath();
    // Frees every node after the given one (never the head).
    void trimPathAfter(pathNode* node);
    // Inserts the folder right after the head (nothing when it is the
    // head's folder); 0, or 1 when no node can be allocated.
    int insertAfterHead(FolderHandle folder);
    // The node at the index (0 the head); null past the end.
    pathNode* pathEntryAt(int32_t index) const;
    // The index of the first node holding the folder; 0 when none does.
    int32_t pathIndexOf(FolderHandle folder) const;
    int32_t pathLength() const;
    // The folder of the nearest predecessor of the node with that ID whose
    // ID the host still resolves; null when none does.
    FolderHandle nearestLivingAncestor(int32_t folderId) const;
    // The list for a shown folder (null: the root): the root, its
    // ancestors from the top down, the folder.
    void showFolderPath(FolderHandle folder);

    pathNode* head() { return &head_; }

private:
    pathNode head_;
};

// The combo box of the current data folder.
class dataFolderPopup : public myPane {
public:
    // Fills the combo box with the names of the list's folders, the last
    // node first (so index 0 is the shown folder and the last is the root).
    void fillPopup(const folderPath& path);
    // Selects the first entry that begins with the folder's name.
    void selectFolderInPopup(FolderHandle folder);
    // The folder of a new choice in the combo box; null when the choice
    // did not change.
    FolderHandle folderForSelection(const folderPath& path);

    int32_t selectedIndex = 1;
};

}  // namespace vistrel
