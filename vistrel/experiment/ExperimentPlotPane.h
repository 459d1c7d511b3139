// The plot pane of a browsed experiment file: it previews the wave that the
// experiment list has loaded into memory, below the list's tree and level
// with the browser's plot pane. It sends no commands: a wave of a file has
// no place in Vorn's data folders.
#pragma once

#include "PlotPane.h"

#include <cstdint>

namespace vistrel {

class experimentList;
class experimentOwner;

class experimentPlotPane : public plotPane {
public:
    void resize(int32_t dx, int32_t dy) override;
    int doubleClick() override { return 0; }
    int showPane(int32_t info, int32_t flag) override;
    void fitToLayout(int32_t force) override;
    void showObject(const objectDescriptor& descriptor) override;
    // The previewed wave belongs to no data folder: the list's preview is
    // taken as it is.
    void refreshObject() override;

private:
    experimentOwner* browser() const;
    experimentList* list() const;
};

}  // namespace vistrel
