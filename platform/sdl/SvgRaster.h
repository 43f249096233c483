// Turns an SVG file into straight-alpha pixels for upload (librsvg + cairo). cairo gives
// premultiplied pixels; SDL's portable blend mode wants straight ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct Raster {
    int w = 0, h = 0;
    std::vector<uint32_t> argb;  // 0xAARRGGBB, straight alpha, rows top-down
};

// Renders the whole document scaled into w × h pixels, laid out as in a layoutW × layoutH
// picture (0: w × h) that is then stretched to w × h: a sprite's raster at a drawn size other
// than its own is its own picture stretched, not the document fitted again with its aspect kept.
// On failure returns false and sets `error`.
bool RasterizeSvg(const std::string& path, int w, int h, Raster& out, std::string& error,
                  int layoutW = 0, int layoutH = 0);

// Premultiplied to straight alpha in place. Fully transparent pixels take the colour of an opaque
// neighbour, so linear filtering at a sprite's edge does not blend in black.
void UnpremultiplyAndBleed(Raster& r);

}  // namespace platform
