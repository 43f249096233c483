#include "platform/sdl/SvgRaster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <memory>

namespace platform {
namespace {

struct GObjectUnref {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};

std::string TakeError(GError* err, const char* fallback) {
    std::string text = err && err->message ? err->message : fallback;
    if (err) g_error_free(err);
    return text;
}

uint32_t Unpremultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 0 || a == 255) return p;
    auto channel = [&](int shift) {
        const uint32_t c = (p >> shift) & 0xff;
        return std::min<uint32_t>(255, (c * 255 + a / 2) / a) << shift;
    };
    return (a << 24) | channel(16) | channel(8) | channel(0);
}

}  // namespace

bool RasterizeSvg(const std::string& path, int w, int h, Raster& out, std::string& error,
                  int layoutW, int layoutH) {
    GError* err = nullptr;
    std::unique_ptr<RsvgHandle, GObjectUnref> handle(rsvg_handle_new_from_file(path.c_str(), &err));
    if (!handle) {
        error = TakeError(err, "cannot read the file");
        return false;
    }
    out.w = w;
    out.h = h;
    out.argb.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(out.argb.data()), CAIRO_FORMAT_ARGB32, w, h, w * 4);
    cairo_t* cr = cairo_create(surface);
    const double lw = layoutW > 0 ? layoutW : w, lh = layoutH > 0 ? layoutH : h;
    cairo_scale(cr, w / lw, h / lh);
    const RsvgRectangle viewport{0, 0, lw, lh};
    const bool ok = rsvg_handle_render_document(handle.get(), cr, &viewport, &err);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (!ok) {
        error = TakeError(err, "cannot render the document");
        return false;
    }
    UnpremultiplyAndBleed(out);
    return true;
}

void UnpremultiplyAndBleed(Raster& r) {
    for (auto& p : r.argb) p = Unpremultiply(p);
    // One pass from the original alpha is enough: the sampler reaches at most one pixel out.
    const std::vector<uint32_t> src = r.argb;
    auto at = [&](int x, int y) {
        return src[static_cast<size_t>(y) * static_cast<size_t>(r.w) + static_cast<size_t>(x)];
    };
    auto opaqueNeighbour = [&](int x, int y) -> uint32_t {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < r.w && ny < r.h && (at(nx, ny) >> 24))
                    return at(nx, ny);
            }
        return 0;
    };
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
            if (!(at(x, y) >> 24))
                r.argb[static_cast<size_t>(y) * static_cast<size_t>(r.w) + static_cast<size_t>(x)] =
                    opaqueNeighbour(x, y) & 0x00ffffffu;
}

}  // namespace platform
