// Makes the loaders' projections from the projection classes.
#include "GridProjection.h"

namespace cartulon {

// The projection classes are not linked into this build yet: no projection
// can be made, so a load that asks for one fails cleanly.
std::unique_ptr<GridProjection> MakeGridProjection(int, int, int, int) {
    return nullptr;
}

}  // namespace cartulon
