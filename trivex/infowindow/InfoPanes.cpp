// The rows of the three panes: filling them from the scene's lists, and
// bringing them in line with the lists in place, so that rows that did not
// change keep their selection and expansion.
#include "TrivexInfo.h"

#include "AttributeList.h"
#include "DisplayList.h"
#include "Item.h"
#include "ObjectList.h"
#include "TrivexErrors.h"

#include <windows.h>

#include <commctrl.h>

#include <initializer_list>
#include <cstring>

namespace trivex {
namespace {

constexpr int kTextSize = 32;

enum RowImage : int { IMAGE_OBJECT = 0, IMAGE_ATTRIBUTE = 1, IMAGE_OPERATION = 2, IMAGE_OTHER = 3 };

int entryImage(const displayListData* entry) {
    switch (entry->entryKind) {
        case ENTRY_OBJECT: return IMAGE_OBJECT;
        case ENTRY_ATTRIBUTE: return IMAGE_ATTRIBUTE;
        case ENTRY_OPERATION: return IMAGE_OPERATION;
        default: return IMAGE_OTHER;
    }
}

HTREEITEM nextRow(HWND pane, HTREEITEM row, UINT how) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(pane, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(row)));
}

HTREEITEM insertRow(HWND pane, HTREEITEM parent, HTREEITEM after, const char* text, int image,
                    void* payload) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = after ? after : TVI_FIRST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = image;
    insert.item.lParam = reinterpret_cast<LPARAM>(payload);
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(pane, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

void deleteRow(HWND pane, HTREEITEM row) {
    SendMessageA(pane, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(row));
}

// Sets the row's text when it differs.
void keepText(HWND pane, HTREEITEM row, const char* text) {
    char current[kTextSize];
    rowText(pane, row, current, sizeof current);
    if (std::strcmp(current, text) == 0) return;
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = row;
    item.pszText = const_cast<char*>(text);
    SendMessageA(pane, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

// One element of a list as a row shows it.
struct rowSource {
    void* payload;
    const char* text;
    int image;
};

// Brings the top-level rows in line with the elements 0 to count - 1,
// walking the rows once: candidate k is the row after the last one kept. A
// candidate that shows element k stays (its text renewed); one that shows
// an element still to come stays where it is and element k gets a new row
// before it; one that shows an element gone or already placed goes, and the
// next row is the candidate. So a removal or an insertion leaves every other
// row as it was. Rows past the list go. kept(row, k) is called for each row
// that ends up showing element k; indexOf(payload) answers an element's
// place in the list, or -1.
template <class Element, class IndexOf, class Kept>
void refreshTopRows(HWND pane, int32_t count, Element element, IndexOf indexOf, Kept kept) {
    HTREEITEM last = nullptr;
    auto after = [&](HTREEITEM row) {
        return row ? nextRow(pane, row, TVGN_NEXT) : nextRow(pane, nullptr, TVGN_ROOT);
    };
    for (int32_t k = 0; k < count; ++k) {
        const rowSource source = element(k);
        HTREEITEM candidate = after(last);
        while (candidate) {
            void* payload = rowPayload(pane, candidate);
            if (payload == source.payload) break;
            if (indexOf(payload) > k) break;
            deleteRow(pane, candidate);
            candidate = after(last);
        }
        if (candidate && rowPayload(pane, candidate) == source.payload) {
            keepText(pane, candidate, source.text);
            last = candidate;
        } else {
            last = insertRow(pane, nullptr, last, source.text, source.image, source.payload);
        }
        kept(last, k);
    }
    // Whatever still follows the last row kept shows nothing of the list.
    for (HTREEITEM r = after(last); r;) {
        HTREEITEM next = nextRow(pane, r, TVGN_NEXT);
        deleteRow(pane, r);
        r = next;
    }
}

// The child rows of an object row in line with its attribute names.
void refreshChildRows(HWND pane, HTREEITEM parent, itemObject* object) {
    const int32_t names = object->objectAttributeCount();
    HTREEITEM child = nextRow(pane, parent, TVGN_CHILD);
    HTREEITEM lastKept = nullptr;
    for (int32_t i = 0; i < names; ++i) {
        char name[kTextSize];
        if (object->objectAttributeName(i, name) != 0) continue;
        if (child) {
            char text[kTextSize];
            rowText(pane, child, text, sizeof text);
            if (std::strcmp(text, name) == 0) {
                lastKept = child;
                child = nextRow(pane, child, TVGN_NEXT);
                continue;
            }
        }
        lastKept = insertRow(pane, parent, lastKept, name, IMAGE_ATTRIBUTE, object);
    }
    // Child rows after the last name go.
    for (HTREEITEM r = lastKept ? nextRow(pane, lastKept, TVGN_NEXT)
                                : nextRow(pane, parent, TVGN_CHILD);
         r;) {
        HTREEITEM next = nextRow(pane, r, TVGN_NEXT);
        deleteRow(pane, r);
        r = next;
    }
}

}  // namespace

HTREEITEM rowParent(HWND pane, HTREEITEM row) {
    return row ? nextRow(pane, row, TVGN_PARENT) : nullptr;
}

void* rowPayload(HWND pane, HTREEITEM row) {
    if (!row) return nullptr;
    TVITEMA item{};
    item.mask = TVIF_PARAM;
    item.hItem = row;
    if (!SendMessageA(pane, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
    return reinterpret_cast<void*>(item.lParam);
}

void rowText(HWND pane, HTREEITEM row, char* buffer, int size) {
    buffer[0] = 0;
    if (!row) return;
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = row;
    item.pszText = buffer;
    item.cchTextMax = size;
    SendMessageA(pane, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

HTREEITEM selectedRow(HWND pane) {
    return nextRow(pane, nullptr, TVGN_CARET);
}

HTREEITEM rowAt(HWND pane, int x, int y) {
    TVHITTESTINFO hit{};
    hit.pt = {x, y};
    auto row = reinterpret_cast<HTREEITEM>(
        SendMessageA(pane, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    return (hit.flags & TVHT_ONITEM) ? row : nullptr;
}

int trivexInfo::rebuildPanes() {
    for (HWND pane : {displayPane, objectPane, attributePane})
        if (pane) SendMessageA(pane, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    targetRow = dropRow = dragRow = nullptr;
    return fillPanes();
}

void trivexInfo::fillDisplayPane() {
    if (!display || !displayPane) return;
    HTREEITEM last = nullptr;
    displayListData* entry = nullptr;
    for (int32_t k = 0; display->getEntry(k, &entry) == 0; ++k)
        last = insertRow(displayPane, nullptr, last, entry->name, entryImage(entry), entry);
}

void trivexInfo::rebuildDisplayPane() {
    if (!displayPane) return;
    SendMessageA(displayPane, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    fillDisplayPane();
}

int trivexInfo::fillPanes() {
    fillDisplayPane();
    if (objects && objectPane) {
        HTREEITEM last = nullptr;
        for (int32_t k = 0; k < objects->count(); ++k) {
            itemObject* object = objects->getAt(k);
            if (!object) break;
            last = insertRow(objectPane, nullptr, last, object->name, IMAGE_OBJECT, object);
            // Every name of the set, also one that names no attribute yet
            // (a macro sets the names before it appends the attributes):
            // the pane shows the set and leaves it as it is.
            refreshChildRows(objectPane, last, object);
        }
    }
    if (attributes && attributePane) {
        HTREEITEM last = nullptr;
        for (int32_t k = 0; k < attributes->count(); ++k) {
            attribute* item = attributes->getAt(k);
            if (!item) {
                updateBits = 0;
                return 1;
            }
            last = insertRow(attributePane, nullptr, last, item->name, IMAGE_ATTRIBUTE, item);
        }
    }
    updateBits = 0;
    return 0;
}

void trivexInfo::refreshDisplayPane() {
    if (!display || !displayPane) return;
    refreshTopRows(
        displayPane, display->count(),
        [&](int32_t k) {
            displayListData* entry = nullptr;
            display->getEntry(k, &entry);
            return rowSource{entry, entry ? entry->name : "",
                             entry ? entryImage(entry) : IMAGE_OTHER};
        },
        [&](void* payload) {
            return display->indexOfEntry(static_cast<displayListData*>(payload));
        },
        [](HTREEITEM, int32_t) {});
}

void trivexInfo::refreshAttributePane() {
    if (!attributes || !attributePane) return;
    refreshTopRows(
        attributePane, attributes->count(),
        [&](int32_t k) {
            attribute* item = attributes->getAt(k);
            return rowSource{item, item ? item->name : "", IMAGE_ATTRIBUTE};
        },
        [&](void* payload) { return positionIn(*attributes, payload); }, [](HTREEITEM, int32_t) {});
    RedrawWindow(attributePane, nullptr, nullptr, RDW_INVALIDATE);
}

void trivexInfo::refreshObjectPane() {
    if (!objects || !objectPane) return;
    refreshTopRows(
        objectPane, objects->count(),
        [&](int32_t k) {
            itemObject* object = objects->getAt(k);
            return rowSource{object, object ? object->name : "", IMAGE_OBJECT};
        },
        [&](void* payload) { return positionIn(*objects, payload); },
        [&](HTREEITEM row, int32_t k) {
            if (itemObject* object = objects->getAt(k)) refreshChildRows(objectPane, row, object);
        });
    InvalidateRect(objectPane, nullptr, TRUE);
}

}  // namespace trivex
