#include "platform/sdl/ShelfPack.h"

#include <algorithm>
#include <numeric>

namespace platform {

std::vector<PackedRect> ShelfPack(const std::vector<PackSize>& sizes, int pageW, int pageH,
                                  int padding) {
    std::vector<PackedRect> placed(sizes.size());
    // Tallest first, so each shelf wastes little height above its shorter neighbours.
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return sizes[a].h > sizes[b].h; });

    int page = 0, x = padding, y = padding, shelfH = 0;
    for (size_t i : order) {
        const PackSize s = sizes[i];
        if (x + s.w + padding > pageW) {  // next shelf
            x = padding;
            y += shelfH + padding;
            shelfH = 0;
        }
        if (y + s.h + padding > pageH) {  // next page
            ++page;
            x = y = padding;
            shelfH = 0;
        }
        placed[i] = {page, x, y};
        x += s.w + padding;
        shelfH = std::max(shelfH, s.h);
    }
    return placed;
}

}  // namespace platform
