// What the browser, its functions, its panes and the host ask of the object
// list: the selection as full paths, rows of objects, whether an object is
// selected, the folder that holds the whole selection, the description of
// the row under the mouse, and the row found by typing its first letters.
#include "ItemsList.h"
#include "ObjectWalk.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_map>
#include <utility>

namespace vistrel {
namespace {

constexpr int32_t kNoteShown = 127;
constexpr size_t kStringShown = 255;
constexpr int32_t kFolderOrInside = -11;
// selectedPath's answer when the path's text cannot be allocated.
constexpr int kNoPathText = -1;

void appendText(char* text, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

void appendText(char* text, size_t size, const char* format, ...) {
    const size_t used = std::strlen(text);
    if (used + 1 >= size) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(text + used, size - used, format, args);
    va_end(args);
}

void upperCopy(char* out, size_t size, const char* in) {
    std::snprintf(out, size, "%s", in);
    upperCaseBytes(out, std::strlen(out));
}

// The sub-folder of that name in the folder; null when the host knows none.
FolderHandle subFolderNamed(FolderHandle folder, const char* name) {
    int32_t kind = 0;
    FolderObjectValue value{};
    if (!folder || !name || FindFolderObject(folder, name, &kind, &value) != 0) return nullptr;
    return kind == NODE_FOLDER ? static_cast<FolderHandle>(value.handle) : nullptr;
}

// Whether the folder row or a folder row above it is selected: a selected
// folder stands for everything below it.
bool insideSelectedFolder(const treeNode* node) {
    for (; node; node = node->data.parent)
        if (node->data.isSelected()) return true;
    return false;
}

}  // namespace

// ---- lookups -------------------------------------------------------------------------------

FolderHandle itemsList::folderAtRow(int32_t row) const {
    const treeNode* node = nodeAtRow(topRow + row);
    FolderHandle folder = nullptr;
    if (!node || FolderFromID(node->data.folderID, &folder) != 0) return nullptr;
    return folder;
}

treeNode* itemsList::nodeOfFolder(FolderHandle folder) const {
    int32_t id = 0;
    if (!folder || GetFolderID(folder, &id) != 0) return nullptr;
    treeNode* node = findNodeByFolder(id);
    return node && node->data.isFolder() ? node : nullptr;
}

// The root row stands for the displayed folder itself: its path is that
// folder's own full path ("root" for the host's root). Any other row: the
// path of the folder that holds it, then its name, quoted where needed.
int itemsList::fullPathOf(const treeNode* node, FolderHandle holder, char* path) const {
    path[0] = '\0';
    if (node == rootNode) return GetFolderPathText(shownFolder(), FOLDER_FULL_PATH, path);
    if (!holder) {
        const treeNode* folderRow = node->data.isFolder() ? node->data.parent : node;
        if (!folderRow) return -1;
        if (folderRow == rootNode)
            holder = shownFolder();
        else if (int err = FolderFromID(folderRow->data.folderID, &holder))
            return err;
    }
    if (int err = GetFolderPathText(holder, FOLDER_PATH_FOR_NAME, path)) return err;
    char name[sizeof node->data.nodeName + 2];
    std::snprintf(name, sizeof name, "%s", node->data.nodeName);
    QuoteNameIfNeeded(name);
    appendText(path, kFullPathSize, "%s", name);
    return 0;
}

// ---- the selection ---------------------------------------------------------------------------

bool itemsList::selectionText(itemText& text, int32_t separator, selectionCounts* counts) {
    text.clearItems();
    if (counts) *counts = selectionCounts{};
    if (!rootNode) return false;
    char path[kFullPathSize];
    for (const treeNode* n = rootNode; n; n = stepAfter(rootNode, n, hasChildren(n))) {
        if (!n->data.isSelected() || !isShownKind(n->data.nodeKind)) continue;
        if (fullPathOf(n, nullptr, path) != 0) continue;
        if (text.appendItem(path, separator) != 0) {
            text.clearItems();
            return false;
        }
        if (!counts) continue;
        switch (kindClass(n->data.nodeKind)) {
            case NODE_WAVE: ++counts->waves; break;
            case NODE_VARIABLE: ++counts->variables; break;
            case NODE_STRING: ++counts->strings; break;
            default: ++counts->folders; break;
        }
    }
    return text.length() > 0;
}

int itemsList::selectedPath(int32_t n, TextHandle* text) {
    *text = nullptr;
    if (!rootNode || n < 0) return 0;
    // A row whose folder the host has killed keeps its place until the list
    // takes in the host's changes (the browser's queries have it do so
    // first, unless every selected row stands as it was, and except while a
    // command runs on the selection), but has no path: like the selection's
    // text, the count passes over it. Only while
    // the host has changes the tree has not followed can a row have lost
    // its folder; then every selected row is asked for its path, else only
    // the n-th.
    const bool changed = GetDataFolderChangesCount() != 0;
    int32_t seen = 0;
    char path[kFullPathSize];
    for (const treeNode* node = rootNode; node;
         node = stepAfter(rootNode, node, expandedWithChildren(node))) {
        if (!node->data.isSelected() || !isShownKind(node->data.nodeKind)) continue;
        if ((changed || seen == n) && fullPathOf(node, nullptr, path) != 0) continue;
        if (seen++ != n) continue;
        const auto length = static_cast<int32_t>(std::strlen(path));
        *text = NewHandle(length);
        if (!*text) return kNoPathText;
        BlockMove(path, **text, length);
        return 0;
    }
    return 0;
}

FolderHandle itemsList::standingFolder(const treeNode* row, standingFolders& known) const {
    if (const auto at = known.find(row); at != known.end()) return at->second;
    FolderHandle folder = nullptr;
    if (row == rootNode) {
        if (FolderFromID(row->data.folderID, &folder) != 0) folder = nullptr;
    } else if (const FolderHandle holder =
                   row->data.parent ? standingFolder(row->data.parent, known) : nullptr) {
        int32_t id = 0;
        char name[FOLDER_PATH_BUFFER_SIZE] = "";
        if (GetChildFolderAt(holder, row->hostIndex, &folder) != 0 || !folder ||
            GetFolderID(folder, &id) != 0 || id != row->data.folderID ||
            GetFolderPathText(folder, FOLDER_NAME, name) != 0 ||
            std::strcmp(name, row->data.nodeName) != 0)
            folder = nullptr;
    }
    known.emplace(row, folder);
    return folder;
}

// The selected rows' order follows from their places: in the host's order
// (creation) a row's place among its folder's children is its object's
// index, in the sorted orders its name; and the order of rows in
// different folders from the places of the folder rows above them. An
// object killed before a selected one moves that one's index, and so
// counts as a change.
bool itemsList::selectedRowsStand() const {
    if (!rootNode || newNameText[0]) return false;
    standingFolders known;
    for (const treeNode* n = rootNode; n; n = stepAfter(rootNode, n, expandedWithChildren(n))) {
        const nodeRecord& d = n->data;
        if (!d.isSelected() || !isShownKind(d.nodeKind)) continue;
        if (n == rootNode || d.isFolder()) {
            if (!standingFolder(n, known)) return false;
            continue;
        }
        const FolderHandle holder = d.parent ? standingFolder(d.parent, known) : nullptr;
        char name[NAME_BUFFER_SIZE + 8] = "";
        FolderObjectValue value{};
        if (!holder || GetFolderObjectAt(holder, d.nodeKind, n->hostIndex, name, &value) != 0 ||
            std::strcmp(name, d.nodeName) != 0)
            return false;
    }
    return true;
}

// A name as a full path writes it: a liberal name in single quotes, which
// the rows show without them.
void itemsList::bareName(const char* name, char* bare, size_t size) {
    const size_t length = std::strlen(name);
    if (length >= 2 && name[0] == '\'' && name[length - 1] == '\'')
        std::snprintf(bare, size, "%.*s", static_cast<int>(length - 2), name + 1);
    else
        std::snprintf(bare, size, "%s", name);
}

// Compared byte by byte as upperCaseBytes makes them, so that a folder of
// many rows is searched without a copy of each name.
const treeNode* itemsList::childNamed(const treeNode* folderNode, const char* bare) const {
    const auto upper = [](unsigned char c) { return std::islower(c) ? c - 32 : c; };
    const auto same = [&upper](const char* a, const char* b) {
        for (; *a && *b; ++a, ++b)
            if (upper(static_cast<unsigned char>(*a)) != upper(static_cast<unsigned char>(*b)))
                return false;
        return *a == *b;
    };
    for (const treeNode* n = folderNode->firstChild; n; n = n->next)
        if (isShownKind(n->data.nodeKind) && same(bare, n->data.nodeName)) return n;
    return nullptr;
}

// The row of exactly the object named: the folder's own row for an empty
// name, else the row directly below the folder's whose name is the name
// (letters in either case, as the host compares names; a name in single
// quotes, as a full path gives a liberal name, without them). A row of that
// name further down (in a sub-folder shown open) stands for another
// object, and so does the folder's own row. The displayed folder's row,
// whose parent folder has no row, answers for that folder's own name.
int32_t itemsList::rowOfObject(FolderHandle folder, const char* name) {
    if (!name || !name[0]) return rowOfNode(nodeOfFolder(folder));
    char bare[NAME_BUFFER_SIZE + 8];
    bareName(name, bare, sizeof bare);
    const treeNode* folderNode = nodeOfFolder(folder);
    if (!folderNode) {
        const FolderHandle named = subFolderNamed(folder, bare);
        return named && named == shownFolder() ? rowOfNode(rootNode) : -1;
    }
    return rowOfNode(childNamed(folderNode, bare));
}

namespace {

// Whether the host marks the folder as changed, as refreshChanged reads it.
bool markedChanged(FolderHandle folder) {
    int32_t flags = 0;
    return GetDataFolderChangeFlags(folder, &flags) == 0 && flags != 0;
}

}  // namespace

// In the host's order a folder's rows are its waves, variables, strings and
// sub-folders, each kind in the order of the host's list of it: a row's
// place among its folder's rows is the count of each kind before its own,
// and for an object its index in its kind's list. So where every folder
// whose rows are displayed and which the host marks as changed still has
// as many objects of each kind as it has rows of that kind, and the same
// sub-folders at the same places under the same names, every such folder
// keeps as many rows, each sub-folder's row keeps its place, and the rows
// below it are its own. A new sub-folder, or one killed, moved or renamed,
// is a change. The object named then keeps its row when its object's name
// is still at its place in its kind's list: an object killed or made again
// before it moves it, and no other object of the folder can take its name
// (the host gives the waves, variables and strings of a folder different
// names). A folder's rows that are not displayed are counted by no row.
bool itemsList::rowsStandFor(FolderHandle folder, const char* name) const {
    if (!rootNode || editing || newNameText[0]) return false;
    FolderHandle shown = nullptr;
    if (FolderFromID(rootNode->data.folderID, &shown) != 0 || !shown) return false;
    const bool hostOrder = !browser || browser->listSortOrder() == 0;
    if (rootNode->data.isExpanded() && !openRowsStand(shown, rootNode, hostOrder)) return false;
    const treeNode* folderNode = nodeOfFolder(folder);
    if (!folderNode || !name || !name[0] || !markedChanged(folder)) return true;
    char bare[NAME_BUFFER_SIZE + 8];
    bareName(name, bare, sizeof bare);
    const treeNode* row = hostOrder ? childNamed(folderNode, bare) : nullptr;
    if (!row || row->data.isFolder()) return false;
    int32_t place = 0;
    for (const treeNode* n = folderNode->firstChild; n != row; n = n->next)
        place += n->data.nodeKind == row->data.nodeKind ? 1 : 0;
    char now[NAME_BUFFER_SIZE + 8] = "";
    FolderObjectValue value{};
    return place == row->hostIndex &&
           GetFolderObjectAt(folder, row->data.nodeKind, row->hostIndex, now, &value) == 0 &&
           std::strcmp(now, row->data.nodeName) == 0;
}

bool itemsList::openRowsStand(FolderHandle folder, const treeNode* node, bool hostOrder) const {
    static constexpr int32_t kKinds[3] = {NODE_WAVE, NODE_VARIABLE, NODE_STRING};
    const bool changed = markedChanged(folder);
    if (changed && !hostOrder) return false;
    int32_t host[4] = {}, rows[4] = {};
    if (changed) {
        for (int k = 0; k < 3; ++k)
            if (CountFolderObjects(folder, kKinds[k], &host[k]) != 0) return false;
        if (CountChildFolders(folder, &host[3]) != 0 ||
            node->data.childCount != host[0] + host[1] + host[2] + host[3])
            return false;
    }
    for (const treeNode* n = node->firstChild; n; n = n->next) {
        const nodeRecord& d = n->data;
        if (!d.isFolder()) {
            const int32_t* k = std::find(kKinds, kKinds + 3, d.nodeKind);
            if (changed && k == kKinds + 3) return false;
            if (changed) ++rows[k - kKinds];
            continue;
        }
        ++rows[3];
        FolderHandle sub = nullptr;
        if (changed) {
            int32_t id = 0;
            char now[FOLDER_PATH_BUFFER_SIZE] = "";
            if (GetChildFolderAt(folder, n->hostIndex, &sub) != 0 || !sub ||
                GetFolderID(sub, &id) != 0 || id != d.folderID ||
                GetFolderPathText(sub, FOLDER_NAME, now) != 0 || std::strcmp(now, d.nodeName) != 0)
                return false;
        } else if (FolderFromID(d.folderID, &sub) != 0 || !sub) {
            return false;
        }
        if (d.isExpanded() && !openRowsStand(sub, n, hostOrder)) return false;
    }
    return !changed || std::equal(host, host + 4, rows);
}

// The rows below each folder node by upper-cased name, every name's rows in
// their order among the siblings. A folder's table is made the first time a
// path is looked up in it and holds while the node tree stays as it is.
struct itemsList::siblingNames {
    struct folderTable {
        // Name to (place among the siblings, node), by place.
        std::unordered_map<std::string, std::vector<std::pair<size_t, treeNode*>>> rows;
    };
    std::unordered_map<const treeNode*, folderTable> folders;
    std::unordered_map<const treeNode*, size_t> places;

    // The first of `from` and the siblings after it whose upper-cased name
    // is `name`; null when none is.
    treeNode* firstNamed(treeNode* from, const char* name) {
        const treeNode* parent = from->data.parent;
        auto [table, made] = folders.try_emplace(parent);
        if (made) {
            char candidate[sizeof from->data.nodeName];
            size_t place = 0;
            for (treeNode* n = parent ? parent->firstChild : from; n; n = n->next, ++place) {
                upperCopy(candidate, sizeof candidate, n->data.nodeName);
                table->second.rows[candidate].emplace_back(place, n);
                places[n] = place;
            }
        }
        const auto named = table->second.rows.find(name);
        if (named == table->second.rows.end()) return nullptr;
        const size_t at = places[from];
        const auto& rows = named->second;
        const auto first = std::lower_bound(rows.begin(), rows.end(), at,
                                            [](const std::pair<size_t, treeNode*>& row,
                                               size_t place) { return row.first < place; });
        return first == rows.end() ? nullptr : first->second;
    }
};

treeNode* itemsList::selectPath(const char* path, siblingNames& names) {
    if (!path || !rootNode) return nullptr;
    if (std::strstr(path, "root:")) path += 5;
    // Components upper-cased, without quotes.
    char parts[kFullPathSize];
    size_t length = 0;
    int32_t depth = 0;
    for (const char* c = path; *c && length + 1 < sizeof parts; ++c) {
        if (*c == '\'') continue;
        if (*c == ':') ++depth;
        parts[length++] = *c == ':' ? '\0' : *c;
    }
    parts[length] = '\0';
    upperCaseBytes(parts, length);
    const char* component = parts;
    int32_t level = 0;
    treeNode* n = rootNode->firstChild;
    while (n) {
        treeNode* match = names.firstNamed(n, component);
        if (!match) {
            // No later sibling has the name: on after the last of them.
            const treeNode* parent = n->data.parent;
            n = stepAfter(rootNode, parent && parent->lastChild ? parent->lastChild : n, false);
            continue;
        }
        if (level == depth) {
            match->data.nodeFlags |= NODE_SELECTED;
            return match;
        }
        if (hasChildren(match)) {
            component += std::strlen(component) + 1;
            ++level;
            n = match->firstChild;
            continue;
        }
        n = stepAfter(rootNode, match, false);
    }
    return nullptr;
}

// The marked rows are painted together when the list is done.
void itemsList::selectPaths(const std::vector<std::string>& paths) {
    commitEdits();
    siblingNames names;
    heldDrawing held(treeWindow);
    for (const std::string& path : paths) {
        const treeNode* n = selectPath(path.c_str(), names);
        if (n && n->data.treeItem) markRow(treeWindow, n->data.treeItem, true, false);
    }
}

int itemsList::isObjectSelected(FolderHandle folder, int32_t kind, const char* name) {
    if (kind < 0 || !rootNode) return 0;
    if (!folder) return kind == NODE_FOLDER && rootNode->data.isSelected() ? 1 : 0;
    if (kind == NODE_FOLDER) {
        const treeNode* row = nodeOfFolder(subFolderNamed(folder, name));
        return row && row->data.isSelected() ? 1 : 0;
    }
    if (folder != queryFolder || !queryNode) {
        treeNode* node = nodeOfFolder(folder);
        if (!node) return 0;
        queryFolder = folder;
        queryNode = node;
    }
    // A selected folder takes everything in it along.
    if (insideSelectedFolder(queryNode)) return 1;
    for (const treeNode* c = queryNode->firstChild; c; c = c->next)
        if (kindClass(c->data.nodeKind) == kind && name && std::strcmp(c->data.nodeName, name) == 0)
            return c->data.isSelected() ? 1 : 0;
    return 0;
}

int itemsList::isInsideSelected(FolderHandle folder, const char* name) {
    const treeNode* node = nodeOfFolder(subFolderNamed(folder, name));
    if (!node) return 0;
    if (insideSelectedFolder(node)) return 1;
    for (const treeNode* n = node->firstChild; n; n = stepAfter(node, n, true))
        if (n->data.isSelected()) return 1;
    return 0;
}

int itemsList::describeSelection(objectDescriptor* descriptor) {
    int32_t row = 0;
    char name[sizeof rootNode->data.nodeName] = "";
    treeNode* node = nullptr;
    treeNode* parent = nullptr;
    if (int err = firstSelected(&row, name, &node, &parent); err < 0) return err;
    if (!node || !descriptor) return 0;
    descriptor->clearDescriptor();
    std::snprintf(descriptor->objectName, sizeof descriptor->objectName, "%s", node->data.nodeName);
    FolderHandle folder = nullptr;
    FolderFromID(node->data.folderID, &folder);
    descriptor->folderHandle = folder;
    if (folder) GetFolderID(folder, &descriptor->folderId);
    descriptor->objectKind = node->data.nodeKind;
    if (node->data.isFolder() || !folder) return 0;
    int32_t kind = 0;
    FolderObjectValue value{};
    if (int err = FindFolderObject(folder, node->data.nodeName, &kind, &value)) return err;
    if (kind != node->data.nodeKind) return -1;
    switch (kind) {
        case NODE_WAVE: descriptor->waveHandle = static_cast<WaveHandle>(value.handle); break;
        case NODE_STRING: descriptor->stringHandle = static_cast<TextHandle>(value.handle); break;
        case NODE_VARIABLE: descriptor->variableValue = value.number; break;
        default: break;
    }
    return 0;
}

// The deepest folder that holds every selected row: a folder row stands for
// itself, an object row for the folder that holds it; the pairs meet by
// their parents. The displayed folder when nothing is selected.
int itemsList::commonFolder(FolderHandle* folder) {
    clearQueryCache();
    const FolderHandle shown = shownFolder();
    if (folder) *folder = shown;
    if (!rootNode) return 0;
    struct pair {
        FolderHandle folder;
        int32_t depth;
    };
    const int32_t selected = countSelected();
    if (selected == 0) return 0;
    auto* pairs = new (std::nothrow) pair[static_cast<size_t>(selected)];
    if (!pairs) return -1;
    int32_t count = 0;
    for (const treeNode* n = rootNode; n && count < selected;) {
        if (!n->data.isSelected()) {
            n = stepAfter(rootNode, n, hasChildren(n));
            continue;
        }
        FolderHandle f = nullptr;
        if (n == rootNode) {
            pairs[count++] = {shown, 0};
            break;
        }
        if (int err = FolderFromID(n->data.folderID, &f)) {
            delete[] pairs;
            return err;
        }
        if (n->data.isFolder()) {
            pairs[count++] = {f, n->data.depth};
            n = stepAfter(rootNode, n, false);
        } else {
            pairs[count++] = {f, n->data.depth - 1};
            // The rest of this folder gives the same pair.
            n = n->data.parent ? stepAfter(rootNode, n->data.parent, false) : nullptr;
        }
    }
    // Two pairs meet where their folders' parents do; the displayed folder
    // holds everything.
    int err = 0;
    auto up = [&err, shown](pair& p) {
        if (p.folder == shown) return;
        err = GetParentFolder(p.folder, &p.folder);
        --p.depth;
    };
    pair merged = pairs[count - 1];
    for (int32_t i = count - 2; i >= 0 && !err && merged.folder != shown; --i) {
        pair other = pairs[i];
        while (!err && merged.depth > other.depth && merged.folder != shown) up(merged);
        while (!err && other.depth > merged.depth && other.folder != shown) up(other);
        while (!err && merged.folder != other.folder && merged.folder != shown &&
               other.folder != shown) {
            up(merged);
            if (!err) up(other);
        }
        if (other.folder == shown) merged.folder = shown;
    }
    delete[] pairs;
    if (err) return err;
    if (folder) *folder = merged.folder;
    return 0;
}

void itemsList::numberTypeText(int32_t type, char* text) {
    text[0] = '\0';
    const auto add = [text](const char* part) { std::strcat(text, part); };
    if (type & 2) add("FP32");
    if (type & 4) add("FP64");
    if (type & 8) add("I8");
    if (type & 0x10) add("I16");
    if (type & 0x20) add("I32");
    if (type & 1) add(" CMPLX");
    if (type & 0x40) add(" UNSIGNED");
    if (type == 0) add("TEXT");
    if (type & 0x100) add(" DFR");
    if (type & 0x4000) add(" WaveRef");
}

// ---- the hover description -------------------------------------------------------------------

namespace {

// A wave's type, its dimensions and the start of its note; false when a
// dimension cannot be described.
bool describeWave(WaveHandle wave, const char* name, char* text, size_t size) {
    char type[64];
    itemsList::numberTypeText(GetWaveNumType(wave), type);
    std::snprintf(text, size, "%s Type: %s", name, type);
    int32_t dimensions = 0;
    int32_t sizes[WAVE_SIZE_ARRAY_LENGTH] = {};
    if (GetWaveDimSizes(wave, &dimensions, sizes) != 0) return false;
    for (int32_t i = 0; i < dimensions; ++i) {
        char units[TEXT_BUFFER_SIZE] = "";
        double delta = 0, offset = 0;
        if (GetWaveDimUnits(wave, i, units) != 0) return false;
        if (GetWaveDimScale(wave, i, &delta, &offset) != 0) return false;
        appendText(text, size, "\rDim[%d] size =%lld, units = %s,", static_cast<int>(i),
                   static_cast<long long>(sizes[i]), units[0] ? units : "None");
        appendText(text, size, "  Start = %g,  Delta = %g", offset, delta);
    }
    TextHandle note = GetWaveNoteHandle(wave);
    const int32_t noteSize = note ? GetHandleSize(note) : 0;
    if (noteSize > 0) {
        // A short note shows just the dots, never a negative count.
        const int32_t shown = std::max(std::min(noteSize, kNoteShown) - 3, 0);
        appendText(text, size, "\rNote: %.*s...", static_cast<int>(shown), *note);
    }
    return true;
}

void describeFolder(FolderHandle folder, const char* name, char* text, size_t size) {
    int32_t counts[4] = {};
    CountFolderObjects(folder, NODE_VARIABLE, &counts[0]);
    CountFolderObjects(folder, NODE_STRING, &counts[1]);
    CountFolderObjects(folder, NODE_WAVE, &counts[2]);
    CountChildFolders(folder, &counts[3]);
    std::snprintf(text, size, "Data Folder: \"%s\"  ", name);
    static constexpr const char* kLines[4] = {"\r# Variables: %d", "\r# Strings: %d",
                                              "\r# Waves: %d", "\r# Data Folders: %d"};
    for (int i = 0; i < 4; ++i)
        if (counts[i] > 0) appendText(text, size, kLines[i], static_cast<int>(counts[i]));
    if (!counts[0] && !counts[1] && !counts[2] && !counts[3]) appendText(text, size, " Empty");
}

}  // namespace

int itemsList::describeRowAt() {
    const POINT p = cursorIn(treeWindow);
    const int32_t row = rowAt(p.x, p.y);
    if (row < 0) return 1;
    const treeNode* node = nodeAtRow(topRow + row);
    if (!node) return 1;
    FolderHandle folder = nullptr;
    if (FolderFromID(node->data.folderID, &folder) != 0 || !folder) return 1;
    const char* name = node->data.nodeName;
    char text[2048] = "";
    if (node->data.isFolder()) {
        describeFolder(folder, name, text, sizeof text);
    } else {
        int32_t kind = 0;
        FolderObjectValue value{};
        if (FindFolderObject(folder, name, &kind, &value) != 0) return 1;
        switch (kind) {
            case NODE_WAVE:
                if (!describeWave(static_cast<WaveHandle>(value.handle), name, text, sizeof text))
                    return 1;
                break;
            case NODE_VARIABLE:
                if (value.number.numType & 1)
                    std::snprintf(text, sizeof text,
                                  "Variable: \"%s\"  Type: Complex value = (%g, %g)", name,
                                  value.number.real, value.number.imag);
                else
                    std::snprintf(text, sizeof text, "Variable: \"%s\"  value = %g", name,
                                  value.number.real);
                break;
            case NODE_STRING: {
                auto string = static_cast<TextHandle>(value.handle);
                const size_t length =
                    string ? static_cast<size_t>(std::max(GetHandleSize(string), 0)) : 0;
                std::snprintf(text, sizeof text, "String: \"%s\"  value = \"%.*s\"%s", name,
                              static_cast<int>(std::min(length, kStringShown)),
                              string ? *string : "", length > kStringShown ? "..." : "");
                break;
            }
            default: std::snprintf(text, sizeof text, "Unknown object"); break;
        }
    }
    if (browser) browser->showTipAtMouse(text);
    return 1;
}

// ---- type-ahead -------------------------------------------------------------------------------

void itemsList::typeAhead(int32_t character) {
    treeNode* n = typeAheadMatch(character);
    if (!n) return;
    selectTypedNode(n);
    if (browser) browser->enableButtons();
    placeMarker(1);
}

}  // namespace vistrel
