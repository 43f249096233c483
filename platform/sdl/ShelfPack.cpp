#include "platform/sdl/ShelfPack.h"

#include <algorithm>

namespace platform {

std::optional<PackedRect> ShelfPage::Place(PackSize s) {
    if (s.w <= 0 || s.h <= 0 || s.w + 2 * _padding > _w || s.h + 2 * _padding > _h)
        return std::nullopt;
    if (!_started) {
        _x = _y = _padding;
        _shelfH = 0;
        _started = true;
    }
    // A new shelf when this one is full across, or when a much taller rectangle would waste
    // the height above its short neighbours.
    const bool fullAcross = _x + s.w + _padding > _w;
    const bool tooTall = _shelfH > 0 && s.h > 2 * _shelfH && _x > _padding;
    if (fullAcross || tooTall) {
        _x = _padding;
        _y += _shelfH + _padding;
        _shelfH = 0;
    }
    if (_y + s.h + _padding > _h) return std::nullopt;
    const PackedRect placed{_x, _y};
    _x += s.w + _padding;
    _shelfH = std::max(_shelfH, s.h);
    return placed;
}

}  // namespace platform
