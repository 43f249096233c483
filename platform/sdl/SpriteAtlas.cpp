#include "platform/sdl/SpriteAtlas.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Render.h"
#include "platform/sdl/ShelfPack.h"
#include "platform/sdl/SvgRaster.h"

namespace platform {
namespace {

constexpr int kPadding = 1;

// Pixel size of a sprite drawn at its own size: rounded up, at least one pixel, and never larger
// than a page (a huge sprite is scaled down rather than dropped).
PackSize RasterSize(engine::Vector2 worldSize, float pixelsPerUnit, int maxSide) {
    auto side = [&](float units) {
        return std::clamp(static_cast<int>(std::ceil(units * pixelsPerUnit - 1e-3f)), 1, maxSide);
    };
    return {side(worldSize.x), side(worldSize.y)};
}

SDL_Texture* UploadPage(SDL_Renderer* renderer, const std::vector<uint32_t>& pixels, int w, int h) {
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

}  // namespace

void SpriteAtlas::Release() {
    for (SDL_Texture* t : _pages) SDL_DestroyTexture(t);
    _pages.clear();
    _regions.clear();
    if (_placeholder.texture) SDL_DestroyTexture(_placeholder.texture);
    _placeholder = {};
}

bool SpriteAtlas::MakePlaceholder(SDL_Renderer* renderer) {
    // A 4 × 4 magenta and black checker, scaled with nearest sampling so it stays sharp.
    std::vector<uint32_t> px(16);
    for (int i = 0; i < 16; ++i)
        px[static_cast<size_t>(i)] = ((i / 4 + i % 4) % 2) ? 0xff000000u : 0xffff00ffu;
    _placeholder.texture = UploadPage(renderer, px, 4, 4);
    if (!_placeholder.texture) return false;
    SDL_SetTextureScaleMode(_placeholder.texture, SDL_ScaleModeNearest);
    return true;
}

bool SpriteAtlas::Build(SDL_Renderer* renderer, float pixelsPerUnit, int maxPage) {
    Release();
    _pixelsPerUnit = pixelsPerUnit;
    if (!MakePlaceholder(renderer)) {
        engine::Log::Error(std::string("Cannot create sprite textures: ") + SDL_GetError());
        return false;
    }
    const int count = engine::Sprites::Count();
    std::vector<Raster> rasters(static_cast<size_t>(count));
    std::vector<bool> ok(static_cast<size_t>(count), false);
    std::vector<PackSize> sizes(static_cast<size_t>(count));
    for (int id = 0; id < count; ++id) {
        const auto i = static_cast<size_t>(id);
        sizes[i] = RasterSize(engine::Sprites::Size(id), pixelsPerUnit, maxPage - 2 * kPadding);
        std::string error;
        ok[i] = RasterizeSvg(engine::Sprites::Path(id), sizes[i].w, sizes[i].h, rasters[i], error);
        if (!ok[i]) {
            sizes[i] = {0, 0};  // takes no room on a page
            if (_reported.insert(engine::Sprites::Path(id)).second)
                engine::Log::Error("Sprite " + engine::Sprites::Name(id) + " (" +
                                   engine::Sprites::Path(id) + ") failed to render: " + error +
                                   "; drawing a placeholder");
        }
    }
    const auto placed = ShelfPack(sizes, maxPage, maxPage, kPadding);
    int pages = 0;
    for (auto& p : placed) pages = std::max(pages, p.page + 1);
    // Each page is only as tall as its content, which saves memory on the last, partly used page.
    std::vector<int> pageH(static_cast<size_t>(pages), 1);
    for (int id = 0; id < count; ++id) {
        const auto i = static_cast<size_t>(id);
        auto& h = pageH[static_cast<size_t>(placed[i].page)];
        h = std::max(h, placed[i].y + sizes[i].h + kPadding);
    }
    std::vector<std::vector<uint32_t>> pixels(static_cast<size_t>(pages));
    for (int p = 0; p < pages; ++p)
        pixels[static_cast<size_t>(p)].assign(
            static_cast<size_t>(maxPage) * static_cast<size_t>(pageH[static_cast<size_t>(p)]), 0);
    for (int id = 0; id < count; ++id) {
        const auto i = static_cast<size_t>(id);
        if (!ok[i]) continue;
        auto& page = pixels[static_cast<size_t>(placed[i].page)];
        for (int y = 0; y < sizes[i].h; ++y)
            std::copy_n(rasters[i].argb.begin() + static_cast<long>(y) * sizes[i].w, sizes[i].w,
                        page.begin() + static_cast<long>(placed[i].y + y) * maxPage + placed[i].x);
    }
    for (int p = 0; p < pages; ++p) {
        SDL_Texture* t = UploadPage(renderer, pixels[static_cast<size_t>(p)], maxPage,
                                    pageH[static_cast<size_t>(p)]);
        if (!t) {
            engine::Log::Error(std::string("Cannot create a sprite atlas page: ") + SDL_GetError());
            return false;
        }
        _pages.push_back(t);
    }
    _regions.assign(static_cast<size_t>(count), _placeholder);
    for (int id = 0; id < count; ++id) {
        const auto i = static_cast<size_t>(id);
        if (!ok[i]) continue;
        const float pw = static_cast<float>(maxPage),
                    ph = static_cast<float>(pageH[static_cast<size_t>(placed[i].page)]);
        _regions[i] = {_pages[static_cast<size_t>(placed[i].page)], placed[i].x / pw,
                       placed[i].y / ph, (placed[i].x + sizes[i].w) / pw,
                       (placed[i].y + sizes[i].h) / ph};
    }
    return true;
}

const SpriteAtlas::Region& SpriteAtlas::Get(int sprite) const {
    return sprite >= 0 && sprite < static_cast<int>(_regions.size())
               ? _regions[static_cast<size_t>(sprite)]
               : _placeholder;
}

}  // namespace platform
