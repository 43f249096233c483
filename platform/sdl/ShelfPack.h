// Packs sprite rectangles into atlas pages, row by row (a shelf packer): simple, and within a few
// percent of optimal for the game's many small, similar sprites.
#pragma once

#include <vector>

namespace platform {

struct PackSize {
    int w = 0, h = 0;
};

struct PackedRect {
    int page = 0, x = 0, y = 0;
};

// Places every size (each at most pageW × pageH less the padding) on pages of pageW × pageH,
// keeping `padding` clear pixels between neighbours and around the page edge, so linear filtering
// never reads a neighbour. The result is in the order of `sizes`.
std::vector<PackedRect> ShelfPack(const std::vector<PackSize>& sizes, int pageW, int pageH,
                                  int padding);

}  // namespace platform
