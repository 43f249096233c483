#include "platform/sdl/SpriteAtlas.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/Log.h"
#include "engine/Render.h"
#include "platform/sdl/SvgRaster.h"

namespace platform {

namespace {

constexpr int kPadding = 1;
// The drawn-size rasters: at most this many made in one frame (each costs about a millisecond
// per 100,000 pixels unless the cache has it), none larger than a 1000 x 1000 cover of the view
// (a dimming panel passes its edges), and this many pixels in all (6 MiB); one not drawn for
// this many frames (two seconds of motion: an animation's passing sizes) is released.
constexpr int kSizedPerFrame = 2;
constexpr long kSizedMaxPixels = 1000L * 1000L;
constexpr long kSizedBudgetPixels = 1'500'000;
constexpr int64_t kSizedIdleFrames = 120;
// Frames in a row a drawn size must be asked for before it gets its raster. An easing's slow
// end holds a size for a frame or two, so some sizes of an animation are made too; the raster
// cache makes them cheap after the first run.
constexpr int64_t kSteadyFrames = 2;
// A sprite not drawn for this many presented frames (five seconds of motion) goes: a scene
// that does not draw it has run for a while. The cache makes it again in well under a
// millisecond if it comes back.
constexpr int64_t kIdleFrames = 300;
constexpr int64_t kIdleCheckFrames = 30;
// A page whose sprites in use cover less than this share of its used area is emptied, its
// sprites read again from the cache onto the open page when next drawn.
constexpr float kSparsePage = 0.25f;
// Opaque sprites at least this many pixels (the sky, full-screen panels) get their own texture.
constexpr int kSolidMinPixels = 256 * 256;
// Sprites at least this many pixels know their opaque interior (see Region::inner): finding it
// costs a pass over the raster, worth it only for covers and panels.
constexpr long kInteriorMinPixels = 256 * 256;

uint64_t SizedKey(int sprite, int w, int h) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(sprite)) << 32) |
           (static_cast<uint64_t>(w & 0xffff) << 16) | static_cast<uint64_t>(h & 0xffff);
}

bool AllOpaque(const std::vector<uint32_t>& argb) {
    return std::all_of(argb.begin(), argb.end(), [](uint32_t p) { return (p >> 24) == 0xff; });
}

// Pixel size of a sprite drawn at its own size: rounded up, at least one pixel, and never larger
// than a page (a huge sprite is scaled down rather than dropped).
PackSize RasterSize(engine::Vector2 worldSize, float pixelsPerUnit, int maxSide) {
    auto side = [&](float units) {
        return std::clamp(static_cast<int>(std::ceil(units * pixelsPerUnit - 1e-3f)), 1, maxSide);
    };
    return {side(worldSize.x), side(worldSize.y)};
}

SDL_Texture* MakeTexture(SDL_Renderer* renderer, Uint32 format, int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

SDL_Texture* UploadTexture(SDL_Renderer* renderer, const std::vector<uint32_t>& pixels, int w,
                           int h) {
    SDL_Texture* t = MakeTexture(renderer, SDL_PIXELFORMAT_ARGB8888, w, h);
    if (t) SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
    return t;
}

// The raster with a clear border of kPadding pixels: a turned sprite samples its edge pixels
// against that border, and a texture of its own would wrap to the opposite edge instead.
std::vector<uint32_t> Padded(const Raster& r) {
    const int pw = r.w + 2 * kPadding;
    std::vector<uint32_t> out(static_cast<size_t>(pw) * static_cast<size_t>(r.h + 2 * kPadding), 0);
    for (int y = 0; y < r.h; ++y)
        std::copy_n(r.argb.begin() + static_cast<long>(y) * r.w, r.w,
                    out.begin() + static_cast<long>(y + kPadding) * pw + kPadding);
    return out;
}

// Threads that make a frame's new sprites together (Prepare), the calling one among them.
constexpr unsigned kPrepareThreads = 4;

// A large rectangle of `r` in which every pixel is opaque, grown from the centre's row and
// column and shrunk until nothing in it lets the background through (a rounded panel: all but
// its corners and rim). Empty for small or hollow rasters.
SDL_Rect OpaqueInterior(const Raster& r) {
    if (static_cast<long>(r.w) * r.h < kInteriorMinPixels) return {0, 0, 0, 0};
    auto see = [&](int x, int y) {
        return (r.argb[static_cast<size_t>(y) * static_cast<size_t>(r.w) +
                       static_cast<size_t>(x)] >>
                24) != 0xff;
    };
    // Counts of pixels that are not opaque, summed over every rectangle from the top left.
    const size_t stride = static_cast<size_t>(r.w) + 1;
    std::vector<uint32_t> sums(stride * (static_cast<size_t>(r.h) + 1), 0);
    for (int y = 0; y < r.h; ++y) {
        uint32_t row = 0;
        for (int x = 0; x < r.w; ++x) {
            row += see(x, y) ? 1 : 0;
            sums[(static_cast<size_t>(y) + 1) * stride + static_cast<size_t>(x) + 1] =
                sums[static_cast<size_t>(y) * stride + static_cast<size_t>(x) + 1] + row;
        }
    }
    auto clear = [&](int x0, int y0, int x1, int y1) {
        auto at = [&](int x, int y) {
            return sums[static_cast<size_t>(y) * stride + static_cast<size_t>(x)];
        };
        return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0) == 0;
    };
    const int cx = r.w / 2, cy = r.h / 2;
    if (see(cx, cy)) return {0, 0, 0, 0};
    int x0 = cx, x1 = cx + 1, y0 = cy, y1 = cy + 1;
    while (x0 > 0 && !see(x0 - 1, cy)) --x0;
    while (x1 < r.w && !see(x1, cy)) ++x1;
    while (y0 > 0 && !see(cx, y0 - 1)) --y0;
    while (y1 < r.h && !see(cx, y1)) ++y1;
    while (x1 > x0 && y1 > y0 && !clear(x0, y0, x1, y1)) ++x0, ++y0, --x1, --y1;
    if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The interior of `r` placed at (x, y) of its texture.
SDL_Rect InteriorAt(const Raster& r, bool opaque, int x, int y) {
    SDL_Rect inner = opaque ? SDL_Rect{0, 0, r.w, r.h} : OpaqueInterior(r);
    if (inner.w > 0) inner.x += x, inner.y += y;
    return inner;
}

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace

// An atlas page: its texture, the packer of its free room, and how much of it is in use.
struct SpriteAtlas::Page {
    SDL_Texture* texture = nullptr;
    ShelfPage shelf;
    int live = 0;
    long livePixels = 0, usedPixels = 0;
};

// A sprite: its raster size, and where its pixels are while it has any.
struct SpriteAtlas::Slot {
    PackSize size;
    Region region;
    bool resident = false, failed = false;
    int page = -1;               // its page, or -1 with a texture of its own (or none)
    SDL_Texture* own = nullptr;  // that texture
    int64_t lastFrame = 0;
    long area = 0;  // on its page, padding included
};

SpriteAtlas::SpriteAtlas(std::string cacheFolder) : _cache(std::move(cacheFolder)) {}

SpriteAtlas::~SpriteAtlas() {
    Release();
}

void SpriteAtlas::Release() {
    ReleaseSized();
    _ready.clear();
    for (Slot& slot : _slots)
        if (slot.own) SDL_DestroyTexture(slot.own);
    for (auto& page : _pages)
        if (page) SDL_DestroyTexture(page->texture);
    _pages.clear();
    _openPage = -1;
    _slots.clear();
    if (_placeholder.texture) SDL_DestroyTexture(_placeholder.texture);
    _placeholder = {};
}

bool SpriteAtlas::MakePlaceholder(SDL_Renderer* renderer) {
    // A 4 × 4 magenta and black checker, scaled with nearest sampling so it stays sharp.
    std::vector<uint32_t> px(16);
    for (int i = 0; i < 16; ++i)
        px[static_cast<size_t>(i)] = ((i / 4 + i % 4) % 2) ? 0xff000000u : 0xffff00ffu;
    _placeholder.texture = UploadTexture(renderer, px, 4, 4);
    if (!_placeholder.texture) return false;
    _placeholder.pixels = {0, 0, 4, 4};
    _placeholder.opaque = true;
    SDL_SetTextureScaleMode(_placeholder.texture, SDL_ScaleModeNearest);
    return true;
}

bool SpriteAtlas::Build(SDL_Renderer* renderer, float pixelsPerUnit, int maxPage,
                        Uint32 solidFormat) {
    Release();
    _renderer = renderer;
    _pixelsPerUnit = pixelsPerUnit;
    _solidFormat = solidFormat;
    _rasterMs = 0;
    // Pages of about the view's width: a scene's sprites fill a few, and a page left with only
    // a few sprites in use costs little.
    int side = 256;
    while (side < maxPage && static_cast<float>(side) < pixelsPerUnit * 6.f) side *= 2;
    _pageSide = std::min(side, maxPage);
    if (!MakePlaceholder(renderer)) {
        engine::Log::Error(std::string("Cannot create sprite textures: ") + SDL_GetError());
        return false;
    }
    _maxSide = maxPage - 2 * kPadding;
    // Each sprite's size is read from its file when it is first drawn, not all at once here.
    _slots.assign(static_cast<size_t>(engine::Sprites::Count()), Slot{});
    for (Slot& slot : _slots) slot.region = _placeholder;
    return true;
}

PackSize SpriteAtlas::RasterSizeOf(int sprite) {
    if (sprite < 0 || sprite >= spriteCount()) return {4, 4};
    Slot& slot = _slots[static_cast<size_t>(sprite)];
    if (slot.size.w == 0)
        slot.size = RasterSize(engine::Sprites::Size(sprite), _pixelsPerUnit, _maxSide);
    return slot.size;
}

bool SpriteAtlas::Failed(int sprite) const {
    return sprite < 0 || sprite >= spriteCount() || _slots[static_cast<size_t>(sprite)].failed;
}

bool SpriteAtlas::Made(int sprite) const {
    return sprite < 0 || sprite >= spriteCount() || _slots[static_cast<size_t>(sprite)].resident;
}

int SpriteAtlas::spriteCount() const {
    return static_cast<int>(_slots.size());
}

int SpriteAtlas::pageCount() const {
    return static_cast<int>(
        std::count_if(_pages.begin(), _pages.end(), [](const auto& p) { return p != nullptr; }));
}

int SpriteAtlas::residentCount() const {
    return static_cast<int>(std::count_if(_slots.begin(), _slots.end(),
                                          [](const Slot& s) { return s.resident && !s.failed; }));
}

std::string SpriteAtlas::KeyOf(int sprite, int w, int h) {
    const std::string& path = engine::Sprites::Path(sprite);
    auto [known, added] = _keys.try_emplace(path);
    if (added) known->second = _cache.enabled() ? RasterCache::ContentKey(path) : std::string();
    // A drawn size other than the sprite's own is its own picture stretched (laid out at the
    // own size): that size is part of what the raster is, so part of its key.
    const PackSize own = RasterSizeOf(sprite);
    if (known->second.empty() || (own.w == w && own.h == h)) return known->second;
    return RasterCache::Derive(known->second, std::to_string(own.w) + "x" + std::to_string(own.h));
}

bool SpriteAtlas::ReadOrRasterise(int sprite, const std::string& key, int w, int h, Raster& out,
                                  std::string& error) {
    if (!key.empty() && _cache.Load(key, w, h, out)) return true;
    const std::string& path = engine::Sprites::Path(sprite);
    const PackSize own = _slots[static_cast<size_t>(sprite)].size;
    const bool ok = own.w != w || own.h != h ? RasterizeSvg(path, w, h, out, error, own.w, own.h)
                                             : RasterizeSvg(path, w, h, out, error);
    if (ok && !key.empty()) {
        const std::lock_guard<std::mutex> lock(_storing);
        _cache.Store(key, out);
    }
    return ok;
}

bool SpriteAtlas::MakeRaster(int sprite, int w, int h, Raster& out, std::string& error) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = ReadOrRasterise(sprite, KeyOf(sprite, w, h), w, h, out, error);
    _rasterMs += MsSince(start);
    return ok;
}

SpriteAtlas::Ready SpriteAtlas::MakeReady(int sprite, const std::string& key) {
    const auto start = std::chrono::steady_clock::now();
    const PackSize size = _slots[static_cast<size_t>(sprite)].size;
    Ready ready;
    ready.ok = ReadOrRasterise(sprite, key, size.w, size.h, ready.raster, ready.error);
    if (ready.ok) {
        Raster& r = ready.raster;
        ready.opaque = AllOpaque(r.argb);
        // A large opaque sprite in the window's own format: copied onto the window it is a
        // plain memory copy, and it needs no border (it is never turned).
        ready.solid =
            ready.opaque && _solidFormat == SDL_PIXELFORMAT_RGB888 && r.w * r.h >= kSolidMinPixels;
        ready.inner = ready.opaque ? SDL_Rect{0, 0, r.w, r.h} : OpaqueInterior(r);
        if (!ready.solid) r.argb = Padded(r);
    }
    ready.ms = MsSince(start);
    return ready;
}

void SpriteAtlas::Prepare(const std::vector<int>& sprites) {
    std::vector<int> jobs;
    std::vector<std::string> keys;
    for (int sprite : sprites) {
        if (sprite < 0 || sprite >= spriteCount()) continue;
        const Slot& slot = _slots[static_cast<size_t>(sprite)];
        if (slot.resident || slot.failed || _ready.count(sprite) ||
            std::find(jobs.begin(), jobs.end(), sprite) != jobs.end())
            continue;
        const PackSize size = RasterSizeOf(sprite);
        keys.push_back(KeyOf(sprite, size.w, size.h));
        jobs.push_back(sprite);
    }
    if (jobs.size() < 2) return;  // Use makes a single one as fast itself
    std::vector<Ready> made(jobs.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) made[i] = MakeReady(jobs[i], keys[i]);
    };
    const auto start = std::chrono::steady_clock::now();
    const unsigned helpers =
        std::min<unsigned>({std::max(1u, std::thread::hardware_concurrency()), kPrepareThreads,
                            static_cast<unsigned>(jobs.size())});
    {
        std::vector<std::jthread> threads;
        for (unsigned t = 1; t < helpers; ++t) threads.emplace_back(work);
        work();
    }  // the threads end here
    for (size_t i = 0; i < jobs.size(); ++i) _ready.emplace(jobs[i], std::move(made[i]));
    _rasterMs += MsSince(start);
}

const SpriteAtlas::Region& SpriteAtlas::Use(SDL_Renderer* renderer, int sprite) {
    if (sprite < 0 || sprite >= spriteCount()) return _placeholder;
    Slot& slot = _slots[static_cast<size_t>(sprite)];
    slot.lastFrame = _frame;
    if (slot.resident) return slot.region;
    slot.resident = true;
    Ready ready;
    if (auto made = _ready.find(sprite); made != _ready.end()) {
        ready = std::move(made->second);
        _ready.erase(made);
    } else {
        const PackSize size = RasterSizeOf(sprite);
        ready = MakeReady(sprite, KeyOf(sprite, size.w, size.h));
        _rasterMs += ready.ms;
    }
    if (ready.ok && Place(renderer, slot, ready)) return slot.region;
    slot.failed = true;
    slot.region = _placeholder;
    const std::string& path = engine::Sprites::Path(sprite);
    if (!ready.error.empty() && _reported.insert(path).second)
        engine::Log::Error("Sprite " + engine::Sprites::Name(sprite) + " (" + path +
                           ") failed to render: " + ready.error + "; drawing a placeholder");
    return slot.region;
}

bool SpriteAtlas::Place(SDL_Renderer* renderer, Slot& slot, const Ready& ready) {
    const Raster& raster = ready.raster;
    const int w = raster.w, h = raster.h;
    const bool opaque = ready.opaque;
    auto innerAt = [&](int x, int y) {
        SDL_Rect inner = ready.inner;
        if (inner.w > 0) inner.x += x, inner.y += y;
        return inner;
    };
    if (ready.solid) {
        SDL_Texture* t = MakeTexture(renderer, _solidFormat, w, h);
        if (!t) return false;
        SDL_UpdateTexture(t, nullptr, raster.argb.data(), w * 4);
        slot.own = t;
        slot.page = -1;
        slot.region = {t, 0, 0, 1, 1, {0, 0, w, h}, true, {0, 0, w, h}};
        return true;
    }
    const std::vector<uint32_t>& padded = raster.argb;
    const int pw = w + 2 * kPadding, ph = h + 2 * kPadding;
    std::optional<PackedRect> at;
    if (pw <= _pageSide && ph <= _pageSide) {
        if (_openPage >= 0) at = _pages[static_cast<size_t>(_openPage)]->shelf.Place({w, h});
        if (!at) {
            auto page = std::make_unique<Page>(
                Page{MakeTexture(renderer, SDL_PIXELFORMAT_ARGB8888, _pageSide, _pageSide),
                     ShelfPage(_pageSide, _pageSide, kPadding)});
            if (!page->texture) {
                engine::Log::Error(std::string("Cannot create a sprite atlas page: ") +
                                   SDL_GetError());
                return false;
            }
            auto free = std::find(_pages.begin(), _pages.end(), nullptr);
            _openPage = static_cast<int>(free - _pages.begin());
            if (free == _pages.end())
                _pages.push_back(std::move(page));
            else
                *free = std::move(page);
            at = _pages[static_cast<size_t>(_openPage)]->shelf.Place({w, h});
        }
    }
    if (!at) {  // larger than a page: a texture of its own, with the same clear border
        SDL_Texture* t = UploadTexture(renderer, padded, pw, ph);
        if (!t) return false;
        slot.own = t;
        slot.page = -1;
        const float fw = static_cast<float>(pw), fh = static_cast<float>(ph);
        slot.region = {t,
                       kPadding / fw,
                       kPadding / fh,
                       (kPadding + w) / fw,
                       (kPadding + h) / fh,
                       {kPadding, kPadding, w, h},
                       opaque,
                       innerAt(kPadding, kPadding)};
        return true;
    }
    Page& page = *_pages[static_cast<size_t>(_openPage)];
    const SDL_Rect cell{at->x - kPadding, at->y - kPadding, pw, ph};
    SDL_UpdateTexture(page.texture, &cell, padded.data(), pw * 4);
    slot.page = _openPage;
    slot.area = static_cast<long>(pw) * ph;
    ++page.live;
    page.livePixels += slot.area;
    page.usedPixels += slot.area;
    const float side = static_cast<float>(_pageSide);
    slot.region = {page.texture,
                   static_cast<float>(at->x) / side,
                   static_cast<float>(at->y) / side,
                   static_cast<float>(at->x + w) / side,
                   static_cast<float>(at->y + h) / side,
                   {at->x, at->y, w, h},
                   opaque,
                   innerAt(at->x, at->y)};
    return true;
}

void SpriteAtlas::Evict(Slot& slot) {
    if (slot.own) SDL_DestroyTexture(slot.own);
    slot.own = nullptr;
    if (slot.page >= 0) {
        auto& page = _pages[static_cast<size_t>(slot.page)];
        --page->live;
        page->livePixels -= slot.area;
        if (page->live == 0) {
            SDL_DestroyTexture(page->texture);
            page.reset();
            if (_openPage == slot.page) _openPage = -1;
        }
    }
    slot.page = -1;
    slot.area = 0;
    slot.resident = false;
    slot.region = _placeholder;
    slot.region.pixels = {0, 0, slot.size.w, slot.size.h};
}

bool SpriteAtlas::ReleaseIdle() {
    bool released = false;
    for (Slot& slot : _slots)
        if (slot.resident && !slot.failed && _frame - slot.lastFrame >= kIdleFrames) {
            Evict(slot);
            released = true;
        }
    // Without a cache on disk a sprite in use would be rasterised again: only idle ones go.
    if (!_cache.enabled()) return released;
    for (size_t p = 0; p < _pages.size(); ++p) {
        const auto& page = _pages[p];
        if (!page || static_cast<int>(p) == _openPage ||
            static_cast<float>(page->livePixels) >=
                kSparsePage * static_cast<float>(page->usedPixels))
            continue;
        for (Slot& slot : _slots)
            if (slot.resident && slot.page == static_cast<int>(p)) Evict(slot);
        released = true;
    }
    return released;
}

const SpriteAtlas::Region* SpriteAtlas::Sized(int sprite, int w, int h) const {
    auto it = _sized.find(SizedKey(sprite, w, h));
    return it == _sized.end() ? nullptr : &it->second.region;
}

void SpriteAtlas::AskSized(SDL_Renderer* renderer, int sprite, int w, int h) {
    if (Failed(sprite) || w <= 0 || h <= 0 || w > 0xffff || h > 0xffff ||
        static_cast<long>(w) * h > kSizedMaxPixels)
        return;
    const uint64_t key = SizedKey(sprite, w, h);
    if (auto it = _sized.find(key); it != _sized.end()) {
        it->second.lastFrame = _frame;
        return;
    }
    auto [asked, first] = _asked.try_emplace(key, Asked{_frame, _frame});
    if (!first && asked->second.last != _frame - 1) asked->second.since = _frame;
    asked->second.last = _frame;
    const bool steady = _frame - asked->second.since >= kSteadyFrames - 1;
    if (!steady || _sizedPixels + static_cast<long>(w) * h > kSizedBudgetPixels) return;
    if (_rasterisedThisFrame >= kSizedPerFrame) {
        _deferred = true;  // next frame
        return;
    }
    ++_rasterisedThisFrame;
    Raster raster;
    std::string error;
    if (!MakeRaster(sprite, w, h, raster, error)) return;
    SDL_Texture* t = UploadTexture(renderer, raster.argb, w, h);
    if (!t) return;
    const bool opaque = AllOpaque(raster.argb);
    _sized[key] = {{t, 0, 0, 1, 1, {0, 0, w, h}, opaque, InteriorAt(raster, opaque, 0, 0)}, _frame};
    _sizedPixels += static_cast<long>(w) * h;
    _asked.erase(key);
}

bool SpriteAtlas::EndFrame() {
    _ready.clear();  // made for a frame that did not draw it after all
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
        it = it->second.last < _frame - 1 ? _asked.erase(it) : std::next(it);
    if (_frame % kIdleCheckFrames == 0 && ReleaseIdle()) released = true;
    ++_frame;
    _rasterisedThisFrame = 0;
    _deferredLastFrame = _deferred;
    _deferred = false;
    return released;
}

bool SpriteAtlas::Settling() const {
    return std::any_of(_asked.begin(), _asked.end(),
                       [&](const auto& entry) {
                           const Asked& a = entry.second;
                           return a.last == _frame - 1 && _frame - a.since < kSteadyFrames;
                       }) ||
           _deferredLastFrame;
}

void SpriteAtlas::ReleaseSized() {
    for (auto& [key, sized] : _sized) SDL_DestroyTexture(sized.region.texture);
    _sized.clear();
    _asked.clear();
    _sizedPixels = 0;
}

}  // namespace platform
