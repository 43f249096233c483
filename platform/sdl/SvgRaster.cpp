#include "platform/sdl/SvgRaster.h"

#include <cairo.h>
#include <dlfcn.h>
#include <librsvg/rsvg.h>

#include <memory>

namespace platform {
namespace {

// librsvg, with cairo and GLib under it, is two dozen libraries more than the window needs: loaded
// only when a sprite first needs rasterising (the raster cache serves the rest), not with the
// window, whose start and memory they would otherwise add to. Loaded once by its Debian soname from
// the system's library folders, and kept for the process's life.
struct SvgLibrary {
    decltype(&rsvg_handle_new_from_file) newFromFile = nullptr;
    decltype(&rsvg_handle_render_document) renderDocument = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;
    decltype(&g_error_free) errorFree = nullptr;
    decltype(&cairo_image_surface_create_for_data) surfaceForData = nullptr;
    decltype(&cairo_create) create = nullptr;
    decltype(&cairo_scale) scale = nullptr;
    decltype(&cairo_destroy) destroy = nullptr;
    decltype(&cairo_surface_flush) surfaceFlush = nullptr;
    decltype(&cairo_surface_destroy) surfaceDestroy = nullptr;
    std::string problem;  // why it could not be loaded; empty when loaded
};

// Finds `name` in the library, or names it in `missing` when it is not there.
template <typename F>
bool Resolve(void* library, const char* name, F& out, std::string& missing) {
    out = reinterpret_cast<F>(dlsym(library, name));
    if (!out) missing = name;
    return out != nullptr;
}

SvgLibrary LoadSvgLibrary() {
    SvgLibrary lib;
    constexpr const char* kSoname = "librsvg-2.so.2";
    void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        lib.problem = std::string("cannot load ") + kSoname + " (" + (why ? why : "?") +
                      "; expected the Debian package librsvg2-2)";
        return lib;
    }
    // cairo and GLib come with librsvg; dlsym looks through the libraries it needs as well.
    std::string missing;
    const bool all =
        Resolve(handle, "rsvg_handle_new_from_file", lib.newFromFile, missing) &&
        Resolve(handle, "rsvg_handle_render_document", lib.renderDocument, missing) &&
        Resolve(handle, "g_object_unref", lib.objectUnref, missing) &&
        Resolve(handle, "g_error_free", lib.errorFree, missing) &&
        Resolve(handle, "cairo_image_surface_create_for_data", lib.surfaceForData, missing) &&
        Resolve(handle, "cairo_create", lib.create, missing) &&
        Resolve(handle, "cairo_scale", lib.scale, missing) &&
        Resolve(handle, "cairo_destroy", lib.destroy, missing) &&
        Resolve(handle, "cairo_surface_flush", lib.surfaceFlush, missing) &&
        Resolve(handle, "cairo_surface_destroy", lib.surfaceDestroy, missing);
    if (!all)
        lib.problem =
            std::string(kSoname) + " has no " + missing + " (expected librsvg 2.52 or later)";
    return lib;
}

const SvgLibrary& Svg() {
    static const SvgLibrary lib = LoadSvgLibrary();
    return lib;
}

struct GObjectUnref {
    void operator()(RsvgHandle* h) const { Svg().objectUnref(h); }
};

std::string TakeError(GError* err, const char* fallback) {
    std::string text = err && err->message ? err->message : fallback;
    if (err) Svg().errorFree(err);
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
    const SvgLibrary& svg = Svg();
    if (!svg.problem.empty()) {
        error = svg.problem;
        return false;
    }
    GError* err = nullptr;
    std::unique_ptr<RsvgHandle, GObjectUnref> handle(svg.newFromFile(path.c_str(), &err));
    if (!handle) {
        error = TakeError(err, "cannot read the file");
        return false;
    }
    out.w = w;
    out.h = h;
    out.argb.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    cairo_surface_t* surface = svg.surfaceForData(reinterpret_cast<unsigned char*>(out.argb.data()),
                                                  CAIRO_FORMAT_ARGB32, w, h, w * 4);
    cairo_t* cr = svg.create(surface);
    const double lw = layoutW > 0 ? layoutW : w, lh = layoutH > 0 ? layoutH : h;
    svg.scale(cr, w / lw, h / lh);
    const RsvgRectangle viewport{0, 0, lw, lh};
    const bool ok = svg.renderDocument(handle.get(), cr, &viewport, &err);
    svg.destroy(cr);
    svg.surfaceFlush(surface);
    svg.surfaceDestroy(surface);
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
