// The info pane of a browsed experiment file: a second rich-edit text below
// the experiment list that describes the object the list has loaded into
// memory for it. Everything in it is a label: it edits nothing, takes no
// paste and has no Cancel or Accept buttons.
#pragma once

#include "InfoPane.h"

#include <cstdint>

namespace vistrel {

class experimentList;
class experimentOwner;

class experimentInfoPane : public infoPane {
public:
    experimentInfoPane();

    void draw() override;
    void update() override { draw(); }
    int idle() override;
    void activate() override {}
    int paste() override { return 0; }
    // Shown, it stands below the experiment list's tree, as high as the
    // browser's info pane.
    void setShown(int32_t shown, int32_t option) override;
    void placeButtons() override {}
    int describe(textPieces& text) override;
    void toggleStats() override;
    // The previewed object belongs to no data folder: nothing to look up.
    void refreshWave() override {}
    void numberTypeMenu(POINT) override {}

protected:
    // Everything is written as labels: nothing of the file can be edited.
    void appendField(textPieces& text, const char* value) override { text.label(value); }
    void appendNote(textPieces& text, const char* note, int32_t length) override {
        text.label(note, length);
    }
    std::string dimensionLabel(int32_t dimension) const override;
    const char* noDimensionsLine() const override { return "Dim[0]: 0\r\n"; }

private:
    // The described object's handles belong to the list, which releases
    // them whenever it loads another preview: the pane takes them again
    // from the list, or forgets an object the list no longer holds.
    void followPreview();
    experimentOwner* browser() const;
    experimentList* list() const;
};

}  // namespace vistrel
