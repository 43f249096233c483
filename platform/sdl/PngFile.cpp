/*
 * Writes and reads whole PNG files as RGBA bytes through libpng's simplified API. Both functions
 * start from a zeroed png_image and return false with a reason on failure. The reader goes in two
 * steps, header first and pixels second, so that the size can be judged in between.
 */
#include "platform/sdl/PngFile.h"

#include <png.h>

#include <cstring>

namespace platform {
namespace {

std::string Reason(const png_image& image, const char* fallback) {
    return image.message[0] ? std::string(image.message) : std::string(fallback);
}

}  // namespace

bool WritePngFile(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba,
                  std::string& error) {
    // libpng gets only a pointer and a row stride, so a short buffer would be read past its end: 2
    // × 3 pixels need exactly 24 bytes.
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
        error = "no pixels to write";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), w * 4, nullptr)) {
        error = Reason(image, "cannot write the file");
        png_image_free(&image);
        return false;
    }
    return true;
}

bool ReadPngFile(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba,
                 std::string& error, long maxPixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = Reason(image, "not a PNG file");
        png_image_free(&image);
        return false;
    }
    // Checked before the buffer is allocated, so a small file that declares huge dimensions costs
    // no memory.
    if (static_cast<long>(image.width) * static_cast<long>(image.height) > maxPixels) {
        error = "is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " pixels (expected at most " + std::to_string(maxPixels) + ")";
        png_image_free(&image);
        return false;
    }
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it.
    image.format = PNG_FORMAT_RGBA;
    // From here the outputs change even if decoding fails, so use them only on true.
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba.data(), w * 4, nullptr)) {
        error = Reason(image, "cannot decode the file");
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace platform
