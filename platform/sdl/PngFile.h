// PNG files for screenshots and the tests' and tools' image comparisons, through libpng alone:
// the image library SDL offers would load a few dozen codecs' libraries at every start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Writes w × h RGBA pixels (rows top-down) as a PNG file; false with the reason in `error`.
bool WritePngFile(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba,
                  std::string& error);
// Reads a PNG file of at most `maxPixels` pixels as RGBA; false with the reason in `error`.
bool ReadPngFile(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba,
                 std::string& error, long maxPixels = 64L * 1024 * 1024);

}  // namespace platform
