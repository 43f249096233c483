// Places sprite rectangles on an atlas page as they come, row by row (a shelf packer): simple,
// and close to optimal for the game's many small, similar sprites.
#pragma once

#include <optional>

namespace platform {

struct PackSize {
    int w = 0, h = 0;
};

struct PackedRect {
    int x = 0, y = 0;
};

// One page of w × h pixels. Each rectangle keeps `padding` clear pixels from its neighbours and
// the page's edge, so linear filtering never reads a neighbour.
class ShelfPage {
  public:
    ShelfPage(int w, int h, int padding) : _w(w), _h(h), _padding(padding) {}
    // Where a rectangle of `size` goes, or nothing when the page has no room left for it. A
    // rectangle taller than the open shelf starts a new one unless it fits beside its peers.
    std::optional<PackedRect> Place(PackSize size);

  private:
    int _w, _h, _padding;
    int _x = 0, _y = 0, _shelfH = 0;
    bool _started = false;
};

}  // namespace platform
