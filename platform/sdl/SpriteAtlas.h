// The sprites as GPU textures: each registered SVG rasterised at the game view's scale the first
// time it is drawn (or read from the raster cache on disk), packed into atlas pages as it comes,
// and released once it has not been drawn for a while; and the checker placeholder drawn for a
// missing sprite.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/RasterCache.h"
#include "platform/sdl/ShelfPack.h"

namespace platform {

class SpriteAtlas {
  public:
    struct Region {
        SDL_Texture* texture = nullptr;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        SDL_Rect pixels{0, 0, 1, 1};  // the same place in texture pixels, for copies
        // Every pixel fully covered: the sprite can be copied without blending.
        bool opaque = false;
        // A part of `pixels` in which every pixel is fully covered (large sprites only; empty
        // otherwise): a dimming cover tinted black draws as a plain fill there.
        SDL_Rect inner{0, 0, 0, 0};
    };

    // `cacheFolder`: where rasters are kept between runs (RasterCache); empty for none.
    explicit SpriteAtlas(std::string cacheFolder = {});
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;
    ~SpriteAtlas();

    // Starts over at `pixelsPerUnit` for every registered sprite, on pages of at most maxPage
    // pixels: the old textures go, and nothing is rasterised until it is drawn. False when the
    // renderer cannot make textures at all.
    // A large opaque sprite gets a texture of its own in `solidFormat` when that is given (a
    // 32-bit format without alpha, SDL_PIXELFORMAT_RGB888): copied onto a window of the same
    // format it is a plain memory copy.
    bool Build(SDL_Renderer* renderer, float pixelsPerUnit, int maxPage,
               Uint32 solidFormat = SDL_PIXELFORMAT_UNKNOWN);
    // The sprite's region, made now when it has none: read from the cache or rasterised (a
    // sprite that fails to render is logged once per file and drawn as the placeholder). The
    // placeholder's for kMissing or unknown sprites. Counts as a use this frame.
    const Region& Use(SDL_Renderer* renderer, int sprite);
    // Makes the pixels of those of `sprites` that have none yet, several at once on a few
    // threads that end before it returns, so that the Use calls of this frame only put them on
    // their pages: a scene's first frame reads or rasterises dozens of sprites, each on its own.
    // What this frame does not use is dropped when it ends.
    void Prepare(const std::vector<int>& sprites);
    // The pixel size of the sprite's own raster, whether it is made yet or not.
    PackSize RasterSizeOf(int sprite);
    // Whether the sprite is known not to render (drawn as the placeholder).
    bool Failed(int sprite) const;
    // Whether the sprite's pixels are on a page (or failed): Use costs nothing then.
    bool Made(int sprite) const;
    float pixelsPerUnit() const { return _pixelsPerUnit; }
    int pageCount() const;
    int spriteCount() const;
    int residentCount() const;
    // Milliseconds spent reading or rasterising sprites since the last Build.
    double rasterMs() const { return _rasterMs; }
    void Release();

    // A sprite drawn unrotated at a pixel size other than its raster's (a button's plate, a
    // popup's panel, a star at the size of its slot) would be stretched by every copy, and a
    // stretched copy cannot be clipped exactly, so a partial frame over it draws it whole.
    // Asked for the same size on two frames in a row, the sprite is rasterised at that size and
    // copied as it is from then on; sizes that change every frame (a bounce) stay stretched.
    // The region at that size, or null when there is none (yet).
    const Region* Sized(int sprite, int w, int h) const;
    // Counts this frame's ask for `sprite` at w × h and rasterises it when it is steady.
    void AskSized(SDL_Renderer* renderer, int sprite, int w, int h);
    // Ends a frame: releases what was not drawn lately. True when textures were released.
    bool EndFrame();
    int sizedCount() const { return static_cast<int>(_sized.size()); }
    // Whether a size asked for in the frame just ended is on its way to a raster: the frames
    // must go on (drawing nothing new) until it gets one, even when nothing moves any more.
    bool Settling() const;

  private:
    struct Page;
    struct Slot;
    // A sprite's raster with what Place needs of it worked out.
    struct Ready {
        bool ok = false;
        std::string error;  // why it could not be made
        Raster raster;      // with a clear border of kPadding pixels unless `solid`
        bool opaque = false;
        bool solid = false;          // opaque and large: a texture of its own, without border
        SDL_Rect inner{0, 0, 0, 0};  // its opaque interior, in unpadded raster pixels
        double ms = 0;               // spent making it
    };
    bool MakePlaceholder(SDL_Renderer* renderer);
    // The cache key of the sprite's raster at w × h (empty without a cache). Main thread only.
    std::string KeyOf(int sprite, int w, int h);
    // The sprite's pixels at w × h from the cache or, failing that, from its SVG (then cached).
    bool MakeRaster(int sprite, int w, int h, struct Raster& out, std::string& error);
    // MakeRaster's work, given the key: safe on any thread.
    bool ReadOrRasterise(int sprite, const std::string& key, int w, int h, Raster& out,
                         std::string& error);
    // The sprite's raster at its own size with what Place needs worked out: safe on any thread
    // once RasterSizeOf and KeyOf have been asked for the sprite on the main thread.
    Ready MakeReady(int sprite, const std::string& key);
    // Puts a made raster on a page (or a texture of its own) and fills the slot's region.
    bool Place(SDL_Renderer* renderer, Slot& slot, const Ready& ready);
    void Evict(Slot& slot);
    // Releases sprites not drawn for a while, and the pages left with little in use.
    bool ReleaseIdle();
    void ReleaseSized();

    struct SizedRaster {
        Region region;
        int64_t lastFrame = 0;
    };
    std::unordered_map<uint64_t, SizedRaster> _sized;  // by sprite and size (SizedKey)
    struct Asked {
        int64_t since = 0, last = 0;  // the first and the last frame of its run of asks
    };
    std::unordered_map<uint64_t, Asked> _asked;  // by SizedKey
    int64_t _frame = 0;
    int _rasterisedThisFrame = 0;
    bool _deferred = false, _deferredLastFrame = false;  // a steady size waits for a frame
    long _sizedPixels = 0;

    RasterCache _cache;
    std::mutex _storing;                    // Store from Prepare's threads
    std::unordered_map<int, Ready> _ready;  // made by Prepare, by sprite, for this frame's Use
    std::unordered_map<std::string, std::string> _keys;  // content keys by SVG path
    std::vector<std::unique_ptr<Page>> _pages;           // null where a page was released
    int _openPage = -1;                                  // the page new sprites go to
    std::vector<Slot> _slots;                            // by sprite id
    SDL_Renderer* _renderer = nullptr;
    int _pageSide = 512;
    int _maxSide = 2046;  // of any raster: a page less its border
    Uint32 _solidFormat = SDL_PIXELFORMAT_UNKNOWN;
    Region _placeholder;
    float _pixelsPerUnit = 0;
    double _rasterMs = 0;
    std::set<std::string> _reported;  // kept across rebuilds: a broken file is logged once
};

}  // namespace platform
