#include "platform/sdl/SpriteAtlas.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "engine/Log.h"
#include "engine/Render.h"
#include "platform/sdl/ShelfPack.h"
#include "platform/sdl/SvgRaster.h"

namespace platform {

struct RasterJob {
    std::string path;
    PackSize size;
    Raster raster;
    bool ok = false;
    bool opaque = false;
    std::string error;
};

namespace {

constexpr int kPadding = 1;
// The drawn-size rasters: at most this many made in one frame (each costs about a millisecond
// per 100,000 pixels), none larger than a 1000 x 1000 cover of the view (a dimming panel passes its
// edges), and this many pixels in all; one not drawn for this many frames is released.
constexpr int kSizedPerFrame = 2;
constexpr long kSizedMaxPixels = 1000L * 1000L;
constexpr long kSizedBudgetPixels = 2'500'000;
constexpr int64_t kSizedIdleFrames = 600;

uint64_t SizedKey(int sprite, int w, int h) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(sprite)) << 32) |
           (static_cast<uint64_t>(w & 0xffff) << 16) | static_cast<uint64_t>(h & 0xffff);
}

bool AllOpaque(const std::vector<uint32_t>& argb) {
    return std::all_of(argb.begin(), argb.end(), [](uint32_t p) { return (p >> 24) == 0xff; });
}
// Opaque sprites at least this many pixels (the sky, full-screen panels) get their own texture.
constexpr int kSolidMinPixels = 256 * 256;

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

// Frees a raster's pixels once they are on a texture: the whole set at once is the atlas again.
void Drop(Raster& raster) {
    std::vector<uint32_t>().swap(raster.argb);
}

// The height of each page: only as tall as its content, which saves memory on the last, partly
// used page.
std::vector<int> PageHeights(const std::vector<RasterJob>& jobs,
                             const std::vector<PackedRect>& placed, const std::vector<bool>& solo) {
    std::vector<int> heights;
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (!jobs[i].ok || solo[i]) continue;
        if (static_cast<size_t>(placed[i].page) >= heights.size())
            heights.resize(static_cast<size_t>(placed[i].page) + 1, 1);
        auto& h = heights[static_cast<size_t>(placed[i].page)];
        h = std::max(h, placed[i].y + jobs[i].size.h + kPadding);
    }
    return heights;
}

// Copies each raster of `page` to its place, freeing the raster as it goes.
std::vector<uint32_t> ComposePage(std::vector<RasterJob>& jobs,
                                  const std::vector<PackedRect>& placed,
                                  const std::vector<bool>& solo, int page, int pageW, int pageH) {
    std::vector<uint32_t> pixels(static_cast<size_t>(pageW) * static_cast<size_t>(pageH), 0);
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (!jobs[i].ok || solo[i] || placed[i].page != page) continue;
        const int w = jobs[i].size.w;
        for (int y = 0; y < jobs[i].size.h; ++y)
            std::copy_n(jobs[i].raster.argb.begin() + static_cast<long>(y) * w, w,
                        pixels.begin() + static_cast<long>(placed[i].y + y) * pageW + placed[i].x);
        Drop(jobs[i].raster);
    }
    return pixels;
}

}  // namespace

// A background build: the jobs its worker rasterises, and whether it is done with them.
struct SpriteAtlas::PendingBuild {
    std::vector<RasterJob> jobs;
    int maxPage = 0;
    Uint32 solidFormat = SDL_PIXELFORMAT_UNKNOWN;
    std::atomic<bool> done{false};
    std::thread worker;
};

SpriteAtlas::SpriteAtlas() = default;

SpriteAtlas::~SpriteAtlas() {
    Release();
}

void SpriteAtlas::Release() {
    if (_pending) {
        _pending->worker.join();  // its rasters are thrown away
        _pending.reset();
    }
    for (SDL_Texture* t : _early) SDL_DestroyTexture(t);
    _early.clear();
    ReleaseSized();
    for (SDL_Texture* t : _pages) SDL_DestroyTexture(t);
    for (SDL_Texture* t : _solo) SDL_DestroyTexture(t);
    _pages.clear();
    _solo.clear();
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
    _placeholder.pixels = {0, 0, 4, 4};
    _placeholder.opaque = true;
    SDL_SetTextureScaleMode(_placeholder.texture, SDL_ScaleModeNearest);
    return true;
}

// What to rasterise: every registered sprite at its size (read on the main thread, where
// sprites are registered).
static std::vector<RasterJob> MakeJobs(float pixelsPerUnit, int maxSide) {
    std::vector<RasterJob> jobs(static_cast<size_t>(engine::Sprites::Count()));
    for (size_t i = 0; i < jobs.size(); ++i) {
        jobs[i].path = engine::Sprites::Path(static_cast<int>(i));
        jobs[i].size =
            RasterSize(engine::Sprites::Size(static_cast<int>(i)), pixelsPerUnit, maxSide);
    }
    return jobs;
}

// Every job rasterised on a few threads: librsvg handles are independent, and this is most of
// the start-up time. Errors come back for the caller to log on its own thread.
static void RasterizeJobs(std::vector<RasterJob>& jobs) {
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            auto& job = jobs[i];
            job.ok = RasterizeSvg(job.path, job.size.w, job.size.h, job.raster, job.error);
            job.opaque = job.ok && AllOpaque(job.raster.argb);
        }
    };
    const unsigned helpers = std::min(std::max(1u, std::thread::hardware_concurrency()), 8u) - 1;
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < helpers && t + 1 < jobs.size(); ++t) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
}

bool SpriteAtlas::Begin(SDL_Renderer* renderer, float pixelsPerUnit) {
    Release();
    _pixelsPerUnit = pixelsPerUnit;
    if (!MakePlaceholder(renderer)) {
        engine::Log::Error(std::string("Cannot create sprite textures: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool SpriteAtlas::Build(SDL_Renderer* renderer, float pixelsPerUnit, int maxPage,
                        Uint32 solidFormat) {
    if (!Begin(renderer, pixelsPerUnit)) return false;
    auto jobs = MakeJobs(pixelsPerUnit, maxPage - 2 * kPadding);
    RasterizeJobs(jobs);
    return Upload(renderer, jobs, maxPage, solidFormat);
}

bool SpriteAtlas::BuildInBackground(SDL_Renderer* renderer, float pixelsPerUnit, int maxPage,
                                    Uint32 solidFormat) {
    if (!Begin(renderer, pixelsPerUnit)) return false;
    _pending = std::make_unique<PendingBuild>();
    _pending->jobs = MakeJobs(pixelsPerUnit, maxPage - 2 * kPadding);
    _pending->maxPage = maxPage;
    _pending->solidFormat = solidFormat;
    _regions.assign(_pending->jobs.size(), _placeholder);
    PendingBuild* pending = _pending.get();
    pending->worker = std::thread([pending] {
        RasterizeJobs(pending->jobs);
        pending->done = true;
    });
    return true;
}

bool SpriteAtlas::Land(SDL_Renderer* renderer) {
    if (!_pending || !_pending->done) return false;
    _pending->worker.join();
    auto pending = std::move(_pending);
    for (SDL_Texture* t : _early) SDL_DestroyTexture(t);
    _early.clear();
    Upload(renderer, pending->jobs, pending->maxPage, pending->solidFormat);
    return true;
}

void SpriteAtlas::Want(SDL_Renderer* renderer, int sprite) {
    if (!_pending || sprite < 0 || sprite >= spriteCount() ||
        _regions[static_cast<size_t>(sprite)].texture != _placeholder.texture)
        return;
    // Drawn before the atlas is ready: rasterised here, on its own, once. A sprite that fails
    // stays the placeholder; the atlas logs it when it lands.
    const RasterJob& job = _pending->jobs[static_cast<size_t>(sprite)];
    Raster raster;
    std::string error;
    if (!RasterizeSvg(job.path, job.size.w, job.size.h, raster, error)) return;
    // With the atlas pages' clear border around it: a turned sprite samples its edge pixels
    // against that border, and a texture of its own would wrap to the opposite edge instead.
    const int w = job.size.w, h = job.size.h, pw = w + 2 * kPadding, ph = h + 2 * kPadding;
    std::vector<uint32_t> padded(static_cast<size_t>(pw) * static_cast<size_t>(ph), 0);
    for (int y = 0; y < h; ++y)
        std::copy_n(raster.argb.begin() + static_cast<long>(y) * w, w,
                    padded.begin() + static_cast<long>(y + kPadding) * pw + kPadding);
    SDL_Texture* t = UploadPage(renderer, padded, pw, ph);
    if (!t) return;
    _early.push_back(t);
    const float fw = static_cast<float>(pw), fh = static_cast<float>(ph);
    _regions[static_cast<size_t>(sprite)] = {t,
                                             kPadding / fw,
                                             kPadding / fh,
                                             (kPadding + w) / fw,
                                             (kPadding + h) / fh,
                                             {kPadding, kPadding, w, h},
                                             AllOpaque(raster.argb)};
}

bool SpriteAtlas::Upload(SDL_Renderer* renderer, std::vector<RasterJob>& jobs, int maxPage,
                         Uint32 solidFormat) {
    std::vector<bool> solo(jobs.size(), false);
    if (solidFormat == SDL_PIXELFORMAT_RGB888)  // the same bytes as ARGB8888, alpha ignored
        for (size_t i = 0; i < jobs.size(); ++i)
            solo[i] = jobs[i].opaque && jobs[i].size.w * jobs[i].size.h >= kSolidMinPixels;
    std::vector<PackSize> sizes;
    for (size_t i = 0; i < jobs.size(); ++i) {
        // A failed or solo sprite takes no room on the pages.
        sizes.push_back(jobs[i].ok && !solo[i] ? jobs[i].size : PackSize{0, 0});
        if (!jobs[i].ok && _reported.insert(jobs[i].path).second)
            engine::Log::Error("Sprite " + engine::Sprites::Name(static_cast<int>(i)) + " (" +
                               jobs[i].path + ") failed to render: " + jobs[i].error +
                               "; drawing a placeholder");
    }
    // The solo sprites first, then one page at a time, each raster freed once it is on a
    // texture and each page's pixels once uploaded: at no time are rasters, pages and textures
    // all held at once.
    _regions.assign(jobs.size(), _placeholder);
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (!jobs[i].ok || !solo[i]) continue;
        const PackSize size = jobs[i].size;
        SDL_Texture* t =
            SDL_CreateTexture(renderer, solidFormat, SDL_TEXTUREACCESS_STATIC, size.w, size.h);
        if (!t) {
            engine::Log::Error(std::string("Cannot create a sprite texture: ") + SDL_GetError());
            return false;
        }
        SDL_UpdateTexture(t, nullptr, jobs[i].raster.argb.data(), size.w * 4);
        Drop(jobs[i].raster);
        _solo.push_back(t);
        _regions[i] = {t, 0, 0, 1, 1, {0, 0, size.w, size.h}, true};
    }
    const auto placed = ShelfPack(sizes, maxPage, maxPage, kPadding);
    const auto heights = PageHeights(jobs, placed, solo);
    for (size_t page = 0; page < heights.size(); ++page) {
        const int pageH = heights[page];
        SDL_Texture* t = UploadPage(
            renderer, ComposePage(jobs, placed, solo, static_cast<int>(page), maxPage, pageH),
            maxPage, pageH);
        if (!t) {
            engine::Log::Error(std::string("Cannot create a sprite atlas page: ") + SDL_GetError());
            return false;
        }
        _pages.push_back(t);
    }
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (!jobs[i].ok || solo[i]) continue;
        const auto& p = placed[i];
        const float pw = static_cast<float>(maxPage),
                    ph = static_cast<float>(heights[static_cast<size_t>(p.page)]);
        const int w = jobs[i].size.w, h = jobs[i].size.h;
        _regions[i] = {_pages[static_cast<size_t>(p.page)],
                       static_cast<float>(p.x) / pw,
                       static_cast<float>(p.y) / ph,
                       static_cast<float>(p.x + w) / pw,
                       static_cast<float>(p.y + h) / ph,
                       {p.x, p.y, w, h},
                       jobs[i].opaque};
    }
    return true;
}

const SpriteAtlas::Region& SpriteAtlas::Get(int sprite) const {
    return sprite >= 0 && sprite < static_cast<int>(_regions.size())
               ? _regions[static_cast<size_t>(sprite)]
               : _placeholder;
}

const SpriteAtlas::Region* SpriteAtlas::Sized(int sprite, int w, int h) const {
    auto it = _sized.find(SizedKey(sprite, w, h));
    return it == _sized.end() ? nullptr : &it->second.region;
}

void SpriteAtlas::AskSized(SDL_Renderer* renderer, int sprite, int w, int h) {
    if (sprite < 0 || sprite >= spriteCount() || w <= 0 || h <= 0 || w > 0xffff || h > 0xffff ||
        static_cast<long>(w) * h > kSizedMaxPixels ||
        _regions[static_cast<size_t>(sprite)].texture == _placeholder.texture)
        return;
    const uint64_t key = SizedKey(sprite, w, h);
    if (auto it = _sized.find(key); it != _sized.end()) {
        it->second.lastFrame = _frame;
        return;
    }
    auto [asked, first] = _asked.try_emplace(key, _frame);
    const bool steady = !first && asked->second == _frame - 1;
    asked->second = _frame;
    if (!steady || _rasterisedThisFrame >= kSizedPerFrame ||
        _sizedPixels + static_cast<long>(w) * h > kSizedBudgetPixels)
        return;
    ++_rasterisedThisFrame;
    Raster raster;
    std::string error;
    const SDL_Rect& own = _regions[static_cast<size_t>(sprite)].pixels;
    if (!RasterizeSvg(engine::Sprites::Path(sprite), w, h, raster, error, own.w, own.h)) return;
    SDL_Texture* t = UploadPage(renderer, raster.argb, w, h);
    if (!t) return;
    _sized[key] = {{t, 0, 0, 1, 1, {0, 0, w, h}, AllOpaque(raster.argb)}, _frame};
    _sizedPixels += static_cast<long>(w) * h;
    _asked.erase(key);
}

bool SpriteAtlas::EndFrame() {
    bool released = false;
    for (auto it = _sized.begin(); it != _sized.end();) {
        if (_frame - it->second.lastFrame < kSizedIdleFrames) {
            ++it;
            continue;
        }
        _sizedPixels -= static_cast<long>(it->second.region.pixels.w) * it->second.region.pixels.h;
        SDL_DestroyTexture(it->second.region.texture);
        it = _sized.erase(it);
        released = true;
    }
    for (auto it = _asked.begin(); it != _asked.end();)
        it = it->second < _frame - 1 ? _asked.erase(it) : std::next(it);
    ++_frame;
    _rasterisedThisFrame = 0;
    return released;
}

void SpriteAtlas::ReleaseSized() {
    for (auto& [key, sized] : _sized) SDL_DestroyTexture(sized.region.texture);
    _sized.clear();
    _asked.clear();
    _sizedPixels = 0;
}

}  // namespace platform
